#pragma once
// The application's URL table: every path of the browser interface with its handler and
// its rules (LAppWebAccess.h flags: the access it needs, editing rights, its kind, and
// whether it changes state, which makes it POST-only with the session's token). The
// server enforces the rules before a handler runs.

#include "llib/web/LWebletScripts.h"

#include <cstddef>

struct LWebScriptRow {
    const char* pPath;
    LWebletScriptHandler handler;
    unsigned flags;
};

extern const LWebScriptRow WebScriptArray[];
extern const size_t kWebScriptCount;

// Registers every row once per process, with the access check.
void WLInstallWebScripts();
