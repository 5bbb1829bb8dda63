#pragma once
// The entries of a combo box and what the box reports. Entries are unique by text; the
// separator is the entry of thirty "-", so a list holds at most one. Two ways to count:
// a choice index counts the entries that are not the separator (the framework's CB
// operations), a row counts every entry (what the box shows). A text the user typed
// joins the list when editing ends. The manager works without a box or window (the
// combo boxes of list cells have no window; then nothing is sent or shown).

#include <cstdint>
#include <string>
#include <vector>

class LCocoaComboBoxImpl;
class LMacWindow;

inline constexpr char kLComboBoxSeparator[] = "------------------------------";

struct LCocoaComboBoxItemModel {
    std::string text;
    uint64_t data = 0;
    // An extended entry keeps the positions of its images in the image list; they are
    // kept, not drawn.
    bool bExtended = false;
    int image = 0;
    int imageSelected = 0;
};

class LCocoaComboBoxManager {
public:
    LCocoaComboBoxManager(LCocoaComboBoxImpl* box, LMacWindow* window);

    LMacWindow* llibWindow() const { return pWindow; }
    int dropdownCommand() const { return m_dropdownCommand; }
    void setDropdownCommand(int command) { m_dropdownCommand = command; }
    int selectionChangeCommand() const { return m_selectionChangeCommand; }
    void setSelectionChangeCommand(int command) { m_selectionChangeCommand = command; }
    bool isPopupMenuOpen() const { return bPopupMenuOpen; }

    // --- Entries (a text already there answers its row and adds nothing) ---
    // The row of the entry.
    int addItem(const char* text);
    int addItem(const char* text, uint64_t data);
    // An image position above 0 in a box that is not extended answers -1, adding nothing.
    int addItem(const char* text, uint64_t data, int image, int imageSelected);
    // Many entries at once, as addItem would add each in turn (a text already there or
    // repeated keeps its first row; the separator counts as one), with one look-up table
    // instead of a scan of the list per entry, and one update of the box.
    void addItems(const char* const* texts, size_t count);
    // A negative row answers -1; a row at or past the end appends.
    int insertItem(const char* text, int row);
    int insertItem(const char* text, int row, uint64_t data, int image, int imageSelected);
    void addSeparator();
    // By choice index; nothing when there is none.
    void deleteItemAtIndex(int index);
    void deleteAllItems();
    // The row of the first entry with exactly that text, else -1.
    int getItemWithText(const char* text) const;
    // Into a 260-byte buffer (cut at a whole character): by choice index with
    // skipSeparators, else by row; "" when there is no such entry.
    void getItemText(char* out, int index, bool skipSeparators) const;
    void setItemData(uint64_t data, int index);
    uint64_t getItemDataAtIndex(int index) const;
    int getItemCount() const;
    // Reloads; when the box has no selected row, selects row and shows its text.
    void reloadAndSelectItem(int row);

    // --- Selection and text (through the box; nothing without one) ---
    void selectItemAtIndex(int index);
    // Nothing when no entry has that text.
    void selectItemWithText(const char* text);
    // The choice index of the selected row; -1 for none or the separator.
    int getSelecteditem() const;
    // Into a 260-byte buffer, cut at a whole character.
    void getCurrentText(char* out) const;
    void setCurrentText(const char* text);

    // --- What the box asks and reports ---
    int numberOfItems() const { return static_cast<int>(arrItems.size()); }
    // "" for a row that does not exist.
    std::string objectValueForItemAtIndex(int row) const;
    const LCocoaComboBoxItemModel* itemAtRow(int row) const;
    void comboBoxWillPopUp();
    void comboBoxWillDismiss() { bPopupMenuOpen = false; }
    void comboBoxSelectionDidChange();
    void didFailToValidatePartialString(const char* error);
    // A non-empty text joins the list.
    void handleEndEditing(const char* text);

private:
    int RowOfIndex(int index) const;
    int IndexOfRow(int row) const;
    int AppendEntry(const char* text, uint64_t data, bool extended, int image, int imageSelected);
    bool IsExtendedBox() const;
    void Reload();

    LCocoaComboBoxImpl* cmbBox;
    LMacWindow* pWindow;
    std::vector<LCocoaComboBoxItemModel> arrItems;
    size_t nSeparators = 0;
    bool bPopupMenuOpen = false;
    int m_dropdownCommand = -1;
    int m_selectionChangeCommand = -1;
};
