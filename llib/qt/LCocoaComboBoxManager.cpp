/*
 * Holds a combo box's entries in a vector of its own, passes changes on to the box and answers its
 * questions by row. Choice indexes from callers are turned into rows before an entry is touched,
 * and the row the box reports as selected is turned back into a choice index. Appending hands the
 * box just the new texts, while inserting and deleting change the vector first and then make the
 * box reload from it. Additions look the text up beforehand, which keeps entries unique. A
 * separate count of separators gives the number of choices without a scan.
 */
#include "llib/qt/LCocoaComboBoxManager.h"

#include "llib/gen/LString.h"
#include "llib/qt/LCocoaComboBox.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"

#include <string_view>
#include <unordered_set>

LCocoaComboBoxManager::LCocoaComboBoxManager(LCocoaComboBoxImpl* box, LMacWindow* window)
    : cmbBox(box), pWindow(window) {
    arrItems.reserve(1);
}

// --- Rows and choice indexes ---

int LCocoaComboBoxManager::RowOfIndex(int index) const {
    if (index < 0)
        return -1;
    // Counts just the entries that can be chosen. With rows A, separator, B, index 1 passes row 0,
    // skips row 1 and matches at row 2.
    int choice = 0;
    for (size_t row = 0; row < arrItems.size(); ++row) {
        if (arrItems[row].text == kLComboBoxSeparator)
            continue;
        if (choice++ == index)
            return static_cast<int>(row);
    }
    return -1;
}

int LCocoaComboBoxManager::IndexOfRow(int row) const {
    if (row < 0 || row >= numberOfItems() || arrItems[row].text == kLComboBoxSeparator)
        return -1;
    // Starts one below the first index, so the first entry counted becomes 0. With rows A,
    // separator, B, row 2 gives 1.
    int choice = -1;
    for (int r = 0; r <= row; ++r)
        if (arrItems[r].text != kLComboBoxSeparator)
            ++choice;
    return choice;
}

bool LCocoaComboBoxManager::IsExtendedBox() const {
    return cmbBox && cmbBox->isExtended();
}

void LCocoaComboBoxManager::Reload() {
    if (cmbBox)
        cmbBox->ReloadEntries();
}

// --- Entries ---

int LCocoaComboBoxManager::AppendEntry(const char* text, uint64_t data, bool extended, int image,
                                       int imageSelected) {
    // Does not look for duplicates: the callers have done so by the time they get here.
    LCocoaComboBoxItemModel item;
    item.text = text ? text : "";
    item.data = data;
    item.bExtended = extended;
    // In a box that is not extended the image positions are dropped and stay 0.
    if (extended) {
        item.image = image;
        item.imageSelected = imageSelected;
    }
    arrItems.push_back(std::move(item));
    // The local item has been moved from by now, so the text is read back from the vector.
    if (cmbBox)
        cmbBox->AppendRow(arrItems.back().text);
    return numberOfItems() - 1;
}

int LCocoaComboBoxManager::addItem(const char* text) {
    return addItem(text, 0);
}

int LCocoaComboBoxManager::addItem(const char* text, uint64_t data) {
    // An entry already there keeps its old data; the data passed in is dropped. The answer is a
    // row, which is larger than the choice index when a separator stands above it.
    int existing = getItemWithText(text);
    if (existing >= 0)
        return existing;
    return AppendEntry(text, data, IsExtendedBox(), 0, 0);
}

int LCocoaComboBoxManager::addItem(const char* text, uint64_t data, int image, int imageSelected) {
    int existing = getItemWithText(text);
    if (existing >= 0)
        return existing;
    // Tested after the look-up, so a text already in the list answers its row even with an image
    // position that would be refused.
    if (image > 0 && !IsExtendedBox())
        return -1;
    return AppendEntry(text, data, IsExtendedBox(), image, imageSelected);
}

void LCocoaComboBoxManager::addItems(const char* const* texts, size_t count) {
    const size_t firstNew = arrItems.size();
    // Reserved first, so the views of the entries' texts stay valid while it grows.
    arrItems.reserve(firstNew + count);
    // A std::string may hold a short text inside the object itself, so moving the entries to a
    // larger block would leave these views dangling.
    std::unordered_set<std::string_view> known;
    known.reserve(firstNew + count);
    for (const LCocoaComboBoxItemModel& item : arrItems)
        known.insert(item.text);
    const bool extended = IsExtendedBox();
    QStringList added;
    for (size_t i = 0; i < count; ++i) {
        std::string_view text = texts[i] ? texts[i] : "";
        // One step both tests and records the text: a, b, a adds two entries. The view kept here
        // points into the caller's text, which must stay alive until the loop ends.
        if (!known.insert(text).second)
            continue;
        LCocoaComboBoxItemModel item;
        item.text = text;
        item.bExtended = extended;
        arrItems.push_back(std::move(item));
        // This path does not go through addSeparator, so the separator is counted here.
        if (text == kLComboBoxSeparator)
            ++nSeparators;
        added.append(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    if (cmbBox && !added.isEmpty())
        cmbBox->AppendRows(added);
}

int LCocoaComboBoxManager::insertItem(const char* text, int row) {
    int existing = getItemWithText(text);
    if (existing >= 0)
        return existing;
    if (row < 0)
        return -1;
    // With three rows, row 3 appends, while row 2 puts the entry before the last one.
    if (row >= numberOfItems())
        return addItem(text);
    LCocoaComboBoxItemModel item;
    item.text = text ? text : "";
    arrItems.insert(arrItems.begin() + row, std::move(item));
    // Later rows have moved down by one, so the box reloads instead of getting a single new row.
    reloadAndSelectItem(row);
    return row;
}

int LCocoaComboBoxManager::insertItem(const char* text, int row, uint64_t data, int image,
                                      int imageSelected) {
    int existing = getItemWithText(text);
    if (existing >= 0)
        return existing;
    if (row < 0)
        return -1;
    if (row >= numberOfItems())
        return addItem(text, data, image, imageSelected);
    // Placed after the appending branch because the addItem called there makes the same test.
    if (image > 0 && !IsExtendedBox())
        return -1;
    LCocoaComboBoxItemModel item;
    item.text = text ? text : "";
    item.data = data;
    item.bExtended = IsExtendedBox();
    if (item.bExtended) {
        item.image = image;
        item.imageSelected = imageSelected;
    }
    arrItems.insert(arrItems.begin() + row, std::move(item));
    reloadAndSelectItem(row);
    return row;
}

void LCocoaComboBoxManager::addSeparator() {
    // addItem answers a row whether or not it added anything, so growth of the list is what shows
    // a new separator. A second call leaves the count at 1.
    int before = numberOfItems();
    addItem(kLComboBoxSeparator);
    if (numberOfItems() > before)
        ++nSeparators;
}

void LCocoaComboBoxManager::deleteItemAtIndex(int index) {
    // RowOfIndex never answers the separator's row, so the separator cannot be deleted here and
    // nSeparators needs no change.
    int row = RowOfIndex(index);
    if (row < 0)
        return;
    arrItems.erase(arrItems.begin() + row);
    Reload();
}

void LCocoaComboBoxManager::deleteAllItems() {
    arrItems.clear();
    // Must be cleared together with the entries: getItemCount subtracts it from an unsigned size,
    // which would wrap below zero.
    nSeparators = 0;
    Reload();
}

int LCocoaComboBoxManager::getItemWithText(const char* text) const {
    // Null is looked up as the empty text. The comparison is exact, including case, and finds the
    // separator too.
    const char* wanted = text ? text : "";
    for (size_t row = 0; row < arrItems.size(); ++row)
        if (arrItems[row].text == wanted)
            return static_cast<int>(row);
    return -1;
}

void LCocoaComboBoxManager::getItemText(char* out, int index, bool skipSeparators) const {
    // With rows A, separator, B, index 1 reads B when separators are skipped and the separator
    // itself when they are not.
    int row = skipSeparators ? RowOfIndex(index) : index;
    QString text =
        row >= 0 && row < numberOfItems() ? QString::fromStdString(arrItems[row].text) : QString();
    LQtCopyText(text, out, kLFixedBufferSize);
}

void LCocoaComboBoxManager::setItemData(uint64_t data, int index) {
    int row = RowOfIndex(index);
    if (row >= 0)
        arrItems[row].data = data;
}

uint64_t LCocoaComboBoxManager::getItemDataAtIndex(int index) const {
    int row = RowOfIndex(index);
    // The 0 for a missing entry looks the same as an entry whose data is 0.
    return row >= 0 ? arrItems[row].data : 0;
}

int LCocoaComboBoxManager::getItemCount() const {
    return static_cast<int>(arrItems.size() - nSeparators);
}

void LCocoaComboBoxManager::reloadAndSelectItem(int row) {
    Reload();
    // Asked after the reload, so a selection the box still has wins over the row passed in.
    if (cmbBox && cmbBox->SelectedRow() < 0 && row >= 0 && row < numberOfItems()) {
        cmbBox->SelectRow(row);
        cmbBox->SetCurrentText(QString::fromStdString(arrItems[row].text));
    }
}

// --- Selection and text ---

void LCocoaComboBoxManager::selectItemAtIndex(int index) {
    int row = RowOfIndex(index);
    if (row < 0 || !cmbBox)
        return;
    // The row was found in the vector, which reloading the box does not change, so it still fits
    // afterwards.
    Reload();
    cmbBox->SelectRow(row);
    cmbBox->SetCurrentText(QString::fromStdString(arrItems[row].text));
}

void LCocoaComboBoxManager::selectItemWithText(const char* text) {
    // This is already a row, so it goes to the box without conversion.
    int row = getItemWithText(text);
    if (row < 0 || !cmbBox)
        return;
    cmbBox->SelectRow(row);
    cmbBox->SetCurrentText(QString::fromStdString(arrItems[row].text));
}

int LCocoaComboBoxManager::getSelecteditem() const {
    return cmbBox ? IndexOfRow(cmbBox->SelectedRow()) : -1;
}

void LCocoaComboBoxManager::getCurrentText(char* out) const {
    LQtCopyText(cmbBox ? cmbBox->CurrentText() : QString(), out, kLFixedBufferSize);
}

void LCocoaComboBoxManager::setCurrentText(const char* text) {
    if (cmbBox)
        cmbBox->SetCurrentText(LQtString(text));
}

// --- What the box asks and reports ---

std::string LCocoaComboBoxManager::objectValueForItemAtIndex(int row) const {
    return row >= 0 && row < numberOfItems() ? arrItems[row].text : std::string();
}

const LCocoaComboBoxItemModel* LCocoaComboBoxManager::itemAtRow(int row) const {
    // The pointer leads into the vector: adding, inserting or deleting entries can make it
    // invalid, so it should not be kept.
    return row >= 0 && row < numberOfItems() ? &arrItems[row] : nullptr;
}

void LCocoaComboBoxManager::comboBoxWillPopUp() {
    // The command goes out before the flag is set. The flag is set even when there is no window to
    // send to.
    if (pWindow && cmbBox)
        LSendCommand(cmbBox, m_dropdownCommand, 0, pWindow);
    bPopupMenuOpen = true;
}

void LCocoaComboBoxManager::comboBoxSelectionDidChange() {
    if (pWindow && cmbBox)
        LSendCommand(cmbBox, m_selectionChangeCommand, 0, pWindow);
}

void LCocoaComboBoxManager::didFailToValidatePartialString(const char* error) {
    if (error && *error && pWindow && cmbBox)
        pWindow->BubbleTipShow(pWindow->bubbleTip, cmbBox->tag(), error, 2);
}

void LCocoaComboBoxManager::handleEndEditing(const char* text) {
    // addItem drops duplicates, so ending the editing again with the same text adds nothing.
    if (text && *text)
        addItem(text);
}
