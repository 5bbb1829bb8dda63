/*
 * Lists, reads, creates and deletes business folders, and folds business names to a common form
 * for comparison. Listing and the single-folder check share the same name and link tests, so a
 * path accepted by one is accepted by the other. Business selection and deletion build on the
 * listing and rely on the shared data folder standing first in it. The clash check reads the named
 * folder, skips currency copies, then compares folded keys against the other businesses. Nothing
 * is cached here: folders and records are looked up again on each call.
 */
#include "app/data/LBusinessFolders.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionRecord.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kArchiveMetadataPrefix = "__MACOSX";

// The dot test also catches "." and "..", so neither a listing nor a path ending in "/.." can lead
// out of the businesses' folder.
bool IsSkippedName(const char* name) {
    return name[0] == '.' ||
           strncmp(name, kArchiveMetadataPrefix, strlen(kArchiveMetadataPrefix)) == 0;
}

// A folder in its own right: a link is never followed, whatever it points at.
bool IsRealFolder(const char* path) {
    struct stat status;
    // lstat describes a link itself rather than its target, so a link to a folder fails S_ISDIR. A
    // path that cannot be examined counts as no folder.
    return lstat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

bool LBusinessFolderHoldsCompany(const char* folder) {
    char misc[kLFixedBufferSize];
    std::string company;
    return LFile::MakeFilePathWhole(misc, folder, kLListMisc, "") &&
           LFileStoreDataStore::MakeDataFilePath(company, misc, kLCompanyOptionsRecord) &&
           LFile::TestFileExists(company.c_str());
}

std::vector<std::string> LBusinessFolderList(LBusinessFolderScope scope) {
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    // The shared folder goes in before any test, so the result is never empty and index 0 is the
    // default business. LBusinessFolderBusinesses and LBusinessFolderDelete depend on both.
    std::vector<std::string> folders{shared};
    if (!LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, "") ||
        !IsRealFolder(multiBus))
        return folders;
    LFile::FolderIteratorAllFiles listing;
    for (bool more = listing.Open(multiBus, "*"); more; more = listing.Next()) {
        char folder[kLFixedBufferSize];
        if (IsSkippedName(listing.GetFileName()) || !listing.GetFilePath(folder) ||
            !IsRealFolder(folder))
            continue;
        if (scope == LBusinessFolderScope::kAll || LBusinessFolderHoldsCompany(folder))
            folders.emplace_back(folder);
    }
    return folders;
}

// What the listing would answer, without listing (asked on every request of a session):
// the shared folder, or a folder in the businesses' folder named as the listing names it.
bool LBusinessFolderIsListed(const char* folder, LBusinessFolderScope scope) {
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize], listed[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    if (strcmp(folder, shared) == 0)
        return true;
    // A path without a slash, or with one at its end, leaves an empty name and is refused below.
    const char* slash = strrchr(folder, '/');
    const char* name = slash ? slash + 1 : "";
    // The path is rebuilt from its last name and must match exactly. This proves that the folder
    // lies directly in the businesses' folder, and turns away other spellings such as a doubled
    // slash.
    if (!*name || IsSkippedName(name) ||
        !LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, "") ||
        !LFile::MakeFilePathWhole(listed, multiBus, name, "") || strcmp(listed, folder) != 0)
        return false;
    // Both levels are tested because lstat refuses a link only as the last part of a path; it
    // would follow one standing in place of the businesses' folder.
    return IsRealFolder(multiBus) && IsRealFolder(folder) &&
           (scope == LBusinessFolderScope::kAll || LBusinessFolderHoldsCompany(folder));
}

LBusinessFolderInfo LBusinessFolderRead(const char* folder) {
    LBusinessFolderInfo info;
    info.folder = folder;
    LRecord company;
    LFileStoreListBase(LFileStoreDataStore(folder), kLListMisc, kLListKeyField)
        .Open(company, kLCompanyOptionsRecord);
    // One buffer serves all three texts, so each must be copied into info before the next
    // GetString overwrites it.
    char text[kLFixedBufferSize];
    company.GetString("Name", "", text);
    info.name = text;
    company.GetString("ParentCompany", "", text);
    info.parent = text;
    company.GetString("ActiveCurrency", "", text);
    info.activeCurrency = text;
    info.isCurrency = company.GetBool("IsCurrency", false);
    return info;
}

std::vector<LBusinessFolderInfo> LBusinessFolderBusinesses() {
    std::vector<LBusinessFolderInfo> businesses;
    const std::vector<std::string> folders = LBusinessFolderList();
    for (size_t i = 0; i < folders.size(); ++i) {
        LBusinessFolderInfo info = LBusinessFolderRead(folders[i].c_str());
        // The default business stays in even if its record names a parent or is marked as a
        // currency.
        if (i == 0 || (info.parent.empty() && !info.isCurrency))
            businesses.push_back(std::move(info));
    }
    return businesses;
}

std::string LBusinessFolderOpenTarget(const LBusinessFolderInfo& business) {
    // The stored path may name a folder that is gone or no longer holds a company record; the
    // business's own folder is then opened.
    if (!business.activeCurrency.empty() &&
        LBusinessFolderIsListed(business.activeCurrency.c_str()))
        return business.activeCurrency;
    return business.folder;
}

bool LBusinessFolderCreate(std::string& out) {
    char shared[kLFixedBufferSize], multiBus[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    if (!LFile::MakeFilePathWhole(multiBus, shared, kLMultiBusinessFolderName, ""))
        return false;
    // The process mask decides who may enter.
    if (mkdir(multiBus, 0777) != 0 && errno != EEXIST)
        return false;
    // EEXIST is also reported for a file or a link of that name, so what stands there must still
    // be checked.
    if (!IsRealFolder(multiBus))
        return false;
    constexpr int kMostFolders = 100000;
    for (int number = 1; number < kMostFolders; ++number) {
        char name[32], folder[kLFixedBufferSize];
        tplsnprintf(name, sizeof name, "%d", number);
        if (!LFile::MakeFilePathWhole(folder, multiBus, name, ""))
            return false;
        // mkdir both tests and claims the number: with 1, 2 and 4 present, 3 is made. The new
        // folder is empty, so the default listing scope leaves it out until it holds a company
        // record.
        if (mkdir(folder, 0777) == 0) {
            out = folder;
            return true;
        }
        // Only a taken number is worth another try; other errors end the search.
        if (errno != EEXIST)
            return false;
    }
    return false;
}

bool LBusinessFolderDelete(const char* folder) {
    const std::vector<std::string> listed = LBusinessFolderList(LBusinessFolderScope::kAll);
    // Only a listed folder of "MultiBus" (the default business is the first).
    if (std::find(listed.begin() + 1, listed.end(), folder) == listed.end())
        return false;
    // Copies are found by their parent path and go first: once the business's own folder is gone,
    // the check above would refuse a repeated call.
    for (size_t i = 1; i < listed.size(); ++i)
        if (listed[i] != folder && LBusinessFolderRead(listed[i].c_str()).parent == folder)
            LFile::DeleteFolderTree(listed[i].c_str());
    return LFile::DeleteFolderTree(folder);
}

namespace {

// The full-width katakana of the half-width ones U+FF66 to U+FF9D, in their order.
constexpr char32_t kHalfWidthKana[] = {
    U'ヲ', U'ァ', U'ィ', U'ゥ', U'ェ', U'ォ', U'ャ', U'ュ', U'ョ', U'ッ', U'ー', U'ア',
    U'イ', U'ウ', U'エ', U'オ', U'カ', U'キ', U'ク', U'ケ', U'コ', U'サ', U'シ', U'ス',
    U'セ', U'ソ', U'タ', U'チ', U'ツ', U'テ', U'ト', U'ナ', U'ニ', U'ヌ', U'ネ', U'ノ',
    U'ハ', U'ヒ', U'フ', U'ヘ', U'ホ', U'マ', U'ミ', U'ム', U'メ', U'モ', U'ヤ', U'ユ',
    U'ヨ', U'ラ', U'リ', U'ル', U'レ', U'ロ', U'ワ', U'ン'};
// The half-width signs U+FF61 to U+FF65.
constexpr char32_t kHalfWidthSigns[] = {U'。', U'「', U'」', U'、', U'・'};

// The kana with the voiced (or, with semi, the semi-voiced) mark; 0 when it takes none.
char32_t Voiced(char32_t kana, bool semi) {
    // Plain and voiced kana alternate from カ to ヂ, then the small ッ shifts the pairs by one, so
    // counting restarts at ツ.
    const bool rowKToT = kana >= U'カ' && kana <= U'ト' && kana != U'ッ' &&
                         (kana < U'ッ' ? (kana - U'カ') % 2 == 0 : (kana - U'ツ') % 2 == 0);
    // This row runs in threes, plain, voiced, semi-voiced: ハ, バ, パ. Hence the step of 3, and +2
    // for the semi-voiced form.
    const bool rowH = kana >= U'ハ' && kana <= U'ホ' && (kana - U'ハ') % 3 == 0;
    if (semi)
        return rowH ? kana + 2 : 0;
    if (rowKToT || rowH)
        return kana + 1;
    // ヴ does not follow ウ in Unicode, so it needs its own case.
    return kana == U'ウ' ? U'ヴ' : 0;
}

// The next character of UTF-8 text, or U+FFFD for a broken sequence.
char32_t NextCharacter(const unsigned char*& p) {
    const unsigned char lead = *p++;
    int more = lead < 0x80         ? 0
               : (lead >> 5) == 6  ? 1
               : (lead >> 4) == 14 ? 2
               : (lead >> 3) == 30 ? 3
                                   : -1;
    if (more < 0)
        return U'\uFFFD';
    // The mask keeps the lead byte's payload: five, four or three bits for one, two or three
    // further bytes. For シ (E3 82 B7), E3 gives 3, then 0xC2, then 0x30B7.
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        // The offending byte is not consumed: it starts the next character, and a terminating zero
        // is never passed.
        if ((*p & 0xC0) != 0x80)
            return U'\uFFFD';
        c = (c << 6) | (*p++ & 0x3F);
    }
    return c;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string LBusinessNameKey(const char* name) {
    std::vector<char32_t> characters;
    for (const auto* p = reinterpret_cast<const unsigned char*>(name); *p;) {
        char32_t c = NextCharacter(p);
        // Width is folded before case, so Ｓ becomes S here and s below.
        if (c >= U'！' && c <= U'～')
            c = c - U'！' + U'!';
        else if (c == U'\u3000')
            c = U' ';
        else if (c >= U'｡' && c <= U'･')
            c = kHalfWidthSigns[c - U'｡'];
        else if (c >= U'ｦ' && c <= U'ﾝ')
            c = kHalfWidthKana[c - U'ｦ'];
        if (c >= U'A' && c <= U'Z')
            c = c - U'A' + U'a';
        // A half-width voiced mark joins the kana before it when it can.
        if ((c == U'ﾞ' || c == U'ﾟ') && !characters.empty()) {
            // For ﾌﾟ, the stored フ becomes プ and the mark is dropped. A result of 0 lets the mark
            // through as a character of its own.
            if (char32_t joined = Voiced(characters.back(), c == U'ﾟ')) {
                characters.back() = joined;
                continue;
            }
        }
        if (c == U'ﾞ')
            c = U'゛';
        else if (c == U'ﾟ')
            c = U'゜';
        characters.push_back(c);
    }
    // Trimming follows the folding, so full-width blanks go too. Blanks inside the name stay, and
    // a name of blanks alone gives an empty key.
    while (!characters.empty() && characters.back() == U' ')
        characters.pop_back();
    size_t first = 0;
    while (first < characters.size() && characters[first] == U' ')
        ++first;
    std::string key;
    for (size_t i = first; i < characters.size(); ++i)
        AppendUtf8(key, characters[i]);
    return key;
}

std::string LBusinessNameClash(const char* folder, const char* name) {
    const LBusinessFolderInfo named = LBusinessFolderRead(folder);
    if (!named.parent.empty() || named.isCurrency)
        return "";
    const std::string key = LBusinessNameKey(name);
    // The folder is compared as text, so it must be spelled as the listing spells it, or the
    // business would clash with its own name. The stored name is returned, not its key, so that
    // the message shows it as written.
    for (const LBusinessFolderInfo& business : LBusinessFolderBusinesses())
        if (business.folder != folder && !business.name.empty() &&
            LBusinessNameKey(business.name.c_str()) == key)
            return business.name;
    return "";
}

std::string LBusinessNameClashMessage(const std::string& clash) {
    return "同一の会社名が既に存在しています（「" + clash + "」）。";
}
