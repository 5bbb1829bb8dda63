#pragma once
// A record file read straight from the business folder, without the record store: the
// file "<folder>/<list>/<key>.dat" split at "&" and "=", each part percent-decoded here.
// What the window tests check is then what the store really wrote.

#include <string>
#include <utility>
#include <vector>

namespace tallion_test {

// "%41" and "+" decoded ("+" is a space); a "%" without two hex digits stays as it is.
std::string PercentDecode(const std::string& text);
// Letters, digits and "!-._~" stay; every other byte becomes "%" and two upper-case
// hex digits.
std::string PercentEncode(const std::string& text);

class StoredRecord {
public:
    // The record of that key in a list folder of the business folder; empty when the
    // file is missing.
    static StoredRecord Read(const std::string& businessFolder, const std::string& list,
                             const std::string& key);
    // The keys of a list, decoded and sorted.
    static std::vector<std::string> Keys(const std::string& businessFolder,
                                         const std::string& list);

    bool Exists() const { return m_exists; }
    // Fields in their stored order, repeated names included.
    const std::vector<std::pair<std::string, std::string>>& Fields() const { return m_fields; }
    // The first field of that name; "(none)" when there is none.
    std::string Get(const std::string& name) const;
    bool Has(const std::string& name) const;
    // The fields, one "name=value" a line, for golden files.
    std::string Dump() const;

private:
    bool m_exists = false;
    std::vector<std::pair<std::string, std::string>> m_fields;
};

} // namespace tallion_test
