#pragma once
// The pull-down list: a button that shows the current choice and opens a list of
// choices. Choices are addressed by their index among the choices, from 0; separators
// have no index. Each choice carries a 64-bit value (all bits set until one is given)
// and may carry a key equivalent. The list reports to its window: a choice picked by
// the user (the selection-change command, the control id by default), the list opening
// (keyCmdPDLDropDown) and closing (keyCmdPDLDropDownClosed) and the loss of the keyboard
// focus (keyCmdTextFocusLost). Selections made by the program send nothing.

#include "llib/gen/LKey.h"

#include <QComboBox>
#include <QKeySequence>

#include <cstdint>

class LGuiImage;
class LMacWindow;

class LCocoaPullDownListImpl : public QComboBox {
public:
    // The data of a choice added without one.
    static constexpr uint64_t kNoData = ~uint64_t(0);

    LCocoaPullDownListImpl(const QRect& rect, LMacWindow* window, QWidget* parent);

    void setID(int id) { m_tag = id; }
    int tag() const { return m_tag; }
    int selectionChangeCommand() const { return m_selectionChangeCommand; }
    void setSelectionChangeCommand(int command) { m_selectionChangeCommand = command; }
    bool isMenuOpen() const { return m_bMenuOpen; }

    // --- Choices (an index no choice has is ignored; getters answer -1, 0 or "") ---
    // The new choice's index; a title already in the list is added once more.
    int addItem(const char* text);
    int addItem(const char* text, uint64_t data);
    int addItem(const char* text, const LGuiImage& image, uint64_t data);
    // The text in the font family of that name at the system font size.
    int addItemWithFont(const char* text, const char* family);
    // At that index, or appended when no choice has it; the selection stays on its choice.
    int insertItem(const char* text, int index);
    // The selection stays on its choice; a removed selected choice passes the selection
    // to the choice before it, or to the new first choice.
    void deleteItemAtIndex(int index);
    void deleteAllItems();
    void addItemSeparator();
    // Right after the choice with that index; nothing when there is none.
    void insertItemSeparatorAtIndex(int index);
    void clearSeparators();
    // Exact, case-sensitive; -1 when none.
    int findItem(const char* text) const;
    void setItemData(uint64_t data, int index);
    uint64_t getItemDataAtIndex(int index) const;
    int findItemWithData(uint64_t data) const;
    // Into a 260-byte buffer, cut at a whole character; "" for no such choice.
    void getItemTitleAtIndex(int index, char* out) const;
    // Command becomes Ctrl, option Alt, control Meta, shift Shift; the key's character
    // in lower case. Typed while the list has the focus, it picks the choice.
    void setItemKey(const LKey& key, int index);
    QKeySequence itemKey(int index) const;
    void enableItemAtIndex(int index, bool enable);
    void enableAllItems(bool enable);
    bool isItemAtIndexEnabled(int index) const;
    int getItemCount() const;

    // --- Selection ---
    // -1 selects nothing.
    void selectAtIndex(int index);
    // The first choice with that title, else the choice with index 0.
    void selectWithTitle(const char* text);
    int getSelectedItem() const;
    // Into a 260-byte buffer; "" when nothing is selected.
    void getSelectedItemTitle(char* out) const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The model row of a choice index, -1 when no choice has it.
    int RowOfIndex(int index) const;
    int IndexOfRow(int row) const;
    bool IsSeparatorRow(int row) const;
    void SelectRow(int row);
    void UserPicked(int row);

    LMacWindow* pWindow;
    int m_tag = 0;
    int m_selectionChangeCommand = -1;
    bool m_bMenuOpen = false;
};
