/*
 * Lets the user edit one business's currency settings and manage a set of currency copies, each
 * kept in a business folder of its own. A copy names its owner in ParentCompany, and the owner's
 * ActiveCurrency holds the folder chosen. The second dialog lists the open folder's set and reads
 * the selected path back for its commands. Adding and changing run the first dialog on a separate
 * LProfile, after which the list is rebuilt. The first folder of LBusinessFolderList stands for
 * the default database, so it is given as null or by leaving out SetDatabaseName.
 */
#include "app/desktop/LCurrencyDialogs.h"

#include "app/data/LBusinessFolders.h"
#include "app/data/LCompanyOptions.h"
#include "app/data/LCurrencyTables.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LRegionalPages.h"
#include "app/layouts/DlgGendlgCHANGECURRENCY.h"
#include "app/layouts/DlgGendlgMULTICURRENCIES.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kCmSymbolChanged = 2001;
constexpr int kCmNameChanged = 2002;
constexpr int kCmDoubleClick = 1001;
constexpr int kCmSelectionChanged = 1002;
// The folder path travels in this hidden column, so a row still gives its own folder after the
// list has been sorted.
constexpr int kFolderColumn = 2;
constexpr const char* kDefaultDecimalSymbol = ".";

const LVColDynamicGlobal kColumns[] = {
    {"通貨名", 13, 0, 0}, {"通貨記号", 13, 0, 0}, {"", 0, 0, 0}, {nullptr, -1, 0, 0}};

void StoredText(const LProfile& business, const char* field, char* out) {
    LOptions options;
    LOptionRecordOpen(business, options);
    options.GetOptionText(field, out);
}

// Every occurrence of from in text replaced by to, kept within a record text.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // An empty search text is found at every position, so the loop below would not end.
    if (from.empty())
        return text;
    // The search goes on behind the inserted text, since that may contain the old one: with "$"
    // changed to "US$", "Acme_$_1" becomes "Acme_US$_1" and the new "$" is not replaced again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    char cut[kLFixedBufferSize];
    LCharsetsCopyCut(cut, sizeof cut, text.c_str(), text.size());
    return cut;
}

// The copy number after the second "_" of a copy's name; 0 when there is none.
int CopyNumber(const std::string& name) {
    // For "Acme_$_2" the underscores are at 4 and 6 and atoi reads "2"; "Acme" and "Acme_$" give
    // 0.
    const size_t first = name.find('_');
    const size_t second = first == std::string::npos ? first : name.find('_', first + 1);
    return second == std::string::npos ? 0 : atoi(name.c_str() + second + 1);
}

} // namespace

// --- Currency change dialog ---

ChangeCurrencyDialog::ChangeCurrencyDialog(LProfile& business) : m_business(business) {}

// A stored value that is empty or not among the common ones is put in front of them, so that it
// can be picked again. The first loop walks a copy of the pointer because the second needs texts
// still at its start; a null pointer ends the list.
void ChangeCurrencyDialog::FillComboboxList(int id, const char* const* texts, const char* current) {
    CBClear(id);
    bool listed = false;
    for (const char* const* text = texts; *text; ++text)
        listed = listed || strcmp(*text, current) == 0;
    if (!current[0] || !listed)
        CBAddString(id, current);
    for (; *texts; ++texts)
        CBAddString(id, *texts);
    SetText(id, current);
}

void ChangeCurrencyDialog::InitDialog() {
    LOptions options;
    LOptionRecordOpen(m_business, options);
    char text[kLFixedBufferSize];
    options.GetOptionText("CurrencySymbol", text);
    FillComboboxList(kIdChangeCurrencySymbol, szaCommonCurrencySymbols, text);
    options.GetOptionText("CurrencyName", text);
    CBSetExtendedUI(kIdChangeCurrencyName, true);
    FillComboboxList(kIdChangeCurrencyName, szaCommonCurrencyNames, text);
    // By now text holds the currency name, and the samples need the symbol, so that is read a
    // second time.
    options.GetOptionText("CurrencySymbol", text);
    LFillCurrencySamples(*this, kIdChangeCurrencyOrder, kIdChangeCurrencyDigits, text);
    PDLSetCurSel(kIdChangeCurrencyOrder, options.GetOptionInt("CurrencyOrder"));
    PDLSetCurSel(kIdChangeCurrencyDigits, options.GetOptionInt("CurrencyDigits"));
    options.GetOptionText("DecimalSymbol", text);
    SetText(kIdChangeCurrencyDecimal, text);
    options.GetOptionText("ThousandsSymbol", text);
    SetText(kIdChangeCurrencyThousands, text);
    // Connected after the fields have been filled. Typing and picking from the list send the same
    // command, so either one updates the other field.
    for (int id : {kIdChangeCurrencySymbol, kIdChangeCurrencyName}) {
        const int command = id == kIdChangeCurrencySymbol ? kCmSymbolChanged : kCmNameChanged;
        CBNoAutoComplete(id);
        HandleCBTextChange(id, command);
        HandleCBSelChange(id, command);
    }
}

void ChangeCurrencyDialog::CmUpdateCurrencyNamePDL() {
    char symbol[kLFixedBufferSize], name[kLFixedBufferSize];
    GetText(kIdChangeCurrencySymbol, symbol);
    GetText(kIdChangeCurrencyName, name);
    // Without a matching name the field keeps what it has, so an uncommon currency can be entered
    // freely.
    if (const char* matching = LCurrencyNameForSymbol(symbol, name))
        CBSetText(kIdChangeCurrencyName, matching);
}

void ChangeCurrencyDialog::CmUpdateCurrencySymbolPDL() {
    char symbol[kLFixedBufferSize], name[kLFixedBufferSize];
    GetText(kIdChangeCurrencySymbol, symbol);
    GetText(kIdChangeCurrencyName, name);
    if (const char* matching = LCurrencySymbolForName(name, symbol))
        CBSetText(kIdChangeCurrencySymbol, matching);
}

void ChangeCurrencyDialog::Command(int id, int detail) {
    if (id == kCmSymbolChanged)
        CmUpdateCurrencyNamePDL();
    else if (id == kCmNameChanged)
        CmUpdateCurrencySymbolPDL();
    else
        return LDialog::Command(id, detail);
    char symbol[kLFixedBufferSize];
    GetText(kIdChangeCurrencySymbol, symbol);
    LFillCurrencySamples(*this, kIdChangeCurrencyOrder, kIdChangeCurrencyDigits, symbol);
}

// The options record is written in a block of its own, so that it is out of scope before
// LCurrencyDigitsChange works on the same business. The digits are not set with the other fields
// but handed over there, old and new.
bool ChangeCurrencyDialog::CmOk() {
    char oldSymbol[kLFixedBufferSize], symbol[kLFixedBufferSize], text[kLFixedBufferSize];
    int storedDigits = 0;
    {
        LOptions options;
        LOptionRecordOpen(m_business, options);
        options.GetOptionText("CurrencySymbol", oldSymbol);
        GetText(kIdChangeCurrencySymbol, symbol);
        options.SetString("CurrencySymbol", symbol);
        GetText(kIdChangeCurrencyName, text);
        options.SetString("CurrencyName", text);
        // With nothing selected the index is negative, and the stored order is kept.
        if (PDLGetCurSel(kIdChangeCurrencyOrder) >= 0)
            options.SetInt("CurrencyOrder", PDLGetCurSel(kIdChangeCurrencyOrder));
        GetTextAndTrim(kIdChangeCurrencyDecimal, text);
        // An emptied decimal field falls back to "."; an empty thousands symbol is stored as it
        // is.
        options.SetString("DecimalSymbol", text[0] ? text : kDefaultDecimalSymbol);
        GetTextAndTrim(kIdChangeCurrencyThousands, text);
        options.SetString("ThousandsSymbol", text);
        storedDigits = options.GetOptionInt("CurrencyDigits");
    }
    // The copy's stored amounts are converted with the digits, as on the currency page.
    const int digits = PDLGetCurSel(kIdChangeCurrencyDigits);
    if (digits >= 0 && digits != storedDigits)
        LCurrencyDigitsChange(*this, m_business, storedDigits, digits);
    LCompanyOptions company;
    LOptionRecordOpen(m_business, company);
    LStringLongTemplate<char> name;
    company.GetString("Name", "", name);
    // A copy's name contains its symbol, so "Acme_$_1" becomes "Acme_€_1" when "$" is changed to
    // "€". An empty old symbol leaves the name alone.
    company.SetString("Name", ReplaceAll(name.c_str(), oldSymbol, symbol).c_str());
    return true;
}

void ChangeCurrencyDialog::CmHelp() {
    LOpenHelpPage(hWindow, "changecurrency");
}

bool LChangeCurrencyRun(QWidget* parentView, LProfile& business) {
    ChangeCurrencyDialog dialog(business);
    LDialog::OpenGenData gen(kDlgGendlgCHANGECURRENCYCaption, kDlgGendlgCHANGECURRENCYWidth,
                             kDlgGendlgCHANGECURRENCYHeight, DlgGendlgCHANGECURRENCY<LDialog>,
                             false);
    return dialog.Open(parentView, gen);
}

// --- Multiple-currency dialog ---

MultipleCurrenciesDlg::MultipleCurrenciesDlg(LProfile& business) : m_business(business) {}

MultipleCurrenciesDlg::~MultipleCurrenciesDlg() = default;

void MultipleCurrenciesDlg::InitDialog() {
    LVInit(kIdMultiCurrencyList, kColumns);
    LVShowColumn(kIdMultiCurrencyList, kFolderColumn, false);
    LVSorterInit(this, kIdMultiCurrencyList);
    HandleLVSelChange(kIdMultiCurrencyList, kCmSelectionChanged);
    HandleLVDoubleClick(kIdMultiCurrencyList, kCmDoubleClick);
    InitList();
}

void MultipleCurrenciesDlg::InitList() {
    LVClear(kIdMultiCurrencyList);
    // Counted anew from the members listed, because CmAdd takes the next copy number from it.
    m_largestCopy = 0;
    const std::string open = m_business.GetDatabaseName();
    const LBusinessFolderInfo openInfo = LBusinessFolderRead(open.c_str());
    const std::vector<std::string> folders = LBusinessFolderList();
    int selected = 0;
    for (size_t i = 0; i < folders.size(); ++i) {
        const LBusinessFolderInfo info = LBusinessFolderRead(folders[i].c_str());
        // The currency set of the open folder, paths compared byte for byte.
        const bool member = info.folder == open || info.folder == openInfo.parent ||
                            info.parent == open ||
                            (!openInfo.parent.empty() && info.parent == openInfo.parent);
        // With base A and copies B and C: if B is open, A is found as its parent, B as itself and
        // C by the shared parent; if A is open, B and C are found by their parent. The test for an
        // empty parent keeps unrelated businesses without one from counting as a set.
        if (!member)
            continue;
        LProfile copy;
        // The first folder is the default database, which a new LProfile already stands for.
        if (i > 0)
            copy.SetDatabaseName(info.folder.c_str());
        char name[kLFixedBufferSize], symbol[kLFixedBufferSize];
        StoredText(copy, "CurrencyName", name);
        StoredText(copy, "CurrencySymbol", symbol);
        const int row = LVAddRow(kIdMultiCurrencyList, name, symbol, info.folder.c_str());
        if (info.folder == open)
            selected = row;
        m_largestCopy = std::max(m_largestCopy, CopyNumber(info.name));
    }
    LVSetCurSel(kIdMultiCurrencyList, selected);
    EnableControls();
}

void MultipleCurrenciesDlg::DestroyDialog() {
    LVDestroy(kIdMultiCurrencyList, nullptr);
    LDialog::DestroyDialog();
}

// An empty list gives an empty string. The row is clamped, so an index of -1 in a list of 3 gives
// row 0.
std::string MultipleCurrenciesDlg::SelectedFolder() {
    const int count = LVGetCount(kIdMultiCurrencyList);
    if (count == 0)
        return "";
    const int row = std::clamp(LVGetCurSel(kIdMultiCurrencyList), 0, count - 1);
    LStringLongTemplate<char> folder;
    LVGetColumnString(kIdMultiCurrencyList, row, kFolderColumn, folder);
    return folder.c_str();
}

// Returns false, with nothing changed, when no listed folder is selected. Otherwise m_business is
// switched first and the choice is then recorded with the owner.
bool MultipleCurrenciesDlg::CmOk() {
    const std::string folder = SelectedFolder();
    if (folder.empty() || !LBusinessFolderIsListed(folder.c_str()))
        return false;
    const std::string base = LBusinessFolderList().front();
    m_business.SetDatabaseName(folder == base ? nullptr : folder.c_str());
    const LBusinessFolderInfo info = LBusinessFolderRead(folder.c_str());
    // A folder without a parent is its own owner, so ActiveCurrency lands in the base business
    // whichever member was picked.
    const std::string owner = info.parent.empty() ? folder : info.parent;
    if (!LBusinessFolderIsListed(owner.c_str()))
        return true;
    LProfile business;
    if (owner != base)
        business.SetDatabaseName(owner.c_str());
    LCompanyOptions company;
    LOptionRecordOpen(business, company);
    company.SetString("ActiveCurrency", folder.c_str());
    return true;
}

void MultipleCurrenciesDlg::CmAdd() {
    const std::string open = m_business.GetDatabaseName();
    const LBusinessFolderInfo openInfo = LBusinessFolderRead(open.c_str());
    // If a copy is open, the new one is attached to that copy's parent. This keeps the set one
    // level deep, as the membership test in InitList expects.
    const std::string owner = openInfo.parent.empty() ? open : openInfo.parent;
    const std::string name = LBusinessFolderRead(owner.c_str()).name;
    std::string folder;
    if (!LBusinessFolderCreate(folder)) {
        ::PopupBoxInfo(hWindow, "新しい通貨のフォルダーを作成できませんでした。", "複数の通貨");
        return;
    }
    char ownerMisc[kLFixedBufferSize], misc[kLFixedBufferSize];
    if (LFile::MakeFilePathWhole(ownerMisc, owner.c_str(), "Misc", "") &&
        LFile::MakeFilePathWhole(misc, folder.c_str(), "Misc", "") && LFile::CreateFolderTree(misc))
        LFile::CopyFolderFiles(ownerMisc, misc);
    bool added = false;
    {
        // This profile goes out of scope before the folder may be deleted below.
        LProfile copy;
        copy.SetDatabaseName(folder.c_str());
        added = LChangeCurrencyRun(hWindow, copy);
        if (added) {
            char symbol[kLFixedBufferSize], copyName[kLFixedBufferSize];
            StoredText(copy, "CurrencySymbol", symbol);
            // With owner "Acme", symbol "$" and 2 as the largest number so far, this gives
            // "Acme_$_3", which CopyNumber reads back as 3.
            tplsnprintf(copyName, sizeof copyName, "%s_%s_%d", name.c_str(), symbol,
                        m_largestCopy + 1);
            LCompanyOptions company;
            LOptionRecordOpen(copy, company);
            // Set after the dialog, whose CmOk writes Name as well and would otherwise have the
            // last word.
            company.SetString("Name", copyName);
            company.SetString("ParentCompany", owner.c_str());
            company.SetString("IsCurrency", "1");
        }
    }
    // A cancelled dialog takes back the folder made above, so that no half-made copy stays behind.
    if (!added)
        LBusinessFolderDelete(folder.c_str());
    InitList();
}

void MultipleCurrenciesDlg::CmChange() {
    const std::string folder = SelectedFolder();
    if (folder.empty())
        return;
    {
        LProfile business;
        if (folder != LBusinessFolderList().front())
            business.SetDatabaseName(folder.c_str());
        LChangeCurrencyRun(hWindow, business);
    }
    // The change went through a separate LProfile, so m_business, which may stand for the same
    // folder, has to read its data again.
    m_business.Reload();
    InitList();
}

void MultipleCurrenciesDlg::CmDelete() {
    const std::string folder = SelectedFolder();
    if (folder.empty())
        return;
    const LBusinessFolderInfo info = LBusinessFolderRead(folder.c_str());
    // A folder without a parent is the base its copies refer to, so deleting it is refused.
    if (info.parent.empty()) {
        ::PopupBoxError("基本通貨は削除できません。 ", "複数の通貨");
        return;
    }
    char text[kLFixedBufferSize * 6];
    tplsnprintf(text, sizeof text,
                "通貨「%s」を完全に削除します。よろしいですか？請求書、記載記録、入金およびデー"
                "タは全て永久に失われます。\r\n\r\nこの処理は取り消すことができません。ご注意く"
                "ださい。",
                info.name.c_str());
    if (LAlertWithButtonText::DisplayYesNoCancel(hWindow, text, "削除する", "削除します", "いいえ",
                                                 "キャンセル") != 1)
        return;
    // Found out before the folder is deleted. When the open currency goes, the business falls back
    // to its parent; m_business then stands for that parent, so ActiveCurrency is written there.
    const bool wasOpen = folder == m_business.GetDatabaseName();
    LBusinessFolderDelete(folder.c_str());
    if (wasOpen && LBusinessFolderIsListed(info.parent.c_str())) {
        const std::string base = LBusinessFolderList().front();
        m_business.SetDatabaseName(info.parent == base ? nullptr : info.parent.c_str());
        LCompanyOptions company;
        LOptionRecordOpen(m_business, company);
        company.SetString("ActiveCurrency", info.parent.c_str());
    }
    InitList();
}

void MultipleCurrenciesDlg::CmHelp() {
    LOpenHelpPage(hWindow, "multicurrencies");
}

void MultipleCurrenciesDlg::Command(int id, int detail) {
    switch (id) {
    case kIdMultiCurrencyAdd:
        CmAdd();
        return;
    case kIdMultiCurrencyChange:
        CmChange();
        return;
    case kIdMultiCurrencyDelete:
        CmDelete();
        return;
    case kCmSelectionChanged:
        EnableControls();
        return;
    case kCmDoubleClick:
        if (CmOk())
            Close(kCmCancel);
        return;
    default:
        LDialog::Command(id, detail);
    }
}

void MultipleCurrenciesDlg::EnableControls() {
    const bool selected = LVGetSelCount(kIdMultiCurrencyList) > 0;
    // kCmOk is cast because the braces need elements of one type.
    for (int id : {int(kCmOk), kIdMultiCurrencyChange, kIdMultiCurrencyDelete})
        EnableControl(id, selected);
}

bool MultipleCurrenciesSelect(QWidget* parentView, LProfile& business) {
    bool chosen = false;
    {
        MultipleCurrenciesDlg dialog(business);
        LDialog::OpenGenData gen(kDlgGendlgMULTICURRENCIESCaption, kDlgGendlgMULTICURRENCIESWidth,
                                 kDlgGendlgMULTICURRENCIESHeight, DlgGendlgMULTICURRENCIES<LDialog>,
                                 false);
        chosen = dialog.Open(parentView, gen);
    }
    // Reloaded even when nothing was chosen, since currencies may have been changed or deleted
    // before the dialog closed.
    business.Reload();
    return chosen;
}
