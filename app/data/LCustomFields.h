#pragma once
// The custom fields of a sales document: a caption and a value each, in two lists (the
// top one beside the document number, the bottom one beside the comments). The
// configured names come from the document's option record; a document stores its own
// fields, so they survive a change of the configuration.

#include "llib/gen/LString.h"

#include <vector>

class LRecord;

struct LCustomFieldList {
    char link[kLFixedBufferSize] = {};
    char caption[kLFixedBufferSize] = {};
    char value[kLFixedBufferSize] = {};
};

using LCustomFields = std::vector<LCustomFieldList>;

// Ascending by caption, ignoring case.
void LCustomFieldsSort(LCustomFields& fields);
// One empty field per name of a comma-separated list, captioned "<name>："; sorted.
LCustomFields LCustomFieldsFromNames(const char* names);
// The fields a document stored under prefix ("<prefix>Count", "<prefix>Name%d",
// "<prefix>Value%d", from 1), then the configured ones it did not store, empty; sorted.
LCustomFields LCustomFieldsMergeStored(const LRecord& document, const char* prefix,
                                       const LCustomFields& configured);
// Stores the fields under prefix ("<prefix>Name%d", "<prefix>Value%d" from 1, then
// "<prefix>Count").
void LCustomFieldsWrite(LRecord& document, const char* prefix, const LCustomFields& fields);
