// Linked into every sample program: fontconfig and the accessibility bus keep caches for
// the life of the process that the leak checker cannot see being reachable.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
