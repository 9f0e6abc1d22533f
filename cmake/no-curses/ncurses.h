// Found before the real header by every target but the terminal part of the platform layer.
#error "only the terminal part of the platform layer (src/platform/terminal*) includes curses"
