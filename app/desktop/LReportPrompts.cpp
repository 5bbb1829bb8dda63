/*
 * Asks the user for the settings of a report: sort column and direction, period, customers or
 * report kind, in six prompts that differ in which of these they offer. Each prompt function at
 * the end builds a local dialog around references to the caller's variables and opens it through
 * Run with a generated layout. InitDialog fills the controls, Command routes their changes, and
 * CmOk checks the input and writes it back, or shows a tip and returns false. The period, sort and
 * customer steps are shared helpers that take the dialog and its control ids. A refused CmOk may
 * already have written some of the caller's values, so they count only after the prompt returned
 * true.
 */
#include "app/desktop/LReportPrompts.h"

#include "app/data/LCustomerHelpers.h"
#include "app/data/LProfile.h"
#include "app/desktop/LReportPromptDialogs.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMN.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERS.h"
#include "app/layouts/DlgGendlgDATETIMEPERIODTYPE.h"
#include "app/layouts/DlgGendlgREPORTAGINGACCOUNTSRECEIVABLE.h"
#include "app/layouts/DlgGendlgREPORTITEMSPERCUSTOMER.h"
#include "app/layouts/DlgGendlgSORTCOLUMN.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LWebPage.h"

#include <algorithm>

// Only the first row describes a column; the row with the null title closes the array. A further
// column goes before it, and the size in the header has to grow with it.
const LVColDynamicGlobal LReportCustomerListCols[2] = {
    {"取引先", 14, 0, 1},
    {nullptr, -1, 0, 0},
};

// One memory for each dialog class: a period accepted in one dialog does not turn up in another,
// while every opening of the same class shares it.
LReportRememberedPeriod LDTPeriodSortColumnDlg::remembered;
LReportRememberedPeriod LDTPeriodSortColumnCustomersDlg::remembered;
LReportRememberedPeriod LDTPeriodSortColumnCustomerDlg::remembered;
LReportRememberedPeriod LDTPeriodAndTypeDlg::remembered;
int LDTPeriodAndTypeDlg::iSelectedType = 0;

namespace {

constexpr const char* kOkText = "画面表示";
constexpr const char* kEndBeforeStart = "終了日は開始日以降でなければなりません。";
constexpr const char* kNoCustomer = "取引先を選択してください";
constexpr int kBubbleError = 2;
// Command ids for changes in a preset list or in the checks of a customer list. They reach the
// same Command methods as the control ids, so they must differ from the ids of the controls in
// those dialogs.
constexpr int kCmPresetChanged = 1001;
constexpr int kCmCustomersCheckChanged = 1002;
constexpr int kCmAgingCheckChanged = 1003;

// The positions matter: PresetOf turns the index of the chosen entry into a Preset. Entry 0 is a
// request to choose, not a period. A new entry needs its place in the enum and, if wanted there,
// in the shorter list too.
const char* const kPresets[] = {"期間を選択", "今日", "今月", "先月", "今年", "去年"};
const char* const kPresetsWithoutToday[] = {"選択", "今月", "先月", "今年", "去年"};

// The values are the indices in kPresets, so both must keep the same order.
enum Preset : int {
    kPresetNone,
    kPresetToday,
    kPresetThisMonth,
    kPresetLastMonth,
    kPresetThisYear,
    kPresetLastYear
};

// The shorter list lacks "今日", so its entries after the first stand one place earlier than in the
// enum. There index 1 ("今月") becomes 2, kPresetThisMonth, and index 4 ("去年") becomes 5,
// kPresetLastYear. With the full list the index is the preset. Entry 0 and a negative index, no
// selection, both give kPresetNone.
Preset PresetOf(const LReportPeriodControls& controls, int index) {
    if (index <= 0)
        return kPresetNone;
    return static_cast<Preset>(controls.withoutToday ? index + 1 : index);
}

// The way back from PresetOf for one preset: index 1 in the shorter list and 2 in the full one
// both stand for "今月".
int ThisMonthIndex(const LReportPeriodControls& controls) {
    return controls.withoutToday ? 1 : 2;
}

// kPresetNone lands in the default with kPresetThisMonth. The entry 0 of a dialog with
// firstEntryIsThisMonth depends on this; for the other dialogs PresetChanged returns before it
// gets here.
LDTPeriod PresetPeriod(Preset preset) {
    switch (preset) {
    case kPresetToday:
        return LDTPeriod::GetToday();
    case kPresetLastMonth:
        return LDTPeriod::GetLastMonth();
    case kPresetThisYear:
        return LDTPeriod::GetThisYear();
    case kPresetLastYear:
        return LDTPeriod::GetLastYear();
    default:
        return LDTPeriod::GetThisMonth();
    }
}

void SetPickers(LDialog& dialog, const LReportPeriodControls& controls, const LDTPeriod& period) {
    dialog.DTPSetDateTime(controls.start, period.start);
    dialog.DTPSetDateTime(controls.end, period.end);
}

// Sets up the pickers and the preset list, then chooses what they show at first. It is called from
// InitDialog each time a dialog opens, because the controls are new while the remembered period
// lives on in the class.
void InitPeriod(LDialog& dialog, const LReportPeriodControls& controls,
                const LReportRememberedPeriod& remembered) {
    dialog.DTPInitDateTimeLocal(controls.start);
    dialog.DTPInitDateTimeLocal(controls.end);
    if (controls.withoutToday)
        for (const char* text : kPresetsWithoutToday)
            dialog.PDLAddString(controls.presets, text);
    else
        for (const char* text : kPresets)
            dialog.PDLAddString(controls.presets, text);
    dialog.HandlePDLSelChange(controls.presets, kCmPresetChanged);
    // 1. The period accepted last, while it makes sense.
    if (remembered.bPeriodSet) {
        // The pickers get the stored dates, not dates worked out again from the preset. Dates the
        // user had changed by hand therefore come back as they were accepted, and the preset index
        // only restores the text of the list.
        LDTPeriod period = LDTPeriod::FromDates(remembered.szPeriodStart, remembered.szPeriodEnd);
        if (period.start.t < period.end.t) {
            dialog.PDLSetCurSel(controls.presets, remembered.iPeriodSelection);
            SetPickers(dialog, controls, period);
            return;
        }
    }
    // 2. This month.
    dialog.PDLSetCurSel(controls.presets, ThisMonthIndex(controls));
    // Also reached when the remembered start is not before the remembered end; list and pickers
    // are then set together, so that they agree.
    SetPickers(dialog, controls, LDTPeriod::GetThisMonth());
}

// Copies the chosen preset into the two pickers. CmOk reads only the pickers for the period, so a
// preset has an effect only through this step.
void PresetChanged(LDialog& dialog, const LReportPeriodControls& controls) {
    Preset preset = PresetOf(controls, dialog.PDLGetCurSel(controls.presets));
    // Choosing entry 0 leaves the dates in the pickers alone, except in the dialog whose controls
    // ask for this month there.
    if (preset == kPresetNone && !controls.firstEntryIsThisMonth)
        return;
    SetPickers(dialog, controls, PresetPeriod(preset));
}

// The period steps of OK: the pickers' dates into the remembered texts and the caller's
// period; false, with the tip at the end date, when it ends before it starts.
bool AcceptPeriod(LDialog& dialog, const LReportPeriodControls& controls,
                  LReportRememberedPeriod& remembered, LDTPeriod& period) {
    // The dates go through their text form and back, so a time of day held by a picker does not
    // count. The period given to the caller is thus built from the same texts that InitPeriod
    // reads at the next opening.
    LDateTime::GetDateYYYYHMMHDD(dialog.DTPGetDateTime(controls.start).t, remembered.szPeriodStart);
    LDateTime::GetDateYYYYHMMHDD(dialog.DTPGetDateTime(controls.end).t, remembered.szPeriodEnd);
    period = LDTPeriod::FromDates(remembered.szPeriodStart, remembered.szPeriodEnd);
    // Only an end before the start is refused; equal values pass. From 2024-03-10 to 2024-03-09
    // shows the tip at the end date.
    if (period.end.t < period.start.t) {
        dialog.BubbleTipShow(dialog.bubbleTip, controls.end, kEndBeforeStart, kBubbleError);
        return false;
    }
    return true;
}

// The second half of remembering: AcceptPeriod has stored the dates, this adds the preset index
// and the flag without which InitPeriod ignores them. Each CmOk calls it only after all its checks
// have passed.
void RememberPeriod(LDialog& dialog, const LReportPeriodControls& controls,
                    LReportRememberedPeriod& remembered) {
    remembered.bPeriodSet = true;
    remembered.iPeriodSelection = dialog.PDLGetCurSel(controls.presets);
}

// Fills the list of columns and selects the caller's column and direction. The list index is the
// index in columns, and CmOk hands it back as it is, so the entries must be added in the order of
// columns and without gaps.
void InitSortColumn(LDialog& dialog, int list, int descending, int ascendingId,
                    LStringListTemplate<char>& columns, int sortColumn, bool ascending) {
    for (size_t i = 0; i < columns.GetCount(); ++i)
        dialog.PDLAddString(list, columns[i]);
    // Keeps the start value inside the list: with 5 columns, 7 becomes 4 and -1 becomes 0. The
    // count is made an int before 1 is taken off, because an unsigned 0 - 1 would wrap to a huge
    // number; for no columns the upper limit is then max(0, -1), which is 0.
    dialog.PDLSetCurSel(list, std::clamp(sortColumn, 0, std::max(0, int(columns.GetCount()) - 1)));
    dialog.SetRadioCheck(ascending ? ascendingId : descending, true);
}

// Loads the customers of the profile, one row each, all checked, so that OK without further clicks
// takes every customer. The check style is set before the first row is checked.
void InitCustomerList(LDialog& dialog, int list, LProfile& business) {
    dialog.LVInit(list, LReportCustomerListCols);
    dialog.LVSetStyleCheck(list);
    LStringListTemplate<char> customers;
    QVCommonCustomersListGet(business, customers, true);
    for (size_t i = 0; i < customers.GetCount(); ++i) {
        int row = dialog.LVAddRow(list, customers[i]);
        dialog.LVSetCheck(list, row, true);
    }
}

void SetAllRows(LDialog& dialog, int list, bool check) {
    const int rows = dialog.LVGetCount(list);
    for (int row = 0; row < rows; ++row)
        dialog.LVSetCheck(list, row, check);
}

// Stops at the first unchecked row. A list without rows counts as all checked.
bool AllRowsChecked(LDialog& dialog, int list) {
    const int rows = dialog.LVGetCount(list);
    for (int row = 0; row < rows; ++row)
        if (!dialog.LVGetCheck(list, row))
            return false;
    return true;
}

// The checked rows' customers into the list; false, with the tip at the list, for none.
bool TakeCheckedCustomers(LDialog& dialog, int list, LStringListTemplate<char>& customers) {
    // Emptied first, so that a second OK after a refused one does not add the same names again.
    // After a refusal the caller's list is empty.
    customers.Clear();
    const int rows = dialog.LVGetCount(list);
    for (int row = 0; row < rows; ++row) {
        if (!dialog.LVGetCheck(list, row))
            continue;
        LStringLongTemplate<char> name;
        // The name is read back from the row itself. The user can sort the list, so a row number
        // need not match the order in which InitCustomerList added the customers.
        dialog.LVGetColumnString(list, row, 0, name);
        customers.Add(name.c_str());
    }
    if (customers.GetCount())
        return true;
    dialog.BubbleTipShow(dialog.bubbleTip, list, kNoCustomer, kBubbleError);
    return false;
}

// The ids tell the shared period helpers which controls to use. The last two values are
// withoutToday and firstEntryIsThisMonth: this dialog and the next use the same ids and differ
// only in what entry 0 of the presets does.
constexpr LReportPeriodControls kPeriodSortColumnControls{kIdPeriodPresets, kIdPeriodStart,
                                                          kIdPeriodEnd, false, true};
constexpr LReportPeriodControls kPeriodCustomersControls{kIdPeriodPresets, kIdPeriodStart,
                                                         kIdPeriodEnd, false, false};
// The only set with the shorter preset list; PresetOf, ThisMonthIndex and InitPeriod all read that
// flag, so that texts and indices stay in step.
constexpr LReportPeriodControls kItemsControls{kIdItemsPresets, kIdItemsStart, kIdItemsEnd, true,
                                               false};
constexpr LReportPeriodControls kTypeControls{kIdTypePresets, kIdTypeStart, kIdTypeEnd, false,
                                              false};

// The common end of the prompts: packs caption, size and the generated builder for LDialog and
// returns the result of Open. The dialog is a local variable of the prompt, so what the caller
// needs must have left it through the references, or through a static member, by the time the
// prompt returns.
template <class Dialog, class Builder>
bool Run(Dialog& dialog, QWidget* parentView, const char* caption, int width, int height,
         Builder builder) {
    LDialog::OpenGenData gen(caption, width, height, builder, false);
    return dialog.Open(parentView, gen);
}

} // namespace

// ---- sort column ----

LSortColumnDlg::LSortColumnDlg(LStringListTemplate<char>& columns, int& sortColumn, bool& ascending)
    : m_columns(columns), m_sortColumn(sortColumn), m_ascending(ascending) {}

// The direction the caller passes in is not shown here, only the column is. A caller with
// ascending set to true gets false back if the user just presses OK.
void LSortColumnDlg::InitDialog() {
    SetButtonText(kCmOk, kOkText);
    // Descending whatever the caller passed.
    InitSortColumn(*this, kIdSortColumnList, kIdSortColumnDescending, kIdSortColumnAscending,
                   m_columns, m_sortColumn, false);
}

// Has nothing to check, since a column and a direction were selected when the dialog opened.
bool LSortColumnDlg::CmOk() {
    m_ascending = GetRadioCheck(kIdSortColumnAscending);
    m_sortColumn = PDLGetCurSel(kIdSortColumnList);
    return true;
}

void LSortColumnDlg::CmHelp() {
    LOpenHelpPage(hWindow, "sortcolumn");
}

// ---- sort column and customers ----

LSortColumnCustomersDlg::LSortColumnCustomersDlg(LProfile& business,
                                                 LStringListTemplate<char>& columns,
                                                 int& sortColumn, bool& ascending,
                                                 LStringListTemplate<char>& customers)
    : m_business(business), m_columns(columns), m_sortColumn(sortColumn), m_ascending(ascending),
      m_customers(customers) {}

void LSortColumnCustomersDlg::InitDialog() {
    SetButtonText(kCmOk, kOkText);
    InitSortColumn(*this, kIdAgingSortColumn, kIdAgingDescending, kIdAgingAscending, m_columns,
                   m_sortColumn, m_ascending);
    InitCustomerList(*this, kIdAgingCustomers, m_business);
    // Hooked up only after InitCustomerList has checked the rows, so that filling the list is not
    // taken for a change by the user.
    HandleLVCheckChange(kIdAgingCustomers, kCmAgingCheckChanged);
    LVSorterInit(this, kIdAgingCustomers);
    SetCheck(kIdAgingCheckAll, true);
    m_bAllChecked = true;
}

// m_bAllChecked changes after the rows. If the list reports each row while all are being checked,
// the flag is still false and Command ignores the reports; set earlier, the first report would
// clear the check-all box again.
void LSortColumnCustomersDlg::CmCheckAll(bool check) {
    SetAllRows(*this, kIdAgingCustomers, check);
    m_bAllChecked = check;
}

// Works on a difference, not on an event: the rows are touched only when the box and m_bAllChecked
// disagree. Calls at other moments therefore leave rows the user has changed one by one as they
// are.
void LSortColumnCustomersDlg::EnableControls() {
    const bool checked = GetCheck(kIdAgingCheckAll);
    if (checked != m_bAllChecked)
        CmCheckAll(checked);
}

void LSortColumnCustomersDlg::Command(int id, int detail) {
    switch (id) {
    case kIdAgingCheckAll:
        EnableControls();
        break;
    case kCmAgingCheckChanged:
        // A row changed by hand ends the all-checked state; the other rows stay.
        if (m_bAllChecked) {
            // The flag goes first. If clearing the box leads back to EnableControls, box and flag
            // are both false by then and the other rows keep their checks. With the order
            // reversed, that call would find a difference and uncheck every row.
            m_bAllChecked = false;
            SetCheck(kIdAgingCheckAll, false);
        }
        break;
    default:
        LDialog::Command(id, detail);
        break;
    }
}

// The customers come first because they are the only input that can be refused; sort column and
// direction are written only when at least one customer is checked.
bool LSortColumnCustomersDlg::CmOk() {
    if (!TakeCheckedCustomers(*this, kIdAgingCustomers, m_customers))
        return false;
    m_sortColumn = PDLGetCurSel(kIdAgingSortColumn);
    m_ascending = GetRadioCheck(kIdAgingAscending);
    return true;
}

void LSortColumnCustomersDlg::CmHelp() {
    LOpenHelpPage(hWindow, "reportagingaccountsreceivable");
}

// ---- period and sort column ----

LDTPeriodSortColumnDlg::LDTPeriodSortColumnDlg(LDTPeriod& period,
                                               LStringListTemplate<char>& columns, int& sortColumn,
                                               bool& ascending)
    : m_period(period), m_columns(columns), m_sortColumn(sortColumn), m_ascending(ascending) {}

// The members point to the caller's variables, but the period passed in is not read: the pickers
// start from the remembered period or from this month.
void LDTPeriodSortColumnDlg::InitDialog() {
    SetButtonText(kCmOk, kOkText);
    InitPeriod(*this, kPeriodSortColumnControls, remembered);
    InitSortColumn(*this, kIdPeriodSortColumn, kIdPeriodDescending, kIdPeriodAscending, m_columns,
                   m_sortColumn, m_ascending);
}

void LDTPeriodSortColumnDlg::EvPDLSelectChanged() {
    PresetChanged(*this, kPeriodSortColumnControls);
}

void LDTPeriodSortColumnDlg::Command(int id, int detail) {
    if (id == kCmPresetChanged)
        EvPDLSelectChanged();
    else
        LDialog::Command(id, detail);
}

// The period is the only thing that can be refused here. The preset and the sort settings are
// taken over only once it is accepted.
bool LDTPeriodSortColumnDlg::CmOk() {
    if (!AcceptPeriod(*this, kPeriodSortColumnControls, remembered, m_period))
        return false;
    RememberPeriod(*this, kPeriodSortColumnControls, remembered);
    m_sortColumn = PDLGetCurSel(kIdPeriodSortColumn);
    m_ascending = GetRadioCheck(kIdPeriodAscending);
    return true;
}

void LDTPeriodSortColumnDlg::CmHelp() {
    LOpenHelpPage(hWindow, "datetimeperiodsortcolumn");
}

// ---- period, sort column and customers ----

LDTPeriodSortColumnCustomersDlg::LDTPeriodSortColumnCustomersDlg(
    LProfile& business, LDTPeriod& period, LStringListTemplate<char>& columns, int& sortColumn,
    bool& ascending, LStringListTemplate<char>& customers)
    : m_business(business), m_period(period), m_columns(columns), m_sortColumn(sortColumn),
      m_ascending(ascending), m_customers(customers) {}

void LDTPeriodSortColumnCustomersDlg::InitDialog() {
    SetButtonText(kCmOk, kOkText);
    InitPeriod(*this, kPeriodCustomersControls, remembered);
    InitSortColumn(*this, kIdPeriodSortColumn, kIdPeriodDescending, kIdPeriodAscending, m_columns,
                   m_sortColumn, m_ascending);
    InitCustomerList(*this, kIdPeriodCustomers, m_business);
    // As in the dialog above, the changes are watched only after the rows have got their first
    // checks.
    HandleLVCheckChange(kIdPeriodCustomers, kCmCustomersCheckChanged);
    LVSorterInit(this, kIdPeriodCustomers);
    LVSorterSort(0, true);
    SetCheck(kIdPeriodCheckAll, true);
}

void LDTPeriodSortColumnCustomersDlg::EvPDLSelectChanged() {
    PresetChanged(*this, kPeriodCustomersControls);
}

void LDTPeriodSortColumnCustomersDlg::CmCheckAll(bool check) {
    SetAllRows(*this, kIdPeriodCustomers, check);
}

// Here the box follows the rows in both directions: unchecking one row clears it, and checking the
// last missing row by hand sets it again. The dialog without a period only clears its box this
// way, which is why it needs a flag and this one does not.
void LDTPeriodSortColumnCustomersDlg::EvLVCustomerFilterCheckChanged() {
    SetCheck(kIdPeriodCheckAll, AllRowsChecked(*this, kIdPeriodCustomers));
}

void LDTPeriodSortColumnCustomersDlg::Command(int id, int detail) {
    switch (id) {
    case kCmPresetChanged:
        EvPDLSelectChanged();
        break;
    case kIdPeriodCheckAll:
        // The box is read once, before any row changes. Should row reports alter the box while the
        // rows are being set, the loop still finishes with the value the user chose.
        CmCheckAll(GetCheck(kIdPeriodCheckAll));
        break;
    case kCmCustomersCheckChanged:
        EvLVCustomerFilterCheckChanged();
        break;
    default:
        LDialog::Command(id, detail);
        break;
    }
}

// Period first, customers second, so with both wrong the user sees the tip at the end date first.
// RememberPeriod waits for both checks, though the dates themselves are stored by AcceptPeriod.
bool LDTPeriodSortColumnCustomersDlg::CmOk() {
    if (!AcceptPeriod(*this, kPeriodCustomersControls, remembered, m_period))
        return false;
    if (!TakeCheckedCustomers(*this, kIdPeriodCustomers, m_customers))
        return false;
    RememberPeriod(*this, kPeriodCustomersControls, remembered);
    m_sortColumn = PDLGetCurSel(kIdPeriodSortColumn);
    m_ascending = GetRadioCheck(kIdPeriodAscending);
    return true;
}

void LDTPeriodSortColumnCustomersDlg::CmHelp() {
    LOpenHelpPage(hWindow, "datetimeperiodsortcolumncustomers");
}

// ---- period, sort column and one customer ----

LDTPeriodSortColumnCustomerDlg::LDTPeriodSortColumnCustomerDlg(LProfile& business,
                                                               LDTPeriod& period,
                                                               LStringListTemplate<char>& columns,
                                                               int& sortColumn, bool& ascending,
                                                               char* customer)
    : m_business(business), m_period(period), m_columns(columns), m_sortColumn(sortColumn),
      m_ascending(ascending), m_szCustomer(customer) {}

void LDTPeriodSortColumnCustomerDlg::InitDialog() {
    SetButtonText(kCmOk, kOkText);
    // Entry 0 is a request to choose, so the customers start at index 1. CmOk relies on this when
    // it refuses index 0.
    PDLAddString(kIdItemsCustomer, "選択");
    LStringListTemplate<char> customers;
    QVCommonCustomersListGet(m_business, customers, true);
    for (size_t i = 0; i < customers.GetCount(); ++i)
        PDLAddString(kIdItemsCustomer, customers[i]);
    PDLSetCurSel(kIdItemsCustomer, 0);
    InitPeriod(*this, kItemsControls, remembered);
    InitSortColumn(*this, kIdItemsSortColumn, kIdItemsDescending, kIdItemsAscending, m_columns,
                   m_sortColumn, m_ascending);
    // Comes last, when lists and pickers have been filled, and ends by fitting the window to the
    // finished layout.
    SetupResponsiveLayout();
}

// Builds nested tables from the outside in: a framed table holding a group for customer and
// period, a gap, and a group for the sorting. Every StartTable needs its EndTable, inner ones
// first. Sizes are given in characters and converted with the dialog's character width and height,
// so they grow with the font.
void LDTPeriodSortColumnCustomerDlg::SetupResponsiveLayout() {
    LLayoutWindowQt& lw = layoutWindow;
    const auto W = [this](double chars) { return LLayoutCharsToPixels(fCharWidthPixels, chars); };
    const auto H = [this](double chars) { return LLayoutCharsToPixels(fCharHeightPixels, chars); };
    const int line = H(1.23);
    const int picker = GetDateTimePickerWidthPixels();
    // A label gets its minimum width or the measured width of its text, whichever is larger, so a
    // long text is not cut off. With a minimum of 100 pixels, a text of 130 gets 130 and one of 60
    // gets 100.
    const auto Label = [&](int id, double minChars) {
        return LGUILayoutAttributes(std::max(W(minChars), MeasureStaticTextWidthPixels(id)), line,
                                    0, 0, 0, 1);
    };
    const auto Choice = LGUILayoutAttributes(W(20), H(1.41), 100, 0, 0, 1);
    const auto Picker = LGUILayoutAttributes(picker, H(1.41), 0, 0, 0, 1);
    // The rows take the width of the window, so that the pairs can stand side by side.
    const auto Stretch = [](LGUILayoutCell* cell) { cell->elasticH = 100; };
    // 1. Margins.
    LGUILayoutTable* table = StartFramedLayoutTable();
    // 2. The customer and the period.
    auto* group = LGUILayoutGroup::AddRowGroupToTable(*table, kIdItemsCustomerGroup);
    group->StartTable(lw);
    group->StartRow();
    Stretch(group->AddAutoHVBoxPDL(lw, 0.3, kIdItemsCustomerLabel, Label(kIdItemsCustomerLabel, 20),
                                   kIdItemsCustomer, Choice, true, true));
    group->AddVSpaceRowStandard();
    group->StartRow();
    Stretch(group->AddAutoHVBoxPDL(lw, 0.3, kIdItemsPresetsLabel, Label(kIdItemsPresetsLabel, 20),
                                   kIdItemsPresets, Choice, true, true));
    group->AddVSpaceRowStandard();
    group->StartRow();
    // Start and end date are two separate label and picker pairs in a wrapping box, so they stand
    // side by side in a wide window and one below the other in a narrow one, with a label never
    // parted from its picker.
    auto* dates = new LGUILayoutWrappingBox(W(2), H(0.59));
    group->AddCell(dates);
    for (auto [label, pickerId] :
         {std::pair{kIdItemsStartLabel, kIdItemsStart}, std::pair{kIdItemsEndLabel, kIdItemsEnd}}) {
        auto* pair = new LGUILayoutAutoHVBox(&lw, 0.3);
        pair->Fill(label, Label(label, 10), pickerId, Picker, true, true);
        Stretch(pair);
        dates->AddCell(pair);
    }
    group->EndTable(lw);
    // 3.
    table->StartRow();
    table->AddHVSpace(0, line);
    // 4. The sort column and direction.
    auto* sort = LGUILayoutGroup::AddRowGroupToTable(*table, kIdItemsSortGroup);
    sort->StartTable(lw);
    sort->StartRow();
    Stretch(sort->AddAutoHVBoxPDL(lw, 0.3, kIdItemsSortLabel, Label(kIdItemsSortLabel, 20),
                                  kIdItemsSortColumn, Choice, true, true));
    sort->AddVSpaceRowStandard();
    sort->StartRow();
    auto* radios = sort->AddRadioButtonGroup(kIdItemsDirectionGroup);
    radios->StartTable(lw);
    radios->StartRow();
    for (int id : {kIdItemsDescending, kIdItemsAscending}) {
        radios->AddCell(new LGUILayoutControl(
            id, LGUILayoutAttributes(std::max(W(22), MeasureCheckBoxWidthPixels(id)), line, 0, 0, 0,
                                     1)));
        // The gap goes only after the first button, so it separates the two and adds no width at
        // the end of the row.
        if (id == kIdItemsDescending)
            radios->AddHVSpace(W(1.25), 0);
    }
    radios->EndTable(lw);
    sort->EndTable(lw);
    table->EndTable(lw);
    layoutTable.EndTable(lw);
    // 5. The button row goes below; the window is at least as large as the layout needs.
    int minWidth = 0, minHeight = 0;
    // Measured only now that all tables are closed. The result covers the controls alone, so the
    // height of the button row is added, the same inset that Relayout takes off again.
    MeasureLayoutMinimum(minWidth, minHeight);
    minHeight += GetBottomLayoutInset();
    int width = 0, height = 0;
    GetClientSize(width, height);
    MinimumSizeSet(minWidth, minHeight);
    // The window only grows here. If the layout needs 400 by 300 and the buttons 50, the minimum
    // is 400 by 350; a client area of 420 by 320 becomes 420 by 350 and keeps its greater width.
    if (width < minWidth || height < minHeight)
        SizeDialogPixels(std::max(width, minWidth), std::max(height, minHeight));
    m_relayout.Register(*this);
}

// Shares out the height: with 350 and an inset of 50 the tables get the upper 300. The button row
// is given the full height, since it finds its own place at the bottom.
void LDTPeriodSortColumnCustomerDlg::Relayout::LayoutControls(int width, int height) {
    m_dialog.LDialog::LayoutControls(0, 0, width, height - m_dialog.GetBottomLayoutInset());
    m_dialog.LayoutOkCancelHelp(0, 0, width, height);
}

void LDTPeriodSortColumnCustomerDlg::EvPDLSelectChanged() {
    PresetChanged(*this, kItemsControls);
}

void LDTPeriodSortColumnCustomerDlg::Command(int id, int detail) {
    if (id == kCmPresetChanged)
        EvPDLSelectChanged();
    else
        LDialog::Command(id, detail);
}

bool LDTPeriodSortColumnCustomerDlg::CmOk() {
    // The customer before the dates.
    char customer[kLFixedBufferSize] = {};
    // The name is copied to the caller before it is checked, so after a refusal the buffer may
    // hold the text of entry 0. The caller's buffer must have room for kLFixedBufferSize bytes.
    PDLGetText(kIdItemsCustomer, customer);
    utf8strlcpy(m_szCustomer, customer, kLFixedBufferSize);
    // Index 0 is refused even though it has a text, and so is a customer whose name is empty.
    if (PDLGetCurSel(kIdItemsCustomer) <= 0 || !customer[0]) {
        BubbleTipShow(bubbleTip, kIdItemsCustomer, kNoCustomer, kBubbleError);
        return false;
    }
    if (!AcceptPeriod(*this, kItemsControls, remembered, m_period))
        return false;
    RememberPeriod(*this, kItemsControls, remembered);
    m_sortColumn = PDLGetCurSel(kIdItemsSortColumn);
    m_ascending = GetRadioCheck(kIdItemsAscending);
    return true;
}

void LDTPeriodSortColumnCustomerDlg::CmHelp() {
    LOpenHelpPage(hWindow, "reportitemspercustomer");
}

// ---- period and kind ----

LDTPeriodAndTypeDlg::LDTPeriodAndTypeDlg(LDTPeriod& period, LStringListTemplate<char>& kinds)
    : m_period(period), m_kinds(kinds) {}

void LDTPeriodAndTypeDlg::InitDialog() {
    SetButtonText(kCmOk, kOkText);
    InitPeriod(*this, kTypeControls, remembered);
    for (size_t i = 0; i < m_kinds.GetCount(); ++i)
        PDLAddString(kIdTypeKind, m_kinds[i]);
    // Starts on the kind accepted last, or on the first one while none has been accepted in this
    // run of the program.
    PDLSetCurSel(kIdTypeKind, iSelectedType);
}

void LDTPeriodAndTypeDlg::EvPDLSelectChanged() {
    PresetChanged(*this, kTypeControls);
}

void LDTPeriodAndTypeDlg::Command(int id, int detail) {
    if (id == kCmPresetChanged)
        EvPDLSelectChanged();
    else
        LDialog::Command(id, detail);
}

bool LDTPeriodAndTypeDlg::CmOk() {
    if (!AcceptPeriod(*this, kTypeControls, remembered, m_period))
        return false;
    RememberPeriod(*this, kTypeControls, remembered);
    // No selection, a negative index, counts as the first kind, so the static member stays usable
    // as an index. It is set only after the period has passed.
    iSelectedType = std::max(0, PDLGetCurSel(kIdTypeKind));
    return true;
}

void LDTPeriodAndTypeDlg::CmHelp() {
    LOpenHelpPage(hWindow, "datetimeperiodtype");
}

// ---- the prompts ----

bool LPromptForSortColumn(QWidget* parentView, LProfile&, LStringListTemplate<char>& columns,
                          int& sortColumn, bool& ascending) {
    // The profile parameter has no name because this dialog lists no customers.
    LSortColumnDlg dialog(columns, sortColumn, ascending);
    return Run(dialog, parentView, kDlgGendlgSORTCOLUMNCaption, kDlgGendlgSORTCOLUMNWidth,
               kDlgGendlgSORTCOLUMNHeight, DlgGendlgSORTCOLUMN<LDialog>);
}

bool LPromptForSortColumnCustomers(QWidget* parentView, LProfile& business,
                                   LStringListTemplate<char>& columns, int& sortColumn,
                                   bool& ascending, LStringListTemplate<char>& customers) {
    LSortColumnCustomersDlg dialog(business, columns, sortColumn, ascending, customers);
    return Run(dialog, parentView, kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLECaption,
               kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLEWidth,
               kDlgGendlgREPORTAGINGACCOUNTSRECEIVABLEHeight,
               DlgGendlgREPORTAGINGACCOUNTSRECEIVABLE<LDialog>);
}

bool LPromptForPeriodSortColumn(QWidget* parentView, LProfile&, LDTPeriod& period,
                                LStringListTemplate<char>& columns, int& sortColumn,
                                bool& ascending) {
    LDTPeriodSortColumnDlg dialog(period, columns, sortColumn, ascending);
    return Run(dialog, parentView, kDlgGendlgDATETIMEPERIODSORTCOLUMNCaption,
               kDlgGendlgDATETIMEPERIODSORTCOLUMNWidth, kDlgGendlgDATETIMEPERIODSORTCOLUMNHeight,
               DlgGendlgDATETIMEPERIODSORTCOLUMN<LDialog>);
}

bool LPromptForPeriodSortColumnCustomers(QWidget* parentView, LProfile& business, LDTPeriod& period,
                                         LStringListTemplate<char>& columns, int& sortColumn,
                                         bool& ascending, LStringListTemplate<char>& customers) {
    LDTPeriodSortColumnCustomersDlg dialog(business, period, columns, sortColumn, ascending,
                                           customers);
    return Run(dialog, parentView, kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSCaption,
               kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSWidth,
               kDlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERSHeight,
               DlgGendlgDATETIMEPERIODSORTCOLUMNCUSTOMERS<LDialog>);
}

bool LPromptForPeriodSortColumnCustomer(QWidget* parentView, LProfile& business, LDTPeriod& period,
                                        LStringListTemplate<char>& columns, int& sortColumn,
                                        bool& ascending, char* customer) {
    LDTPeriodSortColumnCustomerDlg dialog(business, period, columns, sortColumn, ascending,
                                          customer);
    return Run(dialog, parentView, kDlgGendlgREPORTITEMSPERCUSTOMERCaption,
               kDlgGendlgREPORTITEMSPERCUSTOMERWidth, kDlgGendlgREPORTITEMSPERCUSTOMERHeight,
               DlgGendlgREPORTITEMSPERCUSTOMER<LDialog>);
}

bool LPromptForPeriodAndType(QWidget* parentView, LProfile&, LDTPeriod& period,
                             LStringListTemplate<char>& kinds, int& kind) {
    LDTPeriodAndTypeDlg dialog(period, kinds);
    if (!Run(dialog, parentView, kDlgGendlgDATETIMEPERIODTYPECaption,
             kDlgGendlgDATETIMEPERIODTYPEWidth, kDlgGendlgDATETIMEPERIODTYPEHeight,
             DlgGendlgDATETIMEPERIODTYPE<LDialog>))
        return false;
    // The dialog has no reference to kind; the choice arrives through the static member, which
    // CmOk has just set. After a cancel kind keeps its value. The value passed in does not
    // influence what the dialog shows at first.
    kind = LDTPeriodAndTypeDlg::iSelectedType;
    return true;
}
