// The invoice editor's layout: the customer tabs at the top left, the invoice panel at
// the top right, the grid in the middle, the comments and the totals box above the
// button row. Sizes follow the dialog font.
#include "app/desktop/LInvoiceDialog.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Places the invoice editor's controls in pixels for a given window size, counting in rows of the
// standard control height. LayoutControls gives the upper band a fixed number of rows, splits the
// width between the two tabs and hands their inner rectangles to LayoutCustomerTab and
// LayoutInvoiceTab. LayoutBottom then builds upwards from the bottom margin: buttons, line,
// comments and totals, an optional custom field, and last the grid, which gets the height left
// over. The methods keep no positions between calls, so a new size needs just another call of
// LayoutControls.
constexpr int kMargin = 14;
// Used sideways between neighbouring controls and also upwards between the blocks of the lower
// half.
constexpr int kGap = 6;
// Added to the control height to give the pitch from one row to the next; the buttons are taller
// than a field by the same amount.
constexpr int kRowGap = 4;
// Inside a tab's frame.
constexpr int kTabPadding = 10;
// The right panel's share of the width, before its margins.
constexpr double kRightPanelShare = 0.38;
// The comment tab's share of the width; the totals box takes the rest.
constexpr double kCommentShare = 0.70;
// Rows of the tallest customer page (the ship-to page), of the bill-to address, the
// ship-to address and the comment edits.
constexpr int kCustomerRows = 7;
// With the customer row above and the reference row below, the bill-to page takes 1 + 4 + 1 = 6
// rows and fits within kCustomerRows.
constexpr int kBillToRows = 4;
// The ship-to page adds four single rows to these, 3 + 4 = 7, which is exactly kCustomerRows;
// raising one means raising the other.
constexpr int kShipToRows = 3;
constexpr int kCommentRows = 4;
// The grid's smallest height, in rows.
constexpr int kGridMinRows = 3;
// Added to a button's measured width.
constexpr int kButtonExtra = 24;

} // namespace

void LInvoiceDialog::LayoutControls(int width, int height) {
    const int row = GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    // The tab strip counts as at least one control row, even when the tab reports a smaller
    // height.
    const int tabStrip = std::max(TABGetTabHeight(kIdInvCustomerTab, 0), row);
    // With a row of 20 and a strip of 20 the pitch is 24, and the band is 20 + 20 + 7 * 24 = 208
    // high.
    const int topHeight = tabStrip + 2 * kTabPadding + kCustomerRows * pitch;
    // For a width of 1000 this is 380 - 28 = 352, and the left side gets 1000 - 352 - 42 = 606.
    // Three margins of 14 and the two panels then add up to 1000 again.
    const int rightWidth = int(kRightPanelShare * width) - 2 * kMargin;
    const int leftWidth = width - rightWidth - 3 * kMargin;

    MoveControlPixels(kIdInvCustomerTab, kMargin, kMargin, leftWidth, topHeight);
    MoveControlPixels(kIdInvInvoiceTab, 2 * kMargin + leftWidth, kMargin, rightWidth, topHeight);
    LayoutCustomerTab(kMargin + kTabPadding, kMargin + tabStrip + kTabPadding,
                      leftWidth - 2 * kTabPadding, kCustomerRows * pitch);
    LayoutInvoiceTab(2 * kMargin + leftWidth + kTabPadding, kMargin + tabStrip + kTabPadding,
                     rightWidth - 2 * kTabPadding, kCustomerRows * pitch);
    LayoutBottom(kMargin, kMargin, width - 2 * kMargin, height - 2 * kMargin,
                 kMargin + topHeight + kGap);
}

// Both pages of the tab are laid out in the same rectangle, so their controls overlap by intent;
// showing the right page is not done here.
void LInvoiceDialog::LayoutCustomerTab(int x, int y, int width, int) {
    const int row = GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    int labelWidth = 0;
    // The widest label of both pages sets one label column, so the fields start at the same x on
    // either page.
    for (int id : {kIdInvCustomerLabel, kIdInvBillToLabel, kIdInvReferenceLabel, kIdInvShipToLabel,
                   kIdInvShipByLabel, kIdInvTrackingLabel, kIdInvShippingLabel})
        labelWidth = std::max(labelWidth, MeasureStaticTextWidthPixels(id));
    const int fieldX = x + labelWidth + kGap;
    const int fieldWidth = x + width - fieldX;

    // The bill-to page.
    MoveControlPixels(kIdInvCustomerLabel, x, y, labelWidth, row);
    // Leaves room for two square buttons, each a row wide with a gap before it: with a row of 20
    // the field ends 2 * 26 = 52 before the right edge.
    MoveControlPixels(kIdInvCustomer, fieldX, y, fieldWidth - 2 * (row + kGap), row);
    MoveControlPixels(kIdInvCustomerList, x + width - 2 * row - kGap, y, row, row);
    MoveControlPixels(kIdInvEditCustomer, x + width - row, y, row, row);
    MoveControlPixels(kIdInvBillToLabel, x, y + pitch, labelWidth, row);
    // The last row gap is taken off, so a box of several rows ends where a single field in its
    // last row would: 4 * 24 - 4 = 92.
    MoveControlPixels(kIdInvBillTo, fieldX, y + pitch, fieldWidth, kBillToRows * pitch - kRowGap);
    const int halfY = y + (1 + kBillToRows) * pitch;
    // Two halves and the gap between them fill the field column, give or take a pixel of rounding.
    const int half = (fieldWidth - kGap) / 2;
    const int taxLabelWidth = MeasureStaticTextWidthPixels(kIdInvCustomerTaxLabel);
    MoveControlPixels(kIdInvReferenceLabel, x, halfY, labelWidth, row);
    MoveControlPixels(kIdInvReference, fieldX, halfY, half, row);
    MoveControlPixels(kIdInvCustomerTaxLabel, fieldX + half + kGap, halfY, taxLabelWidth, row);
    // The tax list ends where the right half ends. A wide label would squeeze it to nothing, so it
    // keeps at least the width of one row.
    MoveControlPixels(kIdInvCustomerTax, fieldX + half + 2 * kGap + taxLabelWidth, halfY,
                      std::max(row, half - kGap - taxLabelWidth), row);

    // The ship-to page.
    MoveControlPixels(kIdInvShipToLabel, x, y, labelWidth, row);
    MoveControlPixels(kIdInvShipTo, fieldX, y, fieldWidth, kShipToRows * pitch - kRowGap);
    // rowY steps down one pitch for each single row under the address; the shipping row ends up
    // seventh, at y + 6 * pitch.
    int rowY = y + kShipToRows * pitch;
    MoveControlPixels(kIdInvSameAsBillTo, fieldX, rowY, fieldWidth, row);
    rowY += pitch;
    MoveControlPixels(kIdInvShipByLabel, x, rowY, labelWidth, row);
    MoveControlPixels(kIdInvShipBy, fieldX, rowY, fieldWidth, row);
    rowY += pitch;
    MoveControlPixels(kIdInvTrackingLabel, x, rowY, labelWidth, row);
    MoveControlPixels(kIdInvTracking, fieldX, rowY, fieldWidth, row);
    rowY += pitch;
    MoveControlPixels(kIdInvShippingLabel, x, rowY, labelWidth, row);
    MoveControlPixels(kIdInvShipping, fieldX, rowY, half, row);
    MoveControlPixels(kIdInvShippingTax, fieldX + half + kGap, rowY, half, row);
}

void LInvoiceDialog::LayoutInvoiceTab(int x, int y, int width, int) {
    const int row = GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    int labelWidth = 0;
    // The caption of the top custom field is not measured here; it gets the width that these
    // labels set.
    for (int id : {kIdInvCreateFromLabel, kIdInvDateLabel, kIdInvTermsLabel, kIdInvSalesPersonLabel,
                   kIdInvNumberLabel})
        labelWidth = std::max(labelWidth, MeasureStaticTextWidthPixels(id));
    const int fieldX = x + labelWidth + kGap;
    const int fieldWidth = x + width - fieldX;
    // Room for about eight characters, but no more than a third of the field column: with a column
    // of 240 and characters 7 wide it is min(80, 56) = 56.
    const int daysWidth = std::min(fieldWidth / 3, int(8 * fCharWidthPixels));

    MoveControlPixels(kIdInvCreateFromLabel, x, y, labelWidth, row);
    MoveControlPixels(kIdInvCreateFrom, fieldX, y, fieldWidth - row - kGap, row);
    MoveControlPixels(kIdInvCreateFromButton, x + width - row, y, row, row);
    MoveControlPixels(kIdInvDateLabel, x, y + pitch, labelWidth, row);
    MoveControlPixels(kIdInvDate, fieldX, y + pitch,
                      std::min(fieldWidth, GetDateTimePickerWidthPixels()), row);
    MoveControlPixels(kIdInvTermsLabel, x, y + 2 * pitch, labelWidth, row);
    // The terms list stops one gap before the days field: 240 - 56 - 6 = 178 in the same example.
    MoveControlPixels(kIdInvTerms, fieldX, y + 2 * pitch, fieldWidth - daysWidth - kGap, row);
    MoveControlPixels(kIdInvTermsDays, x + width - daysWidth, y + 2 * pitch, daysWidth, row);
    MoveControlPixels(kIdInvSalesPersonLabel, x, y + 3 * pitch, labelWidth, row);
    MoveControlPixels(kIdInvSalesPerson, fieldX, y + 3 * pitch, fieldWidth, row);
    int numberY = y + 4 * pitch;
    // The top custom field is optional. When its control exists it takes the fifth row and pushes
    // the invoice number to the sixth, still inside the seven rows of the band.
    if (GetControl(kIdInvTopFieldValue)) {
        MoveControlPixels(kIdInvTopFieldCaption, x, numberY, labelWidth, row);
        MoveControlPixels(kIdInvTopFieldValue, fieldX, numberY, fieldWidth, row);
        numberY += pitch;
    }
    MoveControlPixels(kIdInvNumberLabel, x, numberY, labelWidth, row);
    MoveControlPixels(kIdInvNumber, fieldX, numberY, fieldWidth, row);
}

// gridTop is the lower edge of the upper band plus a gap. Everything else here is placed from the
// bottom, so the grid has to come last.
void LInvoiceDialog::LayoutBottom(int x, int y, int width, int height, int gridTop) {
    const int row = GetStandardControlHeightPixels();
    const int pitch = row + kRowGap;
    const int buttonHeight = row + kRowGap;
    const int bottom = y + height;

    // The button row and the line above it.
    const int buttonY = bottom - buttonHeight;
    const int cancelWidth = MeasureButtonWidthPixels(kCmCancel) + kButtonExtra;
    // The record button gives way first when space is short: it gets its wanted width or half of
    // what the other buttons leave. The inner max keeps a very narrow window from producing a
    // negative width.
    const int recordWidth =
        std::min(m_recordButtonWidth, std::max(0, (width - cancelWidth - buttonHeight) / 2));
    MoveControlPixels(kIdInvOptions, x, buttonY,
                      MeasureButtonWidthPixels(kIdInvOptions) + kButtonExtra, buttonHeight);
    // The right edge still free. Help, Cancel and OK are placed from right to left, and each takes
    // its width and a gap off it.
    int right = x + width;
    MoveControlPixels(kCmHelp, right - buttonHeight, buttonY, buttonHeight, buttonHeight);
    right -= buttonHeight + kGap;
    MoveControlPixels(kCmCancel, right - cancelWidth, buttonY, cancelWidth, buttonHeight);
    right -= cancelWidth + kGap;
    MoveControlPixels(kCmOk, right - recordWidth, buttonY, recordWidth, buttonHeight);
    // The line is one pixel high, and the extra 1 leaves a full kGap between it and the buttons.
    const int lineY = buttonY - kGap - 1;
    MoveControlPixels(kIdInvButtonLine, x, lineY, width, 1);

    // The comments and the totals box.
    const int tabStrip = std::max(TABGetTabHeight(kIdInvCommentTab, 0), row);
    const int commentHeight = tabStrip + 2 * kTabPadding + kCommentRows * pitch;
    // The block normally rests just above the line. In a low window the first value wins, so that
    // three grid rows still fit: with gridTop 228 and a pitch of 24 it starts no higher than 228 +
    // 72 + 6 = 306.
    const int commentY =
        std::max(gridTop + kGridMinRows * pitch + kGap, lineY - kGap - commentHeight);
    const int commentWidth = int(kCommentShare * width);
    MoveControlPixels(kIdInvCommentTab, x, commentY, commentWidth, commentHeight);
    // The four edits share one rectangle inside the tab, so a change of page needs no new layout.
    for (int id : {kIdInvNotes, kIdInvInternalNotes, kIdInvCommonNotes, kIdInvFooterNotes})
        MoveControlPixels(id, x + kTabPadding, commentY + tabStrip + kTabPadding,
                          commentWidth - 2 * kTabPadding,
                          commentHeight - tabStrip - 2 * kTabPadding);
    MoveControlPixels(kIdInvTotals, x + commentWidth + kGap, commentY, width - commentWidth - kGap,
                      commentHeight);

    // The bottom custom field sits on the comments; the grid takes what is left.
    int gridBottom = commentY;
    // When the control exists, one pitch is taken from the grid's lower end and the caption gets a
    // third of the comments' width.
    if (GetControl(kIdInvBottomFieldValue)) {
        gridBottom -= pitch;
        const int captionWidth = commentWidth / 3;
        MoveControlPixels(kIdInvBottomFieldCaption, x, gridBottom, captionWidth, row);
        MoveControlPixels(kIdInvBottomFieldValue, x + captionWidth + kGap, gridBottom,
                          commentWidth - captionWidth - kGap, row);
    }
    // At the smallest commentY the grid keeps three rows, or two when the bottom custom field
    // takes one; a single pitch is the last floor under both.
    grid.MovePixels(x, gridTop, width, std::max(pitch, gridBottom - kGap - gridTop));
}
