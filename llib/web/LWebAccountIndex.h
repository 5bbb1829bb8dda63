#pragma once
// The accounts' stored keys by their lower-cased form, kept in memory from the accounts
// folder's listing and brought up to date from this machine's change notices (an account
// made, removed or renamed by any process here): an address is found in the same short time
// whether it has an account or not, at any number of accounts.

#include <cstddef>

// The stored key of the account of the lower-cased key (LWebAccountNormaliseKey) in the list
// folder, the lower-cased key itself before an older key that differs only in letter case;
// false when there is none. out holds 260 bytes.
bool LWebAccountIndexFind(const char* listFolder, const char* key, char* out);
