#pragma once
// The file-type filter of the open and save panels: pairs of NUL-terminated strings
// (group name, then patterns "*.ext" separated by ";"), ended by an empty string; "*.*"
// or "*" stands for all files. Each group becomes one name filter of the panel.

#include "llib/gen/LStringList.h"

#include <QStringList>

#include <vector>

// Adds the filter's groups and extensions (without "*.", all-files patterns left out) and,
// when fileTypeIndices is given, one entry per group with patterns: the position of its
// first extension in fileTypes, or -1 when its first pattern is all files. defaultGroup
// (1-based) becomes the first group holding defaultExtension (a leading "." ignored,
// ASCII case ignored) unless it is 1 or more already. maxGroupNameWidth receives the widest
// group name in pixels of the application font. A null or empty filter changes nothing.
void LParseFileTypes(LStringListTemplate<char>& fileTypes, std::vector<int>* fileTypeIndices,
                     LStringListTemplate<char>& fileGroups, const char* defaultExtension,
                     int* defaultGroup, double* maxGroupNameWidth, const char* filter);

// The panel's name filters, one per group ("PDF (*.pdf)"), all files as "*".
QStringList LFileTypeNameFilters(const char* filter);
