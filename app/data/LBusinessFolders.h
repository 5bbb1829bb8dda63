#pragma once
// The business folders of this installation: the default business is the shared data
// folder itself, every further business (and every currency copy) a folder inside its
// "MultiBus". Everything that visits "every business" walks them through here, so that
// all of it agrees on which folders count.

#include <string>
#include <vector>

enum class LBusinessFolderScope {
    // Folders holding a "Company" record in "Misc": the businesses and currency copies.
    kWithCompany,
    // Every real folder, a business or not yet (the start-up repairs make "Misc").
    kAll,
};

// The default business first (always, whatever it holds), then the folders inside
// "MultiBus" in the order the folder listing gives them. Names beginning with "." or
// "__MACOSX", files, links and paths too long for a path buffer are never listed.
std::vector<std::string>
LBusinessFolderList(LBusinessFolderScope scope = LBusinessFolderScope::kWithCompany);

// Whether folder is one that LBusinessFolderList(scope) lists (compared byte for byte).
bool LBusinessFolderIsListed(const char* folder,
                             LBusinessFolderScope scope = LBusinessFolderScope::kWithCompany);

// Whether the folder holds a "Company" record in "Misc"; looking makes nothing.
bool LBusinessFolderHoldsCompany(const char* folder);

// A business folder's own options: its name, and what makes it a currency copy.
struct LBusinessFolderInfo {
    std::string folder;
    std::string name;
    std::string parent;         // "ParentCompany": set on a currency copy
    std::string activeCurrency; // "ActiveCurrency"
    bool isCurrency = false;    // "IsCurrency"
};
LBusinessFolderInfo LBusinessFolderRead(const char* folder);
// The businesses (no parent, not a currency copy), the default one first.
std::vector<LBusinessFolderInfo> LBusinessFolderBusinesses();
// The folder to open for a business: its active currency when that names a listed
// folder, else the business's own.
std::string LBusinessFolderOpenTarget(const LBusinessFolderInfo& business);
// Makes the next free numbered folder inside "MultiBus" (created exclusively, so that two
// callers never share one); false when none could be made.
bool LBusinessFolderCreate(std::string& out);
// Deletes a business of "MultiBus" and its currency copies; never the default business,
// never through a link. False when nothing was deleted.
bool LBusinessFolderDelete(const char* folder);

// The form in which business names are compared, so that names a reader takes for one are
// one: full-width letters, digits and signs as their ASCII, a full-width blank as a blank,
// half-width katakana as full-width (a voiced or semi-voiced mark joined to its kana),
// ASCII letters in lower case, without blanks around. 「ｼｮｯﾌﾟ」 is 「ショップ」 and
// "Shop" is "shop"; hiragana and katakana stay apart.
std::string LBusinessNameKey(const char* name);
// The name of another business (the default one or one of "MultiBus"; currency copies are
// no businesses) that compares equal to name; empty when none does. folder is the folder
// being named: its own name, and for a currency copy any name, clash with nothing.
std::string LBusinessNameClash(const char* folder, const char* name);
// The refusal of a name that clash (LBusinessNameClash) already bears.
std::string LBusinessNameClashMessage(const std::string& clash);
