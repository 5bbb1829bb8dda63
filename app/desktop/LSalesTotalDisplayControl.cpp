/*
 * Measures and draws a column of label and amount rows. The owner empties the rows, fills them
 * directly or through SetText, and Paint then measures the filled ones with GetFieldSize, adds up
 * their heights and draws them from the top that results. Init makes the fonts, so it has to run
 * before the first Paint. Measuring and drawing a row put the same font in the context; otherwise
 * the wrapped lines would not match the height kept for them.
 */
#include "app/desktop/LSalesTotalDisplayControl.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLabelLeft = 10;
constexpr int kAmountGap = 20;
constexpr int kRightMargin = 10;
constexpr uint8_t kDisabledGrey = 100;
// A height that no row reaches: text measured within a width only.
constexpr float kUnbounded = 1e6f;

// Rounds up, so that a text measured at 40.2 gets 41 and is not wrapped or clipped for want of a
// fraction.
int Up(float value) {
    return int(std::ceil(value));
}

} // namespace

void LSalesTotalRow::Set(const char* labelText, const char* amountText) {
    utf8strlcpy(label, labelText, sizeof label);
    utf8strlcpy(amount, amountText, sizeof amount);
}

void LSalesTotalDisplayControl::Init(LMacWindow& window, int id) {
    LPaintControl::Init(window, id);
    m_boldFont.CreateFromDialog(PaintView(), 1, nullptr, kLFontStyleOn, kLFontStyleFromControl,
                                kLFontStyleFromControl, kLFontStyleFromControl);
    m_regularFont.CreateFromDialog(PaintView(), 1, nullptr, kLFontStyleFromControl,
                                   kLFontStyleFromControl, kLFontStyleFromControl,
                                   kLFontStyleFromControl);
}

void LSalesTotalDisplayControl::SetText(int row, const char* label, const char* amount) {
    if (row < 1 || row > kLSalesTotalTaxRows)
        return;
    // Row 1 goes to taxes[0] and row 5 to taxes[4].
    LSalesTotalRow& tax = taxes[row - 1];
    // The colon is added to an empty label too, so a tax row set with two empty texts does not
    // count as IsEmpty and still takes a line. Clear is what hides a row.
    tplsnprintf(tax.label, sizeof tax.label, "%s:", label);
    utf8strlcpy(tax.amount, amount, sizeof tax.amount);
}

void LSalesTotalDisplayControl::ClearRows() {
    subTotal.Clear();
    shipping.Clear();
    total.Clear();
    for (LSalesTotalRow& tax : taxes)
        tax.Clear();
}

void LSalesTotalDisplayControl::GetFieldSize(LPaintContext& context, const char* label,
                                             const char* amount, int& neededWidth, int& rowHeight,
                                             int& amountStart) const {
    const LDrawTextFormat wrapped(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);
    float w = 0, h = 0;
    LPaintSurface::MeasureText(context, w, h, amount, LBoundingBox2T<float>(), LDrawTextFormat());
    int amountWidth = Up(w);
    // Where the amount starts; a label too long for the box wraps in what the amount
    // leaves it, so that the amount still shows.
    LPaintSurface::MeasureText(context, w, h, label, LBoundingBox2T<float>(), LDrawTextFormat());
    // In a box 200 wide, a label of 60 and an amount of 50 start the amount at 80; room is 200 -
    // 10 - 50 = 140, so nothing moves. A label of 150 would start it at 170, so the amount goes
    // back to 140 and the label wraps in 130.
    amountStart = Up(w) + kAmountGap;
    int labelColumn = width;
    if (int room = width - kRightMargin - amountWidth; amountStart > room) {
        // An amount about as wide as the box makes room tiny or negative; the floor leaves the
        // label a column of at least 1.
        amountStart = std::max(room, kLabelLeft + 1);
        labelColumn = amountStart - kLabelLeft;
    }
    // The heights, each within its column.
    LPaintSurface::MeasureText(
        context, w, h, label, LBoundingBox2T<float>(0, 0, float(labelColumn), kUnbounded), wrapped);
    int labelHeight = Up(h);
    LPaintSurface::MeasureText(context, w, h, amount,
                               LBoundingBox2T<float>(0, 0, float(width - amountStart), kUnbounded),
                               wrapped);
    rowHeight = std::max(labelHeight, Up(h));
    neededWidth = amountWidth + amountStart + kRightMargin;
}

void LSalesTotalDisplayControl::Paint(LPaintContext& context) {
    // Disabled: grey and nothing else.
    if (IsDisabled()) {
        FillRect(context,
                 LGuiSolidBrush(LGuiColor(kDisabledGrey, kDisabledGrey, kDisabledGrey), 255), 0, 0,
                 float(width), float(height));
        return;
    }
    context.previousFont = context.font;
    // The rows in drawing order, measured in their fonts.
    struct Placed {
        const LSalesTotalRow* row;
        const LGuiFont* font;
        int height = 0;
        int amountStart = 0;
    };
    // Slots 0 and 1 are subtotal and shipping, 2 to 6 the taxes and 7 the total. The entries point
    // at the control's own rows and fonts, and only the measurements are kept here.
    Placed rows[3 + kLSalesTotalTaxRows] = {{&subTotal, &m_regularFont},
                                            {&shipping, &m_regularFont}};
    for (int i = 0; i < kLSalesTotalTaxRows; ++i)
        rows[2 + i] = {&taxes[i], &m_regularFont};
    rows[2 + kLSalesTotalTaxRows] = {&total, &m_boldFont};
    rowsHeight = 0;
    for (Placed& placed : rows) {
        // An empty row adds no height here and is skipped again when drawing, so the rows around
        // it close up.
        if (placed.row->IsEmpty())
            continue;
        context.font = *placed.font;
        int needed = 0;
        GetFieldSize(context, placed.row->label, placed.row->amount, needed, placed.height,
                     placed.amountStart);
        rowsHeight += placed.height;
    }
    // The background.
    FillRect(context, LGuiSolidBrush(LGuiColor::GetSysWindowBackgroundColor(), 255), 0, 0,
             float(width), float(height));
    // Centred, or from the top when the rows do not fit.
    int y = rowsHeight < height ? (height - rowsHeight) / 2 : 0;
    // Each row: the label wrapped in its column, the amount right-aligned.
    for (const Placed& placed : rows) {
        if (placed.row->IsEmpty())
            continue;
        context.font = *placed.font;
        DrawText(context, placed.row->label, kLabelLeft, y, placed.amountStart - kLabelLeft,
                 placed.height, kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);
        DrawText(context, placed.row->amount, placed.amountStart, y,
                 width - kRightMargin - placed.amountStart, placed.height, kLAlignRight, kLAlignTop,
                 kLTextWrap, kLTextTrimClip);
        y += placed.height;
    }
    // The context's font as it was.
    context.font = context.previousFont;
}
