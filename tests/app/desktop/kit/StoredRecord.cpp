/*
 * Turns record files into name and value pairs, and file names back into keys. Read encodes the
 * key to find its file, splits the raw text at the separators and decodes each part only then;
 * Keys goes the other way over a folder. The lookups work on the decoded fields kept in file
 * order.
 */
#include "tests/app/desktop/kit/StoredRecord.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>

namespace tallion_test {

namespace {

// Gives -1 for a character that is no hex digit, which PercentDecode uses to tell an escape from a
// plain "%".
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr const char* kExtension = ".dat";

} // namespace

std::string PercentDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            // Tested on the raw character, so an encoded plus, "%2B", still comes out as "+".
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string PercentEncode(const std::string& text) {
    static const char* kDigits = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because isalnum is undefined for negative values and a signed shift would give a
    // negative index into the digits. Byte 0xE9 gives 14 and 9, so "%E9".
    for (unsigned char c : text) {
        if (isalnum(c) || strchr("!-._~", c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
    }
    return out;
}

StoredRecord StoredRecord::Read(const std::string& businessFolder, const std::string& list,
                                const std::string& key) {
    StoredRecord record;
    std::ifstream file(businessFolder + "/" + list + "/" + PercentEncode(key) + kExtension,
                       std::ios::binary);
    if (!file)
        return record;
    // Set as soon as the file opens: an empty file is a record that exists without fields, unlike
    // a missing one.
    record.m_exists = true;
    std::stringstream content;
    content << file.rdbuf();
    const std::string text = content.str();
    size_t start = 0;
    // Splitting comes before decoding, so "%26" and "%3D" inside a value stay data. For "a=1&&b"
    // the pairs are "a=1", an empty one that is skipped, and "b", which gets an empty value. The
    // last pair sets start to one past the size and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            // The first "=" divides the pair; later ones stay in the value.
            const size_t equals = pair.find('=');
            std::string name = PercentDecode(pair.substr(0, equals));
            std::string value = equals == std::string::npos
                                    ? std::string()
                                    : PercentDecode(pair.substr(equals + 1));
            record.m_fields.emplace_back(std::move(name), std::move(value));
        }
        start = end + 1;
    }
    return record;
}

std::vector<std::string> StoredRecord::Keys(const std::string& businessFolder,
                                            const std::string& list) {
    std::vector<std::string> keys;
    DIR* folder = opendir((businessFolder + "/" + list).c_str());
    if (!folder)
        return keys;
    const size_t extension = strlen(kExtension);
    while (dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        // Strictly longer than the extension, so a file named just ".dat" yields no empty key.
        if (name.size() > extension &&
            name.compare(name.size() - extension, extension, kExtension) == 0)
            keys.push_back(PercentDecode(name.substr(0, name.size() - extension)));
    }
    closedir(folder);
    // readdir promises no order; sorting makes the result comparable in tests.
    std::sort(keys.begin(), keys.end());
    return keys;
}

// A field that really holds "(none)" gives the same answer as a missing one; Has tells them apart.
std::string StoredRecord::Get(const std::string& name) const {
    for (const auto& [field, value] : m_fields)
        if (field == name)
            return value;
    return "(none)";
}

bool StoredRecord::Has(const std::string& name) const {
    return std::any_of(m_fields.begin(), m_fields.end(),
                       [&](const auto& field) { return field.first == name; });
}

std::string StoredRecord::Dump() const {
    std::string out;
    for (const auto& [name, value] : m_fields)
        out += name + "=" + value + "\n";
    return out;
}

} // namespace tallion_test
