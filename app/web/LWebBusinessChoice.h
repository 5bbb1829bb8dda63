#pragma once
// Which businesses a web account may work in, by their names: the one enumeration that
// the log-on, the company choice and the user dialog share, the account's allowed set,
// and the stable ids the user dialog's check boxes carry.

#include "llib/web/LWebAccount.h"

#include <string>
#include <vector>

struct LWebBusiness {
    std::string folder;
    // "Name" of its "Company" record; empty without one (reading creates nothing).
    std::string name;
    // "0" for the default business, else its folder's name inside "MultiBus".
    std::string id;
};

// The default business first, then those of "MultiBus" in the folder walk's order.
std::vector<LWebBusiness> WLEnumerateBusinesses();

// Whether name is an item of a "Profiles" text (compared byte for byte).
bool WLIsProfileListed(const char* profiles, const char* name);

// The businesses account may use: every one for an administrator, else those named in
// its "Profiles" (none when that is empty); one per name, the first in the walk.
std::vector<LWebBusiness> WLAllowedBusinesses(const LWebAccount& account,
                                              const std::vector<LWebBusiness>& all);

// The folders of the businesses some enabled account may use, in the walk's order.
std::vector<std::string> WLWebUsersBusinessFolders();

// The folder of the first business named name among businesses; null when none is.
const LWebBusiness* WLFindBusinessNamed(const std::vector<LWebBusiness>& businesses,
                                        const std::string& name);

// Appends a name to a "Profiles" text as the comma-list reader reads it back: in double
// quotes (a quote doubled), followed by a comma.
void WLAppendProfile(std::string& profiles, const std::string& name);
