#include "llib/qt/LListViewHandlers.h"

#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LCocoaPullDownList.h"

#include <cstdlib>

namespace {
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
} // namespace

int LStringCompareLogical(const char* a, const char* b) {
    for (;;) {
        if (!*a)
            return *b ? -1 : 0;
        if (!*b)
            return 1;
        if (IsDigit(*a) && IsDigit(*b)) {
            const char* endA = a;
            const char* endB = b;
            while (IsDigit(*endA))
                ++endA;
            while (IsDigit(*endB))
                ++endB;
            long valueA = std::strtol(a, nullptr, 10);
            long valueB = std::strtol(b, nullptr, 10);
            if (valueA != valueB)
                return valueA < valueB ? -1 : 1;
            if (!*endA && !*endB) {
                long lengthA = endA - a;
                long lengthB = endB - b;
                return lengthA < lengthB ? -1 : lengthA > lengthB ? 1 : 0;
            }
            a = endA;
            b = endB;
            continue;
        }
        signed char ca = static_cast<signed char>(Upper(*a));
        signed char cb = static_cast<signed char>(Upper(*b));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++a;
        ++b;
    }
}

int LListViewSorter::LVCompareFunc(LListViewSorter*, const char* a, const char* b) {
    int order = LStringCompareLogical(a, b);
    return IsAscending() ? order : -order;
}

int LListViewSorter::GetSortColumn() const {
    return m_pManager ? m_pManager->getSortColumn() : 0;
}

bool LListViewSorter::IsAscending() const {
    return m_pManager && m_pManager->isSortAscending();
}

void LListViewDropDownHandler::LVDropDownClear() {
    if (!m_pManager)
        return;
    if (LCocoaPullDownListImpl* open = m_pManager->cellDelegate()->openedPDL())
        open->deleteAllItems();
    else if (QComboBox* box = m_pManager->cellDelegate()->openedComboBox())
        box->clear();
}

void LListViewDropDownHandler::LVDropDownAddString(const char* text) {
    if (!m_pManager || !text || !*text)
        return;
    // A combo-box cell opening is filled the same way as a pull-down.
    if (LCocoaPullDownListImpl* open = m_pManager->cellDelegate()->openedPDL())
        open->addItem(text);
    else if (QComboBox* box = m_pManager->cellDelegate()->openedComboBox())
        box->addItem(QString::fromUtf8(text));
}

void LListViewDragHandler::DragSessionFinished() {
    pCurrentHandler = nullptr;
    draggedListview = nullptr;
}
