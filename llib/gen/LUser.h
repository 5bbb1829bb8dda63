#pragma once
// Who runs the program. Rights come from the process's own user and group ids, never
// from the environment, which any caller can set.

// The group whose members administer the machine.
inline constexpr const char* kLAdministratorGroupName = "sudo";

// True when the real user id is 0.
bool LIsUserRoot();
// True for root, or when the administrators' group is one of the process's groups.
bool LIsUserAdministrator();
// The same as LIsUserAdministrator.
bool LIsUserRunningAsAdministrator();

// The login name into out (260 bytes): the name of the real user id in the user database
// (the environment can name anyone); empty when none is known.
void LGetLoginName(char* out);
