#pragma once
// Reading a page's HTML in the tests: how often a text stands in it, and which rows a list
// shows in which order.

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace web_kit {

// How many times part stands in text (overlaps counted).
inline size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Those of keys that stand as a cell's whole text (">key" and the first of cellEnds that
// follows it), space-separated in the order the page shows them.
inline std::string RowKeys(const std::string& body, std::initializer_list<const char*> keys,
                           std::initializer_list<const char*> cellEnds = {"</td>"}) {
    std::vector<std::pair<size_t, std::string>> found;
    for (const char* key : keys) {
        size_t at = std::string::npos;
        for (const char* end : cellEnds)
            if (at == std::string::npos)
                at = body.find(std::string(">") + key + end);
        if (at != std::string::npos)
            found.emplace_back(at, key);
    }
    std::sort(found.begin(), found.end());
    std::string text;
    for (const auto& [position, key] : found)
        text += (text.empty() ? "" : " ") + key;
    return text;
}

} // namespace web_kit
