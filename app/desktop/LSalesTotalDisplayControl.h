#pragma once
// The totals box of the sales-document editors: subtotal, shipping, up to five tax rows
// and the total, as label and amount texts the editor's totals routine puts in. It
// computes nothing; it paints what it holds, centred vertically, the total in bold.

#include "llib/qt/LPaintControl.h"

// One row: a label and an amount, each at most 259 bytes.
struct LSalesTotalRow {
    char label[kLFixedBufferSize] = {};
    char amount[kLFixedBufferSize] = {};

    // Bounded copies, cut at a whole character.
    void Set(const char* labelText, const char* amountText);
    void Clear() { label[0] = amount[0] = 0; }
    bool IsEmpty() const { return !label[0] && !amount[0]; }
};

inline constexpr int kLSalesTotalTaxRows = 5;

class LSalesTotalDisplayControl : public LPaintControl {
public:
    LSalesTotalDisplayControl() = default;

    // Binds to the control and makes the two fonts.
    void Init(LMacWindow& window, int id) override;
    // Tax rows 1 to 5; the label is stored as "<label>:". Other rows change nothing.
    void SetText(int row, const char* label, const char* amount);
    // Every row empty, before each fill.
    void ClearRows();
    void Paint(LPaintContext& context) override;
    // One row's needed width, height and the x where its amount starts, measured in the
    // context's font within the box.
    void GetFieldSize(LPaintContext& context, const char* label, const char* amount,
                      int& neededWidth, int& rowHeight, int& amountStart) const;

    LSalesTotalRow subTotal;
    LSalesTotalRow shipping;
    LSalesTotalRow total;
    LSalesTotalRow taxes[kLSalesTotalTaxRows];
    // The height the rows took at the last paint.
    int rowsHeight = 0;

private:
    LGuiFont m_boldFont;
    LGuiFont m_regularFont;
};
