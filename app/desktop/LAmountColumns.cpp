#include "app/desktop/LAmountColumns.h"

#include "app/data/LListRowTexts.h"
#include "llib/gen/LDateTime.h"
#include "llib/qt/LMacWindow.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <string>

namespace {

void FitAmountColumn(LMacWindow& window, int listId, const LProfile& business, int column) {
    // The currency's negative form may drop the symbol or add a sign: both must fit.
    for (long long amount : {kLWidestShownAmount, -kLWidestShownAmount})
        window.LVFitColumnToText(listId, column, LListMoneyText(business, amount).c_str());
}

} // namespace

void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       std::initializer_list<int> columns) {
    for (int column : columns)
        FitAmountColumn(window, listId, business, column);
}

void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       const int* columns) {
    for (; columns && *columns >= 0; ++columns)
        FitAmountColumn(window, listId, business, *columns);
}

void LFitDateColumns(LMacWindow& window, int listId, std::initializer_list<int> columns) {
    constexpr time_t kSampleDate = 4102358400; // 2099-12-31
    char date[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(kSampleDate, date);
    for (int column : columns)
        window.LVFitColumnToText(listId, column, date);
}

void LWidenToShowColumns(LMacWindow& window, int listId, int columnCount,
                         std::initializer_list<int> widened, std::initializer_list<int> shifted) {
    int x = 0, y = 0, w = 0, h = 0;
    window.GetControlPixels(listId, x, y, w, h);
    int needed = window.GetScrollBarWidthPixels() + 4;
    for (int column = 0; column < columnCount; ++column)
        if (!window.LVIsColumnHidden(listId, column))
            needed += window.LVGetColumnWidth(listId, column);
    int dialogW = 0, dialogH = 0;
    window.GetClientSize(dialogW, dialogH);
    // The window manager's frame takes a little of the screen's width too.
    constexpr int kFrameAllowance = 16;
    int grow = needed - w;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        grow = std::min(grow, screen->availableGeometry().width() - kFrameAllowance - dialogW);
    if (grow <= 0)
        return;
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
