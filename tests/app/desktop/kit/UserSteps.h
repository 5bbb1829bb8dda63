#pragma once
// What a user does in one window, on its real widgets found by control id, each step
// followed by running the loop until it is idle. A step the user could not take (a
// control that is missing, hidden or disabled, an entry that is not offered) fails the
// test and does nothing. The readers look at the widgets as they are.

#include <Qt>

#include <string>
#include <vector>

class LMacWindow;
class QAction;
class QToolButton;
class QWidget;

namespace tallion_test {

class DesktopKit;

class UserSteps {
public:
    UserSteps(DesktopKit& kit, LMacWindow& window);

    LMacWindow& Window() const { return m_window; }
    // Whether the window is still on screen.
    bool IsOpen() const;
    std::string Caption() const;

    // --- Steps ---
    // Clicks into the field, selects all and types the text (key presses, so the field's
    // own change commands fire); an empty text clears the field.
    void Type(int id, const std::string& text);
    // Types at the end of what the field holds.
    void TypeMore(int id, const std::string& text);
    // Opens the list of a pull-down or combo box and picks the entry with that text.
    void Choose(int id, const std::string& entry);
    // Clicks a check box when its state differs, or a radio button.
    void Tick(int id, bool on = true);
    void SetDate(int id, int year, int month, int day);
    // Types the keys of text into a date field with one of its parts (a QDateTimeEdit
    // section: year, month or day) selected, as after a click on that part.
    void TypeDate(int id, int section, const std::string& text);
    // Clicks into a date field on one of its parts.
    void ClickDate(int id, int section);
    // Puts text on the clipboard and pastes it over the whole of a date field (Ctrl+A,
    // Ctrl+V).
    void PasteDate(int id, const std::string& text);
    // Clicks into the middle of a control of any kind.
    void Click(int id);
    // Clicks the first row, Ctrl-clicks the others.
    void SelectRows(int listId, const std::vector<int>& rows);
    // Clicks the cell, types into its editor and leaves it with Tab.
    void EditCell(int listId, int row, int column, const std::string& text);
    // Opens the pull-down of a cell and picks the entry.
    void ChooseCell(int listId, int row, int column, const std::string& entry);
    // Drags the selected rows of a list onto a row: the window's own drop handling with
    // that target row (the offscreen platform delivers no drag and drop).
    void Drop(int listId, int targetRow);
    // Moves the keyboard focus to the control, as a click or Tab would.
    void Focus(int id);
    // A key (with modifiers) to the widget that has the focus, else to the window.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks a button ('ok  ', 'not!' and command ids alike).
    void Press(int id);
    // Clicks the drop-down arrow of the tool-bar button with that label (its right edge),
    // or presses it, lets the loop run, and releases it there (press and hold).
    void ToolBarArrow(const std::string& label, bool hold = false);
    // Presses Tab until the tool-bar button with that label has the focus (once round the
    // window at most); answers whether it came there.
    bool TabToToolBarButton(const std::string& label);
    // Tabs to the tool-bar button with that label, then presses the key there.
    void ToolBarKey(const std::string& label, int key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Clicks the up or down arrow of a number field with arrows.
    void Arrow(int id, bool up);
    // Sizes the client area and waits (at most 5 s) until a window manager has applied
    // the size, which it does after the request returns.
    void Resize(int width, int height);
    // Maximises the window and waits (at most 5 s) until it fills most of the screen's width
    // and no more.
    void Maximize();

    // --- Reading back ---
    std::string Text(int id) const;
    bool Enabled(int id) const;
    bool Visible(int id) const;
    bool Checked(int id) const;
    // The entries of a pull-down or combo box.
    std::vector<std::string> Entries(int id) const;
    int Rows(int listId) const;
    std::string Cell(int listId, int row, int column) const;
    // The window's bubble as shown now: its control id, text and kind; id -1 when none.
    int BubbleId() const;
    std::string BubbleText() const;
    int BubbleKind() const;
    // Chooses the item of the window's own menu bar, by the menu's and the item's texts
    // as shown; the item must be there and enabled.
    void ChooseMenuItem(const std::string& menu, const std::string& item);
    // Whether the menu bar holds that item and it is enabled.
    bool MenuItemEnabled(const std::string& menu, const std::string& item) const;

    // The window as it is drawn now, as a PNG file.
    void Grab(const std::string& path) const;

    // The control of that id (the document of a scrolling one), or null after a failure.
    QWidget* Control(int id) const;

private:
    QWidget* UsableControl(int id, const char* step) const;
    QToolButton* ToolBarButton(const std::string& label, const char* step) const;
    QAction* MenuBarItem(const std::string& menu, const std::string& item) const;
    void Done();

    DesktopKit& m_kit;
    LMacWindow& m_window;
};

} // namespace tallion_test
