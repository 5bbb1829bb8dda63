// The quote editor's live totals, commands, enabling, events and layout.
#include "app/desktop/LQuoteDialog.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LOrderRecordMethods.h"
#include "app/data/LProfile.h"
#include "app/data/LSalesDocumentTotals.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaMenu.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// ApplyTotals tells a draft from a recorded quote by this start of the key.
constexpr const char* kDraftKeyPrefix = "DFT";
constexpr int kTaxExempt = 1;
constexpr unsigned kAddressTypedDelayMs = 100;
constexpr const char* kRecordMenuTitle = "記録方法";
// Menu order; a 0 stands for a separator, so no method in this table may have the value 0.
constexpr int kMethodMenu[] = {kLOrderRecord,
                               kLOrderRecordAndEmail,
                               kLOrderRecordAndPrint,
                               kLOrderRecordAsPDF,
                               0,
                               kLOrderSaveAsDraft,
                               0,
                               kLOrderRecordAndPreview};
// Disabled together with the grid while m_bKeepOldTax is set.
constexpr int kFrozenByOldRates[] = {kIdQuoTax, kIdQuoCustomer, kIdQuoCustomerList,
                                     kIdQuoEditCustomer, kIdQuoDate};

constexpr int kMargin = 14;
constexpr int kColumnGap = 30;
constexpr int kGap = 6;
constexpr int kRowGap = 4;
constexpr int kAddressRows = 4;
constexpr double kCustomerShare = 0.60;
constexpr int kRecordButtonChars = 36;

} // namespace

void LQuoteDialog::ApplyTotals() {
    LQuote stored;
    // The stored quote is passed on only for a recorded one being edited. A key such as "DFT7"
    // matches the prefix, so the test stops before LQuoteOpen and the totals get a null quote; a
    // copy is treated the same way.
    const bool opened = strncmp(m_szQuoteKey, kDraftKeyPrefix, strlen(kDraftKeyPrefix)) != 0 &&
                        !m_bCopy && LQuoteOpen(m_business, stored, m_szQuoteKey);
    LSalesEditorApplyTotals(hWindow, m_business, LSalesDocumentKind::kQuote, grid,
                            opened ? &stored : nullptr, PDLGetCurSel(kIdQuoTax) == kTaxExempt,
                            m_bTaxQuestionAsked, m_bKeepOldTax, totalsBox);
}

// Cases that break end by refreshing the enabled state of the controls, while those that return
// skip it.
void LQuoteDialog::Command(int id, int detail) {
    switch (id) {
    case kIdQuoCustomerList:
        CmSelectCustomer();
        break;
    case kIdQuoEditCustomer:
        CmEditCustomer();
        break;
    case kIdQuoSameAsBillTo:
        ApplyShipToSameAsBillTo();
        break;
    case kIdQuoPreview:
        CmPreview();
        break;
    case kIdQuoInvoice:
        if (m_szLinkedInvoice[0])
            EditInvoice();
        else
            ConvertToInvoice();
        return;
    case kCmQuoRecordMenu:
        CmSelectAction();
        break;
    case kCmQuoAddressTyped:
        // The addresses are compared from EvTimer about 100 ms later, not inside the edit's own
        // notification.
        TimerSet(kTimerQuoAddressTyped, kAddressTypedDelayMs);
        break;
    case kCmQuoCustomerChosen:
        CmCustomerSelChange();
        break;
    case kCmQuoCustomerTyped:
        ApplyCustomer(false, true);
        break;
    case kCmQuoTaxChanged:
    case kCmItemsTaxSettingsClosed:
        CmCustomerTaxChange();
        break;
    case kCmQuoInventorySync:
        PostParentCommand(kCmQuoInventorySync);
        break;
    default:
        // Method ids are the base plus the method, so the base itself is excluded and
        // kLOrderRecordAndPreview is the highest accepted. A new method above it would need this
        // limit raised.
        if (id > kCmQuoRecordMethodBase && id <= kCmQuoRecordMethodBase + kLOrderRecordAndPreview) {
            recordMethod = id - kCmQuoRecordMethodBase;
            ApplyRecordMethodButtonText();
            // Choosing a method in the menu also carries it out: the OK command is posted after
            // the method and the button text are set.
            PostCommand(kCmOk);
            break;
        }
        LResizableDialog::Command(id, detail);
        return;
    }
    // Commands that arrive before the window is shown change no enabled states.
    if (IsWindowVisible())
        EnableControls();
}

void LQuoteDialog::EnableControls() {
    if (!hWindow)
        return;
    const bool hasLine = grid.GetItemCount() > 0;
    EnableControl(kIdQuoShipTo, !GetCheck(kIdQuoSameAsBillTo));
    EnableControl(kIdQuoPreview, hasLine && !m_bKeepOldTax);
    // OK asks for a recordable line, while the preview and invoice buttons need only some line in
    // the grid.
    EnableControl(kCmOk, LSalesEditorHasRecordableLine(grid) && !m_bKeepOldTax);
    EnableControl(kIdQuoInvoice, hasLine);
    grid.EnableControls();
    if (m_bKeepOldTax) {
        grid.EnableWindow(false);
        for (int id : kFrozenByOldRates)
            EnableControl(id, false);
        // Leaves before the customer test below, which could enable the edit button again.
        return;
    }
    char customer[kLFixedBufferSize];
    GetCustomerName(customer);
    // Only a customer already in the list can be edited, so the button follows the name as it is
    // typed.
    EnableControl(kIdQuoEditCustomer, CustomerExists(customer));
}

void LQuoteDialog::ApplyRecordMethodButtonText() {
    SetButtonText(kCmOk, LQuoteRecordMethodText(recordMethod));
}

void LQuoteDialog::CmSelectAction() {
    // The menu would be a way around a disabled OK button, since its entries post the OK command.
    if (!IsControlEnabled(GetControl(kCmOk)))
        return;
    SetFocus(kCmOk);
    LPopupMenu menu;
    menu.Create(this, kRecordMenuTitle);
    for (int method : kMethodMenu) {
        if (!method)
            menu.AppendMenuSeparator();
        // Separators end here, and the preview method is left out when the editor was opened
        // without preview.
        if (!method || (method == kLOrderRecordAndPreview && m_bNoPreview))
            continue;
        menu.AppendMenuItem(kCmQuoRecordMethodBase + method, LQuoteRecordMethodText(method));
        menu.CheckMenuItem(kCmQuoRecordMethodBase + method, method == recordMethod);
    }
    DisplayPopupMenu(menu, kCmOk);
}

void LQuoteDialog::CmHelp() {
    LOpenHelpPage(hWindow, "quotemain");
}

// The grid sees each key first; the dialog gets it only when the grid returns false.
bool LQuoteDialog::EvKeyDown(LKey key) {
    // The standard keys (Ctrl+W, Ctrl+Q) after the lines' own, as in the invoice editor.
    return grid.EvKeyDown(key) || LResizableDialog::EvKeyDown(key);
}

bool LQuoteDialog::EvKeyUp(LKey) {
    return false;
}

void LQuoteDialog::EvInterWinMessage(int event, long, long) {
    if (event != kQuoGridMessage)
        return;
    // After a change in the grid the totals come first, then the enabled states, and the window is
    // laid out and redrawn last so that it shows the result of both.
    ApplyTotals();
    EnableControls();
    RelayoutControls(*this);
    RedrawWindow();
}

void LQuoteDialog::EvTimer(int id) {
    if (id == kTimerQuoDelayedInit) {
        DelayedInit();
        return;
    }
    // Only the two timers of this editor are handled; other ids are ignored.
    if (id != kTimerQuoAddressTyped)
        return;
    LSalesEditorFollowTypedAddresses(
        *this, m_business,
        {kIdQuoCustomer, kIdQuoBillTo, kIdQuoShipTo, kIdQuoSameAsBillTo, kIdQuoSaveCustomer});
}

// Places the upper part in two equal columns and leaves the grid, notes, totals and lower buttons
// to the shared helper. With a width of 828, inner is 800, each column is 385 and the right one
// starts at 429, which ends it at 814, one margin from the edge.
void LQuoteDialog::LayoutControls(int width, int height) {
    const int row = GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    const int inner = width - 2 * kMargin;
    const int columnWidth = (inner - kColumnGap) / 2;
    const int rightX = kMargin + columnWidth + kColumnGap;
    int labelWidth = 0;
    // The widest label sets the label width of both columns, so all fields line up whatever the
    // texts measure.
    for (int id : {kIdQuoCustomerLabel, kIdQuoBillToLabel, kIdQuoShipToLabel, kIdQuoDateLabel,
                   kIdQuoSalesPersonLabel, kIdQuoTaxLabel})
        labelWidth = std::max(labelWidth, MeasureStaticTextWidthPixels(id));
    const int fieldWidth = columnWidth - labelWidth - kGap;
    const int fieldX = kMargin + labelWidth + kGap;
    const int rightFieldX = rightX + labelWidth + kGap;

    // The customer, the date and the salesperson.
    int y = kMargin;
    MoveControlPixels(kIdQuoCustomerLabel, kMargin, y, labelWidth, row);
    MoveControlPixels(kIdQuoCustomer, fieldX, y, int(kCustomerShare * fieldWidth), row);
    // Uses the same truncated width as the customer field so the buttons stay one gap behind it: a
    // field width of 301 gives 180.
    const int buttonsX = fieldX + int(kCustomerShare * fieldWidth) + kGap;
    MoveControlPixels(kIdQuoCustomerList, buttonsX, y, row, row);
    MoveControlPixels(kIdQuoEditCustomer, buttonsX + row + kGap, y, row, row);
    MoveControlPixels(kIdQuoDateLabel, rightX, y, labelWidth, row);
    MoveControlPixels(kIdQuoDate, rightFieldX, y,
                      std::min(fieldWidth, GetDateTimePickerWidthPixels()), row);
    y += pitch;
    MoveControlPixels(kIdQuoSaveCustomer, fieldX, y, fieldWidth, row);
    MoveControlPixels(kIdQuoSalesPersonLabel, rightX, y, labelWidth, row);
    MoveControlPixels(kIdQuoSalesPerson, rightFieldX, y, fieldWidth, row);
    // The two addresses side by side, the box and the tax below them.
    y += pitch;
    // Four pitches without the last gap: a row of 20 makes a pitch of 24 and a height of 92, and
    // the next row starts 96 below.
    const int addressHeight = kAddressRows * pitch - kRowGap;
    MoveControlPixels(kIdQuoBillToLabel, kMargin, y, labelWidth, row);
    MoveControlPixels(kIdQuoBillTo, fieldX, y, fieldWidth, addressHeight);
    MoveControlPixels(kIdQuoShipToLabel, rightX, y, labelWidth, row);
    MoveControlPixels(kIdQuoShipTo, rightFieldX, y, fieldWidth, addressHeight);
    y += kAddressRows * pitch;
    const int taxLabelWidth = MeasureStaticTextWidthPixels(kIdQuoTaxLabel);
    MoveControlPixels(kIdQuoTaxLabel, kMargin, y, labelWidth, row);
    // Never narrower than one row height, even when half the field width less the label would be
    // smaller or negative.
    MoveControlPixels(kIdQuoTax, fieldX, y, std::max(row, fieldWidth / 2 - taxLabelWidth), row);
    MoveControlPixels(kIdQuoSameAsBillTo, rightFieldX, y, fieldWidth, row);

    // The helper starts one row and a gap below the tax line. The last argument turns 36
    // characters into pixels, rounded to the nearest: at 7.3 pixels each, 262.8 becomes 263.
    LSalesEditorLayoutBottom(
        *this, grid,
        {kIdQuoPreview, kIdQuoInvoice, kIdQuoButtonLine, kIdQuoNotesLabel, kIdQuoNotes,
         kIdQuoInternalNotesLabel, kIdQuoInternalNotes, kIdQuoTotals},
        width, height, y + pitch + kGap, int(kRecordButtonChars * fCharWidthPixels + 0.5f));
}
