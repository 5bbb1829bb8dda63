/*
 * Lets the operator choose customers, period, order and action, then produces a statement for each
 * chosen customer. LCustomerStatementsRun owns the variables, and the dialog holds references to
 * them that CmOk writes once its checks have passed. InitDialog fills and ticks the list, sets the
 * defaults and only then builds the layout, which is measured to find the smallest window. When
 * the dialog is accepted, the customers are worked through one after another with the same
 * settings.
 */
#include "app/desktop/LCustomerStatementsDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/desktop/LStatementPeriodDialog.h"
#include "app/layouts/DlgGendlgCUSTOMERSTATEMENTSDIALOG.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LWebPage.h"

#include <algorithm>

// One visible column, the customer's key, which CmOk reads back from column 0. The entry with the
// null title closes the table.
const LVColDynamicGlobal CustomerFilterCols[2] = {
    {"取引先", 14, 0, 1},
    {nullptr, -1, 0, 0},
};

namespace {

constexpr int kCmCustomerCheckChanged = 1000;
constexpr int kBubbleError = 2;
constexpr const char* kSortSettingsName = "CustomerFilterListSortSettings";
constexpr const char* kEndBeforeStart = "終了日は開始日以降でなければなりません。";
constexpr const char* kNoCustomer = "取引先を選択してください";

// The radio groups' frames, which have no control of their own.
constexpr int kIdDirectionGroup = 107;
// These frame ids are used only while building the layout; the radio buttons inside have ids of
// their own.
constexpr int kIdPeriodRadioGroup = 111;
constexpr int kIdActionGroup = 119;

// The order has to match CustomerStatementActionType, because CmOk turns the index into the
// action. Fax stands at index 3 and kStatementActionFax is 3.
constexpr int kActionIds[] = {kIdStatementsPrint, kIdStatementsPreview, kIdStatementsEmail,
                              kIdStatementsFax, kIdStatementsPDF};

} // namespace

// The arguments are kept as references, so the caller's variables have to outlive the dialog.
LCustomerStatementsDialog::LCustomerStatementsDialog(
    LProfile& business, LStringListTemplate<char>& customers, CustomerStatementActionType& action,
    int& periodKind, int64_t& periodStart, int64_t& periodEnd, bool& sortByDate, bool& ascending)
    : LListViewSorter(0), m_business(business), m_customers(customers), m_action(action),
      m_periodKind(periodKind), m_periodStart(periodStart), m_periodEnd(periodEnd),
      m_sortByDate(sortByDate), m_ascending(ascending) {}

void LCustomerStatementsDialog::InitDialog() {
    // The list with its check boxes and sorter.
    LVInit(kIdStatementsCustomers, CustomerFilterCols);
    LVSetStyleCheck(kIdStatementsCustomers);
    HandleLVCheckChange(kIdStatementsCustomers, kCmCustomerCheckChanged);
    LVSorterInit(this, kIdStatementsCustomers);
    // 2-3. Every customer, ticked.
    FillCustomers();
    // Has to follow FillCustomers, since it ticks the rows that exist at that moment.
    CmCheckAll(true);
    // Sorted by date, oldest first, the automatic period, previewed.
    SetCheck(kIdStatementsSortByDate, true);
    SetRadioCheck(kIdStatementsAscending, true);
    SetRadioCheck(kIdStatementsAutomaticPeriod, true);
    SetRadioCheck(kIdStatementsPreview, true);
    // This month up to the end of today.
    int64_t start = 0, end = 0;
    LStatementDefaultPeriod(start, end);
    DTPSetDateTime(kIdStatementsStart, LDateTime(start));
    DTPSetDateTime(kIdStatementsEnd, LDateTime(end));
    // 6.
    BuildLayout();
    // Needs the finished layout, because the minimum is measured from it.
    FitToLayout();
    m_relayout.Register(*this);
}

void LCustomerStatementsDialog::FitToLayout() {
    // The fonts decide how much room the controls need, not the generated size.
    int minWidth = 0, minHeight = 0;
    MeasureLayoutMinimum(minWidth, minHeight);
    // LayoutAll takes the bottom inset off the height before placing the controls, so the minimum
    // has to include it.
    minHeight += GetBottomLayoutInset();
    int width = 0, height = 0;
    GetClientSize(width, height);
    MinimumSizeSet(minWidth, minHeight);
    // The window only grows here. With a minimum of 500 by 600 and a client area of 640 by 480 it
    // becomes 640 by 600.
    if (width < minWidth || height < minHeight)
        SizeDialogPixels(std::max(width, minWidth), std::max(height, minHeight));
}

void LCustomerStatementsDialog::FillCustomers() {
    LFileStoreListBase customers(m_business.GetDataStore(), kLListCustomers, kLListKeyField);
    LForEachRecord<LRecord>(customers, [this](LRecord& customer) {
        LVAddRow(kIdStatementsCustomers, customer.GetPrimaryKey());
        return true;
    });
    // Sorts by the key column. CmOk collects in row order, so the statements come out in the order
    // the list shows.
    LVSorterSort(0, true);
}

// Tables are nested, and each inner one is ended before the one around it. The parts run from top
// to bottom: customers, order of lines, period, action.
void LCustomerStatementsDialog::BuildLayout() {
    LLayoutWindowQt& lw = layoutWindow;
    const auto W = [this](double chars) { return LLayoutCharsToPixels(fCharWidthPixels, chars); };
    const auto H = [this](double chars) { return LLayoutCharsToPixels(fCharHeightPixels, chars); };
    const auto Fixed = [&](int id, int width, int height) {
        return new LGUILayoutControl(id, LGUILayoutAttributes(width, height, 0, 0, 0, 1));
    };
    // Check boxes and radio buttons take the width of their column, so that the column
    // can grow with the window.
    const auto Wide = [&](int id, int width) {
        // The measured width wins when a caption needs more than its column: 160 wanted and 190
        // needed gives 190, so the text is not cut off.
        const int needed = std::max(width, MeasureCheckBoxWidthPixels(id));
        return new LGUILayoutControl(id, LGUILayoutAttributes(needed, H(1.23), 100, 0, 0, 1));
    };
    const int line = H(1.23);
    LGUILayoutTable* table = StartFramedLayoutTable();

    // The customers.
    auto* customers = LGUILayoutGroup::AddRowGroupToTable(*table, kIdStatementsCustomerGroup);
    customers->StartTable(lw);
    customers->StartRow();
    customers->AddCell(Wide(kIdStatementsCheckAll, W(20)));
    customers->AddVSpaceRowStandard();
    customers->StartRow();
    customers->AddCell(new LGUILayoutControlLV(kIdStatementsCustomers,
                                               LGUILayoutAttributes(W(20), H(12), 100, 100, 1, 1),
                                               CustomerFilterCols, nullptr));
    customers->EndTable(lw);
    table->AddVSpaceRowStandard();

    // The order of the lines.
    table->StartRow();
    table->AddCell(Wide(kIdStatementsSortByDate, W(20)));
    table->AddVSpaceRowStandard();
    auto* direction = table->AddRowHBox(lw);
    // The indent sets the two directions under the date box they depend on; EnableControls
    // disables them with it.
    direction->AddHVSpace(W(3), 0);
    auto* directions = new LGUILayoutRadioButtonGroup(&lw, kIdDirectionGroup);
    direction->AddCell(directions);
    directions->StartTable(lw);
    directions->StartRow();
    directions->AddCell(Wide(kIdStatementsDescending, W(17)));
    directions->AddVSpaceRowStandard();
    directions->StartRow();
    directions->AddCell(Wide(kIdStatementsAscending, W(17)));
    directions->EndTable(lw);
    table->AddVSpaceRowStandard();

    // The period.
    auto* period = LGUILayoutGroup::AddRowGroupToTable(*table, kIdStatementsPeriodGroup);
    period->StartTable(lw);
    period->StartRow();
    auto* kinds = period->AddRadioButtonGroup(kIdPeriodRadioGroup);
    kinds->StartTable(lw);
    for (int id : {kIdStatementsAutomaticPeriod, kIdStatementsGivenPeriod}) {
        kinds->StartRow();
        kinds->AddCell(Wide(id, W(25)));
    }
    kinds->EndTable(lw);
    period->StartRow();
    auto* indented = new LGUILayoutHBox(&lw);
    period->AddCell(indented);
    indented->AddHVSpace(W(3), 0);
    auto* dates = new LGUILayoutTable(&lw);
    indented->AddCell(dates);
    dates->StartTable(lw);
    // Asked of the control rather than given in characters, so both pickers get the same width.
    const int picker = GetDateTimePickerWidthPixels();
    dates->StartRow();
    dates->AddCell(Fixed(kIdStatementsStartLabel, W(16), line));
    dates->AddCell(Fixed(kIdStatementsStart, picker, H(1.41)));
    dates->StartRow();
    dates->AddHVSpaceHElastic(0, H(0.59), 100);
    dates->StartRow();
    dates->AddCell(Fixed(kIdStatementsEndLabel, W(16), line));
    dates->AddCell(Fixed(kIdStatementsEnd, picker, H(1.41)));
    dates->EndTable(lw);
    indented->AddHVSpaceHElastic(0, 0, 100);
    period->EndTable(lw);
    table->AddVSpaceRowStandard();

    // What to do with each statement.
    table->StartRow();
    auto* actions = table->AddRadioButtonGroup(kIdActionGroup);
    actions->StartTable(lw);
    actions->StartRow();
    auto* wrapping = new LGUILayoutWrappingBox(W(1.25), H(0.59));
    actions->AddCell(wrapping);
    // Each action is as wide as its own caption and does not stretch, unlike the boxes made by
    // Wide.
    for (int id : kActionIds)
        wrapping->AddControl(
            id, LGUILayoutAttributes(MeasureCheckBoxWidthPixels(id), line, 0, 0, 0, 1));
    actions->EndTable(lw);
    table->EndTable(lw);
    layoutTable.EndTable(lw);
}

// The controls get the height above the bottom inset, while the OK, Cancel and Help row is placed
// from the full height.
void LCustomerStatementsDialog::LayoutAll(int width, int height) {
    LDialog::LayoutControls(0, 0, width, height - GetBottomLayoutInset());
    LayoutOkCancelHelp(0, 0, width, height);
}

// Passes a size change on to the dialog, so that the buttons are placed along with the controls.
void LCustomerStatementsDialog::Relayout::LayoutControls(int width, int height) {
    m_dialog.LayoutAll(width, height);
}

void LCustomerStatementsDialog::CmCheckAll(bool check) {
    const int rows = LVGetCount(kIdStatementsCustomers);
    for (int row = 0; row < rows; ++row)
        LVSetCheck(kIdStatementsCustomers, row, check);
    // Set after the rows, so that the box ends up equal to check whatever the row changes did to
    // it.
    SetCheck(kIdStatementsCheckAll, check);
}

void LCustomerStatementsDialog::Command(int id, int detail) {
    switch (id) {
    case kIdStatementsCheckAll:
        CmCheckAll(GetCheck(kIdStatementsCheckAll));
        break;
    case kCmCustomerCheckChanged:
        // Once a single row changes, the box no longer speaks for the whole list and is cleared.
        // The rows keep their ticks, and ticking the last one by hand does not set the box again.
        if (GetCheck(kIdStatementsCheckAll))
            SetCheck(kIdStatementsCheckAll, false);
        break;
    default:
        LDialog::Command(id, detail);
        return;
    }
    EnableControls();
}

// The direction means something only when sorting by date, and the pickers only for a given
// period.
void LCustomerStatementsDialog::EnableControls() {
    const bool byDate = GetCheck(kIdStatementsSortByDate);
    EnableControl(kIdStatementsDescending, byDate);
    EnableControl(kIdStatementsAscending, byDate);
    const bool given = GetRadioCheck(kIdStatementsGivenPeriod);
    for (int id :
         {kIdStatementsStart, kIdStatementsStartLabel, kIdStatementsEnd, kIdStatementsEndLabel})
        EnableControl(id, given);
}

bool LCustomerStatementsDialog::CmOk() {
    // 1-2. The dates, compared only when the period is given: the automatic period leaves
    // the disabled pickers out of it.
    const bool given = GetRadioCheck(kIdStatementsGivenPeriod);
    const int64_t start = DTPGetDateTime(kIdStatementsStart).t;
    const int64_t end = DTPGetDateTime(kIdStatementsEnd).t;
    // Equal times pass, so only an end before the start is refused. With the automatic period the
    // pickers are not compared at all.
    if (given && end < start) {
        BubbleTipShow(bubbleTip, kIdStatementsEnd, kEndBeforeStart, kBubbleError);
        return false;
    }
    // The ticked customers in row order.
    const int rows = LVGetCount(kIdStatementsCustomers);
    LStringListTemplate<char> chosen;
    for (int row = 0; row < rows; ++row) {
        if (!LVGetCheck(kIdStatementsCustomers, row))
            continue;
        LStringLongTemplate<char> key;
        LVGetColumnString(kIdStatementsCustomers, row, 0, key);
        chosen.Add(key.c_str());
    }
    // Both checks come before the first write to the caller's variables, so a refused OK leaves
    // them unchanged.
    if (!chosen.GetCount()) {
        BubbleTipShow(bubbleTip, kIdStatementsCustomers, kNoCustomer, kBubbleError);
        return false;
    }
    // The picker values are handed over for the automatic period too; the period kind set below
    // tells which of the two was chosen.
    m_periodStart = start;
    m_periodEnd = end;
    for (size_t i = 0; i < chosen.GetCount(); ++i)
        m_customers.Add(chosen[i]);
    // 4-6.
    m_periodKind = given ? 1 : 0;
    for (int i = 0; i < int(std::size(kActionIds)); ++i)
        if (GetRadioCheck(kActionIds[i]))
            m_action = CustomerStatementActionType(i);
    m_sortByDate = GetCheck(kIdStatementsSortByDate);
    // Without sorting by date the disabled direction buttons are ignored and the order is reported
    // as ascending.
    m_ascending = m_sortByDate ? GetRadioCheck(kIdStatementsAscending) : true;
    return true;
}

void LCustomerStatementsDialog::CmHelp() {
    LOpenHelpPage(hWindow, "customerstatementsdialog");
}

void LCustomerStatementsRun(QWidget* parentView, LProfile& business) {
    // The defaults.
    LStringListTemplate<char> customers;
    CustomerStatementActionType action = kStatementActionPreview;
    int periodKind = 0;
    int64_t periodStart = 0, periodEnd = 0;
    bool sortByDate = true, ascending = true;
    // 2.
    LCustomerStatementsDialog dialog(business, customers, action, periodKind, periodStart,
                                     periodEnd, sortByDate, ascending);
    LDialog::OpenGenData gen(kDlgGendlgCUSTOMERSTATEMENTSDIALOGCaption,
                             kDlgGendlgCUSTOMERSTATEMENTSDIALOGWidth,
                             kDlgGendlgCUSTOMERSTATEMENTSDIALOGHeight,
                             DlgGendlgCUSTOMERSTATEMENTSDIALOG<LDialog>, false);
    // A cancelled dialog ends here, before any statement is made.
    if (!dialog.Open(parentView, gen))
        return;
    // Each customer to its end before the next.
    for (size_t i = 0; i < customers.GetCount(); ++i) {
        // The printer data is built anew for each customer, with a key that belongs to the list,
        // and the list outlives it. The call returns no result, so a statement that could not be
        // sent does not stop the ones after it.
        LStatementPrinterData data(business, customers[i]);
        LStatementPrinterDataFill(data, periodKind, periodStart, periodEnd, sortByDate, ascending);
        LQVCustomerStatementGenerate(business, parentView, action, data);
    }
}
