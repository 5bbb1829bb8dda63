#include "app/desktop/LAppStartup.h"

// The tables are constants of their own files for now; nothing to fill at start.
void LStartupTablesInit() {}
