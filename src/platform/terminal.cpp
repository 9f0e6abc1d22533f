/*
 * Hands every call to one owned TerminalSession; construction and destruction stay here, where
 * that type is complete for unique_ptr.
 */
#include "platform/terminal.h"

#include "platform/terminal/session.h"

namespace korvat {

Terminal::Terminal(Console& console) { session_ = std::make_unique<TerminalSession>(console); }

Terminal::~Terminal() = default;

Key Terminal::waitKey() { return session_->waitKey(); }

void Terminal::waitAnyKey() { session_->waitAnyKey(); }

void Terminal::restore() { session_->restore(); }

}  // namespace korvat
