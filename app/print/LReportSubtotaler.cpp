/*
 * Accumulates by linear search over a singly linked list, whose tail pointer lets new names be
 * appended without another walk.
 */
#include "app/print/LReportSubtotaler.h"

#include "app/data/LMoneyArithmetic.h"
#include "llib/gen/LCharsets.h"

#include <strings.h>

void LReportSubtotaler::Add(const char* name, long long first, long long second) {
    for (LReportSubtotalerItem* item = m_items.GetFirst(); item; item = item->pNext) {
        if (strcasecmp(item->szName, name) == 0) {
            item->first = LMoneyAddSaturated(item->first, first);
            item->second = LMoneyAddSaturated(item->second, second);
            return;
        }
    }
    auto* item = new LReportSubtotalerItem;
    utf8strlcpy(item->szName, name, sizeof item->szName);
    item->first = first;
    item->second = second;
    // A null tail means an empty list, so the item becomes its head.
    if (m_pLast)
        m_pLast->pNext = item;
    else
        m_items.AddHead(item);
    m_pLast = item;
}

void LReportSubtotaler::Clear() {
    m_items.Clear();
    // Without this reset the next Add would link its item behind a removed one.
    m_pLast = nullptr;
}
