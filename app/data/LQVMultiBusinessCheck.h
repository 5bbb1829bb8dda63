#pragma once
// Whether the installation holds a business besides the default one, for the commands
// that import from another business.

// True when a folder inside "MultiBus" of the shared data folder (names beginning with
// "." and archive metadata skipped) holds a "Company" record with a name.
bool LQVMultiBusinessCheck();
