/*
 * Implements a list that owns a separate heap block for each string and an array of pointers to
 * them. Growth moves only the pointer array, so an entry's address holds until that entry is
 * deleted or the list is cleared or destroyed, while a pointer from GetItems lasts only until the
 * array grows.
 */
#include "llib/gen/LStringList.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kInitialSlots = 256;

// calloc zeroes the slots, so a new list already ends in a null slot.
char** AllocateSlots(size_t slots) {
    char** items = static_cast<char**>(calloc(slots, sizeof(char*)));
    if (!items)
        abort();
    return items;
}

} // namespace

LStringListTemplate<char>::LStringListTemplate()
    : m_ppItems(AllocateSlots(kInitialSlots)), m_capacity(kInitialSlots - 1) {}

LStringListTemplate<char>::~LStringListTemplate() {
    Clear();
    free(m_ppItems);
}

char* LStringListTemplate<char>::Add(size_t size) {
    if (m_count == m_capacity) {
        // The capacity leaves out the slot for the final null. At 255 entries the new array has 8
        // * 256 = 2,048 slots and the capacity becomes 8 * 255 + 7 = 2,047.
        char** items = AllocateSlots(8 * (m_count + 1));
        memcpy(items, m_ppItems, m_count * sizeof(char*));
        free(m_ppItems);
        m_ppItems = items;
        m_capacity = 8 * m_count + 7;
    }
    // At least one byte is needed to hold the NUL of the empty string.
    char* entry = static_cast<char*>(malloc(size ? size : 1));
    if (!entry)
        abort();
    entry[0] = 0;
    m_ppItems[m_count++] = entry;
    m_ppItems[m_count] = nullptr;
    return entry;
}

char* LStringListTemplate<char>::Add(const char* text) {
    size_t size = strlen(text) + 1;
    char* entry = Add(size);
    memcpy(entry, text, size);
    return entry;
}

// A linear search for exactly the same bytes; of equal entries, the first is reported.
int LStringListTemplate<char>::Find(const char* text) const {
    for (size_t i = 0; i < m_count; ++i)
        if (strcmp(m_ppItems[i], text) == 0)
            return static_cast<int>(i);
    return -1;
}

void LStringListTemplate<char>::Delete(size_t index) {
    if (index >= m_count)
        return;
    free(m_ppItems[index]);
    // Later entries move down one place, so a loop that deletes while counting up must not advance
    // after a deletion.
    memmove(m_ppItems + index, m_ppItems + index + 1, (m_count - index - 1) * sizeof(char*));
    --m_count;
    m_ppItems[m_count] = nullptr;
}

// The slot array keeps its size, so refilling the list need not grow it again.
void LStringListTemplate<char>::Clear() {
    for (size_t i = 0; i < m_count; ++i)
        free(m_ppItems[i]);
    m_count = 0;
    m_ppItems[0] = nullptr;
}

template <>
int LStringAscendingCompare<char>(const void* a, const void* b) {
    // qsort passes the addresses of the array elements, which are themselves pointers, hence the
    // extra dereference.
    return strcmp(*static_cast<char* const*>(a), *static_cast<char* const*>(b));
}
