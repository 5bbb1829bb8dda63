#pragma once
// What the library sets up once at start, after the application object exists and
// before any window opens: its own constant tables and the state its windows share.
// Other process-wide objects of the library are made on first use.

#include "llib/gen/LKey.h"

// The library's print preview: print, previous page, next page.
extern const LKeyToCommandMap LPreviewWindowKeyToCommandMapList[3];

void LLibraryStartupInit();
