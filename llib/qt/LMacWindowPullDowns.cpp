// The window's pull-down list and combo-box operations by control id.
#include "llib/qt/LMacWindow.h"

#include "llib/gui/LAutoHistory.h"
#include "llib/qt/LCocoaComboBox.h"
#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LControlParking.h"

#include <cstring>
#include <memory>

namespace {

constexpr int kPullDownExtraHeight = 3;
constexpr int kComboBoxHeight = 24;

LCocoaPullDownListImpl* PullDownOf(const LMacWindow& window, int id) {
    return dynamic_cast<LCocoaPullDownListImpl*>(window.GetControl(id));
}

LCocoaComboBoxImpl* ComboOf(const LMacWindow& window, int id) {
    return dynamic_cast<LCocoaComboBoxImpl*>(window.GetControl(id));
}

LCocoaComboBoxManager* ManagerOf(const LMacWindow& window, int id) {
    LCocoaComboBoxImpl* box = ComboOf(window, id);
    return box ? box->manager() : nullptr;
}

QWidget* NewPullDownList(LMacWindow& window, int id, const QRect& rect) {
    if (!window.hWindow)
        return nullptr;
    auto* list = new LCocoaPullDownListImpl(rect, &window, window.hWindow);
    list->setID(id);
    list->setSelectionChangeCommand(id);
    window.RegisterControl(list, id);
    list->show();
    return list;
}

QWidget* NewComboBox(LMacWindow& window, int id, const QRect& rect) {
    if (!window.hWindow)
        return nullptr;
    auto* box = new LCocoaComboBoxImpl(rect, &window, window.hWindow);
    box->setID(id);
    box->setManager(std::make_unique<LCocoaComboBoxManager>(box, &window));
    window.RegisterControl(box, id);
    box->show();
    return box;
}

void EmptyText(char* buf) {
    if (buf)
        buf[0] = 0;
}

} // namespace

// --- Pull-down lists ---

void LMacWindow::AddPullDownList(int id) {
    NewPullDownList(*this, id, LParkingRect());
}

QWidget* LMacWindow::AddPullDownList(int id, int x, int y, int w, int h) {
    return NewPullDownList(*this, id, QRect(x, y, w, h + kPullDownExtraHeight));
}

void LMacWindow::PDLFill(int id, const char* const* texts) {
    for (; texts && *texts; ++texts)
        PDLAddString(id, *texts);
}

int LMacWindow::PDLAddString(int id, const char* text) {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    return list ? list->addItem(text) : -1;
}

int LMacWindow::PDLInsertString(int id, int index, const char* text) {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    return list ? list->insertItem(text, index) : -1;
}

void LMacWindow::PDLDeleteItem(int id, int index) {
    if (LCocoaPullDownListImpl* list = PullDownOf(*this, id))
        list->deleteItemAtIndex(index);
}

void LMacWindow::PDLClear(int id) {
    if (LCocoaPullDownListImpl* list = PullDownOf(*this, id))
        list->deleteAllItems();
}

int LMacWindow::PDLGetCount(int id) const {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    return list ? list->getItemCount() : -1;
}

void LMacWindow::PDLSetItemData(int id, int index, uint64_t data) {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    if (list && list->getItemCount() > 0)
        list->setItemData(data, index);
}

uint64_t LMacWindow::PDLGetItemData(int id, int index) const {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    return list && list->getItemCount() > 0 ? list->getItemDataAtIndex(index) : 0;
}

int LMacWindow::PDLFindItemData(int id, uint64_t data) const {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    return list ? list->findItemWithData(data) : -1;
}

int LMacWindow::PDLFindString(int id, const char* text) const {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    return list ? list->findItem(text) : -1;
}

void LMacWindow::PDLSetCurSel(int id, int index) {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    if (list && list->getItemCount() > 0)
        list->selectAtIndex(index);
}

void LMacWindow::PDLSetCurSel(int id, const char* text) {
    if (LCocoaPullDownListImpl* list = PullDownOf(*this, id))
        list->selectWithTitle(text);
}

int LMacWindow::PDLGetCurSel(int id) const {
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    return list ? list->getSelectedItem() : -1;
}

void LMacWindow::PDLGetText(int id, char* buf) const {
    EmptyText(buf);
    LCocoaPullDownListImpl* list = PullDownOf(*this, id);
    if (list && buf)
        list->getSelectedItemTitle(buf);
}

void LMacWindow::HandlePDLSelChange(int id, int cmd) {
    if (LCocoaPullDownListImpl* list = PullDownOf(*this, id))
        list->setSelectionChangeCommand(cmd);
}

void LMacWindow::HandlePDLDropDown(int id, int cmd) {
    if (LCocoaPullDownListImpl* list = PullDownOf(*this, id))
        LSetCommandId(list, keyCmdPDLDropDown, cmd);
}

void LMacWindow::PDLAutoFill(int id, const char* section) {
    PDLClear(id);
    LAutoHistory history;
    LAutoHistoryRead(section, history);
    if (history.count == 0)
        return;
    for (int k = 0; k < history.count; ++k)
        PDLAddString(id, history.items[k]);
    PDLSetCurSel(id, 0);
}

void LMacWindow::PDLAutoGet(int id, const char* section) {
    if (!PullDownOf(*this, id))
        return;
    char text[kLFixedBufferSize];
    PDLGetText(id, text);
    LAutoHistoryStore(section, text, false);
}

// --- Combo boxes ---

void LMacWindow::AddComboBox(int id) {
    NewComboBox(*this, id, LParkingRect());
}

QWidget* LMacWindow::AddComboBox(int id, int x, int y, int w) {
    return NewComboBox(*this, id, QRect(x, y, w, kComboBoxHeight));
}

void LMacWindow::AddComboBoxExtend(int id) {
    AddComboBox(id);
    CBSetExtendedUI(id, true);
}

void LMacWindow::CBSetExtendedUI(int id, bool on) {
    if (LCocoaComboBoxImpl* box = ComboOf(*this, id))
        box->setIsExtended(on);
}

void LMacWindow::CBNoAutoComplete(int id) {
    if (LCocoaComboBoxImpl* box = ComboOf(*this, id))
        box->setCompleter(nullptr);
}

void LMacWindow::CBFill(int id, const char* const* texts) {
    size_t count = 0;
    while (texts && texts[count])
        ++count;
    CBAddStrings(id, texts, count);
}

int LMacWindow::CBAddString(int id, const char* text) {
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    return manager ? manager->addItem(text) : -1;
}

int LMacWindow::CBAddString(int id, const char* text, int image, int selectedImage, uint64_t data) {
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    return manager ? manager->addItem(text, data, image, selectedImage) : -1;
}

void LMacWindow::CBAddStrings(int id, const char* const* texts, size_t count) {
    if (LCocoaComboBoxManager* manager = ManagerOf(*this, id))
        manager->addItems(texts, count);
}

void LMacWindow::CBAddStrings(int id, const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
    CBAddStrings(id, pointers.data(), pointers.size());
}

int LMacWindow::CBInsertString(int id, int index, const char* text, int, int, uint64_t) {
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    return manager ? manager->insertItem(text, index) : -1;
}

void LMacWindow::CBAddSeparator(int id) {
    if (LCocoaComboBoxManager* manager = ManagerOf(*this, id))
        manager->addSeparator();
}

void LMacWindow::CBClear(int id) {
    if (LCocoaComboBoxManager* manager = ManagerOf(*this, id))
        manager->deleteAllItems();
}

int LMacWindow::CBGetCount(int id) const {
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    return manager ? manager->getItemCount() : 0;
}

void LMacWindow::CBGetItemText(int id, int index, char* buf) const {
    EmptyText(buf);
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    if (manager && buf)
        manager->getItemText(buf, index, true);
}

int LMacWindow::CBFindString(int id, const char* text) const {
    const char* wanted = text ? text : "";
    char entry[kLFixedBufferSize];
    const int count = CBGetCount(id);
    for (int i = 0; i < count; ++i) {
        CBGetItemText(id, i, entry);
        if (strcmp(entry, wanted) == 0)
            return i;
    }
    return -1;
}

void LMacWindow::CBSetCurSel(int id, int index) {
    if (LCocoaComboBoxManager* manager = ManagerOf(*this, id))
        manager->selectItemAtIndex(index);
}

void LMacWindow::CBSetCurSel(int id, const char* text) {
    if (LCocoaComboBoxManager* manager = ManagerOf(*this, id))
        manager->selectItemWithText(text);
}

int LMacWindow::CBGetCurSel(int id) const {
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    return manager ? manager->getSelecteditem() : -1;
}

void LMacWindow::CBGetText(int id, char* buf) const {
    EmptyText(buf);
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    if (manager && buf)
        manager->getCurrentText(buf);
}

void LMacWindow::CBSetText(int id, const char* text) {
    LCocoaComboBoxManager* manager = ManagerOf(*this, id);
    if (!manager)
        return;
    const char* wanted = text ? text : "";
    char current[kLFixedBufferSize];
    manager->getCurrentText(current);
    if (strcmp(current, wanted) == 0)
        return;
    manager->setCurrentText(wanted);
    int index = CBFindString(id, wanted);
    if (index >= 0)
        CBSetCurSel(id, index);
}

void LMacWindow::CBPromptSet(int id, const char* text) {
    if (LCocoaComboBoxImpl* box = ComboOf(*this, id))
        box->setPrompt(text);
}

void LMacWindow::HandleCBSelChange(int id, int cmd) {
    if (LCocoaComboBoxManager* manager = ManagerOf(*this, id))
        manager->setSelectionChangeCommand(cmd);
}

void LMacWindow::HandleCBDropDown(int id, int cmd) {
    if (LCocoaComboBoxManager* manager = ManagerOf(*this, id))
        manager->setDropdownCommand(cmd);
}

void LMacWindow::HandleCBTextChange(int id, int cmd) {
    if (LCocoaComboBoxImpl* box = ComboOf(*this, id))
        LSetCommandId(box, keyCmdTextChanged, cmd);
}

void LMacWindow::CBAutoFill(int id, const char* section) {
    CBClear(id);
    LAutoHistory history;
    LAutoHistoryRead(section, history);
    for (int k = 0; k < history.count; ++k)
        CBAddString(id, history.items[k]);
    CBSetCurSel(id, history.last);
}

void LMacWindow::CBAutoGet(int id, const char* section) {
    if (!ComboOf(*this, id))
        return;
    char text[kLFixedBufferSize];
    CBGetText(id, text);
    LAutoHistoryStore(section, text, true);
}
