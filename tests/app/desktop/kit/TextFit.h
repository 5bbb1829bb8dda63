#pragma once
// Texts a window shows cut off, measured in the fonts the window draws with: a button's,
// check box's or label's text wider than its control (a wrapped label taller), a list
// column's title wider than its header, an amount column narrower than a cell showing
// the widest amount.

#include <string>
#include <vector>

class QWidget;

namespace tallion_test {

// Whether a column of that title shows amounts.
bool IsAmountColumnTitle(const std::string& title);

// One line per text cut off among the visible controls of the top-level widget; the
// amount columns are measured with widestAmount.
std::vector<std::string> CutTextsIn(QWidget* top, const std::string& widestAmount);

// One line per cell of the visible lists of the top-level widget whose text is wider than
// its column (the list elides it), and per list whose columns need a horizontal scroll bar.
std::vector<std::string> CutCellsIn(QWidget* top);

// The available width of the widget's screen (the offscreen platform's is 800 wide, smaller
// than the screens the windows are made for), 0 without one.
int ScreenWidthOf(const QWidget* widget);

} // namespace tallion_test
