/*
 * Sizes list columns to sample texts, then widens dialogs or windows so that the lists show them.
 * The fitting functions measure the widest amount or a full date, and should run before the
 * widening ones, which work from the resulting column widths. Growth is the width needed less the
 * list's present width, limited by the primary screen. Nothing is ever made narrower.
 */
#include "app/desktop/LAmountColumns.h"

#include "app/data/LListRowTexts.h"
#include "llib/gen/LDateTime.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowListLookup.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <string>

namespace {

// The constant is negative, so the loop measures it with both signs. Its twelve nines read
// 9999999999.99, before any grouping or symbol, in a currency of two digits.
void FitAmountColumn(LMacWindow& window, int listId, const LProfile& business, int column) {
    // The currency's negative form may drop the symbol or add a sign: both must fit.
    for (long long amount : {kLWidestShownAmount, -kLWidestShownAmount})
        window.LVFitColumnToText(listId, column, LListMoneyText(business, amount).c_str());
}

// The window manager's frame takes a little of the screen's width too.
constexpr int kFrameAllowance = 16;
// The list's own frame beside its columns and scroll bar.
constexpr int kListFrame = 4;

// What the window may grow by, at most, on the screen.
int ScreenRoom(int grow, int clientWidth) {
    // With 1366 pixels available and a client width of 1200, a wish for 200 is cut to 150. The
    // result can be zero or negative when the window already fills the screen, so callers must
    // test it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        grow = std::min(grow, screen->availableGeometry().width() - kFrameAllowance - clientWidth);
    return grow;
}

// Widens the dialog by what its list needs beyond its width, within the screen.
void WidenDialog(LMacWindow& window, int listId, int needed, std::initializer_list<int> widened,
                 std::initializer_list<int> shifted) {
    int x = 0, y = 0, w = 0, h = 0;
    window.GetControlPixels(listId, x, y, w, h);
    int dialogW = 0, dialogH = 0;
    window.GetClientSize(dialogW, dialogH);
    // Taken before the loops below, which reuse w for other controls. A list 400 wide that needs
    // 460 gives 60, if the screen has room.
    const int grow = ScreenRoom(needed - w, dialogW);
    if (grow <= 0)
        return;
    // The list itself must be among these ids to gain the width. A control in neither group stays
    // where it is.
    for (int id : widened) {
        window.GetControlPixels(id, x, y, w, h);
        window.MoveControlPixels(id, x, y, w + grow, h);
    }
    for (int id : shifted) {
        window.GetControlPixels(id, x, y, w, h);
        window.MoveControlPixels(id, x + grow, y, w, h);
    }
    window.SizeDialogPixels(dialogW + grow, dialogH);
}

} // namespace

void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       std::initializer_list<int> columns) {
    for (int column : columns)
        FitAmountColumn(window, listId, business, column);
}

// The array ends at its first negative entry; a null pointer means no columns.
void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       const int* columns) {
    for (; columns && *columns >= 0; ++columns)
        FitAmountColumn(window, listId, business, *columns);
}

void LFitDateColumns(LMacWindow& window, int listId, std::initializer_list<int> columns) {
    // Month and day have two digits each. The value is midnight UTC, so a time zone behind it
    // would give the 30th, which is just as long.
    constexpr time_t kSampleDate = 4102358400; // 2099-12-31
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(kSampleDate, date);
    for (int column : columns)
        window.LVFitColumnToText(listId, column, date);
}

void LWidenToShowColumns(LMacWindow& window, int listId, int columnCount,
                         std::initializer_list<int> widened, std::initializer_list<int> shifted) {
    int needed = window.GetScrollBarWidthPixels() + kListFrame;
    // Uses the widths the columns have now and skips hidden ones: visible columns of 100 and 80
    // with a 16-pixel scroll bar need 200, the list's frame of 4 included.
    for (int column = 0; column < columnCount; ++column)
        if (!window.LVIsColumnHidden(listId, column))
            needed += window.LVGetColumnWidth(listId, column);
    WidenDialog(window, listId, needed, widened, shifted);
}

void LWidenToShowContent(LMacWindow& window, int listId, std::initializer_list<int> widened,
                         std::initializer_list<int> shifted) {
    // Goes by the width the manager wants, not by present widths as LWidenToShowColumns does.
    // Without a manager for the id, nothing changes.
    if (const LCocoaListViewManager* manager = LListManagerOfId(window, listId))
        WidenDialog(window, listId,
                    manager->wantedWidth() + window.GetScrollBarWidthPixels() + kListFrame,
                    widened, shifted);
}

// Resizes only the window and moves no control itself, unlike the two functions above.
void LWidenWindowToColumns(LMacWindow& window, int listId) {
    const LCocoaListViewManager* manager = LListManagerOfId(window, listId);
    if (!manager)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    window.GetControlPixels(listId, x, y, w, h);
    int clientW = 0, clientH = 0;
    window.GetClientSize(clientW, clientH);
    const int grow = ScreenRoom(
        manager->wantedWidth() + window.GetScrollBarWidthPixels() + kListFrame - w, clientW);
    if (grow <= 0)
        return;
    // The move call takes position and size together, so the present corner is passed back and
    // only the width differs.
    int left = 0, top = 0;
    window.GetWindowPosition(left, top);
    window.MoveWindowPixels(left, top, clientW + grow, clientH, true);
}
