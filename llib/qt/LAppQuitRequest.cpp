#include "llib/qt/LAppQuitRequest.h"

namespace {

// Set once at start on the main thread, read there.
void (*gQuitRequestHandler)() = nullptr;

} // namespace

void LAppSetQuitRequestHandler(void (*handler)()) {
    gQuitRequestHandler = handler;
}

void LAppRequestQuit() {
    if (gQuitRequestHandler)
        gQuitRequestHandler();
}
