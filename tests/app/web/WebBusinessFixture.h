#pragma once
// The businesses of the web tests: a further business beside the default one, records
// written through the record store, a logo, session values set as the pages store them,
// and the bytes of every business file, to show that a request changed nothing.

#include "app/data/LBusinessStore.h"
#include "app/data/LOptionImages.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "tests/app/web/kit/WebKit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace web_kit {

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file of the businesses (the sessions, the logs and the claims' lock file, which
// holds no data, aside) and its bytes.
inline std::map<std::string, std::string> Snapshot(const std::string& shared) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(shared)) {
        const std::string relative = fs::relative(entry.path(), shared).string();
        if (relative.rfind("SessionData", 0) == 0 || relative.rfind("Logs", 0) == 0 ||
            entry.path().filename() == "Claims.lock" || !entry.is_regular_file())
            continue;
        files[relative] = ReadWhole(entry.path());
    }
    return files;
}

// A further business in "MultiBus/<n>" named name; its folder.
inline std::string SeedFurtherBusiness(const std::string& shared, int n, const std::string& name) {
    const std::string folder = shared + "/" + kLMultiBusinessFolderName + "/" + std::to_string(n);
    std::filesystem::create_directories(folder);
    LProfile business(folder.c_str(), nullptr);
    LFileStoreListBase misc(business.GetDataStore(), kLListMisc);
    misc.Update(kLCompanyOptionsRecord, [&](LRecord& record) {
        record.SetString("Name", name.c_str());
        return true;
    });
    return folder;
}

using Fields = std::initializer_list<std::pair<const char*, std::string>>;

// A record of the business in folder (empty: the default business).
inline void SeedRecord(const std::string& folder, const char* list, const std::string& key,
                       Fields fields) {
    LProfile business(folder.empty() ? nullptr : folder.c_str(), nullptr);
    LFileStoreListBase records(business.GetDataStore(), list, kLListKeyField);
    LRecord record;
    records.OpenAlways(record, key.c_str());
    for (const auto& [name, value] : fields)
        record.SetString(name, value.c_str());
    ASSERT_TRUE(records.Save(record)) << list << "/" << key;
}

// A 1 x 1 PNG in the shared "Images" folder as the business's logo.
inline void SeedLogo(const std::string& folder, const char* name) {
    static const char kPng[] =
        "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00"
        "\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63"
        "\x64\x60\xf8\x5f\x0f\x00\x02\x87\x01\x80\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44"
        "\xae\x42\x60\x82";
    char images[kLFixedBufferSize];
    LOptionImagesGetFolder(images);
    std::filesystem::create_directories(images);
    const std::string path = std::string(images) + "/" + name;
    std::ofstream(path, std::ios::binary).write(kPng, sizeof kPng - 1);
    SeedRecord(folder, kLListMisc, "Company", {{"LogoJpeg", path}});
}

// A field of a stored record ("<none>" when missing).
inline std::string StoredField(const std::string& folder, const char* list, const std::string& key,
                               const char* field) {
    LProfile business(folder.empty() ? nullptr : folder.c_str(), nullptr);
    LRecord record;
    if (!LFileStoreListBase(business.GetDataStore(), list, kLListKeyField)
             .Open(record, key.c_str()))
        return "<none>";
    LStringLongTemplate<char> text;
    record.GetString(field, "<none>", text);
    return text.c_str();
}

// Sets name=value (value as the session file stores it: encoded once) in the client's
// session, as a page of the program stores it.
inline void SetSessionValue(const std::string& shared, const WebClient& client,
                            const std::string& name, const std::string& storedValue) {
    const std::string path = shared + "/SessionData/" + client.Cookie("tallion_sess") + ".sess";
    const std::string content = ReadWhole(path);
    ASSERT_NE(content.find("user="), std::string::npos) << path;
    std::string kept;
    std::istringstream pairs(content);
    for (std::string pair; std::getline(pairs, pair, '&');)
        if (!pair.empty() && pair.rfind(name + "=", 0) != 0)
            kept += pair + "&";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << kept + name + "=" + storedValue;
}

} // namespace web_kit
