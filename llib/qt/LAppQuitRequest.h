#pragma once
// Ctrl+Q and the quit item of every window: the command reaches the window it was given
// in, and the application, which alone can end every window in turn, is asked to quit as
// the main window's quit item asks it. The application sets the handler at start; until
// then the request does nothing.

// The command of Ctrl+Q in every window, 'quit'.
inline constexpr int kLCmAppQuit = 0x71756974;

void LAppSetQuitRequestHandler(void (*handler)());
void LAppRequestQuit();
