/*
 * Lets the user pick another business and copies its ticked items or customers into the open one.
 * Choosing a business refills the record list straight from that business's files, and the texts
 * shown in the rows later serve as data: the folder column gives the source and the first record
 * column gives the keys to copy. The base class runs both lists, while the derived classes supply
 * the columns, the record folder and the row texts. On OK they collect the folder and the ticked
 * keys into a copy job and run it under a progress window; items first ask about taxes.
 */
#include "app/desktop/LImportMultiBusDlg.h"

#include "app/data/LListRowTexts.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LTaxOptions.h"
#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LCustomerListImports.h"
#include "app/desktop/LItemListImports.h"
#include "app/desktop/ProcessDialogs.h"
#include "app/import/LImportFromBusiness.h"
#include "app/layouts/DlgGendlgIMPORTMULTIBUS.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LLoadText.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LRecordText.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kIdBusinesses = 104;
constexpr int kIdRecords = 107;
constexpr int kCmBusinessChanged = 1001;
// Position of the folder in kBusinessColumns; SelectedFolder reads the path back from it.
constexpr int kColumnFolder = 1;

const LVColDynamicGlobal kBusinessColumns[] = {
    {"ファイル名", 15, 0, 1}, {"フォルダ", 0, 0, 0}, {nullptr, -1, 0, 0}};
// Position of "価格" in kItemColumns; the two must change together.
constexpr int kItemPriceColumn = 2;
// The order must match the texts returned by RowTexts, and the record's key must stay in column 0,
// where TickedKeys reads it.
const LVColDynamicGlobal kItemColumns[] = {{"品目コード", 20, 0, 0},
                                           {"品名", 30, 0, 1},
                                           {"価格", 10, 1, 0},
                                           {"数量", 10, 1, 0},
                                           {nullptr, -1, 0, 0}};
const LVColDynamicGlobal kCustomerColumns[] = {{"取引先", 30, 0, 0},
                                               {"住所", 30, 0, 1},
                                               {"営業担当者", 20, 0, 0},
                                               {"電話番号", 10, 0, 0},
                                               {nullptr, -1, 0, 0}};

// A record file of another business read as it lies, making nothing there; false when it
// is missing.
bool ReadOtherRecord(const std::string& folder, const char* list, const char* key,
                     LRecord& record) {
    // The path is put together by hand from the other business's folder, so no profile is opened
    // for it.
    char listFolder[kLFixedBufferSize];
    LFile::_MakeFilePath(listFolder, folder.c_str(), list, "");
    std::string path;
    LStringLongTemplate<char> text;
    // On failure the record is left as the caller passed it. Callers that ignore the result go on
    // with an empty record and get the default values from it.
    if (!LFileStoreDataStore::MakeDataFilePath(path, listFolder, key) ||
        !LLoadText(path.c_str(), text))
        return false;
    LRecordParseText(std::move(text), record);
    return true;
}

std::string Text(const LRecord& record, const char* field) {
    LStringLongTemplate<char> text;
    record.GetString(field, "", text);
    return text.c_str();
}

// Runs a copy job under the progress window. Only a failure that left an error text brings up a
// message; a run that ended in some other way closes without one.
template <class Job>
bool RunCopy(QWidget* parent, const char* caption, Job& job) {
    LProcessDialog<Job> progress(caption, job);
    progress.Open(parent);
    if (progress.result == kLProcessFailed && !job.error.empty())
        PopupBoxInfo(parent, job.error.c_str(), caption);
    return progress.result == kLProcessDone;
}

} // namespace

const int* LImportMultiBusDlgBase::AmountColumns() const {
    // Just the end mark: by default a list has no amount columns to fit.
    static const int none[] = {-1};
    return none;
}

// The lists need their columns before amounts can be fitted, and the sorters must be set up before
// FillBusinessList sorts through one of them. No business has been loaded into the record list
// yet, so EnableControls leaves OK disabled.
void LImportMultiBusDlgBase::InitDialog() {
    LVInit(kIdBusinesses, kBusinessColumns);
    LVInit(kIdRecords, RecordColumns());
    LFitAmountColumns(*this, kIdRecords, m_business, AmountColumns());
    LVSetStyleCheck(kIdRecords);
    HandleLVSelChange(kIdBusinesses, kCmBusinessChanged);
    m_businessSorter.LVSorterInit(this, kIdBusinesses);
    m_recordSorter.LVSorterInit(this, kIdRecords);
    FillBusinessList();
    EnableControls();
}

void LImportMultiBusDlgBase::FillBusinessList() {
    LVClear(kIdBusinesses);
    for (const std::string& folder : LOtherBusinessFolders(m_business)) {
        LRecord company;
        // The result is not checked: a business whose company record is missing is still listed,
        // with an empty name beside its folder.
        ReadOtherRecord(folder, kLListMisc, kLCompanyOptionsRecord, company);
        LVAddRow(kIdBusinesses, Text(company, "Name").c_str(), folder.c_str());
    }
    m_businessSorter.LVSorterSort();
}

std::string LImportMultiBusDlgBase::SelectedFolder() {
    if (LVGetSelCount(kIdBusinesses) != 1)
        return {};
    LStringLongTemplate<char> folder;
    // The folder comes from the row's text and not from the row number, so sorting the list cannot
    // pair a row with the wrong business.
    LVGetColumnString(kIdBusinesses, LVGetCurSel(kIdBusinesses), kColumnFolder, folder);
    return folder.c_str();
}

void LImportMultiBusDlgBase::FillRecordList() {
    // Clearing comes before the selection is looked at, so losing the selection also empties the
    // list, and with it disables OK.
    LVClear(kIdRecords);
    const std::string folder = SelectedFolder();
    if (folder.empty())
        return;
    LRecord options;
    ReadOtherRecord(folder, kLListMisc, "Options", options);
    // The number comes from another business's file and is held to the supported range: -3 would
    // become 0, and anything above kLMaxCurrencyDigits becomes that maximum. It is the fallback
    // for amounts that do not state their own digits.
    const int digits =
        std::clamp(LOptionGetInt(options, "Options", "CurrencyDigits"), 0, kLMaxCurrencyDigits);
    char listFolder[kLFixedBufferSize];
    LFile::_MakeFilePath(listFolder, folder.c_str(), RecordList(), "");
    LFile::FolderIterator files;
    for (bool more = files.Open(listFolder, "*.dat"); more; more = files.Next()) {
        char name[kLFixedBufferSize], key[kLFixedBufferSize];
        LFile::_GetFileNameFromPath(name, files.GetFileName());
        LRecord record;
        // A file whose name does not decode to a key, or that cannot be read, is left out of the
        // list.
        if (!LRecordDecodeKey(name, key) || !ReadOtherRecord(folder, RecordList(), key, record))
            continue;
        const std::vector<std::string> texts = RowTexts(record, key, digits);
        // The cells point into texts, which must live until the row is added. Four entries are
        // read without a check, so each RowTexts must return at least four.
        const char* cells[] = {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(),
                               texts[3].c_str(), nullptr};
        const int row = LVAddRowTexts(kIdRecords, cells);
        LVSetCheck(kIdRecords, row, true);
    }
    m_recordSorter.LVSorterSort();
}

// Keys are taken in the order the rows are shown. They are the text of column 0, which both
// RowTexts fill with the undecorated key.
std::vector<std::string> LImportMultiBusDlgBase::TickedKeys() {
    std::vector<std::string> keys;
    for (int row = 0; row < LVGetCount(kIdRecords); ++row) {
        if (!LVGetCheck(kIdRecords, row))
            continue;
        LStringLongTemplate<char> key;
        LVGetColumnString(kIdRecords, row, 0, key);
        keys.push_back(key.c_str());
    }
    return keys;
}

void LImportMultiBusDlgBase::Command(int id, int detail) {
    if (id == kCmBusinessChanged) {
        // The refill has to come first, since EnableControls goes by the number of rows.
        FillRecordList();
        EnableControls();
        return;
    }
    LDialog::Command(id, detail);
}

void LImportMultiBusDlgBase::EnableControls() {
    // Rows count here, not ticks: with every box cleared OK stays enabled and the copy gets an
    // empty list of keys.
    EnableControl(kCmOk, LVGetCount(kIdRecords) > 0);
}

void LImportMultiBusDlgBase::DestroyDialog() {
    LVDestroy(kIdBusinesses);
    LVDestroy(kIdRecords);
}

// ---- Items ----

const LVColDynamicGlobal* LItemListImportMultiBusDlg::RecordColumns() const {
    return kItemColumns;
}

const int* LItemListImportMultiBusDlg::AmountColumns() const {
    // Only the price is money; the quantity is a plain number and is not listed.
    static const int columns[] = {kItemPriceColumn, -1};
    return columns;
}

const char* LItemListImportMultiBusDlg::RecordList() const {
    return kLListItems;
}

std::vector<std::string> LItemListImportMultiBusDlg::RowTexts(const LRecord& item, const char* key,
                                                              int otherDigits) {
    // -1 marks an item that does not state its digits. An item with ValueDigits 2 is read at 2
    // even if its business now uses 0; without the field it is read at otherDigits.
    const int digits = item.GetInt("ValueDigits", -1);
    long long value = 0;
    // Shown in the open business's format, at its own digits.
    LConvertCurrencyDigits(item.GetInt64("Value", 0), digits < 0 ? otherDigits : digits,
                           m_business.GetCurrencyProfile().iCurrencyDigits, value);
    char quantity[kLFixedBufferSize];
    LQVFormatFloatToTextWithThousandsSeparator(m_business.GetCurrencyProfile(),
                                               item.GetFloat("Quantity", 0), quantity);
    return {key, Text(item, "Description"), LListMoneyText(m_business, value), quantity};
}

bool LItemListImportMultiBusDlg::CmOk() {
    // Asks up to two questions before copying. Any answer other than the first button counts as
    // no.
    const std::string folder = SelectedFolder();
    // 1.
    LAlertWithButtonTextAndCheckBox taxes(
        hWindow, "これらの品目に関連する税金情報をインポートしますか？", "税金情報をインポート");
    taxes.SetButtonText(1, "税金をインポート");
    taxes.SetButtonText(2, "税金をインポートしない");
    bImportTaxes = taxes._Run() == 1;
    // 2.
    bImportDefaultRate = false;
    // The default rate is only a question when taxes are imported at all; otherwise the flag stays
    // false.
    if (bImportTaxes) {
        LRecord otherTaxRecord, company;
        ReadOtherRecord(folder, kLListMisc, kLTaxOptionsRecord, otherTaxRecord);
        ReadOtherRecord(folder, kLListMisc, kLCompanyOptionsRecord, company);
        LTaxOptions otherTax, openTax;
        // The other business's taxes are loaded from the record just read, while the open
        // business's come through LOptionRecordOpen; from here both can be asked through the same
        // LTaxOptions methods.
        otherTax.CopyRecord(otherTaxRecord);
        LOptionRecordOpen(m_business, openTax);
        const int otherDefault = otherTax.GetOptionInt("DefaultRate");
        const int openDefault = openTax.GetOptionInt("DefaultRate");
        char otherName[kLFixedBufferSize], openName[kLFixedBufferSize];
        otherTax.GetTaxName(otherDefault, otherName);
        openTax.GetTaxName(openDefault, openName);
        double otherRate = 0, otherSecond = 0, openRate = 0, openSecond = 0;
        bool otherCompound = false, openCompound = false;
        otherTax.GetTaxRate(otherDefault, otherRate, otherSecond, otherCompound);
        openTax.GetTaxRate(openDefault, openRate, openSecond, openCompound);
        openTax.Invalidate();
        // The question is left out when both defaults agree in number, name, both rates and the
        // compound flag. The same number and name with rates of 10 and 8 still differ, so the user
        // is asked.
        if (otherDefault != openDefault || strcmp(otherName, openName) != 0 ||
            otherRate != openRate || otherSecond != openSecond || otherCompound != openCompound) {
            char text[kLFixedBufferSize * 2];
            tplsnprintf(text, sizeof text,
                        "この会社にはデフォルトの税率が既に設定されています。%s"
                        "からデフォルト税率をインポートしますか？",
                        Text(company, "Name").c_str());
            LAlertWithButtonTextAndCheckBox rate(hWindow, text, "デフォルト税率");
            rate.SetButtonText(1, "税率をインポート");
            rate.SetButtonText(2, "税率を無視");
            bImportDefaultRate = rate._Run() == 1;
        }
    }
    // 3.
    LItemCopyFromBusiness copy{&m_business,        folder, TickedKeys(), bImportTaxes,
                               bImportDefaultRate, ""};
    RunCopy(hWindow, "品目をインポート", copy);
    // The dialog closes however the copy ended; RunCopy has by then shown the error text of a
    // failure, if there was one.
    return true;
}

void LItemListImportMultiBusDlg::CmHelp() {
    LOpenHelpPage(hWindow, "itemlistimportmultibus");
}

// ---- Customers ----

const LVColDynamicGlobal* LCustomerListImportMultiBusDlg::RecordColumns() const {
    return kCustomerColumns;
}

const char* LCustomerListImportMultiBusDlg::RecordList() const {
    return kLListCustomers;
}

// Customers show no amounts, so the digits go unused. The address parts are joined into one line,
// in the order of the field list.
std::vector<std::string> LCustomerListImportMultiBusDlg::RowTexts(const LRecord& customer,
                                                                  const char* key, int) {
    std::string address;
    for (const char* field : {"Address", "City", "State", "ZIPCode", "Country", "FullAddress"}) {
        const std::string text = Text(customer, field);
        // Each line end becomes one space.
        std::string part;
        for (size_t i = 0; i < text.size(); ++i) {
            // In "A\r\nB" the match at index 1 adds one space and moves past both characters,
            // giving "A B". A lone "\n" or "\r" is copied as it is.
            const bool lineEnd = text.compare(i, 2, "\r\n") == 0;
            part += lineEnd ? ' ' : text[i];
            i += lineEnd ? 1 : 0;
        }
        // Empty parts are skipped before the joining space is added, so a customer with only a
        // city and a country gets exactly one space between them.
        if (part.empty())
            continue;
        address += address.empty() ? part : " " + part;
    }
    return {key, address, Text(customer, "SalesPerson"), Text(customer, "Phone")};
}

bool LCustomerListImportMultiBusDlg::CmOk() {
    // The initializers follow the order of the job's members; the last one starts as an empty
    // text. Customers need no questions first, so the copy starts at once.
    LCustomerCopyFromBusiness copy{&m_business, SelectedFolder(), TickedKeys(), ""};
    RunCopy(hWindow, "取引先をインポート", copy);
    return true;
}

void LCustomerListImportMultiBusDlg::CmHelp() {
    LOpenHelpPage(hWindow, "customerlistimportmultibus");
}

// Returns true when the dialog was closed with OK, which does not tell whether records were
// copied.
bool LItemListImportFromBusiness(QWidget* parentView, LProfile& business) {
    LItemListImportMultiBusDlg dialog(business);
    const LDialog::OpenGenData gen(kDlgGendlgITEMLISTIMPORTMULTIBUSCaption,
                                   kDlgGendlgIMPORTMULTIBUSWidth, kDlgGendlgIMPORTMULTIBUSHeight,
                                   DlgGendlgITEMLISTIMPORTMULTIBUS<LDialog>, false);
    return dialog.Open(parentView, gen);
}

bool LCustomerListImportFromBusiness(QWidget* parentView, LProfile& business) {
    // Same frame and size as for items; the dialog class and the generated layout make the
    // difference.
    LCustomerListImportMultiBusDlg dialog(business);
    const LDialog::OpenGenData gen(kDlgGendlgCUSTOMERLISTIMPORTMULTIBUSCaption,
                                   kDlgGendlgIMPORTMULTIBUSWidth, kDlgGendlgIMPORTMULTIBUSHeight,
                                   DlgGendlgCUSTOMERLISTIMPORTMULTIBUS<LDialog>, false);
    return dialog.Open(parentView, gen);
}
