/*
 * Shows customers with their balances and latest invoices, and lets the operator adjust an
 * invoice, issue a credit note or pay a refund. FillList keeps the queried rows in m_rows and
 * stores each row's index in its cells, which is how sorting and selection find the data again.
 * One set of rules decides both which buttons are enabled and what a press on a disabled one
 * explains. After an adjustment or a credit note the stored balance decides whether a refund is
 * offered.
 */
#include "app/desktop/LRefundsReturns.h"

#include "app/data/LProfile.h"
#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LCreditNoteDialog.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "app/desktop/LInvoiceOpeners.h"
#include "app/desktop/LPaymentDialog.h"
#include "app/layouts/DlgGendlgRefundsReturns.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LMacWindowListLookup.h"

#include <QMouseEvent>
#include <QObject>
#include <QWidget>

namespace {

constexpr int kCmSelectionChanged = 1010;
// The group around the list and the line above the button row.
constexpr int kIdGroup = 102;
constexpr int kIdLine = 9501;
constexpr int kBubbleError = 2;

// FillList adds its texts by position, so this order must match the kLRefundsReturnsCol numbers.
// The entry with the null title ends the table.
const LVColDynamicGlobal kColumns[] = {
    {"取引先", 16, 0, 1},       {"残高", 8, 1, 0},    {"支払い期日", 10, 2, 0},
    {"直近の請求書", 10, 2, 0}, {"請求日", 10, 2, 0}, {nullptr, -1, 0, 0},
};

constexpr int kButtons[] = {kLRefundsReturnsIdAdjustInvoice, kLRefundsReturnsIdCreditNote,
                            kLRefundsReturnsIdRefund};

// A disabled button takes no press and a dialog's surface is a plain widget, which the
// mouse handler does not bind: this watches the three buttons and hands their left presses
// to the handler, which explains the ones on a disabled button.
class PressFilter : public QObject {
public:
    explicit PressFilter(LMouseHandler& handler) : m_handler(handler) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                m_handler.EvMouseDown(*mouse);
        }
        // The press is only observed. Returning false lets Qt deliver it as usual, so enabled
        // buttons still work.
        return false;
    }

private:
    // Borrowed from the dialog, which must drop the filter before it shuts the handler down.
    LMouseHandler& m_handler;
};

} // namespace

LRefundsReturns::LRefundsReturns(LProfile& business)
    : LListViewSorterMoneyAndTime(business), m_business(business) {}

LRefundsReturns::~LRefundsReturns() = default;

void LRefundsReturns::Open(QWidget* parentView) {
    OpenGenData gen(kDlgGendlgRefundsReturnsCaption, kDlgGendlgRefundsReturnsWidth,
                    kDlgGendlgRefundsReturnsHeight, DlgGendlgRefundsReturns<LDialog>, false);
    LDialog::Open(parentView, gen);
}

void LRefundsReturns::InitDialog() {
    // Only Cancel or an action closes the dialog.
    ShowControl(kCmOk, false);
    EnableControl(kCmOk, false);
    // The handler is set up before the filter that feeds it.
    MouseHandlerInit(*this);
    m_pPressFilter = std::make_unique<PressFilter>(*this);
    for (int button : kButtons)
        if (QWidget* control = GetControl(button))
            control->installEventFilter(m_pPressFilter.get());
    LVInit(kLRefundsReturnsIdList, kColumns);
    // 1 is the balance's place in kColumns, counted from 0.
    LFitAmountColumns(*this, kLRefundsReturnsIdList, m_business, {1});
    // Several customers can be selected, and are told to choose one.
    LVSetMultipleSelection(kLRefundsReturnsIdList, true);
    // The sorter must be in place before FillList, which ends by sorting.
    LVSorterInit(this, kLRefundsReturnsIdList);
    FillList();
    ShowColumnsWhole();
    // Selection changes are reported only from here on, after the first fill, so the buttons get
    // their starting state from the explicit call below.
    HandleLVSelChange(kLRefundsReturnsIdList, kCmSelectionChanged);
    EnableControls();
}

void LRefundsReturns::DestroyDialog() {
    LVDestroy(kLRefundsReturnsIdList);
    // The filter holds a reference to the handler, so it goes first.
    m_pPressFilter.reset();
    MouseHandlerDestroy();
}

// The list and m_rows are replaced together. The cell data is an index into m_rows, not a list
// position: sorting moves the list's rows but leaves m_rows alone, so the index stays right until
// the next fill.
void LRefundsReturns::FillList() {
    const int list = kLRefundsReturnsIdList;
    LVClear(list);
    m_rows = LRefundsReturnsQueryRows(m_business);
    LCocoaListViewManager* manager = LListManagerOfId(*this, list);
    std::vector<const char*> texts;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // The pointers borrow the strings in m_rows, and a null pointer marks the end of the row.
        // The vector is reused, hence the clear on each pass.
        texts.clear();
        for (const std::string& text : m_rows[i].texts)
            texts.push_back(text.c_str());
        texts.push_back(nullptr);
        const int row = LVAddRowTexts(list, texts.data());
        if (row < 0 || !manager)
            continue;
        // The sorter hands over the data of the sort column's cells: each holds its row.
        for (int column = 0; column < kLRefundsReturnsColCount; ++column)
            manager->setItemData(i, row, column);
    }
    LVSorterSort(kLRefundsReturnsColBalance, true);
}

void LRefundsReturns::ShowColumnsWhole() {
    const int list = kLRefundsReturnsIdList;
    LFitDateColumns(*this, list, {kLRefundsReturnsColOldestDue, kLRefundsReturnsColInvoiceDate});
    // The columns get their final widths before the dialog is widened, because the widening is
    // measured against them.
    if (LCocoaListViewManager* manager = LListManagerOfId(*this, list))
        manager->fitColumnsToContent();
    // The group, the list and the line below grow with the columns; the buttons on the
    // right keep their place at the right edge.
    LWidenToShowContent(*this, list, {kIdGroup, list, kIdLine},
                        {kLRefundsReturnsIdRefund, kCmOk, kCmCancel});
}

int LRefundsReturns::LVCompareFunc(LListViewSorter*, const char* a, const char* b) {
    // The item data are indices into m_rows. One that is out of range makes the two rows equal
    // instead of reading past the end.
    const uint64_t first = GetItemData1(), second = GetItemData2();
    if (first >= m_rows.size() || second >= m_rows.size())
        return 0;
    const LLocaleCurrencyProfile& currency = m_business.GetCurrencyProfile();
    // A null pointer or a text that is no valid amount in the profile's currency counts as 0.
    auto amount = [&](const char* text) {
        return text && LLocaleFormatCurrencyIsValid(currency, text)
                   ? LLocaleFormatTextToCurrency(currency, text)
                   : 0;
    };
    const int order = LRefundsReturnsCompare(amount(a), amount(b), m_rows[first], m_rows[second]);
    // Descending order flips the sign, so -1 becomes 1 and equal rows stay equal.
    return IsAscending() ? order : -order;
}

// Null when no row or several rows are selected, and also when the stored index does not fit
// m_rows.
const LRefundsReturnsRow* LRefundsReturns::SelectedRow() {
    const int list = kLRefundsReturnsIdList;
    if (LVGetSelCount(list) != 1)
        return nullptr;
    const unsigned long index = LVGetItemData(list, LVGetFirstSel(list));
    return index < m_rows.size() ? &m_rows[index] : nullptr;
}

// The name in the customer column doubles as the key of the customer record, which OfferRefund
// uses to open it. Empty when there is no current row.
std::string LRefundsReturns::CurrentCustomer() {
    const int row = LVGetCurSel(kLRefundsReturnsIdList);
    if (row < 0)
        return {};
    LStringLongTemplate<char> customer;
    LVGetColumnString(kLRefundsReturnsIdList, row, kLRefundsReturnsColCustomer, customer);
    return customer.c_str();
}

// The clock is read on each call, because the rules take the present time into account.
void LRefundsReturns::EnableControls() {
    const LRefundsReturnsButtons buttons = LRefundsReturnsEnable(SelectedRow(), LClockGetTime());
    EnableControl(kLRefundsReturnsIdAdjustInvoice, buttons.adjustInvoice);
    EnableControl(kLRefundsReturnsIdCreditNote, buttons.creditNote);
    EnableControl(kLRefundsReturnsIdRefund, buttons.refund);
}

// Enabled buttons are passed over, as they handle their own press. The edges do not count: with
// left 100 and width 80, x from 101 to 179 is a hit.
void LRefundsReturns::EvLButtonDown(int x, int y) {
    for (int button : kButtons) {
        QWidget* control = GetControl(button);
        if (!control || IsControlEnabled(control))
            continue;
        int left = 0, top = 0, width = 0, height = 0;
        GetControlPixels(button, left, top, width, height);
        if (x > left && x < left + width && y > top && y < top + height) {
            Explain(button);
            return;
        }
    }
}

// The selection count is passed along with the button states, because SelectedRow gives null both
// for no row and for several, and the count tells these apart.
void LRefundsReturns::Explain(int button) {
    const LRefundsReturnsExplanation explanation =
        LRefundsReturnsExplain(button, LVGetSelCount(kLRefundsReturnsIdList),
                               LRefundsReturnsEnable(SelectedRow(), LClockGetTime()));
    switch (explanation.kind) {
    case LRefundsReturnsExplanation::kBubble:
        BubbleTipShow(bubbleTip, explanation.controlId, explanation.text, kBubbleError);
        return;
    case LRefundsReturnsExplanation::kAlert: {
        LAlertWithButtonTextAndCheckBox alert(hWindow, explanation.text, "警告");
        alert.iStyle = kLAlertStyleWarning;
        alert.SetButtonText(1, "OK");
        alert._Run();
        return;
    }
    case LRefundsReturnsExplanation::kNothing:
        return;
    }
}

void LRefundsReturns::CmAdjustInvoice() {
    const std::string customer = CurrentCustomer();
    if (customer.empty())
        return;
    std::string key;
    // With fewer than two invoices there is nothing to choose, so the key comes straight from the
    // last invoice column. From two upwards the operator picks one, and an empty key ends the
    // command.
    if (LRefundsReturnsInvoiceCount(m_business, customer) < 2) {
        LStringLongTemplate<char> last;
        LVGetColumnString(kLRefundsReturnsIdList, LVGetCurSel(kLRefundsReturnsIdList),
                          kLRefundsReturnsColLastInvoice, last);
        key = last.c_str();
    } else {
        key = LSelectInvoice(hWindow, m_business, kLInvoiceTypesByPullDown, customer.c_str(), "");
        if (key.empty())
            return;
    }
    if (!LOpenInvoiceDialog(hWindow, m_business, key.c_str(), customer.c_str(), false, false, false,
                            false))
        return;
    OfferRefund(customer, "返金", "はい");
}

void LRefundsReturns::CmIssueCreditNote() {
    const std::string customer = CurrentCustomer();
    if (customer.empty())
        return;
    if (!LOpenCreditNoteDialog(hWindow, m_business, "", customer.c_str(), false, false))
        return;
    OfferRefund(customer, "取引先に返金", "返金");
}

// Reads the balance from the store, because the list was filled before the document was changed. A
// customer that can't be opened counts as balance 0.
void LRefundsReturns::OfferRefund(const std::string& customer, const char* caption,
                                  const char* yesButton) {
    LRecord record;
    const LFileStoreListBase customers(m_business.GetDataStore(), kLListCustomers, kLListKeyField);
    const long long balance =
        customers.Open(record, customer.c_str()) ? record.GetInt64("Balance", 0) : 0;
    // A negative balance is money owed to the customer. At -5000 the refund is offered; at 0 or
    // 1200 there is nothing to pay back and the dialog closes.
    if (balance >= 0) {
        PostCommand(kCmCancel);
        return;
    }
    LAlertWithButtonTextAndCheckBox alert(hWindow, "今すぐ返金を行いますか？", caption);
    alert.iStyle = kLAlertStyleInformational;
    alert.SetButtonText(1, yesButton);
    alert.SetButtonText(2, "いいえ");
    // CmPayRefund takes the customer from the list's current row, so it must run before any
    // refill. If the operator declines, the list is refilled to show the new balance.
    if (alert._Run() == 1) {
        CmPayRefund();
        return;
    }
    FillList();
    EnableControls();
}

void LRefundsReturns::CmPayRefund() {
    const std::string customer = CurrentCustomer();
    if (customer.empty())
        return;
    char key[kLFixedBufferSize] = {};
    // The dialog closes only when the payment dialog reports success; otherwise it stays open for
    // another try.
    if (LOpenPaymentDialog(hWindow, m_business, key, customer.c_str(), "", true))
        PostCommand(kCmCancel);
}

// Ids not listed here, such as the posted kCmCancel, go to LDialog.
void LRefundsReturns::Command(int id, int detail) {
    switch (id) {
    case kLRefundsReturnsIdAdjustInvoice:
        CmAdjustInvoice();
        return;
    case kLRefundsReturnsIdCreditNote:
        CmIssueCreditNote();
        return;
    case kLRefundsReturnsIdRefund:
        CmPayRefund();
        return;
    case kCmSelectionChanged:
        EnableControls();
        return;
    default:
        LDialog::Command(id, detail);
        return;
    }
}

void LRefundsReturns::CmHelp() {
    LOpenHelpPage(hWindow, "refundsreturns");
}

void LOpenRefundsReturns(QWidget* parentView, LProfile& business) {
    LRefundsReturns dialog(business);
    dialog.Open(parentView);
}
