/*
 * Two small walkers split the filter into pairs and the patterns into extensions, and hand each
 * piece to a callback. The parser and the name filters both run on them, so they see the same
 * groups in the same order, and a position in one result matches the other.
 */
#include "llib/qt/LFileTypes.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QString>

#include <cstring>
#include <string>
#include <strings.h>

namespace {

// Calls take(name, patterns) for each pair of the filter.
template <class Take>
void ForEachPair(const char* filter, Take take) {
    if (!filter)
        return;
    // "PDF", "*.pdf", "" gives one pair and stops at the empty string. Each step skips two
    // strings, so every name needs its patterns string after it.
    for (const char* p = filter; *p;) {
        const char* name = p;
        const char* patterns = name + strlen(name) + 1;
        take(name, patterns);
        p = patterns + strlen(patterns) + 1;
    }
}

// Calls take(extension, first) for each "*." pattern, extension "*" for all files.
template <class Take>
void ForEachExtension(const char* patterns, Take take) {
    // A bare "*" has no "*." and yields no extension at all.
    if (!strstr(patterns, "*."))
        return;
    bool first = true;
    for (const char* p = patterns; *p;) {
        const char* end = strchr(p, ';');
        size_t length = end ? size_t(end - p) : strlen(p);
        std::string token(p, length);
        size_t start = token.find_first_not_of(' ');
        token.erase(0, start == std::string::npos ? token.size() : start);
        // Other tokens are skipped without using up first: in "a.txt;*.pdf" pdf still counts as
        // first. "*.*" yields "*".
        if (token.rfind("*.", 0) == 0) {
            take(token.substr(2), first);
            first = false;
        }
        p += length;
        if (*p == ';')
            ++p;
    }
}

} // namespace

void LParseFileTypes(LStringListTemplate<char>& fileTypes, std::vector<int>* fileTypeIndices,
                     LStringListTemplate<char>& fileGroups, const char* defaultExtension,
                     int* defaultGroup, double* maxGroupNameWidth, const char* filter) {
    if (!filter || !*filter)
        return;
    const char* wanted = defaultExtension ? defaultExtension : "";
    if (*wanted == '.')
        ++wanted;
    QFontMetricsF metrics(QApplication::font());
    double widest = 0;
    int group = 0;
    ForEachPair(filter, [&](const char* name, const char* patterns) {
        // Counts groups without extensions too, so numbers follow the filter's order.
        ++group;
        fileGroups.Add(name);
        widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(name)));
        ForEachExtension(patterns, [&](const std::string& extension, bool first) {
            if (extension == "*") {
                if (first && fileTypeIndices)
                    fileTypeIndices->push_back(-1);
                return;
            }
            // The first match makes *defaultGroup at least 1, which shuts out later groups.
            if (defaultGroup && *defaultGroup < 1 && *wanted &&
                strcasecmp(extension.c_str(), wanted) == 0)
                *defaultGroup = group;
            // Taken before the Add, so it is the new extension's own position: "*.png;*.jpg" then
            // "*.pdf" gives 0 and 2.
            if (first && fileTypeIndices)
                fileTypeIndices->push_back(int(fileTypes.GetCount()));
            fileTypes.Add(extension.c_str());
        });
    });
    if (maxGroupNameWidth)
        *maxGroupNameWidth = widest;
}

QStringList LFileTypeNameFilters(const char* filter) {
    QStringList filters;
    ForEachPair(filter, [&](const char* name, const char* patterns) {
        QStringList globs;
        ForEachExtension(patterns, [&](const std::string& extension, bool) {
            globs.append(extension == "*"
                             ? QStringLiteral("*")
                             : QStringLiteral("*.") + QString::fromStdString(extension));
        });
        // Reached for a bare "*" or patterns with no "*." token; the group then shows all files.
        if (globs.isEmpty())
            globs.append(QStringLiteral("*"));
        filters.append(QString::fromUtf8(name) + QStringLiteral(" (") + globs.join(' ') +
                       QStringLiteral(")"));
    });
    return filters;
}
