#pragma once
// An ordered list of owned NUL-terminated strings. The slot after the last entry is
// always null, so the array can be walked without the count. The slot array grows
// eightfold (256, 2,048, 16,384 ... slots).

#include <cstddef>

template <class T>
class LStringListTemplate;

template <>
class LStringListTemplate<char> {
public:
    LStringListTemplate();
    ~LStringListTemplate();
    LStringListTemplate(const LStringListTemplate&) = delete;
    LStringListTemplate& operator=(const LStringListTemplate&) = delete;

    // Appends an owned buffer of size bytes holding the empty string, for the caller
    // to fill.
    char* Add(size_t size);
    char* Add(const char* text);
    int Find(const char* text) const;
    void Delete(size_t index);
    void Clear();

    size_t GetCount() const { return m_count; }
    size_t GetCapacity() const { return m_capacity; }
    char** GetItems() const { return m_ppItems; }
    const char* operator[](size_t index) const { return m_ppItems[index]; }

private:
    char** m_ppItems;
    size_t m_count = 0;
    size_t m_capacity;
};

// qsort comparison of two string pointers: strcmp order.
template <class T>
int LStringAscendingCompare(const void* a, const void* b);
