#pragma once
// How the window's list-view operations find their list: the scroll view of the id with a
// list view in it, and that list's manager (from LVInit on).
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LMacWindow.h"

inline LCocoaListViewImpl* LListOfId(const LMacWindow& window, int id) {
    return window.ScrollableControlGetImplById<LCocoaListViewImpl>(id);
}

inline LCocoaListViewManager* LListManagerOfId(const LMacWindow& window, int id) {
    LCocoaListViewImpl* list = LListOfId(window, id);
    return list ? list->manager() : nullptr;
}
