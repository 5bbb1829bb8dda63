#pragma once
// Who runs the program. Rights come from the process's own user and group ids, never
// from the environment, which any caller can set.

// The groups whose members administer the machine: Debian's and other systems'.
inline constexpr const char* kLAdministratorGroupNames[] = {"sudo", "wheel"};

// True when the real user id is 0.
bool LIsUserRoot();
// True for root, or when one of the administrators' groups is one of the process's groups.
bool LIsUserAdministrator();
// True when the process runs with the rights of root (effective user id 0).
bool LIsUserRunningAsAdministrator();

// The login name into out (260 bytes): the name of the real user id in the user database
// (the environment can name anyone); empty when none is known.
void LGetLoginName(char* out);
