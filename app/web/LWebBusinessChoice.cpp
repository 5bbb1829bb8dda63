/*
 * Works out which businesses exist and which of them a web account may use. WLEnumerateBusinesses
 * builds the full list from the folders, and WLAllowedBusinesses narrows it by the names in the
 * account's Profiles text. WLWebUsersBusinessFolders joins those results over the enabled
 * accounts.
 */
#include "app/web/LWebBusinessChoice.h"

#include "app/data/LBusinessFolders.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFile.h"

#include <cstring>
#include <memory>

std::vector<LWebBusiness> WLEnumerateBusinesses() {
    std::vector<LWebBusiness> businesses;
    const std::vector<std::string> folders = LBusinessFolderList();
    for (size_t i = 0; i < folders.size(); ++i) {
        LWebBusiness business;
        business.folder = folders[i];
        // The name is read from the business itself, while the id comes from its place and folder:
        // the first entry gets "0", so the folder list must start with the main business. A second
        // folder "data/Shop" gets "Shop".
        business.name = LBusinessFolderRead(folders[i].c_str()).name;
        // The main business is "0"; the others are named by their folder.
        const size_t slash = folders[i].find_last_of('/');
        business.id = i == 0 ? std::string("0")
                             : folders[i].substr(slash == std::string::npos ? 0 : slash + 1);
        businesses.push_back(std::move(business));
    }
    return businesses;
}

bool WLIsProfileListed(const char* profiles, const char* name) {
    // Names must match exactly, upper and lower case included.
    for (LCommaSeparatedListIteratorTemplate<char> it(profiles); !it.IsFinished(); it.Next())
        if (strcmp(it.GetItem().c_str(), name) == 0)
            return true;
    return false;
}

std::vector<LWebBusiness> WLAllowedBusinesses(const LWebAccount& account,
                                              const std::vector<LWebBusiness>& all) {
    std::vector<LWebBusiness> allowed;
    LStringLongTemplate<char> profiles;
    account.GetString("Profiles", "", profiles);
    // Administrators get the businesses whatever Profiles says; for others an empty Profiles means
    // none.
    const bool administrator = account.IsAdministrator();
    if (!administrator && profiles.IsEmpty())
        return allowed;
    // A business is chosen by its name: of several with one name, the first stands.
    for (const LWebBusiness& business : all)
        if ((administrator || WLIsProfileListed(profiles.c_str(), business.name.c_str())) &&
            !WLFindBusinessNamed(allowed, business.name))
            allowed.push_back(business);
    return allowed;
}

std::vector<std::string> WLWebUsersBusinessFolders() {
    const std::vector<LWebBusiness> all = WLEnumerateBusinesses();
    // One flag per business, in the order of the full list, so a folder shared by several accounts
    // is returned once and the order does not depend on the accounts.
    std::vector<bool> used(all.size(), false);
    LFileStoreListBase accounts = LWebAccountGetList();
    LWebAccount account;
    std::unique_ptr<LFileStoreIteratorBase> walk(accounts.CreateIteratorBase(account));
    for (; account.IsBound(); walk->Next(account)) {
        if (!account.IsEnabled())
            continue;
        for (const LWebBusiness& business : WLAllowedBusinesses(account, all))
            for (size_t i = 0; i < all.size(); ++i)
                used[i] = used[i] || all[i].folder == business.folder;
    }
    std::vector<std::string> folders;
    for (size_t i = 0; i < all.size(); ++i)
        if (used[i])
            folders.push_back(all[i].folder);
    return folders;
}

const LWebBusiness* WLFindBusinessNamed(const std::vector<LWebBusiness>& businesses,
                                        const std::string& name) {
    // The result points into the caller's vector and is valid only while that vector lives and is
    // not changed.
    for (const LWebBusiness& business : businesses)
        if (business.name == name)
            return &business;
    return nullptr;
}

void WLAppendProfile(std::string& profiles, const std::string& name) {
    // Writes one quoted entry with its comma, so calls can simply follow each other. A quote
    // inside is doubled: A"B becomes "A""B", with the comma after it.
    profiles += '"';
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20)
            profiles += ' ';
        else if (c == '"')
            profiles += "\"\"";
        else
            profiles += c;
    }
    profiles += "\",";
}
