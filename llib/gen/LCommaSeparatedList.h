#pragma once
// Comma-separated lists kept in one string (a setting or a field): items may be quoted
// with double quotes, a doubled quote standing for one. The iterator also walks rows of
// another separator (a tab), which then is no blank to be skipped.

#include "llib/gen/LString.h"

template <class T>
class LCommaSeparatedListIteratorTemplate;

// Walks the items; the first item is current after construction.
//   for (LCommaSeparatedListIteratorTemplate<char> it(list); !it.IsFinished(); it.Next())
template <>
class LCommaSeparatedListIteratorTemplate<char> {
public:
    explicit LCommaSeparatedListIteratorTemplate(const char* text, char separator = ',');
    explicit LCommaSeparatedListIteratorTemplate(const LStringLongTemplate<char>& list);

    void Next();
    bool IsFinished() const { return m_bFinished; }
    const LStringLongTemplate<char>& GetItem() const { return m_item; }

private:
    const char* SkipBlanks(const char* p) const;

    char m_separator;
    const char* m_pPosition;
    LStringLongTemplate<char> m_item;
    bool m_bFinished = false;
};

bool LCommaSeparatedListContains(const char* list, const char* item);
// Appends the item in double quotes.
void LCommaSeparatedListAppend(LStringLongTemplate<char>& list, const char* item);
void LCommaSeparatedListAppendDirect(LStringLongTemplate<char>& list, const char* item);
void LCommaSeparatedListDeleteDirect(LStringLongTemplate<char>& list, const char* item);
