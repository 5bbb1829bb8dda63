#pragma once
// Amount and date columns of the desktop's lists: never narrower than a cell that shows the
// widest amount whole, twelve digits with their sign in the business's currency, or a whole
// date; and dialogs widened so that their list shows every such column.

#include <initializer_list>

class LMacWindow;
class LProfile;

inline constexpr long long kLWidestShownAmount = -999999999999;

// The data columns of list listId that show amounts.
void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       std::initializer_list<int> columns);
void LFitAmountColumns(LMacWindow& window, int listId, const LProfile& business,
                       const int* columns);

// The data columns of list listId that show dates as the lists write them.
void LFitDateColumns(LMacWindow& window, int listId, std::initializer_list<int> columns);

// Widens the dialog by what the first columnCount columns of list listId need beyond the
// list's width (their widths, the vertical scroll bar and the frame), within the screen: the
// controls of widened grow by as much, those of shifted move right by as much.
void LWidenToShowColumns(LMacWindow& window, int listId, int columnCount,
                         std::initializer_list<int> widened, std::initializer_list<int> shifted);

// Widens the dialog by what the columns of list listId want beyond the list's width (their
// widths, a stretching column's content included), within the screen, as
// LWidenToShowColumns moves its controls; a stretching column takes the shortfall.
void LWidenToShowContent(LMacWindow& window, int listId, std::initializer_list<int> widened,
                         std::initializer_list<int> shifted);

// Widens the window by what the columns of list listId want beyond the list's width, as
// far as the screen has room, keeping it on the screen: a window whose columns were sized
// to their content shows them whole where the screen allows.
void LWidenWindowToColumns(LMacWindow& window, int listId);
