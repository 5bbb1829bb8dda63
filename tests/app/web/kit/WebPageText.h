#pragma once
// Reading a page's HTML in the tests: how often a text stands in it, which rows a list
// shows in which order, and what a pull-down offers.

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

// The texts of the options of the pull-down of that id, each followed by "|", in the page's
// order; empty when the page has no such pull-down.
inline std::string ChoiceTexts(const std::string& body, int id) {
    const size_t start = body.find("<select id=" + std::to_string(id) + " ");
    const size_t end = body.find("</select>", start);
    std::string texts;
    for (size_t at = start; end != std::string::npos;) {
        const size_t option = body.find("<option ", at);
        if (option == std::string::npos || option > end)
            break;
        const size_t text = body.find('>', option) + 1;
        at = body.find("</option>", text);
        texts += body.substr(text, at - text) + "|";
    }
    return texts;
}

} // namespace web_kit
