// The order editor's layout: two columns of equal width at the top, the grid in the
// middle and the shared lower part. Sizes follow the dialog font.
#include "app/desktop/LOrderDialog.h"

#include <algorithm>
#include <initializer_list>

namespace {

// These distances are fixed pixels; only the row height and the measured text widths follow the
// font.
constexpr int kMargin = 14;
constexpr int kColumnGap = 30;
constexpr int kGap = 6;
constexpr int kRowGap = 4;
constexpr int kAddressRows = 4;

} // namespace

// Both columns share what the margins and the gap leave. At a width of 800 each gets (800 - 28 -
// 30) / 2 = 371, the right one starts at 415 and ends at 786, 14 short of the edge.
void LOrderDialog::LayoutControls(int width, int height) {
    const int row = GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    const int columnWidth = (width - 2 * kMargin - kColumnGap) / 2;
    const int leftX = kMargin;
    const int rightX = kMargin + columnWidth + kColumnGap;
    // The widest label of both columns sets one width for all, so the fields line up. The tax
    // label is left out because it stands in the middle of a row and is measured by itself.
    int labelWidth = 0;
    for (int id : {kIdOrdQuoteLabel, kIdOrdCustomerLabel, kIdOrdBillToLabel, kIdOrdReferenceLabel,
                   kIdOrdDateLabel, kIdOrdTermsLabel, kIdOrdSalesPersonLabel, kIdOrdShipToLabel,
                   kIdOrdShipByLabel, kIdOrdTrackingLabel})
        labelWidth = std::max(labelWidth, MeasureStaticTextWidthPixels(id));
    const int fieldWidth = columnWidth - labelWidth - kGap;
    // The last row's gap is taken off: with rows of 24 the pitch is 28 and the box is 4 * 28 - 4 =
    // 108 high.
    const int addressHeight = kAddressRows * pitch - kRowGap;

    // The left column.
    int y = kMargin;
    auto labelled = [&](int x, int label, int field, int w) {
        MoveControlPixels(label, x, y, labelWidth, row);
        MoveControlPixels(field, x + labelWidth + kGap, y, w, row);
    };
    // Leaves room for two square buttons, each with a gap before it. With rows of 24 the field
    // gives up 60 pixels, and the buttons start 54 and 24 before the column's right edge.
    labelled(leftX, kIdOrdQuoteLabel, kIdOrdQuote, fieldWidth - 2 * (row + kGap));
    MoveControlPixels(kIdOrdQuoteList, leftX + columnWidth - 2 * row - kGap, y, row, row);
    MoveControlPixels(kIdOrdEditQuote, leftX + columnWidth - row, y, row, row);
    y += pitch;
    labelled(leftX, kIdOrdCustomerLabel, kIdOrdCustomer, fieldWidth - 2 * (row + kGap));
    MoveControlPixels(kIdOrdCustomerList, leftX + columnWidth - 2 * row - kGap, y, row, row);
    MoveControlPixels(kIdOrdEditCustomer, leftX + columnWidth - row, y, row, row);
    y += pitch;
    MoveControlPixels(kIdOrdSaveCustomer, leftX + labelWidth + kGap, y, fieldWidth, row);
    y += pitch;
    MoveControlPixels(kIdOrdBillToLabel, leftX, y, labelWidth, row);
    MoveControlPixels(kIdOrdBillTo, leftX + labelWidth + kGap, y, fieldWidth, addressHeight);
    // Kept for the right column, so that both address boxes stay level whatever rows stand above
    // them.
    const int addressY = y;
    y += kAddressRows * pitch;
    const int referenceY = y;
    const int half = (fieldWidth - kGap) / 2;
    const int taxLabelWidth = MeasureStaticTextWidthPixels(kIdOrdTaxLabel);
    labelled(leftX, kIdOrdReferenceLabel, kIdOrdReference, half);
    const int taxX = leftX + labelWidth + 2 * kGap + half;
    MoveControlPixels(kIdOrdTaxLabel, taxX, y, taxLabelWidth, row);
    // In a narrow window the remainder could shrink to nothing or below; the pull-down then keeps
    // the width of one row's height.
    MoveControlPixels(kIdOrdTax, taxX + taxLabelWidth + kGap, y,
                      std::max(row, leftX + columnWidth - taxX - taxLabelWidth - kGap), row);
    const int leftBottom = y + pitch;

    // The right column.
    y = kMargin;
    labelled(rightX, kIdOrdDateLabel, kIdOrdDate,
             std::min(fieldWidth, GetDateTimePickerWidthPixels()));
    y += pitch;
    // Eight characters wide, but never more than a third of the field, so the terms pull-down
    // keeps the larger part.
    const int daysWidth = std::min(fieldWidth / 3, int(8 * fCharWidthPixels));
    labelled(rightX, kIdOrdTermsLabel, kIdOrdTerms, fieldWidth - daysWidth - kGap);
    MoveControlPixels(kIdOrdTermsDays, rightX + columnWidth - daysWidth, y, daysWidth, row);
    y += pitch;
    labelled(rightX, kIdOrdSalesPersonLabel, kIdOrdSalesPerson, fieldWidth);
    y = addressY;
    MoveControlPixels(kIdOrdShipToLabel, rightX, y, labelWidth, row);
    MoveControlPixels(kIdOrdShipTo, rightX + labelWidth + kGap, y, fieldWidth, addressHeight);
    y = referenceY;
    MoveControlPixels(kIdOrdSameAsBillTo, rightX + labelWidth + kGap, y, fieldWidth, row);
    y += pitch;
    labelled(rightX, kIdOrdShipByLabel, kIdOrdShipBy, fieldWidth);
    y += pitch;
    labelled(rightX, kIdOrdTrackingLabel, kIdOrdTracking, fieldWidth);
    // The grid starts below the longer column. From the reference row the left side needs one row
    // and the right side three, so with a pitch of 28 the right side decides: 84 plus the gap of
    // 6.
    const int gridTop = std::max(leftBottom, y + pitch) + kGap;

    LSalesEditorLayoutBottom(*this, grid,
                             {kIdOrdPreview, kIdOrdInvoice, kIdOrdButtonLine, kIdOrdNotesLabel,
                              kIdOrdNotes, kIdOrdInternalNotesLabel, kIdOrdInternalNotes,
                              kIdOrdTotals},
                             width, height, gridTop, OKButtonWidthGet());
}
