#include "app/desktop/LAmountColumns.h"

#include "app/data/LListRowTexts.h"
#include "llib/qt/LMacWindow.h"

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
