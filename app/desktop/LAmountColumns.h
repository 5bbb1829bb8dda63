#pragma once
// Amount columns of the desktop's lists: never narrower than a cell that shows the widest
// amount whole, twelve digits with their sign in the business's currency.

#include <initializer_list>

class LMacWindow;
class LProfile;

inline constexpr long long kLWidestShownAmount = -999999999999;

// The data columns of list listId that show amounts.
void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       std::initializer_list<int> columns);
void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       const int* columns);
