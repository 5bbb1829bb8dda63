/*
 * Varies the table chiefly by when its rows begin and end. The horizontal box keeps a single row
 * open, the vertical ones give each added cell a new row, and the group box puts a side spacer at
 * both ends of each row. The collapsing box only sets the table's collapse fields and fills itself
 * with gaps between its cells. The two framed kinds move their frame control first and then let
 * the table place the cells.
 */
#pragma once
// Table variants: boxes that put their cells side by side or stack them, a box that
// stacks below a scale, and the frames of a radio-button group and a group box.

#include "llib/gui/LGUILayoutTable.h"

// All cells in one row, side by side.
template <class LWindow>
class LGUILayoutHBoxTemplate : public LGUILayoutTableTemplate<LWindow> {
public:
    using Base = LGUILayoutTableTemplate<LWindow>;
    using Base::Base;
    typename Base::Cell* Duplicate() const override { return new LGUILayoutHBoxTemplate(*this); }
    // Opens a row on the first call only, so cells added after later calls still join that row.
    void StartRow() override {
        if (this->currentRow)
            return;
        this->currentRow = new typename Base::Row(this->window);
        this->AppendRow(this->currentRow);
    }
    // Must leave currentRow set: were it cleared, the next StartRow would open a second row, and
    // AddOkCancelHelp could not reach the cells of its wide row through it.
    void EndRow() override {}
};

// Every cell in a row of its own, stacked.
template <class LWindow>
class LGUILayoutVerticalTemplate : public LGUILayoutTableTemplate<LWindow> {
public:
    using Base = LGUILayoutTableTemplate<LWindow>;
    using Cell = typename Base::Cell;
    using Base::Base;
    Cell* Duplicate() const override { return new LGUILayoutVerticalTemplate(*this); }
    // Closes a row still open, then makes a new one directly. currentRow is set just while the
    // base adds the cell, because that is the row the cell goes into, and is cleared afterwards so
    // that the next cell cannot join it.
    Cell* AddCell(Cell* cell) override {
        this->EndRow();
        auto* row = new typename Base::Row(this->window);
        this->AppendRow(row);
        this->currentRow = row;
        Base::AddCell(cell);
        this->currentRow = nullptr;
        // The row was new, so its first cell is the one just added.
        return row->first;
    }
    // The spacer stretches across the width with weight 100; ev is its share of the spare height,
    // and with 0 it stays h high.
    Cell* AddVSpaceRowElastic(int h, int ev) {
        return AddCell(
            new LGUILayoutSpacerTemplate<LWindow>(LGUILayoutAttributes(0, h, 100, ev, 0, 0)));
    }
};

template <class LWindow>
class LGUILayoutVBoxTemplate : public LGUILayoutVerticalTemplate<LWindow> {
public:
    using Base = LGUILayoutVerticalTemplate<LWindow>;
    using Base::Base;
    // Without this override a copy would be a plain vertical box, made by the base's Duplicate.
    typename Base::Cell* Duplicate() const override { return new LGUILayoutVBoxTemplate(*this); }
};

// Side by side above its collapse scale, stacked at or below it.
template <class LWindow>
class LGUILayoutAutoHVBoxTemplate : public LGUILayoutHBoxTemplate<LWindow> {
public:
    using Base = LGUILayoutHBoxTemplate<LWindow>;
    using Cell = typename Base::Cell;
    // Sets only the flag and the scale; the cells themselves stay in the one row of the horizontal
    // box.
    LGUILayoutAutoHVBoxTemplate(LWindow* w, double scale) : Base(w) {
        this->collapsible = true;
        this->collapseScale = scale;
    }
    Cell* Duplicate() const override { return new LGUILayoutAutoHVBoxTemplate(*this); }

    // Appends the cells up to the first null, with a standard gap before all but the first.
    void Fill(Cell* const* cells, int count, bool gapH, bool gapV) {
        // Returning here leaves the cells with the caller, which is why FillOwned looks at the
        // window itself before it calls.
        if (!this->window || count <= 0)
            return;
        for (int i = 0; i < count && cells[i]; ++i) {
            // One spacer serves both arrangements: its width parts the cells while they are side
            // by side, its height once they are stacked.
            if (i > 0 && (gapH || gapV))
                this->AddSpacer(gapH ? this->CharsWide(1.25) : 0, gapV ? this->CharsHigh(0.59) : 0,
                                0, 0);
            this->AddCell(cells[i]);
        }
    }
    void Fill(int id1, const LGUILayoutAttributes& a1, int id2, const LGUILayoutAttributes& a2,
              bool gapH, bool gapV) {
        Cell* cells[2] = {new LGUILayoutControlTemplate<LWindow>(id1, a1),
                          new LGUILayoutControlTemplate<LWindow>(id2, a2)};
        FillOwned(cells, gapH, gapV);
    }
    void FillPDL(int id1, const LGUILayoutAttributes& a1, int id2, const LGUILayoutAttributes& a2,
                 bool gapH, bool gapV) {
        Cell* cells[2] = {new LGUILayoutControlTemplate<LWindow>(id1, a1),
                          new LGUILayoutControlPDLTemplate<LWindow>(id2, a2)};
        FillOwned(cells, gapH, gapV);
    }

private:
    // Disposes of both cells in either case: they go into the box or, without a window, are
    // deleted, so the callers above need not keep them.
    void FillOwned(Cell* (&cells)[2], bool gapH, bool gapV) {
        if (!this->window) {
            delete cells[0];
            delete cells[1];
            return;
        }
        Fill(cells, 2, gapH, gapV);
    }
};

// Places its frame control over the whole rectangle, then its buttons.
template <class LWindow>
class LGUILayoutRadioButtonGroupTemplate : public LGUILayoutTableTemplate<LWindow> {
public:
    using Base = LGUILayoutTableTemplate<LWindow>;
    LGUILayoutRadioButtonGroupTemplate(LWindow* w, int id) : Base(w), groupControlId(id) {}
    typename Base::Cell* Duplicate() const override {
        return new LGUILayoutRadioButtonGroupTemplate(*this);
    }
    // The rows get the same rectangle as the frame; unlike the group box below, no insets are
    // added to keep them off its border.
    void Layout(LWindow& w, int x, int y, int width, int height) override {
        w.MoveControlPixels(groupControlId, x, y, width, height);
        Base::Layout(w, x, y, width, height);
    }
    int groupControlId;
};

// A group box whose rows sit inside its frame, between side insets.
template <class LWindow>
class LGUILayoutGroupTemplate : public LGUILayoutTableTemplate<LWindow> {
public:
    using Base = LGUILayoutTableTemplate<LWindow>;
    using Cell = typename Base::Cell;
    // Made without a window, which StartTable supplies; the standard insets depend on its
    // character size and are worked out there.
    explicit LGUILayoutGroupTemplate(int id) : groupControlId(id) {}
    Cell* Duplicate() const override { return new LGUILayoutGroupTemplate(*this); }

    // The table's row is closed at once, since the group is a single cell of it. Rows the caller
    // then starts on the returned group lie inside the frame.
    static LGUILayoutGroupTemplate* AddRowGroupToTable(Base& table, int id) {
        table.StartRow();
        auto* group = new LGUILayoutGroupTemplate(id);
        table.AddCell(group);
        table.EndRow();
        return group;
    }
    // Belongs before StartTable, which already uses the side and top insets for the first row. An
    // inset of 0 is replaced there by the standard size.
    void SetInsets(int side, int top, int bottom) {
        sideInset = side;
        topInset = top;
        bottomInset = bottom;
    }

    // Sets the window first, as the character sizes come from it, then fills in the insets and
    // opens the group with a row that holds the top inset.
    void StartTable(LWindow& w) override {
        this->window = &w;
        if (!sideInset)
            sideInset = this->CharsWide(1.75);
        if (!topInset)
            topInset = this->CharsHigh(1.29);
        if (!bottomInset)
            bottomInset = this->CharsHigh(0.82);
        Base::StartTable(w);
        StartRow();
        this->AddSpacer(0, topInset, 100, 0);
        EndRow();
    }
    // StartRow ends a row that is still open, so the caller's last row gets its closing spacer
    // even without an EndRow of its own.
    void EndTable(LWindow&) override {
        StartRow();
        this->AddSpacer(0, bottomInset, 100, 0);
        EndRow();
    }
    // The first cell of each row is the left inset, including the rows of the top and bottom
    // insets, so the caller's cells begin in the second column throughout.
    void StartRow() override {
        EndRow();
        Base::StartRow();
        this->AddHSpaceVElastic(sideInset, 100);
    }
    // StartRow calls this even when no row is open, as before the first one; the right inset would
    // then have no row to go into.
    void EndRow() override {
        if (!this->currentRow)
            return;
        this->AddHSpaceVElastic(sideInset, 100);
        Base::EndRow();
    }
    void Layout(LWindow& w, int x, int y, int width, int height) override {
        w.MoveControlPixels(groupControlId, x, y, width, height);
        Base::Layout(w, x, y, width, height);
    }
    // The frame control is not a cell of the table, so the base would leave it on screen when the
    // rows are hidden. For the same reason GetAllControlIDs adds its id by hand.
    void SetVisible(LWindow& w, bool show) override {
        w.ShowControl(groupControlId, show);
        Base::SetVisible(w, show);
    }
    void GetAllControlIDs(LVector<int>& out) override {
        out.Add(groupControlId);
        Base::GetAllControlIDs(out);
    }

    // In pixels; 0 until SetInsets gives a size or StartTable chooses the standard one.
    int sideInset = 0;
    int topInset = 0;
    int bottomInset = 0;
    int groupControlId;
};
