#pragma once
// The column sorter of the record lists: money columns compare as amounts read with the
// business's currency format, every other column as text with letter case ignored. The
// order is strict (equal cells compare equal), so the list's stable sort keeps rows of
// equal cells in the order they were added.

#include "llib/qt/LListViewHandlers.h"

#include <string>
#include <vector>

class LProfile;

class LListViewSorterMoneyAndTime : public LListViewSorter {
public:
    explicit LListViewSorterMoneyAndTime(LProfile& profile) : m_profile(profile) {}

    void AddMoneyColumn(int column);
    bool IsMoneyColumn(int column) const;

    // Ascending: cells without an amount first, then amounts from the smallest; equal
    // amounts compare equal. Text columns by bytes with ASCII letters folded. Descending
    // is the same order reversed.
    int LVCompareFunc(LListViewSorter* sorter, const char* a, const char* b) override;
    // The same order as keys: a text folded; an amount as a mark and its value, big end
    // first, with the sign bit flipped so that bytes compare as the numbers do.
    bool LVSortKey(const char* text, std::string& key) override;

protected:
    LProfile& m_profile;

private:
    int CompareAmounts(const char* a, const char* b) const;

    std::vector<int> m_moneyColumns;
};

// Byte comparison with the ASCII letters folded to lower case: <0, 0 or >0.
int LListCompareTextIgnoringCase(const char* a, const char* b);
