// The credit-note editor's layout: the customer and its address in the left half, one
// row each for create-from, date, salesperson, invoices and tax in the right half, the
// grid in the middle and the shared lower part. Sizes follow the dialog font.
#include "app/desktop/LCreditNoteDialog.h"

#include <algorithm>
#include <initializer_list>

namespace {

constexpr int kMargin = 14;
constexpr int kColumnGap = 30;
constexpr int kGap = 6;
constexpr int kRowGap = 4;
constexpr int kAddressRows = 5;

} // namespace

void LCreditNoteDialog::LayoutControls(int width, int height) {
    const int row = GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    const int halfWidth = (width - 2 * kMargin - kColumnGap) / 2;
    const int leftX = kMargin;
    const int rightX = kMargin + halfWidth + kColumnGap;
    int labelWidth = 0;
    for (int id : {kIdCrnCustomerLabel, kIdCrnAddressLabel, kIdCrnSourceLabel, kIdCrnDateLabel,
                   kIdCrnSalesPersonLabel, kIdCrnInvoicesLabel, kIdCrnTaxLabel})
        labelWidth = std::max(labelWidth, MeasureStaticTextWidthPixels(id));
    const int fieldWidth = halfWidth - labelWidth - kGap;
    const int fieldX = labelWidth + kGap;

    // The left half: the customer row, then the address.
    int y = kMargin;
    MoveControlPixels(kIdCrnCustomerLabel, leftX, y, labelWidth, row);
    const int comboWidth = std::max(row, fieldWidth - 2 * (row + kGap));
    MoveControlPixels(kIdCrnCustomer, leftX + fieldX, y, comboWidth, row);
    MoveControlPixels(kIdCrnCustomerList, leftX + halfWidth - 2 * row - kGap, y, row, row);
    MoveControlPixels(kIdCrnEditCustomer, leftX + halfWidth - row, y, row, row);
    y += pitch;
    MoveControlPixels(kIdCrnAddressLabel, leftX, y, labelWidth, row);
    MoveControlPixels(kIdCrnAddress, leftX + fieldX, y, std::max(row, halfWidth * 3 / 4),
                      kAddressRows * pitch - kRowGap);
    const int leftBottom = y + kAddressRows * pitch;

    // The right half: one row each.
    y = kMargin;
    auto labelled = [&](int label, int field, int w) {
        MoveControlPixels(label, rightX, y, labelWidth, row);
        MoveControlPixels(field, rightX + fieldX, y, w, row);
        y += pitch;
    };
    labelled(kIdCrnSourceLabel, kIdCrnSource, fieldWidth - row - kGap);
    MoveControlPixels(kIdCrnSourceList, rightX + halfWidth - row, y - pitch, row, row);
    labelled(kIdCrnDateLabel, kIdCrnDate, std::min(fieldWidth, GetDateTimePickerWidthPixels()));
    labelled(kIdCrnSalesPersonLabel, kIdCrnSalesPerson, fieldWidth);
    labelled(kIdCrnInvoicesLabel, kIdCrnInvoices, fieldWidth);
    labelled(kIdCrnTaxLabel, kIdCrnTax, fieldWidth);
    const int gridTop = std::max(leftBottom, y) + kGap;

    // The save box takes the place left of the record button that other editors give
    // their preview button.
    LSalesEditorLayoutBottom(*this, grid,
                             {kIdCrnSaveCustomer, 0, kIdCrnButtonLine, kIdCrnNotesLabel,
                              kIdCrnNotes, kIdCrnInternalNotesLabel, kIdCrnInternalNotes,
                              kIdCrnTotals},
                             width, height, gridTop, OKButtonWidthGet());
}
