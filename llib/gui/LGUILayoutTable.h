/*
 * Rows are built first with StartRow, AddCell and EndRow. MeasureMinWidthResponsive then turns the
 * cells' sizes into running minimum positions and weights for columns and rows,
 * MeasureMinHeightForWidth may redo the row positions for a real width, and Layout adds the spare
 * space and places the cells. Each position array has one entry more than there are columns or
 * rows, so a span's size is the difference of two entries. A collapsed table has no such arrays
 * and takes its own branch.
 */
#pragma once
// The layout table: rows of cells arranged in columns, spare space shared among elastic
// rows and columns by weight. Measuring steps down the responsive scale: columns marked
// responsive disappear below their scale and a collapsible table stacks its cells.

#include "llib/gui/LGUILayoutCell.h"

#include <cstdint>
#include <vector>

// A row of a table: a chain of cells it owns.
template <class LWindow>
class LGUILayoutHorizontalTemplate {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    explicit LGUILayoutHorizontalTemplate(LWindow* w) : window(w) {}
    // The destructor deletes the cells, so a plain copy would delete them twice. Duplicate makes a
    // real copy.
    LGUILayoutHorizontalTemplate(const LGUILayoutHorizontalTemplate&) = delete;
    LGUILayoutHorizontalTemplate& operator=(const LGUILayoutHorizontalTemplate&) = delete;
    virtual ~LGUILayoutHorizontalTemplate() {
        while (first) {
            Cell* cell = first;
            // The link is inside the cell and must be read before the cell is deleted.
            first = cell->next;
            delete cell;
        }
    }
    virtual void SetVisible(LWindow& w, bool show) {
        for (Cell* c = first; c; c = c->next)
            c->SetVisible(w, show);
    }
    virtual bool IsVisible(LWindow& w) {
        for (Cell* c = first; c; c = c->next)
            if (c->IsVisible(w))
                return true;
        return false;
    }
    virtual void Measure() {
        for (Cell* c = first; c; c = c->next)
            if (c->inLayout)
                c->Measure();
    }
    // Cells outside the layout are skipped and keep their old sizes, so whoever reads sizes has to
    // test inLayout as well.
    virtual void MeasureMinWidthResponsive(double scale) {
        for (Cell* c = first; c; c = c->next)
            if (c->inLayout)
                c->MeasureMinWidthResponsive(scale);
    }
    // Clones the cells in order. The copy is not linked to any other row; the table does that when
    // it appends it.
    virtual LGUILayoutHorizontalTemplate* Duplicate() const {
        auto* copy = new LGUILayoutHorizontalTemplate(window);
        for (Cell* c = first; c; c = c->next)
            copy->Append(c->Duplicate());
        return copy;
    }

    void Append(Cell* cell) {
        // A cell released from another row can still carry its old link, which would pull that
        // row's cells in here. As the link is part of the cell, a cell can be in one row only.
        cell->next = nullptr;
        (last ? last->next : first) = cell;
        last = cell;
    }
    // Gives up the cells without deleting them.
    void Release() { first = last = nullptr; }

    LGUILayoutHorizontalTemplate* next = nullptr;
    Cell* first = nullptr;
    Cell* last = nullptr;
    LWindow* window;
};

// Settings of one column, by index. They apply to the cells that start in that column.
struct LGUILayoutTableColumnAttributes {
    bool visible = true;
    bool responsive = false;
    // Lowest scale at which a responsive column still shows. Without responsive it has no effect.
    double minScale = 2.0;
    // Asks the next Layout to pass visible on to the column's controls even if the column is not
    // responsive. That Layout clears it.
    bool visibilityPending = false;
};

template <class LWindow>
class LGUILayoutAutoHVBoxTemplate;
template <class LWindow>
class LGUILayoutHBoxTemplate;
template <class LWindow>
class LGUILayoutVBoxTemplate;
template <class LWindow>
class LGUILayoutRadioButtonGroupTemplate;
template <class LWindow>
class LGUILayoutResponsiveSwapCellTemplate;
template <class LWindow>
class LGUILayoutAutoShowHideCellTemplate;
template <class LWindow>
class LGUILayoutTabAreaCellTemplate;

// Owns its rows and, through them, the cells. Sizes and positions are valid from a measurement
// until cells are added or changed; then the table has to be measured again before Layout.
template <class LWindow>
class LGUILayoutTableTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    using Row = LGUILayoutHorizontalTemplate<LWindow>;

    explicit LGUILayoutTableTemplate(LWindow* w = nullptr)
        : Cell(LGUILayoutAttributes(0, 0, 100, 100, 1, 1)), window(w) {}
    // Copies the finished rows and the settings but none of the measured results, so the copy must
    // be measured before it can be placed. The window is shared.
    LGUILayoutTableTemplate(const LGUILayoutTableTemplate& other)
        : Cell(other), window(other.window), columnAttributes(other.columnAttributes),
          collapsible(other.collapsible), collapseScale(other.collapseScale) {
        for (Row* r = other.firstRow; r; r = r->next) {
            Row* copy = r->Duplicate();
            AppendRow(copy);
            if (r == other.currentRow)
                currentRow = copy;
        }
    }
    ~LGUILayoutTableTemplate() override {
        // An open row is not in the list yet and needs its own delete; one in the list goes with
        // DeleteRows.
        if (currentRow && !RowInList(currentRow))
            delete currentRow;
        DeleteRows();
    }
    Cell* Duplicate() const override { return new LGUILayoutTableTemplate(*this); }

    // --- Building ---
    virtual void StartTable(LWindow& w) {
        window = &w;
        Clear();
        rowCount = columnCount = 0;
        measured = false;
    }
    virtual void EndTable(LWindow&) { EndRow(); }
    virtual void Clear() {
        if (RowInList(currentRow))
            currentRow = nullptr;
        DeleteRows();
    }
    virtual void StartRow() {
        // Ends a row still open, so callers need no EndRow between rows.
        EndRow();
        currentRow = new Row(window);
    }
    virtual void EndRow() {
        // Without an open row nothing happens, so calling EndRow twice adds no empty row.
        if (!currentRow)
            return;
        AppendRow(currentRow);
        currentRow = nullptr;
    }
    // Opens a row if there is none and takes ownership. A null cell becomes a spacer, so later
    // cells in the row keep their column.
    virtual Cell* AddCell(Cell* cell) {
        if (!currentRow)
            StartRow();
        if (!cell)
            cell = new LGUILayoutSpacerTemplate<LWindow>();
        cell->selfMeasure = false;
        currentRow->Append(cell);
        return cell;
    }

    // The row is closed again at once, so a following AddCell starts another row instead of
    // joining this one.
    Cell* AddRowControl(int id, const LGUILayoutAttributes& a) {
        StartRow();
        Cell* cell = AddCell(new LGUILayoutControlTemplate<LWindow>(id, a));
        EndRow();
        return cell;
    }
    Cell* AddRowControlElastic(int id, int w, int h, int eh, int ev) {
        return AddRowControl(id, LGUILayoutAttributes(w, h, eh, ev, 1, 1));
    }
    Cell* AddVSpaceRowStandard() {
        StartRow();
        // Without a window there is no character size to scale by, and the row gets no height.
        Cell* cell = AddSpacer(0, window ? CharsHigh(0.59) : 0, 100, 0);
        EndRow();
        return cell;
    }
    Cell* AddHVSpace(int w, int h) { return AddSpacer(w, h, 0, 0); }
    Cell* AddHVSpaceStandard() {
        // Without a window a fixed gap of 10 by 10 pixels replaces the one derived from the
        // character size.
        return window ? AddSpacer(CharsWide(1.25), CharsHigh(0.59), 0, 0) : AddSpacer(10, 10, 0, 0);
    }
    Cell* AddHVSpaceHElastic(int w, int h, int eh) { return AddSpacer(w, h, eh, 0); }
    Cell* AddHSpaceVElastic(int w, int ev) { return AddSpacer(w, 0, 0, ev); }

    // Frames a new inner table, which the caller fills, by margins.
    LGUILayoutTableTemplate* ApplyMargins(LWindow& w, int left, int top, int right, int bottom) {
        // Existing finished rows are dropped. The new table has three rows: the top margin, then
        // left margin, inner table and right margin, then the bottom margin. Column 0 holds the
        // top spacer with elasticH 100 and the left one with 0; the smallest counts, so the left
        // margin stays fixed. The middle row is the only one with vertical elasticity, so spare
        // height goes to the inner table.
        StartTable(w);
        StartRow();
        AddSpacer(0, top, 100, 0);
        StartRow();
        AddHSpaceVElastic(left, 100);
        auto* inner = new LGUILayoutTableTemplate(&w);
        inner->StartTable(w);
        AddCell(inner);
        AddHSpaceVElastic(right, 100);
        StartRow();
        AddSpacer(0, bottom, 100, 0);
        inner->EndTable(w);
        EndTable(w);
        return inner;
    }

    // Builders of composite cells (defined with the composites, LGUILayout.h).
    LGUILayoutHBoxTemplate<LWindow>* AddRowHBox(LWindow& w);
    LGUILayoutVBoxTemplate<LWindow>* AddVBox(LWindow& w);
    LGUILayoutAutoHVBoxTemplate<LWindow>* AddRowAutoHVBox(LWindow& w, double scale);
    LGUILayoutAutoHVBoxTemplate<LWindow>* AddAutoHVBox(LWindow& w, double scale, int id1,
                                                       const LGUILayoutAttributes& a1, int id2,
                                                       const LGUILayoutAttributes& a2, bool gapH,
                                                       bool gapV);
    LGUILayoutAutoHVBoxTemplate<LWindow>* AddAutoHVBoxPDL(LWindow& w, double scale, int id1,
                                                          const LGUILayoutAttributes& a1, int id2,
                                                          const LGUILayoutAttributes& a2, bool gapH,
                                                          bool gapV);
    LGUILayoutAutoHVBoxTemplate<LWindow>* AddControlElasticWithLabel(LWindow& w, int labelId,
                                                                     int labelWidth, int controlId,
                                                                     int controlHeight,
                                                                     double scale);
    LGUILayoutResponsiveSwapCellTemplate<LWindow>* AddSwapCell(double scale);
    LGUILayoutResponsiveSwapCellTemplate<LWindow>*
    AddSwappedControl(int id, double scale, const LGUILayoutAttributes& wide,
                      const LGUILayoutAttributes& narrow);
    LGUILayoutAutoShowHideCellTemplate<LWindow>* AddAutoShowHideCell(double upper, double lower,
                                                                     bool manageVisibility);
    LGUILayoutTabAreaCellTemplate<LWindow>* AddTabArea();
    LGUILayoutRadioButtonGroupTemplate<LWindow>* AddRadioButtonGroup(int id);
    void AddOkCancelHelp(bool ok, bool cancel, bool help);

    // The largest number of cells in a finished row.
    int GetColumnCount() const {
        int most = 0;
        for (Row* r = firstRow; r; r = r->next) {
            // Counts cells, so one that spans two columns counts once here but twice in
            // columnCount.
            int n = 0;
            for (Cell* c = r->first; c; c = c->next)
                ++n;
            most = std::max(most, n);
        }
        return most;
    }

    // --- Queries ---
    Cell* ChildCellGetById(int id) override {
        for (Row* r = firstRow; r; r = r->next)
            for (Cell* c = r->first; c; c = c->next) {
                // Each cell is tested before its own content, and the first match in row order
                // wins.
                if (c->IdGet() == id)
                    return c;
                if (Cell* found = c->ChildCellGetById(id))
                    return found;
            }
        return nullptr;
    }
    void ChildCellsGetById(int id, LVector<Cell*>& out) override {
        for (Row* r = firstRow; r; r = r->next)
            for (Cell* c = r->first; c; c = c->next)
                c->ChildCellsGetById(id, out);
    }
    void GetAllControlIDs(LVector<int>& out) override {
        for (Row* r = firstRow; r; r = r->next)
            for (Cell* c = r->first; c; c = c->next)
                c->GetAllControlIDs(out);
    }
    int GetCurrentWidthPixels() const override { return currentWidth; }
    int GetCurrentHeightPixels() const override { return currentHeight; }
    bool HasRows() const { return firstRow != nullptr; }
    // Gives up every cell of the finished rows without deleting it.
    void ReleaseCells() {
        // The rows stay in the list, now empty, and a following Clear deletes just them. Whoever
        // calls this must hold the cells by other pointers.
        for (Row* r = firstRow; r; r = r->next)
            r->Release();
    }

    // --- Measuring and placing ---
    void Measure() override { MeasureMinWidthResponsive(2.0); }
    void MeasureMinWidthResponsive(double scale) override;
    void MeasureMinHeightForWidth(int width) override;
    void Layout(LWindow& w, int x, int y, int width, int height) override;
    void SetVisible(LWindow& w, bool show) override {
        ForEachCell([&](Cell* c, int, int col) {
            // Showing the table must not bring back a column that is switched off, so a cell shows
            // only if its column is visible too. Hiding applies to both kinds.
            if (c->inLayout)
                c->SetVisible(w, show && ColumnVisible(col));
        });
    }
    bool IsVisible(LWindow& w) const override {
        for (Row* r = firstRow; r; r = r->next)
            if (r->IsVisible(w))
                return true;
        return false;
    }

    // The row being filled. It belongs to the table but joins the list only in EndRow, so loops
    // over the rows do not see it before.
    Row* currentRow = nullptr;
    // Layout and MeasureMinHeightForWidth do nothing until this is set, as the position arrays are
    // not filled yet.
    bool measured = false;
    LWindow* window = nullptr;
    int rowCount = 0;
    int columnCount = 0;
    // Running sums: entry i is where column or row i starts, entry i + 1 where it ends. MinPos
    // holds minimum positions, WeightSum the elasticity before that entry, and Pos the final
    // positions.
    std::vector<int> colMinPos, colWeightSum, colPos, rowMinPos, rowWeightSum, rowPos;
    Row* firstRow = nullptr;
    Row* lastRow = nullptr;
    // While Layout runs, these hold the box of the cell being placed, so a cell can ask its table
    // for it. Afterwards they keep the last cell's box.
    int currentWidth = 0;
    int currentHeight = 0;
    // May be filled before measuring. Measuring adds defaults for missing columns and does not
    // remove extra ones.
    LVector<LGUILayoutTableColumnAttributes> columnAttributes;
    bool collapsible = false;
    double collapseScale = 2.0;
    bool collapsed = false;

protected:
    // Needs a window; callers test for one first.
    int CharsWide(double k) const { return LLayoutCharsToPixels(window->CharWidthPixels(), k); }
    int CharsHigh(double k) const { return LLayoutCharsToPixels(window->CharHeightPixels(), k); }
    Cell* AddSpacer(int w, int h, int eh, int ev) {
        return AddCell(
            new LGUILayoutSpacerTemplate<LWindow>(LGUILayoutAttributes(w, h, eh, ev, 0, 0)));
    }
    void AppendRow(Row* row) {
        row->next = nullptr;
        (lastRow ? lastRow->next : firstRow) = row;
        lastRow = row;
    }
    bool RowInList(const Row* row) const {
        for (Row* r = firstRow; r; r = r->next)
            if (r == row)
                return true;
        return false;
    }
    void DeleteRows() {
        while (firstRow) {
            Row* r = firstRow;
            firstRow = r->next;
            delete r;
        }
        lastRow = nullptr;
    }
    // A column without an entry counts as visible, which covers tables not measured yet.
    bool ColumnVisible(int c) const {
        return size_t(c) >= columnAttributes.GetSize() || columnAttributes[size_t(c)].visible;
    }
    // Visits every cell with its row and first column (columns advance by span).
    template <class F>
    void ForEachCell(F f) const {
        int r = 0;
        for (Row* row = firstRow; row; row = row->next, ++r) {
            int c = 0;
            for (Cell* cell = row->first; cell; cell = cell->next) {
                f(cell, r, c);
                // Only spans within the row move the column on. A cell that reaches down from a
                // row above does not shift the cells below it.
                c += cell->colSpan;
            }
        }
    }
    void ComputeColPos(int width);

private:
    // Sums are built in 64 bits and capped here, so adding several very large maximums cannot
    // overflow an int.
    static int SaturatedSum(int64_t sum) {
        return sum >= kLLayoutUnlimited ? kLLayoutUnlimited : int(sum);
    }
    // Working arrays of the width measurement, filled anew each time the table is measured
    // uncollapsed.
    std::vector<int> rowWeight, rowMax, colWeight, colMax;
};

// The root of a window's layout.
template <class LWindow>
class LGUILayoutRootTableTemplate : public LGUILayoutTableTemplate<LWindow> {
public:
    using Base = LGUILayoutTableTemplate<LWindow>;
    using Base::Base;
    typename Base::Cell* Duplicate() const override {
        return new LGUILayoutRootTableTemplate(*this);
    }
    double GetDefaultResponsiveWidthScale(LWindow& w, int width) override {
        // With any other mode the scale is fixed at 2.0, at which columns with the default
        // minScale of 2.0 still show.
        return responsiveMode == 1 ? Base::GetDefaultResponsiveWidthScale(w, width) : 2.0;
    }
    int responsiveMode = 1;
};

// Measures all cells at one scale and derives the table's minimum, maximum and elasticity from
// them. Whether it collapses is settled first, because a collapsed table needs only a simple
// stack. nextScale is left at the highest lower scale where something changes, or at the given
// scale if nothing does, so a caller can step down until the table fits.
template <class LWindow>
void LGUILayoutTableTemplate<LWindow>::MeasureMinWidthResponsive(double scale) {
    // The last row may still be open, and its cells would otherwise be missed.
    EndRow();
    if (collapsible)
        collapsed = scale <= collapseScale;
    for (Row* r = firstRow; r; r = r->next)
        r->MeasureMinWidthResponsive(scale);
    // Equal to scale means that no step has been found yet. Otherwise the highest one below scale
    // wins: at 2.0, cells reporting 0.8 and 1.2 give 1.2. Taking the lower one would skip a
    // change.
    double next = scale;
    ForEachCell([&](Cell* c, int, int) {
        if (c->nextScale < scale && (next == scale || c->nextScale > next))
            next = c->nextScale;
    });
    // Collapsing is a step of its own. With collapseScale 1.5 the 1.2 found from the cells becomes
    // 1.5.
    if (collapsible && !collapsed)
        next = next == scale ? collapseScale : std::max(next, collapseScale);

    rowCount = columnCount = 0;
    {
        int r = 0;
        for (Row* row = firstRow; row; row = row->next, ++r) {
            int spans = 0, tallest = 0;
            for (Cell* c = row->first; c; c = c->next) {
                spans += c->colSpan;
                tallest = std::max(tallest, c->rowSpan);
            }
            // The widest row sets the columns, counted by span. A cell that reaches below the last
            // row adds rows: in row 1 a rowSpan of 3 makes four.
            columnCount = std::max(columnCount, spans);
            rowCount = row->first ? std::max(rowCount, r + tallest) : rowCount + 1;
        }
    }
    // Later lines index the attributes for each column, so they must exist by now.
    while (columnAttributes.GetSize() < size_t(columnCount))
        columnAttributes.Add(LGUILayoutTableColumnAttributes{});

    double highestShown = 0;
    for (int c = 0; c < columnCount; ++c) {
        LGUILayoutTableColumnAttributes& col = columnAttributes[size_t(c)];
        if (!col.responsive)
            continue;
        // A column still shows at exactly its minScale.
        col.visible = col.minScale <= scale;
        if (col.visible)
            highestShown = std::max(highestShown, col.minScale);
    }
    // The next change comes just below the highest minScale among the shown columns, since at that
    // value the column is still there. With minScale 1.5 the step is 1.4999. A nearer step already
    // found, such as 1.8, stays.
    if (highestShown > 0 && (next == scale || next < highestShown))
        next = highestShown - 0.0001;

    if (collapsed) {
        // Old positions must not survive into the collapsed state; Layout and
        // MeasureMinHeightForWidth test collapsed before they index these arrays.
        for (auto* v : {&colMinPos, &colWeightSum, &colPos, &rowMinPos, &rowWeightSum, &rowPos})
            v->clear();
        this->minWidth = this->minHeight = 0;
        this->elasticH = 100;
        this->elasticV = 0;
        this->maxWidth = 0;
        // Stacked cells need the widest minimum and the sum of the heights: 80 by 20 and 120 by 30
        // give 120 by 50.
        ForEachCell([&](Cell* c, int, int col) {
            if (!c->inLayout || !ColumnVisible(col))
                return;
            this->minWidth = std::max(this->minWidth, c->minWidth);
            this->minHeight += c->minHeight;
            this->maxWidth = std::max(this->maxWidth, c->TargetWidth());
        });
        this->nextScale = next;
        measured = true;
        return;
    }

    // kLLayoutUnlimited marks a row or column in which no cell has been seen; it also works as the
    // start value for a minimum.
    rowWeight.assign(size_t(rowCount), kLLayoutUnlimited);
    rowMax.assign(size_t(rowCount), 0);
    colWeight.assign(size_t(columnCount), kLLayoutUnlimited);
    colMax.assign(size_t(columnCount), 0);
    ForEachCell([&](Cell* c, int r, int col) {
        if (!c->inLayout || !ColumnVisible(col))
            return;
        // The smallest elasticity counts, so one rigid cell fixes its whole row or column: 100 and
        // 0 give 0. The maximum is the largest target size. A spanning cell counts only for its
        // first row and column.
        rowWeight[size_t(r)] = std::min(rowWeight[size_t(r)], c->elasticV);
        rowMax[size_t(r)] = std::max(rowMax[size_t(r)], c->TargetHeight());
        colWeight[size_t(col)] = std::min(colWeight[size_t(col)], c->elasticH);
        colMax[size_t(col)] = std::max(colMax[size_t(col)], c->TargetWidth());
    });
    // A hidden column is rigid and has maximum 0, so it gets no share of the spare width.
    for (int c = 0; c < columnCount; ++c)
        if (!ColumnVisible(c))
            colWeight[size_t(c)] = 0;

    auto sums = [](const std::vector<int>& weight, const std::vector<int>& most, int& elastic,
                   int& maximum) {
        int64_t e = 0, m = 0;
        bool unlimited = false;
        for (size_t i = 0; i < weight.size(); ++i) {
            // An empty row or column adds neither elasticity nor size.
            if (weight[i] == kLLayoutUnlimited)
                continue;
            e += weight[i];
            // One unlimited entry makes the whole maximum unlimited, whatever the others add up
            // to.
            unlimited = unlimited || most[i] == kLLayoutUnlimited;
            m += most[i];
        }
        elastic = SaturatedSum(e);
        maximum = unlimited ? kLLayoutUnlimited : SaturatedSum(m);
    };
    sums(rowWeight, rowMax, this->elasticV, this->maxHeight);
    sums(colWeight, colMax, this->elasticH, this->maxWidth);

    colMinPos.assign(size_t(columnCount) + 1, 0);
    colWeightSum.assign(size_t(columnCount) + 1, 0);
    colPos.assign(size_t(columnCount) + 1, 0);
    rowMinPos.assign(size_t(rowCount) + 1, 0);
    rowWeightSum.assign(size_t(rowCount) + 1, 0);
    rowPos.assign(size_t(rowCount) + 1, 0);

    // Makes room for a cell of the given size. If the span is too small, its end and everything
    // after it move by what is missing, so the last column of the span gets the extra. With
    // positions 0, 50, 80 a cell of 100 over both columns is 20 short, and the end becomes 100. A
    // span that reaches past the end is ignored.
    auto grow = [](std::vector<int>& pos, int from, int span, int size, int count) {
        const int to = from + span;
        if (to > count)
            return;
        const int need = pos[size_t(from)] - pos[size_t(to)] + size;
        if (need > 0)
            for (int i = to; i <= count; ++i)
                pos[size_t(i)] += need;
    };
    // Single spans first, so that a spanning cell widens only what is still missing.
    for (int pass = 0; pass < 2; ++pass)
        ForEachCell([&](Cell* c, int r, int col) {
            if (!c->inLayout || !ColumnVisible(col))
                return;
            // Single spans come round again in the second pass but add nothing, because widths
            // only grow.
            if (pass == 1 || c->colSpan == 1)
                grow(colMinPos, col, c->colSpan, c->minWidth, columnCount);
            if (pass == 1 || c->rowSpan == 1)
                grow(rowMinPos, r, c->rowSpan, c->minHeight, rowCount);
        });
    // The sums follow the same rule as the total in elasticH, counting empty columns as 0, so the
    // last entry takes the full share of the spare width.
    for (int i = 0; i < columnCount; ++i)
        colWeightSum[size_t(i) + 1] =
            colWeightSum[size_t(i)] +
            (colWeight[size_t(i)] == kLLayoutUnlimited ? 0 : colWeight[size_t(i)]);
    for (int i = 0; i < rowCount; ++i)
        rowWeightSum[size_t(i) + 1] =
            rowWeightSum[size_t(i)] +
            (rowWeight[size_t(i)] == kLLayoutUnlimited ? 0 : rowWeight[size_t(i)]);
    this->minWidth = colMinPos[size_t(columnCount)];
    this->minHeight = rowMinPos[size_t(rowCount)];
    this->nextScale = next;
    measured = true;
}

// Shares spare width by weight. With minimum positions 0, 40, 100, weights 100 and 300 and width
// 300, the spare is 200, so column 1 starts at 40 + 100 * 200 / 400 = 90 and the end is 300.
// Working from running sums keeps rounding from piling up at the right edge. In a width below the
// minimum, or without elasticity, the minimum positions stand and the table may overhang.
template <class LWindow>
void LGUILayoutTableTemplate<LWindow>::ComputeColPos(int width) {
    const int64_t spare = int64_t(width) - this->minWidth;
    for (int i = 0; i <= columnCount; ++i)
        colPos[size_t(i)] =
            spare > 0 && this->elasticH > 0
                ? colMinPos[size_t(i)] + int(colWeightSum[size_t(i)] * spare / this->elasticH)
                : colMinPos[size_t(i)];
}

// Finds the row heights again for a real width, because a cell with wrapping content may need a
// different height once its column is wider. It needs the column results of the width measurement
// and replaces only rowMinPos and minHeight.
template <class LWindow>
void LGUILayoutTableTemplate<LWindow>::MeasureMinHeightForWidth(int width) {
    // A collapsed table has no column positions, so its height stays as measured.
    if (!measured || collapsed)
        return;
    ComputeColPos(width);
    // Rows start from zero, so they can also get lower than at the minimum width.
    std::fill(rowMinPos.begin(), rowMinPos.end(), 0);
    ForEachCell([&](Cell* c, int r, int col) {
        if (!ColumnVisible(col) || !c->inLayout)
            return;
        // The cell is asked with the final width of all the columns it spans.
        c->MeasureMinHeightForWidth(colPos[size_t(col + c->colSpan)] - colPos[size_t(col)]);
        const int r2 = r + c->rowSpan;
        if (r2 > rowCount)
            return;
        // The same growing rule as in the width measurement: whatever the spanned rows lack moves
        // the end of the span and all rows after it.
        const int need = rowMinPos[size_t(r)] - rowMinPos[size_t(r2)] + c->minHeight;
        if (need > 0)
            for (int i = r2; i <= rowCount; ++i)
                rowMinPos[size_t(i)] += need;
    });
    this->minHeight = rowMinPos[size_t(rowCount)];
}

// Places the cells in the given rectangle from the last measurement, then applies column
// visibility. Column positions are computed again, since the width may differ from the one used
// for the heights.
template <class LWindow>
void LGUILayoutTableTemplate<LWindow>::Layout(LWindow& w, int x, int y, int width, int height) {
    this->SelfMeasureStart(w, width);
    if (!measured)
        return;
    auto place = [&](Cell* c, int bx, int by, int bw, int bh) {
        // A box larger than the cell's target size is cut down to it and the cell aligned inside:
        // target 60 in a box of 100 moves right by 40 for alignH 2 and by 20 for alignH 1. A
        // smaller box is passed on unchanged.
        const int tw = c->TargetWidth(), th = c->TargetHeight();
        if (tw < bw) {
            bx += c->alignH == 2 ? bw - tw : c->alignH == 1 ? (bw - tw) >> 1 : 0;
            bw = tw;
        }
        if (th < bh) {
            by += c->alignV == 2 ? bh - th : c->alignV == 1 ? (bh - th) >> 1 : 0;
            bh = th;
        }
        // Set before the cell's Layout, which may ask for these values.
        currentWidth = bw;
        currentHeight = bh;
        c->Layout(w, bx, by, bw, bh);
    };
    if (!collapsed) {
        ComputeColPos(width);
        // Spare height is shared as ComputeColPos shares width. With too little height the rows
        // keep their minimum and run past the bottom.
        const int64_t spare = int64_t(height) - this->minHeight;
        for (int i = 0; i <= rowCount; ++i)
            rowPos[size_t(i)] =
                spare > 0 && this->elasticV > 0
                    ? rowMinPos[size_t(i)] + int(rowWeightSum[size_t(i)] * spare / this->elasticV)
                    : rowMinPos[size_t(i)];
        ForEachCell([&](Cell* c, int r, int col) {
            if (!c->inLayout)
                return;
            // Keeps a span inside the position arrays.
            const int c2 = std::min(col + c->colSpan, columnCount);
            const int r2 = std::min(r + c->rowSpan, rowCount);
            place(c, x + colPos[size_t(col)], y + rowPos[size_t(r)],
                  colPos[size_t(c2)] - colPos[size_t(col)], rowPos[size_t(r2)] - rowPos[size_t(r)]);
        });
    } else {
        int top = y;
        ForEachCell([&](Cell* c, int, int col) {
            if (!c->inLayout || !ColumnVisible(col))
                return;
            // A stacked cell may use the full width up to its target size and is aligned in what
            // is left.
            const int tw = std::min(c->TargetWidth(), width);
            const int left = x + (c->alignH == 2   ? width - tw
                                  : c->alignH == 1 ? (width - tw) >> 1
                                                   : 0);
            currentWidth = tw;
            currentHeight = c->minHeight;
            c->Layout(w, left, top, tw, c->minHeight);
            // Each cell gets its minimum height and the next one starts right below it. Extra
            // height stays unused at the bottom, matching the elasticV of 0.
            top += c->minHeight;
        });
    }
    ForEachCell([&](Cell* c, int, int col) {
        if (!c->inLayout || size_t(col) >= columnAttributes.GetSize())
            return;
        const LGUILayoutTableColumnAttributes& a = columnAttributes[size_t(col)];
        // Other columns are left alone, so a control hidden by the program stays hidden. This
        // comes after placing, so the column has the last word over visibility set by the cells
        // themselves.
        if (a.responsive || a.visibilityPending)
            c->SetVisible(w, a.visible);
    });
    // The flags are cleared only after all cells have been visited, because several cells share
    // one column.
    for (size_t i = 0; i < columnAttributes.GetSize(); ++i)
        columnAttributes[i].visibilityPending = false;
}
