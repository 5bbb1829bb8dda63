#pragma once
// Named pairs of sums in the order their names first arrive, names compared ignoring
// case: the subtotals of the payments report (per payment method) and of the salesperson
// report.

#include "llib/gen/LList.h"
#include "llib/gen/LString.h"

struct LReportSubtotalerItem {
    char szName[kLFixedBufferSize] = {};
    long long first = 0;
    long long second = 0;
    LReportSubtotalerItem* pNext = nullptr;
};

class LReportSubtotaler {
public:
    // Adds both amounts to the item of that name (saturating), or appends a new item.
    void Add(const char* name, long long first, long long second);
    void Clear();
    const LReportSubtotalerItem* GetFirst() const { return m_items.GetFirst(); }

private:
    LList<LReportSubtotalerItem> m_items;
    LReportSubtotalerItem* m_pLast = nullptr;
};
