// Built into the program only under the sanitizers. Fontconfig keeps its configuration and
// caches for the life of the process, and the service now loads them at start (the document
// fonts are prepared in the background): they are not leaks of ours. Nor is the message
// buffer libdbus holds when Qt's session-bus connection is still open at exit (the
// program itself speaks no D-Bus).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:libdbus-1.so\n";
}
