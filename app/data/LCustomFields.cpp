/*
 * Builds, merges and stores the caption and value pairs of a document's custom fields. Configured
 * names become empty fields, a document's stored fields are laid over them, and the result is
 * written back under numbered names. Captions identify the fields, so they are compared with their
 * trailing colon included.
 */
#include "app/data/LCustomFields.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LRecord.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

void LCustomFieldsSort(LCustomFields& fields) {
    // Stable, so that captions differing in case alone keep the order they came in.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const LCustomFieldList& a, const LCustomFieldList& b) {
                         return strcasecmp(a.caption, b.caption) < 0;
                     });
}

LCustomFields LCustomFieldsFromNames(const char* names) {
    LCustomFields fields;
    for (LCommaSeparatedListIteratorTemplate<char> name(names); !name.IsFinished(); name.Next()) {
        LCustomFieldList field;
        LStringLongTemplate<char> caption;
        caption = name.GetItem();
        caption.Append("：");
        // The colon is appended in the long string first; a caption too long for the fixed buffer
        // is cut here and may lose it.
        utf8strlcpy(field.caption, caption, sizeof field.caption);
        fields.push_back(field);
    }
    LCustomFieldsSort(fields);
    return fields;
}

LCustomFields LCustomFieldsMergeStored(const LRecord& document, const char* prefix,
                                       const LCustomFields& configured) {
    LCustomFields fields, rest = configured;
    char field[kLFixedBufferSize];
    tplsnprintf(field, sizeof field, "%sCount", prefix);
    const int count = document.GetInt(field, 0);
    for (int i = 1; i <= count; ++i) {
        LCustomFieldList stored;
        tplsnprintf(field, sizeof field, "%sName%d", prefix, i);
        document.GetString(field, "", stored.caption);
        tplsnprintf(field, sizeof field, "%sValue%d", prefix, i);
        document.GetString(field, "", stored.value);
        // Byte for byte, unlike the sort. With "色：" stored and "色：" and "型番：" configured, the
        // stored one keeps its value and "型番：" follows empty.
        std::erase_if(rest, [&](const LCustomFieldList& c) {
            return strcmp(c.caption, stored.caption) == 0;
        });
        fields.push_back(stored);
    }
    fields.insert(fields.end(), rest.begin(), rest.end());
    LCustomFieldsSort(fields);
    return fields;
}

void LCustomFieldsWrite(LRecord& document, const char* prefix, const LCustomFields& fields) {
    char field[kLFixedBufferSize];
    int n = 0;
    for (const LCustomFieldList& entry : fields) {
        ++n;
        tplsnprintf(field, sizeof field, "%sName%d", prefix, n);
        document.SetString(field, entry.caption);
        tplsnprintf(field, sizeof field, "%sValue%d", prefix, n);
        document.SetString(field, entry.value);
    }
    // The count sets what is read back. After a list of five shrinks to three, entries 4 and 5 are
    // not overwritten, but the merge stops at 3.
    tplsnprintf(field, sizeof field, "%sCount", prefix);
    document.SetInt(field, n);
}
