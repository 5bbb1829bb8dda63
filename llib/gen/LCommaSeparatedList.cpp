/*
 * Splits separated text into items, and builds, searches and edits such lists. The iterator keeps
 * a pointer into the caller's text, which must outlive it unchanged, and copies each item without
 * its quotes into m_item. Between calls m_pPosition stands at the start of the next item, past its
 * leading blanks.
 */
#include "llib/gen/LCommaSeparatedList.h"

#include "llib/gen/LStringFunctions.h"

#include <cstring>
#include <strings.h>
#include <utility>

namespace {

// The separator that ends the item at p, or the end of the text.
const char* End(const char* p, char separator) {
    while (*p && *p != separator)
        ++p;
    return p;
}

} // namespace

LCommaSeparatedListIteratorTemplate<char>::LCommaSeparatedListIteratorTemplate(const char* text,
                                                                               char separator)
    : m_separator(separator), m_pPosition(SkipBlanks(text)) {
    Next();
}

const char* LCommaSeparatedListIteratorTemplate<char>::SkipBlanks(const char* p) const {
    // Skipping a tab that is the separator would lose the empty fields between two tabs.
    while (LIsBlankByte(*p) && *p != m_separator)
        ++p;
    return p;
}

LCommaSeparatedListIteratorTemplate<char>::LCommaSeparatedListIteratorTemplate(
    const LStringLongTemplate<char>& list)
    : LCommaSeparatedListIteratorTemplate(list.c_str()) {}

void LCommaSeparatedListIteratorTemplate<char>::Next() {
    m_item.Empty();
    const char* p = m_pPosition;
    // An empty text therefore has no items, and "a," has one.
    if (!*p) {
        m_bFinished = true;
        return;
    }
    if (*p == '"') {
        ++p;
        for (;;) {
            const char* quote = strchr(p, '"');
            // A quote that is never closed takes the rest of the text.
            if (!quote) {
                m_item.Append(p);
                p += strlen(p);
                break;
            }
            m_item.Append(p, static_cast<size_t>(quote - p));
            p = quote + 1;
            if (*p != '"')
                break;
            m_item.Append('"');
            ++p;
        }
        // Whatever stands between the closing quote and the separator is skipped: "a""b"x,c gives
        // a"b, then c.
        p = End(p, m_separator);
    } else {
        size_t length = static_cast<size_t>(End(p, m_separator) - p);
        size_t kept = length;
        // Only unquoted items lose their trailing blanks.
        while (kept > 0 && LIsBlankByte(p[kept - 1]))
            --kept;
        m_item.Append(p, kept);
        p += length;
    }
    if (*p == m_separator)
        ++p;
    m_pPosition = SkipBlanks(p);
}

bool LCommaSeparatedListContains(const char* list, const char* item) {
    for (LCommaSeparatedListIteratorTemplate<char> it(list); !it.IsFinished(); it.Next())
        if (strcasecmp(it.GetItem().c_str(), item) == 0)
            return true;
    return false;
}

void LCommaSeparatedListAppend(LStringLongTemplate<char>& list, const char* item) {
    if (!list.IsEmpty())
        list.Append(',');
    list.Append('"');
    for (const char* p = item; *p; ++p) {
        // Unsigned, so that bytes of UTF-8 from 0x80 up are not taken for control characters.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20)
            list.Append(' ');
        else if (c == '"')
            list.Append("\"\"");
        else
            list.Append(*p);
    }
    list.Append('"');
}

// The item goes in unquoted, so a comma in it would later read as a separator.
void LCommaSeparatedListAppendDirect(LStringLongTemplate<char>& list, const char* item) {
    if (!list.IsEmpty())
        list.Append(',');
    list.Append(item);
}

void LCommaSeparatedListDeleteDirect(LStringLongTemplate<char>& list, const char* item) {
    LStringLongTemplate<char> kept;
    for (LCommaSeparatedListIteratorTemplate<char> it(list); !it.IsFinished(); it.Next())
        if (strcasecmp(it.GetItem().c_str(), item) != 0)
            LCommaSeparatedListAppendDirect(kept, it.GetItem().c_str());
    // Replaced only after the walk, which reads list in place.
    list = std::move(kept);
}
