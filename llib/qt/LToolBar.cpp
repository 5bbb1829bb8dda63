/*
 * Turns constant item tables into a native tool bar and forwards later calls to it by command id.
 * Each way of setting the tool bar ends in SetToolBarWithExtras, which makes the native object,
 * adds the copied items, then any standard ones, and finally lets UpdateToolBar compare the item
 * list with the stored one and create the items. The name has to be set first, since it supplies
 * both the settings key and the native identifier. Before a native tool bar exists, the calls that
 * change or query items do nothing or answer false or empty.
 */
#include "llib/qt/LToolBar.h"

#include "llib/gen/LBundleIdentifier.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LCocoaToolbarImpl.h"
#include "llib/qt/LGuiIconQt.h"
#include "llib/qt/LMacWindow.h"

#include <QAction>
#include <QMenu>
#include <QUuid>

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kSectionToolBar = "ToolBar";
constexpr const char* kSectionToolBarState = "ToolBarState";

// SetToolBarWithExtras passes this map with a fixed count of 1, so a second row would not be
// searched unless that count changes too.
const LKeyToCommandMap kHelpKeyMap[] = {{LKey(0x3002F, false), kCmToolBarHelp}};

const LToolBar::ToolBarItem kHelpExtras[] = {
    {5, 0, 0, nullptr, nullptr, nullptr},
    {0, kCmToolBarHelp, 302, "ヘルプ", "ヘルプ", "ヘルプを表示"},
};

const LToolBar::ToolBarItem kMainWindowExtras[] = {
    {5, 0, 0, nullptr, nullptr, nullptr},
    {16, kCmToolBarShare, 324, "シェア", "シェア", "Tallionの情報や作品をSNSでシェアする"},
    {0, kCmToolBarHelp, 302, "ヘルプ", "ヘルプ", "ヘルプを表示"},
};

// One entry of the Share menu: the command it sends, its text and the resource number of its icon.
struct ShareEntry {
    int command;
    const char* text;
    int image;
};

const ShareEntry kShareEntries[] = {
    {9320, "Facebookで「いいね！」する", 321},
    {9310, "FacebookでTallionをシェアする", 320},
    {9311, "TwitterでTallionをシェアする", 322},
    {9316, "LinkedInでTallionをシェアする", 323},
};

void CopyCut(char* out, const char* text) {
    LCharsetsCopyCut(out, kLFixedBufferSize, text, strlen(text));
}

} // namespace

LToolBar::LToolBar() {
    // The menu exists from the start because SetToolBarWithExtras uses its native menu before any
    // entries are added.
    menuShare.Create(nullptr, "");
}

LToolBar::~LToolBar() {
    // The native tool bar goes first: it was given a pointer to vecItems, whose records are freed
    // next.
    delete pCocoaToolbar;
    pCocoaToolbar = nullptr;
    FreeItems();
}

void LToolBar::FreeItems() {
    for (size_t i = 0; i < vecItems.GetSize(); ++i) {
        // Only tooltips built by AddToolBarItems are owned here. The others still point into the
        // caller's table and must not be deleted.
        if (vecItems[i]->bTooltipAllocated)
            delete[] vecItems[i]->szTooltip;
        delete vecItems[i];
    }
    vecItems.SetSize(0);
}

void LToolBar::SetToolBar(LMacWindow& window, const ToolBarItem* items, size_t count,
                          const LKeyToCommandMap* map, size_t mapCount) {
    _SetToolBar(window, items, count, map, mapCount);
}

void LToolBar::SetToolBarSmallIcons(LMacWindow& window, const ToolBarItem* items, size_t count,
                                    const LKeyToCommandMap* map, size_t mapCount) {
    _SetToolBar(window, items, count, map, mapCount);
}

void LToolBar::SetToolBarName(const char* name) {
    CopyCut(szToolBarName, name ? name : "");
    // A fresh UUID gives each call its own native identifier, even for a repeated name. The
    // settings are stored under the plain name, so they still carry over from run to run.
    QByteArray unique = QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8();
    char id[4 * kLFixedBufferSize];
    snprintf(id, sizeof id, "%s.%s_%s", kLBundleIdentifier, szToolBarName, unique.constData());
    CopyCut(szToolBarID, id);
}

void LToolBar::_SetToolBar(LMacWindow& window, const ToolBarItem* items, size_t count,
                           const LKeyToCommandMap* map, size_t mapCount) {
    SetToolBarWithExtras(window, items, count, map, mapCount, nullptr, 0, nullptr);
}

void LToolBar::SetToolBarWithHelp(LMacWindow& window, const ToolBarItem* items, size_t count,
                                  const LKeyToCommandMap* map, size_t mapCount) {
    SetToolBarWithExtras(window, items, count, map, mapCount, kHelpExtras, std::size(kHelpExtras),
                         kHelpKeyMap);
}

void LToolBar::SetToolBarWithShareAndHelp(LMacWindow& window, const ToolBarItem* items,
                                          size_t count, const LKeyToCommandMap* map,
                                          size_t mapCount) {
    SetToolBarWithExtras(window, items, count, map, mapCount, kMainWindowExtras,
                         std::size(kMainWindowExtras), kHelpKeyMap);
    // With an empty table no tool bar was made above, so there is no Share item to attach the menu
    // to.
    if (!count)
        return;
    // This has to follow the set-up, since the drop-down setting is ignored without a native tool
    // bar. Share uses its own command as its drop-down command.
    HandleToolBarItemDropdown(window, kCmToolBarShare, kCmToolBarShare);
    for (const ShareEntry& entry : kShareEntries)
        if (QAction* item = LCocoaMenuImpl::addItem(menuShare.pNSMenu, entry.command, entry.text))
            item->setIcon(LGuiIconFromResource(entry.image));
}

void LToolBar::SetToolBarWithExtras(LMacWindow& window, const ToolBarItem* items, size_t count,
                                    const LKeyToCommandMap* map, size_t mapCount,
                                    const ToolBarItem* extras, size_t extraCount,
                                    const LKeyToCommandMap* extraMap) {
    // An empty table changes nothing, not even the owner window, and the standard items are never
    // shown by themselves.
    if (!count)
        return;
    pOwnerWindow = &window;
    menuShare.pOwnerWindow = &window;
    LCocoaMenuImpl::setMenuWindow(menuShare.pNSMenu, &window);
    delete pCocoaToolbar;
    // The identifier is read at this moment; a name set later does not reach this native tool bar.
    pCocoaToolbar = new LCocoaToolbarImpl(&window, szToolBarID);
    AddToolBarItems(items, count, map, mapCount);
    if (extras)
        AddToolBarItems(extras, extraCount, extraMap, 1);
    // Runs after both tables are in, so that the stored list covers the standard items too.
    UpdateToolBar();
}

void LToolBar::AddToolBarItems(const ToolBarItem* items, size_t count, const LKeyToCommandMap* map,
                               size_t mapCount) {
    for (size_t i = 0; i < count; ++i) {
        // The copy is shallow: names, labels and unchanged tooltips remain the caller's strings
        // and must outlive the tool bar.
        auto* copy = new ToolBarItem(items[i]);
        copy->bTooltipAllocated = false;
        const LKeyToCommandMap* row = nullptr;
        // The search ends at the first row for the command. A null map finds nothing and the
        // tooltip stays as it is.
        for (size_t k = 0; map && k < mapCount && !row; ++k)
            if (map[k].iCommand == copy->iCommand)
                row = &map[k];
        if (row && copy->szTooltip && *copy->szTooltip) {
            char description[kLFixedBufferSize];
            row->key.GetDescription(description);
            if (*description) {
                LStringLongTemplate<char> text;
                text.sprintf("%s (%s)", copy->szTooltip, description);
                // The text moves to a buffer of its own because the local one ends with this
                // block. The flag set below is what makes FreeItems release it, so the two belong
                // together.
                auto* tooltip = new char[kLFixedBufferSize];
                CopyCut(tooltip, text.c_str());
                copy->szTooltip = tooltip;
                copy->bTooltipAllocated = true;
            }
        }
        vecItems.Add(copy);
    }
    // The native side receives the vector itself, not a copy of it. When extras follow, it is
    // handed the same vector again, now holding both tables.
    if (pCocoaToolbar)
        pCocoaToolbar->setItems(&vecItems);
}

void LToolBar::UpdateToolBar() {
    if (!pCocoaToolbar)
        return;
    LStringLongTemplate<char> known;
    GetKnownItemList(known);
    LStringLongTemplate<char> stored;
    _LSettingGetString(kLSettingCurrentUser, kSectionToolBar, szToolBarName, "", stored);
    // Any change in names or order resets the native items before they are created. With nothing
    // stored the default "" differs from a list such as "New Open", so a first run resets as well.
    // The stored list is read before the new one overwrites it, or no change would ever be seen.
    if (strcmp(stored.c_str(), known.c_str()) != 0)
        pCocoaToolbar->resetItems();
    LUserSettingSetString(kSectionToolBar, szToolBarName, known.c_str());
    pCocoaToolbar->createItems();
}

void LToolBar::GetKnownItemList(LStringLongTemplate<char>& out) const {
    out.Empty();
    for (size_t i = 0; i < vecItems.GetSize(); ++i) {
        const ToolBarItem* item = vecItems[i];
        // The flexible space has no name and drops out here, so the Help extras add just one name
        // to the list.
        if (item->nType == 2 || !item->szName || !*item->szName)
            continue;
        if (out.GetLength())
            out.Append(' ');
        out.Append(item->szName);
    }
}

void LToolBar::HideToolBarItem(int command, bool hide) {
    if (pCocoaToolbar)
        pCocoaToolbar->showItem(command, !hide);
}

void LToolBar::EnableToolBarItem(int command, bool enable) {
    // Command 0 is what the flexible spaces carry, so it does not address a single item.
    if (pCocoaToolbar && command)
        pCocoaToolbar->enableItem(command, enable);
}

bool LToolBar::IsToolBarItemEnabled(int command) const {
    return pCocoaToolbar && command && pCocoaToolbar->isItemEnabled(command);
}

void LToolBar::ShowToolBar(bool show) {
    // Without a native tool bar nothing is saved either, so an early call leaves the stored state
    // as it was.
    if (!pOwnerWindow || !pCocoaToolbar)
        return;
    pCocoaToolbar->showToolbar(show);
    LUserSettingSetString(kSectionToolBarState, szToolBarName, show ? "1" : "0");
}

bool LToolBar::IsToolBarVisible() const {
    return pCocoaToolbar && pCocoaToolbar->isToolbarVisible();
}

void LToolBar::HandleToolBarItemDropdown(LMacWindow& window, int command, int dropDownCommand) {
    (void)window;
    if (pCocoaToolbar)
        pCocoaToolbar->setDropDownCommand(command, dropDownCommand);
}

void LToolBar::GetToolBarItemBounds(int command, LBoundingBox2T<int>& rect) const {
    // Cleared first, so the caller gets an empty rectangle and not old values when there is no
    // tool bar.
    rect = LBoundingBox2T<int>();
    if (!pOwnerWindow || !pCocoaToolbar)
        return;
    QRect bounds = pCocoaToolbar->getDropDownItemBounds(command);
    // The far edges are position plus size, as QRect's own right() and bottom() lie one pixel
    // short of that: x 10 and width 32 give 42, not 41.
    rect = LBoundingBox2T<int>(bounds.x(), bounds.y(), bounds.x() + bounds.width(),
                               bounds.y() + bounds.height());
}

int LToolBar::GetToolBarHeight(QWidget* view) {
    return view ? LMacWindow::GetToolbarHeightPixels(view) : 0;
}
