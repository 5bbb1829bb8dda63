#pragma once
// Running other programs. A program always gets an argument vector and never goes
// through a shell, so no text of the caller can change what runs; a program name
// without "/" is looked up in PATH by the process itself.

#include "llib/gen/LString.h"

#include <sys/types.h>

// How long LRunCommandAndGetOutputAsString waits for a program unless told otherwise.
inline constexpr unsigned kLRunCommandTimeoutMs = 30000;
// A descriptor argument of OpenPipe that asks for no pipe.
inline constexpr int kLPipeNotAsked = 0;

// Starts arguments[0] with the null-terminated argument vector. For each descriptor
// that is negative on entry a pipe is made and the caller receives its end
// (close-on-exec): readDescriptor reads the program's standard output, writeDescriptor
// writes its standard input. A stream not asked for is /dev/null to the program. False,
// with pid -1 and nothing left open, when a pipe cannot be made or the program cannot
// be started.
bool OpenPipe(pid_t& pid, int& readDescriptor, int& writeDescriptor, const char* const* arguments);

// Runs the program and collects everything it writes to its standard output. A program
// still running after timeoutMs is killed and what it wrote so far is kept. True when it
// ran to its end (whatever its exit status); false when it did not start or was killed.
bool LRunCommandAndGetOutputAsString(LStringLongTemplate<char>& out, const char* const* arguments,
                                     unsigned timeoutMs = kLRunCommandTimeoutMs);

// A name beginning with "/" is copied (cut to 259 bytes); any other name without "/" is
// looked up in the absolute folders of PATH, as `which` would, giving the first regular
// file that may be run. Empty when there is none or the path would not fit.
void LUnixExecutableGetAbsolutePath(char* out, const char* name);

// Starts the program in a session of its own, as no child of this process, with no
// standard input (and, when quiet, no standard output or error either); nothing waits for
// it. True once the program runs.
bool LUnixStartDetached(const char* const* arguments, bool quiet = false);
