/*
 * Compares the pixels a text needs, from font metrics and style margins, with the pixels its
 * widget has, and writes a line for each shortfall. CutTextsIn walks the visible child widgets and
 * hands each to the check for its kind: button, label or header. CutCellsIn does the same for the
 * contents of item views. The checks append to one shared list and change nothing in the window,
 * so the layout must be settled before they are called.
 */
#include "tests/app/desktop/kit/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <iterator>

namespace tallion_test {

namespace {

std::string S(const QString& text) {
    return text.toUtf8().constData();
}

std::string Cut(const std::string& kind, const QString& text, int needed, int width) {
    return kind + " «" + S(text) + "» needs " + std::to_string(needed) + " pixels, has " +
           std::to_string(width);
}

int Metric(const QWidget* widget, QStyle::PixelMetric metric) {
    return widget->style()->pixelMetric(metric, nullptr, widget);
}

// The narrowest push button that draws its caption whole: the style draws it inside the
// frame (and the default button's ring), beside the icon and the menu arrow.
int PushButtonTextWidth(const QPushButton* button) {
    // TextShowMnemonic leaves the "&" of a shortcut out of the measure. Example: a 60 pixel
    // caption, a frame of 2, a default indicator of 3 and a 16 pixel icon need 60 + 4 + 6 + 20 =
    // 90.
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
                2 * Metric(button, QStyle::PM_DefaultFrameWidth);
    if (button->autoDefault())
        width += 2 * Metric(button, QStyle::PM_ButtonDefaultIndicator);
    if (!button->icon().isNull())
        width += button->iconSize().width() + 4;
    if (button->menu())
        width += Metric(button, QStyle::PM_MenuButtonIndicator);
    return width;
}

// A tool button draws its caption inside the frame, beside the icon when asked to.
int ToolButtonTextWidth(const QToolButton* button) {
    int width = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width() +
                2 * Metric(button, QStyle::PM_DefaultFrameWidth);
    // In other styles the icon does not share the line with the caption, so it adds no width.
    if (!button->icon().isNull() && button->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
        width += button->iconSize().width() + 4;
    return width;
}

// Push and tool buttons are measured by hand, as their size hints may ask for more room than the
// caption needs and would report texts that are drawn whole.
void CheckButton(const QAbstractButton* button, std::vector<std::string>& cuts) {
    if (button->text().isEmpty())
        return;
    auto* push = qobject_cast<const QPushButton*>(button);
    auto* tool = qobject_cast<const QToolButton*>(button);
    // Check boxes and radio buttons hint at just their indicator and caption.
    const int needed = push   ? PushButtonTextWidth(push)
                       : tool ? ToolButtonTextWidth(tool)
                              : button->sizeHint().width();
    if (needed > button->width())
        cuts.push_back(Cut("button", button->text(), needed, button->width()));
}

void CheckLabel(const QLabel* label, std::vector<std::string>& cuts) {
    if (label->text().isEmpty())
        return;
    if (label->wordWrap()) {
        // A wrapped text adapts to the width it gets, so a shortage shows in the height: at the
        // present width, do all its lines fit?
        const int needed = label->heightForWidth(label->width());
        if (needed > label->height())
            cuts.push_back(Cut("wrapped label (height)", label->text(), needed, label->height()));
        return;
    }
    const int needed = label->minimumSizeHint().width();
    if (needed > label->width())
        cuts.push_back(Cut("label", label->text(), needed, label->width()));
}

// One column can add two lines, one for its title and one for its amounts. The header must sit in
// an item view, whose font and margins the cells are measured with; a vertical header or one
// without a model is passed over.
void CheckColumns(const QHeaderView* header, const QString& widestAmount,
                  std::vector<std::string>& cuts) {
    const QAbstractItemModel* model = header->model();
    auto* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
    if (!model || !view || header->orientation() != Qt::Horizontal)
        return;
    const int titleMargins = 2 * Metric(header, QStyle::PM_HeaderMargin);
    // The item views' text margin on each side of a cell.
    const int cellMargins = 2 * (Metric(view, QStyle::PM_FocusFrameHMargin) + 1);
    // Sections are logical indexes, which the model's header data and sectionSize both take, so
    // columns the user has moved are still matched correctly.
    for (int section = 0; section < header->count(); ++section) {
        if (header->isSectionHidden(section))
            continue;
        const QString title = model->headerData(section, Qt::Horizontal).toString();
        const int width = header->sectionSize(section);
        // With a header margin of 4, a title 40 pixels wide needs 48, so a section of 45 is
        // reported.
        const int titleWidth = header->fontMetrics().horizontalAdvance(title) + titleMargins;
        if (titleWidth > width)
            cuts.push_back(Cut("column title", title, titleWidth, width));
        // Amount columns are measured with the widest amount whatever they hold now, so a list
        // that is empty or shows small sums is checked as well.
        if (IsAmountColumnTitle(S(title.trimmed()))) {
            const int amountWidth =
                view->fontMetrics().horizontalAdvance(widestAmount) + cellMargins;
            if (amountWidth > width)
                cuts.push_back(
                    Cut("amount column", title + " " + widestAmount, amountWidth, width));
        }
    }
}

// The cells of the view's visible rows and columns that elide their text.
void CheckCells(const QAbstractItemView* view, std::vector<std::string>& cuts) {
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const int cellMargins = 2 * (Metric(view, QStyle::PM_FocusFrameHMargin) + 1);
    // Goes through the top-level rows; children of a tree's rows are not visited.
    for (int row = 0; row < model->rowCount(); ++row)
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            const QRect cell = view->visualRect(index);
            const QString text = index.data(Qt::DisplayRole).toString();
            // A hidden row or column has an empty rectangle, and would otherwise be reported as
            // having no room.
            if (cell.isEmpty() || text.isEmpty())
                continue;
            int needed = view->fontMetrics().horizontalAdvance(text) + cellMargins;
            // An icon takes its own width and margins of its own: with a text of 50, margins of 6
            // and an icon of 16 the cell needs 50 + 6 + 16 + 6 = 78.
            if (!index.data(Qt::DecorationRole).isNull())
                needed += view->iconSize().width() + cellMargins;
            if (needed > cell.width())
                cuts.push_back(Cut("cell", text, needed, cell.width()));
        }
    // Checked once per view, after its cells: columns may each be wide enough and still not fit
    // the list together.
    const QScrollBar* across = view->horizontalScrollBar();
    if (across->isVisible())
        cuts.push_back("list with a horizontal scroll bar over " +
                       std::to_string(across->maximum()) + " pixels");
}

} // namespace

bool IsAmountColumnTitle(const std::string& title) {
    static const char* const kAmountTitles[] = {"金額",   "残高", "合計", "入金額", "支払額",
                                                "返金額", "残金", "単価", "価格"};
    // Compares contents, since title is a std::string, and the whole title must match: "合計" is
    // found, "合計金額" is not. A new amount column with another title has to be added above to be
    // measured.
    return std::find(std::begin(kAmountTitles), std::end(kAmountTitles), title) !=
           std::end(kAmountTitles);
}

std::vector<std::string> CutTextsIn(QWidget* top, const std::string& widestAmount) {
    std::vector<std::string> cuts;
    if (!top)
        return cuts;
    const QString amount = QString::fromUtf8(widestAmount.c_str());
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        // Relative to top, so controls on a hidden page are left out, while top itself need not be
        // on screen.
        if (!widget->isVisibleTo(top))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            CheckButton(button, cuts);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            CheckLabel(label, cuts);
        else if (auto* header = qobject_cast<QHeaderView*>(widget))
            CheckColumns(header, amount, cuts);
    }
    return cuts;
}

std::vector<std::string> CutCellsIn(QWidget* top) {
    std::vector<std::string> cuts;
    if (!top)
        return cuts;
    // A header is itself an item view in Qt and has to be excluded here; its titles are measured
    // by CutTextsIn.
    for (QAbstractItemView* view : top->findChildren<QAbstractItemView*>())
        if (view->isVisibleTo(top) && !qobject_cast<QHeaderView*>(view))
            CheckCells(view, cuts);
    return cuts;
}

int ScreenWidthOf(const QWidget* widget) {
    return widget && widget->screen() ? widget->screen()->availableGeometry().width() : 0;
}

} // namespace tallion_test
