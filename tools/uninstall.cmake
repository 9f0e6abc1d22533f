# cmake -DFILES="a;b" -P uninstall.cmake: removes the installed files under $ENV{DESTDIR}.
foreach(file IN LISTS FILES)
  set(path "$ENV{DESTDIR}${file}")
  if(EXISTS "${path}" OR IS_SYMLINK "${path}")
    message(STATUS "Removing: ${path}")
    file(REMOVE "${path}")
  endif()
endforeach()
