/*
 * Drives one window of a desktop test through Qt mouse and key events and reads its widgets back.
 * A step looks its control up by id, reports a test failure when that control cannot be used,
 * gives it the focus or a click, and sends the keys to the inner widget that takes them. Steps on
 * controls end in Done(), which lets the kit run the window's reactions before the next call. List
 * steps first work out a cell's rectangle, because they click into the list's viewport. The
 * readers skip the usability checks, so they can also be asked about hidden or disabled controls.
 */
#include "tests/app/desktop/kit/UserSteps.h"

#include "tests/app/desktop/kit/TabWalk.h"

#include "llib/qt/LCocoaInputUpDown.h"
#include "llib/qt/LCocoaListView.h"
#include "llib/qt/LCocoaListViewDelegate.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LCocoaToolbarImpl.h"
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LToolBar.h"
#include "tests/app/desktop/kit/DesktopKit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace tallion_test {

namespace {

// The text goes through c_str(), so it ends at its first NUL byte.
QString Q(const std::string& text) {
    return QString::fromUtf8(text.c_str());
}

// The byte array lives only until the end of the statement; the returned string has copied it by
// then.
std::string S(const QString& text) {
    return text.toUtf8().constData();
}

// The widget that takes typed text: the line of a combo box or of a field with arrows.
QWidget* TypingTarget(QWidget* control) {
    // A box that is not editable offers entries only, so it answers null and Type() reports that
    // it takes no typing.
    if (auto* box = dynamic_cast<QComboBox*>(control))
        return box->isEditable() ? static_cast<QWidget*>(box->lineEdit()) : nullptr;
    // The field with arrows is a composite: keys have to go to its inner text field, not to the
    // outer widget.
    if (auto* upDown = dynamic_cast<LCocoaInputUpDownImpl*>(control))
        return upDown->textField();
    if (dynamic_cast<QLineEdit*>(control) || dynamic_cast<QTextEdit*>(control) ||
        dynamic_cast<QPlainTextEdit*>(control))
        return control;
    // A date field ends here too, because QDateTimeEdit is a spin box and not a QLineEdit;
    // TypeDate() and PasteDate() send their keys to it directly.
    return nullptr;
}

// Where a click presses the button: the indicator of a check box or radio button.
QPoint HitPoint(QAbstractButton* button) {
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    // A check box or radio button reacts only on its indicator and label, so in a widget stretched
    // wide a click at the centre could miss both. Other buttons react over their whole area and
    // take the centre.
    if (dynamic_cast<QCheckBox*>(button))
        element = QStyle::SE_CheckBoxIndicator;
    else if (dynamic_cast<QRadioButton*>(button))
        element = QStyle::SE_RadioButtonIndicator;
    else
        return button->rect().center();
    // The style places the indicator from the widget's rectangle, state and layout direction,
    // which initFrom() copies; in a right-to-left layout the indicator is on the other side.
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(element, &option, button).center();
}

// How long the window system may take to move the focus on two busy cores.
constexpr int kFocusMoveMs = 10000;
// How long a size the window manager is asked for may take to arrive: only a guard
// against one that never does.
constexpr int kWindowManagerMs = 60000;

// Picks an entry from the open list of a combo box, as a user does with the keyboard.
bool PickFromList(QComboBox* box, int index) {
    // On a real display the window system moves the focus to the list and back in its own
    // time: a focus that reached the list after the pick would take it from the window
    // later, and with it the window's tips. So each move is waited for.
    const bool realDisplay = QGuiApplication::platformName() != QLatin1String("offscreen");
    // Guarded, because the pick may close and destroy the window before the wait at the end.
    const QPointer<QWidget> window = box->window();
    // ChooseCell() may come here with the list already open; opening it again is skipped then.
    if (!box->view()->isVisible()) {
        box->showPopup();
        // A list that never takes the focus is picked from all the same.
        if (realDisplay)
            (void)QTest::qWaitForWindowActive(box->view()->window(), kFocusMoveMs);
    }
    QAbstractItemView* view = box->view();
    // This moves only the highlight in the list, as the arrow keys would; the box takes the entry
    // over when Return is pressed. The index is built with the box's own model column and root,
    // since that is the part of the model its list shows.
    view->setCurrentIndex(box->model()->index(index, box->modelColumn(), box->rootModelIndex()));
    // The pick may close a cell's editor, and the box with it.
    int picked = -1;
    // The activated signal also fires when the entry that is already current is picked again,
    // where a signal for a changed index would stay silent. The lambda writes to a local variable,
    // so the connection must not outlive this call.
    QMetaObject::Connection watch =
        QObject::connect(box, &QComboBox::activated, [&picked](int row) { picked = row; });
    QPointer<QComboBox> alive = box;
    QTest::keyClick(view, Qt::Key_Return);
    // A destroyed box has dropped its connections itself; a living one would keep the lambda and
    // its reference to the local variable.
    if (alive)
        QObject::disconnect(watch);
    if (realDisplay && window)
        (void)QTest::qWaitForWindowActive(window, kFocusMoveMs);
    // Still -1 when the box activated nothing, so a list that merely closed counts as a failed
    // pick.
    return picked == index;
}

// Lists what the box offers for a failure message; entries A, B and C give "A, B, C", and an empty
// box gives an empty text.
std::string EntryList(QComboBox* box) {
    std::string out;
    for (int i = 0; i < box->count(); ++i)
        out += (i ? ", " : "") + S(box->itemText(i));
    return out;
}

// Null in, null out: a control that was not found and one that is not a list both end up as null
// here.
LCocoaListViewImpl* ListOf(QWidget* control) {
    return dynamic_cast<LCocoaListViewImpl*>(control);
}

// The cell's rectangle in the list's viewport (data column).
QRect CellRect(LCocoaListViewImpl* list, int row, int column) {
    LCocoaListViewManager* manager = list->manager();
    // The reload comes before the lookup, because the node and the index below are taken from
    // whatever the manager then holds.
    manager->ReloadAndRestoreSelectionsNow(true);
    LCocoaOutlineViewNode* node = manager->treeNodeOfRow(row);
    // An unknown row gives an empty rectangle, which the selecting and editing steps test with
    // isEmpty() and report in their own words.
    if (!node)
        return QRect();
    const QModelIndex cell =
        manager->model()->IndexOfNode(node, manager->modelColumnOfData(column));
    // A user scrolls a cell beyond the list's edge into view first.
    list->scrollTo(cell);
    // Taken after the scrolling, which moves the cells: a rectangle read earlier could point at
    // another row.
    return list->visualRect(cell);
}

// A column whose cells a click only selects: plain and not edited in place.
int PlainColumn(LCocoaListViewImpl* list) {
    const auto& columns = list->manager()->columns();
    QHeaderView* header = list->header();
    // Goes from left to right as the columns are shown. The logicalIndex() call turns a position
    // into the model's column: if section 2 was dragged to the front, position 0 gives 2.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int model = header->logicalIndex(visual);
        // The bounds check covers a header with more sections than the manager describes, which
        // would otherwise index past the end of the vector.
        if (header->isSectionHidden(model) || model >= int(columns.size()))
            continue;
        const LCocoaOutlineViewColumn& column = columns[size_t(model)];
        // The answer is the data column, the numbering CellRect() expects, and not the position on
        // screen; a column with a negative data column has none to give.
        if (column.dataColumn >= 0 && column.type == kLVColPlain && !column.editable)
            return column.dataColumn;
    }
    // With no plain column shown, data column 0 is used whatever its kind.
    return 0;
}

} // namespace

// Both are kept as references, so the kit and the window object must outlive these steps. The
// window on screen may close earlier, which IsOpen() then tells.
UserSteps::UserSteps(DesktopKit& kit, LMacWindow& window) : m_kit(kit), m_window(window) {}

// Validity is asked first, so a window that is gone is not asked for its widget. A window that
// exists but is hidden counts as not open.
bool UserSteps::IsOpen() const {
    QWidget* top = m_window.IsWindowValid() ? m_window.GetCocoaWindow() : nullptr;
    return top && top->isVisible();
}

// Asks only for an existing window, not a visible one, and answers an empty text otherwise, so
// failure messages can use it at any time.
std::string UserSteps::Caption() const {
    QWidget* top = m_window.hWindow ? m_window.GetCocoaWindow() : nullptr;
    return top ? S(top->windowTitle()) : std::string();
}

QWidget* UserSteps::Control(int id) const {
    return m_window.hWindow ? m_window.ControlGetRealControlHandle(id) : nullptr;
}

// Gatekeeper of the steps: it returns a control only when the window is open and the control
// exists, is visible and is enabled. Otherwise it records one failure that starts with the step's
// words, such as "press 7: the control is hidden". ADD_FAILURE() does not end the test, so each
// caller has to return on null itself.
QWidget* UserSteps::UsableControl(int id, const char* step) const {
    if (!IsOpen()) {
        ADD_FAILURE() << step << " " << id << ": the window is not open";
        return nullptr;
    }
    QWidget* control = Control(id);
    if (!control)
        ADD_FAILURE() << step << " " << id << ": no such control in «" << Caption() << "»";
    else if (!control->isVisible())
        ADD_FAILURE() << step << " " << id << ": the control is hidden";
    else if (!control->isEnabled())
        ADD_FAILURE() << step << " " << id << ": the control is disabled";
    else
        return control;
    return nullptr;
}

// Shared end of the steps. What the step set off may close the window or destroy widgets, so
// pointers found before this call should not be used after it.
void UserSteps::Done() {
    m_kit.AfterStep();
}

QAction* UserSteps::MenuBarItem(const std::string& menu, const std::string& item) const {
    QMenuBar* bar = m_window.pCocoaWindow ? m_window.pCocoaWindow->findChild<QMenuBar*>() : nullptr;
    if (!bar)
        return nullptr;
    // Looks only at the top menus and their direct items, so an entry of a submenu is not found.
    // Titles must match in full, including any mnemonic ampersand; an item text is cut at the tab
    // first, so "Save\tCtrl+S" matches "Save".
    for (QAction* top : bar->actions())
        if (top->menu() && top->menu()->title().toStdString() == menu)
            for (QAction* action : top->menu()->actions())
                // The shortcut follows the caption after a tab.
                if (action->text().section(QLatin1Char('\t'), 0, 0).toStdString() == item)
                    return action;
    return nullptr;
}

void UserSteps::ChooseMenuItem(const std::string& menu, const std::string& item) {
    QAction* action = MenuBarItem(menu, item);
    if (!action) {
        ADD_FAILURE() << "choose " << menu << " > " << item << ": no such menu item";
        return;
    }
    if (!action->isEnabled()) {
        ADD_FAILURE() << "choose " << menu << " > " << item << ": disabled";
        return;
    }
    // Fires the action without opening the menu, so code tied to the menu being shown does not run
    // here.
    action->trigger();
    Done();
}

// A missing item answers false just as a disabled one does, and no failure is recorded.
bool UserSteps::MenuItemEnabled(const std::string& menu, const std::string& item) const {
    QAction* action = MenuBarItem(menu, item);
    return action && action->isEnabled();
}

void UserSteps::Type(int id, const std::string& text) {
    QWidget* control = UsableControl(id, "type into");
    QWidget* target = control ? TypingTarget(control) : nullptr;
    // Reported only when the control itself was found; otherwise UsableControl() has already
    // recorded the failure.
    if (control && !target)
        ADD_FAILURE() << "type into " << id << ": the control takes no typing";
    if (!target)
        return;
    // The focus has to arrive, and its handlers have to run, before the first key; otherwise a
    // handler that changes the selection or text could interfere with the typing.
    target->setFocus(Qt::MouseFocusReason);
    m_kit.RunUntilIdle();
    // Selects the old text so that the first typed key replaces it. With nothing to type no key
    // would do that, hence the Delete for an empty text.
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    if (text.empty())
        QTest::keyClick(target, Qt::Key_Delete);
    else
        TypeKeys(target, Q(text));
    Done();
}

void UserSteps::TypeMore(int id, const std::string& text) {
    QWidget* control = UsableControl(id, "type into");
    QWidget* target = control ? TypingTarget(control) : nullptr;
    if (!target)
        return;
    target->setFocus(Qt::MouseFocusReason);
    m_kit.RunUntilIdle();
    // In a field of several lines plain End stops at the end of the current line; with Ctrl the
    // cursor goes behind the whole text.
    QTest::keyClick(target, Qt::Key_End, Qt::ControlModifier);
    TypeKeys(target, Q(text));
    Done();
}

void UserSteps::Choose(int id, const std::string& entry) {
    auto* box = dynamic_cast<QComboBox*>(UsableControl(id, "choose in"));
    if (!box)
        return;
    // The whole entry must match, including its case. The search runs before the list is opened,
    // so a missing entry leaves no open list behind.
    const int index = box->findText(Q(entry), Qt::MatchExactly);
    if (index < 0) {
        ADD_FAILURE() << "choose in " << id << ": no entry «" << entry << "» among "
                      << EntryList(box);
        return;
    }
    box->setFocus(Qt::MouseFocusReason);
    m_kit.RunUntilIdle();
    // True only when the box reported exactly this entry as activated. The box may be gone
    // afterwards, so the message uses the arguments only.
    EXPECT_TRUE(PickFromList(box, index)) << "choose «" << entry << "» in " << id;
    Done();
}

void UserSteps::Tick(int id, bool on) {
    auto* button = dynamic_cast<QAbstractButton*>(UsableControl(id, "tick"));
    if (!button)
        return;
    // A check box already in the wanted state is left alone, since a click would turn it over. A
    // radio button is clicked in either case and does not consult the wanted state.
    if (button->isChecked() != on || dynamic_cast<QRadioButton*>(button))
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, HitPoint(button));
    Done();
}

void UserSteps::SetDate(int id, int year, int month, int day) {
    auto* edit = dynamic_cast<QDateTimeEdit*>(UsableControl(id, "set the date of"));
    if (!edit)
        return;
    edit->setFocus(Qt::MouseFocusReason);
    m_kit.RunUntilIdle();
    // Set as a value instead of by keys, so the field's display format does not matter. Qt ignores
    // an invalid date such as 30 February and leaves the field as it was.
    edit->setDate(QDate(year, month, day));
    Done();
}

void UserSteps::TypeDate(int id, int section, const std::string& text) {
    auto* edit = dynamic_cast<QDateTimeEdit*>(UsableControl(id, "type a date into"));
    if (!edit)
        return;
    edit->setFocus(Qt::MouseFocusReason);
    m_kit.RunUntilIdle();
    // Comes after the focus has settled, because gaining the focus can change the current section.
    // There is no select-all here: the keys go to this part of the date only.
    edit->setCurrentSection(QDateTimeEdit::Section(section));
    TypeKeys(edit, Q(text));
    Done();
}

void UserSteps::ClickDate(int id, int section) {
    auto* edit = dynamic_cast<QDateTimeEdit*>(UsableControl(id, "click into the date of"));
    // The spin box draws its text in an inner QLineEdit, and that is the widget the click must
    // hit.
    QLineEdit* text = edit ? edit->findChild<QLineEdit*>() : nullptr;
    if (!text)
        return;
    // The part's first character, where the display format has it.
    const QString format = edit->displayFormat();
    // The position in the format is used as the position in the shown text. With "yyyy/MM/dd" the
    // month is found at 5, and the first five characters of "2026/03/02" are "2026/", whose width
    // leads to the start of "03". This needs the parts before it to be as long in the text as in
    // the format. A letter the format lacks gives -1, which is raised to 0, the start of the text.
    const qsizetype at =
        format.indexOf(section == QDateTimeEdit::YearSection    ? QLatin1Char('y')
                       : section == QDateTimeEdit::MonthSection ? QLatin1Char('M')
                                                                : QLatin1Char('d'));
    const QRect inside = text->contentsRect();
    const int x =
        inside.left() + text->textMargins().left() + 2 +
        text->fontMetrics().horizontalAdvance(text->text().left(std::max<qsizetype>(at, 0)));
    // Slightly to the right of the computed edge, so the click falls on the character and not on
    // the separator before it.
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(x + 3, inside.center().y()));
    Done();
}

void UserSteps::PasteDate(int id, const std::string& text) {
    auto* edit = dynamic_cast<QDateTimeEdit*>(UsableControl(id, "paste a date into"));
    if (!edit)
        return;
    edit->setFocus(Qt::MouseFocusReason);
    m_kit.RunUntilIdle();
    // The clipboard is shared by the whole application; what it held before is replaced and not
    // put back.
    QGuiApplication::clipboard()->setText(Q(text));
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    Done();
}

void UserSteps::Click(int id) {
    QWidget* control = UsableControl(id, "click");
    if (!control)
        return;
    // Takes the centre of whatever widget it is. For a check box or radio button Press() and
    // Tick() aim at the indicator instead.
    QTest::mouseClick(control, Qt::LeftButton, Qt::NoModifier, control->rect().center());
    Done();
}

void UserSteps::SelectRows(int listId, const std::vector<int>& rows) {
    LCocoaListViewImpl* list = ListOf(UsableControl(listId, "select rows of"));
    if (!list)
        return;
    // A click into a column edited in place could open an editor, so the rows are clicked where a
    // click just selects.
    const int column = PlainColumn(list);
    bool first = true;
    // The first row that exists gets a plain click, which replaces the old selection; the others
    // are added with Ctrl. With rows 99, 2, 4 and no row 99, the failure is recorded, row 2 gets
    // the plain click and row 4 the Ctrl-click. An empty vector clicks nothing and leaves the
    // selection as it is.
    for (int row : rows) {
        // Worked out anew for each row, because bringing one row into view can move the others.
        const QRect cell = CellRect(list, row, column);
        if (cell.isEmpty()) {
            ADD_FAILURE() << "select rows of " << listId << ": no row " << row;
            continue;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          first ? Qt::NoModifier : Qt::ControlModifier, cell.center());
        first = false;
        m_kit.RunUntilIdle();
    }
    Done();
}

void UserSteps::EditCell(int listId, int row, int column, const std::string& text) {
    LCocoaListViewImpl* list = ListOf(UsableControl(listId, "edit a cell of"));
    if (!list)
        return;
    const QRect cell = CellRect(list, row, column);
    if (cell.isEmpty()) {
        ADD_FAILURE() << "edit cell " << row << "," << column << ": not shown";
        return;
    }
    // One click has to open the editor. The delegate is asked for it only after the loop has run,
    // so an editor opened by a later event is found too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    m_kit.RunUntilIdle();
    QLineEdit* editor = list->manager()->cellDelegate()->liveEditor();
    if (!editor) {
        ADD_FAILURE() << "edit cell " << row << "," << column << ": no editor opened";
        return;
    }
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    if (text.empty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        TypeKeys(editor, Q(text));
    // Leaving by Tab ends the editing as a user would; the editor may be gone afterwards and is
    // not touched again.
    QTest::keyClick(editor, Qt::Key_Tab);
    Done();
}

void UserSteps::ChooseCell(int listId, int row, int column, const std::string& entry) {
    LCocoaListViewImpl* list = ListOf(UsableControl(listId, "choose in a cell of"));
    if (!list)
        return;
    const QRect cell = CellRect(list, row, column);
    if (cell.isEmpty()) {
        ADD_FAILURE() << "choose in cell " << row << "," << column << ": not shown";
        return;
    }
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    m_kit.RunUntilIdle();
    LCocoaListViewDelegate* cells = list->manager()->cellDelegate();
    // Three places are tried in turn: the delegate's pull-down, its combo box, and last a combo
    // box found among the viewport's children.
    QComboBox* box = cells->openedPDL();
    if (!box)
        box = cells->openedComboBox();
    if (!box)
        box = list->viewport()->findChild<QComboBox*>();
    if (!box) {
        ADD_FAILURE() << "choose in cell " << row << "," << column << ": no list opened";
        return;
    }
    // The cell's entries come as its list opens.
    if (!box->view()->isVisible()) {
        box->showPopup();
        m_kit.RunUntilIdle();
    }
    const int index = box->findText(Q(entry), Qt::MatchExactly);
    if (index < 0) {
        ADD_FAILURE() << "choose in cell " << row << "," << column << ": no entry «" << entry
                      << "» among " << EntryList(box);
        // Closes the list opened above, so a failed choice leaves no popup that would take the
        // keys of the next step.
        QTest::keyClick(box->view(), Qt::Key_Escape);
    } else {
        EXPECT_TRUE(PickFromList(box, index)) << "choose «" << entry << "» in a cell";
    }
    Done();
}

void UserSteps::Drop(int listId, int targetRow) {
    LCocoaListViewImpl* list = ListOf(UsableControl(listId, "drop onto"));
    if (!list)
        return;
    LCocoaListViewManager* manager = list->manager();
    // Starts ten pixels below the viewport, where no row is shown. A target row at or beyond the
    // row count keeps this point: row 5 of a list of 5 rows, in a viewport 300 high, drops at (10,
    // 310). A smaller row takes the centre of its cell.
    QPoint point(10, list->viewport()->height() + 10);
    if (targetRow < int(manager->rowCount()))
        point = CellRect(list, targetRow, PlainColumn(list)).center();
    // The two calls form a pair and need this order: the manager learns of the drag before it is
    // told where it ended. The rows must have been selected before.
    manager->dragStarting();
    manager->dragSessionEnded(point);
    Done();
}

void UserSteps::Focus(int id) {
    QWidget* control = UsableControl(id, "focus");
    if (!control)
        return;
    // With a Tab reason a QLineEdit selects its whole text, so keys sent next replace it; the
    // typing steps use the mouse reason and select for themselves.
    QWidget* target = TypingTarget(control);
    (target ? target : control)->setFocus(Qt::TabFocusReason);
    Done();
}

void UserSteps::Key(int key, Qt::KeyboardModifiers modifiers) {
    if (!IsOpen()) {
        ADD_FAILURE() << "key " << key << ": the window is not open";
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // The application's focus may be nowhere or in another window; the key then goes to this
    // window's own widget, so it cannot land in the wrong window.
    if (!focus || focus->window() != m_window.GetCocoaWindow())
        focus = m_window.hWindow;
    QTest::keyClick(focus, Qt::Key(key), modifiers);
    Done();
}

void UserSteps::Press(int id) {
    QWidget* control = UsableControl(id, "press");
    auto* button = dynamic_cast<QAbstractButton*>(control);
    if (!button) {
        // A control that was not found has been reported already; only one of the wrong kind still
        // needs a message.
        if (control)
            ADD_FAILURE() << "press " << id << ": not a button";
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, HitPoint(button));
    Done();
}

QToolButton* UserSteps::ToolBarButton(const std::string& label, const char* step) const {
    // Gives null for a window that is not a tool bar, and that then ends in the same failure as an
    // unknown label.
    auto* bar = dynamic_cast<LToolBar*>(&m_window);
    QToolButton* button = nullptr;
    // The loop does not stop at a match, so of several buttons with the same label the last one is
    // taken.
    if (IsOpen() && bar && bar->pCocoaToolbar)
        for (QToolButton* candidate : bar->pCocoaToolbar->buttons())
            if (candidate->text().toStdString() == label)
                button = candidate;
    if (!button || !button->isVisible() || !button->isEnabled()) {
        ADD_FAILURE() << step << " «" << label << "»: no usable button";
        return nullptr;
    }
    return button;
}

void UserSteps::ToolBarArrow(const std::string& label, bool hold) {
    QToolButton* button = ToolBarButton(label, "tool-bar arrow of");
    if (!button)
        return;
    // Three pixels in from the right edge at half height: a button of 40 by 24 is hit at (37, 12).
    const QPoint arrow(button->width() - 3, button->height() / 2);
    if (hold) {
        QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, arrow);
        // The loop runs while the mouse button is still down, which gives a timer for a held press
        // its chance; a plain click would release at once.
        m_kit.AfterStep();
        QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, arrow);
    } else {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, arrow);
    }
    Done();
}

bool UserSteps::TabToToolBarButton(const std::string& label) {
    QToolButton* button = ToolBarButton(label, "Tab to the tool-bar button");
    if (!button)
        return false;
    QWidget* top = m_window.GetCocoaWindow();
    // Back to the window, as a click on its title brings it back after another closed.
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        m_kit.AfterStep();
    }
    // Every widget of the window, each taken at most once, ends the round.
    const int most = int(top->findChildren<QWidget*>().size()) + 1;
    // Presses no key when the button already has the focus. The bound keeps a window whose Tab
    // order never meets the button from looping for ever: with 20 child widgets it gives up after
    // 21 presses.
    for (int tab = 0; tab < most && QApplication::focusWidget() != button; ++tab) {
        QWidget* focus = QApplication::focusWidget();
        // Tab goes to the widget that has the focus, since that decides where it moves; without a
        // focus in this window the window itself gets the key.
        QTest::keyClick(focus && focus->window() == top ? focus : top, Qt::Key_Tab);
        m_kit.AfterStep();
    }
    // The loop ends both on success and when the presses run out, so the focus is asked once more
    // to tell them apart.
    if (QApplication::focusWidget() != button) {
        ADD_FAILURE() << "Tab to the tool-bar button «" << label << "»: Tab never reaches it";
        return false;
    }
    return true;
}

void UserSteps::ToolBarKey(const std::string& label, int key, Qt::KeyboardModifiers modifiers) {
    if (!TabToToolBarButton(label))
        return;
    // The focus widget is the button here, because a true answer above means just that.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    Done();
}

void UserSteps::Arrow(int id, bool up) {
    auto* field = dynamic_cast<LCocoaInputUpDownImpl*>(UsableControl(id, "click the arrows of"));
    if (!field)
        return;
    const QList<QToolButton*> arrows = field->stepper()->findChildren<QToolButton*>();
    // With a single button first() and last() would be the same one, and up and down could not be
    // told apart.
    if (arrows.size() < 2) {
        ADD_FAILURE() << "click the arrows of " << id << ": no arrows";
        return;
    }
    QToolButton* arrow = up ? arrows.first() : arrows.last();
    QTest::mouseClick(arrow, Qt::LeftButton);
    Done();
}

std::string UserSteps::Text(int id) const {
    QWidget* control = Control(id);
    // The composite is replaced by its inner field, so that the QLineEdit case below reads its
    // text.
    if (auto* upDown = dynamic_cast<LCocoaInputUpDownImpl*>(control))
        control = upDown->textField();
    if (auto* line = dynamic_cast<QLineEdit*>(control))
        return S(line->text());
    if (auto* edit = dynamic_cast<QTextEdit*>(control))
        return S(edit->toPlainText());
    if (auto* plain = dynamic_cast<QPlainTextEdit*>(control))
        return S(plain->toPlainText());
    if (auto* box = dynamic_cast<QComboBox*>(control))
        return S(box->currentText());
    if (auto* label = dynamic_cast<QLabel*>(control))
        return S(label->text());
    if (auto* button = dynamic_cast<QAbstractButton*>(control))
        return S(button->text());
    // Only a missing control is a failure; a control of a kind not handled above reads as an empty
    // text.
    if (!control)
        ADD_FAILURE() << "text of " << id << ": no such control";
    return std::string();
}

// A missing control answers false without a failure, as it does in Visible() and Checked(); a test
// that expects false therefore does not prove that the control exists.
bool UserSteps::Enabled(int id) const {
    QWidget* control = Control(id);
    return control && control->isEnabled();
}

bool UserSteps::Visible(int id) const {
    QWidget* control = Control(id);
    return control && control->isVisible();
}

bool UserSteps::Checked(int id) const {
    auto* button = dynamic_cast<QAbstractButton*>(Control(id));
    return button && button->isChecked();
}

std::vector<std::string> UserSteps::Entries(int id) const {
    std::vector<std::string> entries;
    if (auto* box = dynamic_cast<QComboBox*>(Control(id)))
        for (int i = 0; i < box->count(); ++i)
            entries.push_back(S(box->itemText(i)));
    return entries;
}

// The -1 tells a missing list from an empty one, which answers 0.
int UserSteps::Rows(int listId) const {
    LCocoaListViewImpl* list = ListOf(Control(listId));
    return list ? int(list->manager()->rowCount()) : -1;
}

std::string UserSteps::Cell(int listId, int row, int column) const {
    LCocoaListViewImpl* list = ListOf(Control(listId));
    if (!list)
        return std::string();
    char text[kLFixedBufferSize];
    list->manager()->getItemText(text, row, column);
    return text;
}

int UserSteps::BubbleId() const {
    const LMacWindow::BubbleTip& tip = m_window.bubbleTip;
    // The panel may exist while it is hidden, so its being shown is what counts. BubbleText()
    // applies the same test, which keeps id and text in agreement.
    return tip.pPanel && tip.pPanel->isShown() ? LMacWindow::GetControlId(tip.pControl) : -1;
}

std::string UserSteps::BubbleText() const {
    const LMacWindow::BubbleTip& tip = m_window.bubbleTip;
    return tip.pPanel && tip.pPanel->isShown() ? S(tip.pPanel->text()) : std::string();
}

// Read without asking whether the bubble is shown, so it means something only while BubbleId() is
// not -1.
int UserSteps::BubbleKind() const {
    return m_window.bubbleTip.kind;
}

void UserSteps::Resize(int width, int height) {
    // The old size must be read before the request; only against it can the loop notice that a
    // size other than the one asked for has arrived.
    int oldWidth = 0, oldHeight = 0;
    m_window.GetClientSize(oldWidth, oldHeight);
    m_window.SizeDialogPixels(width, height);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        m_kit.RunUntilIdle();
        int w = 0, h = 0;
        m_window.GetClientSize(w, h);
        // A size the window's minimum clamps still differs from the old one.
        if ((w == width && h == height) || w != oldWidth || h != oldHeight)
            break;
        if (waited.elapsed() > kWindowManagerMs) {
            ADD_FAILURE() << "«" << Caption() << "» kept " << w << "×" << h << ", asked " << width
                          << "×" << height;
            break;
        }
        // Gives the window manager time between two looks and keeps handling events; the loop
        // would otherwise spin at full speed.
        QTest::qWait(10);
    }
}

void UserSteps::Maximize() {
    QWidget* top = m_window.hWindow ? m_window.hWindow->window() : nullptr;
    // A failed assertion leaves this function only; the calling test goes on.
    ASSERT_TRUE(top);
    top->showMaximized();
    // Filling most of the screen's width, and no more than all of it (a window restored
    // larger than the screen shrinks).
    const int screen = top->screen()->availableGeometry().width();
    // On a screen 1920 wide this accepts widths from 1728 to 1920.
    auto fills = [&] { return top->width() >= screen * 9 / 10 && top->width() <= screen; };
    QElapsedTimer waited;
    waited.start();
    while (!fills() && waited.elapsed() < kWindowManagerMs) {
        m_kit.RunUntilIdle();
        QTest::qWait(10);
    }
    // The loop ends silently on a timeout, so this check reports it, along with the width that was
    // reached.
    EXPECT_TRUE(fills()) << "«" << Caption() << "» is " << top->width() << " wide on a screen of "
                         << screen;
    m_kit.RunUntilIdle();
}

void UserSteps::Grab(const std::string& path) const {
    QWidget* top = m_window.hWindow ? m_window.GetCocoaWindow() : nullptr;
    // The widget draws itself into the picture, so this works offscreen and leaves out the frame
    // of the window system. A path that cannot be written makes save() answer false, which is
    // reported too.
    if (!top || !top->grab().save(Q(path), "PNG"))
        ADD_FAILURE() << "grab «" << Caption() << "» into " << path;
}

} // namespace tallion_test
