/*
 * Measuring comes first: at a given responsive scale each composite decides which of its cells
 * take part and copies their sizes up as its own. The height can then be worked out again for a
 * real width, and Layout places what was chosen. The choice is kept in shown or narrowActive and
 * read by the later calls, so Layout and SetVisible act on the scale measured last. nextScale
 * passes up the next lower scale at which the result may change. Composites own their cells, and a
 * filled slot is not replaced.
 */
#pragma once
// Composite cells: a wrapper, a cell shown only between two scales, a cell that swaps
// between a wide and a narrow arrangement, a master-detail pair, overlapping cells and
// tab pages, a box that wraps its cells into lines, and an embedded page.

#include "llib/gui/LGUILayoutBoxes.h"

#include <memory>
#include <vector>

template <class LWindow>
class LGUILayoutWrapperCellTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    LGUILayoutWrapperCellTemplate() = default;
    explicit LGUILayoutWrapperCellTemplate(const LGUILayoutAttributes& a) : Cell(a) {}
    // The copy gets its own duplicate of the child. Both destructors delete their child, so
    // sharing the pointer would delete it twice.
    LGUILayoutWrapperCellTemplate(const LGUILayoutWrapperCellTemplate& other)
        : Cell(other), child(other.child ? other.child->Duplicate() : nullptr),
          ignoreChildWidth(other.ignoreChildWidth), ignoreChildHeight(other.ignoreChildHeight) {}
    ~LGUILayoutWrapperCellTemplate() override { delete child; }
    // A derived class has to override this too, or a duplicate made through a base pointer would
    // lose the derived part.
    Cell* Duplicate() const override { return new LGUILayoutWrapperCellTemplate(*this); }

    // The first child stays; a later one is deleted.
    virtual void SetChild(Cell* cell) {
        if (child) {
            // Setting the held child again must not delete it. Any other cell is gone after this
            // call, so the caller must not go on using it.
            if (cell != child)
                delete cell;
            return;
        }
        child = cell;
        if (child)
            child->selfMeasure = false;
    }
    // An ignored dimension leaves minWidth or minHeight as the wrapper had it when MeasureChild
    // runs, so the size given in its attributes can stand in for the child's.
    void SetIgnoreChildSize(bool width, bool height) {
        ignoreChildWidth = width;
        ignoreChildHeight = height;
    }

    void Measure() override {
        MeasureChild([&] { child->Measure(); });
    }
    // The same copying as in Measure, but the child sees the scale and may drop or rearrange its
    // own content before its size is read.
    void MeasureMinWidthResponsive(double scale) override {
        MeasureChild([&] { child->MeasureMinWidthResponsive(scale); });
    }
    void MeasureMinHeightForWidth(int w) override {
        if (!child || !child->inLayout)
            return;
        // The child may need more height at this width than at its minimum width, so its minimum
        // height is read again afterwards.
        child->MeasureMinHeightForWidth(w);
        this->minHeight = child->minHeight;
    }
    void Layout(LWindow& w, int x, int y, int width, int height) override {
        // This call stands ahead of the reads of the child's minimum sizes below.
        this->SelfMeasureStart(w, width);
        if (!child || !child->inLayout)
            return;
        // A child without horizontal elasticity keeps its minimum width and is aligned in the box.
        // With width 200 and minWidth 80 the spare is 120, so alignH 2 moves x by 120 and alignH 1
        // by 60. An elastic child gets the full width. In a box that is too narrow the spare is
        // negative, and the child keeps its minimum and overhangs.
        if (child->elasticH == 0 && child->minWidth != width) {
            const int spare = width - child->minWidth;
            x += child->alignH == 2 ? spare : child->alignH == 1 ? spare >> 1 : 0;
            width = child->minWidth;
        }
        // The same rule vertically, decided by elasticV and alignV independently of the width.
        if (child->elasticV == 0 && child->minHeight != height) {
            const int spare = height - child->minHeight;
            y += child->alignV == 2 ? spare : child->alignV == 1 ? spare >> 1 : 0;
            height = child->minHeight;
        }
        child->Layout(w, x, y, width, height);
    }
    void SetVisible(LWindow& w, bool show) override {
        if (child)
            child->SetVisible(w, show);
    }
    bool IsVisible(LWindow& w) const override { return child && child->IsVisible(w); }
    Cell* ChildCellGetById(int id) override { return child ? Find(child, id) : nullptr; }
    void ChildCellsGetById(int id, LVector<Cell*>& out) override {
        if (child)
            child->ChildCellsGetById(id, out);
    }
    void GetAllControlIDs(LVector<int>& out) override {
        if (child)
            child->GetAllControlIDs(out);
    }

    // Tests the cell itself before searching below it, because the wrapper's ChildCellGetById
    // looks only at what it contains. The other composites use it too. The cell must not be null.
    static Cell* Find(Cell* cell, int id) {
        return cell->IdGet() == id ? cell : cell->ChildCellGetById(id);
    }

    // Owned, and deleted with the wrapper.
    Cell* child = nullptr;
    bool ignoreChildWidth = false;
    bool ignoreChildHeight = false;

private:
    // The steps shared by both ways of measuring; the functor does the actual measuring of the
    // child, which is known to exist and to be in the layout when it is called.
    template <class F>
    void MeasureChild(F measure) {
        if (!child)
            return;
        // A child taken out of the layout must leave no gap, so the size drops to zero even where
        // the child's size is ignored.
        if (!child->inLayout) {
            this->minWidth = this->minHeight = 0;
            return;
        }
        measure();
        if (!ignoreChildWidth)
            this->minWidth = child->minWidth;
        if (!ignoreChildHeight)
            this->minHeight = child->minHeight;
        // An enclosing table looks at nextScale to find its next step, so the child's step has to
        // pass through the wrapper.
        this->nextScale = child->nextScale;
    }
};

// Shown only for scales in (lowerScale, upperScale].
template <class LWindow>
class LGUILayoutAutoShowHideCellTemplate : public LGUILayoutWrapperCellTemplate<LWindow> {
public:
    using Base = LGUILayoutWrapperCellTemplate<LWindow>;
    using Cell = typename Base::Cell;
    // The upper limit comes before the lower one in the argument list.
    LGUILayoutAutoShowHideCellTemplate(double upper, double lower, bool manage)
        : Base(LGUILayoutAttributes(0, 0, 100, 100, 1, 1)), upperScale(upper), lowerScale(lower),
          manageVisibility(manage) {}
    Cell* Duplicate() const override { return new LGUILayoutAutoShowHideCellTemplate(*this); }

    void MeasureMinWidthResponsive(double scale) override {
        // Without a child, or with limits that enclose no scale, nothing is measured and shown
        // keeps its value.
        if (!this->child || !(lowerScale < upperScale))
            return;
        // The lower limit is excluded and the upper one included. With limits 0.8 and 1.2 the cell
        // shows at 1.2 and at 0.9 but not at 0.8, so two cells that meet at 0.8 never show
        // together.
        shown = lowerScale < scale && scale <= upperScale;
        // The child is measured even when it will be hidden; the lines below then replace the
        // results.
        Base::MeasureMinWidthResponsive(scale);
        if (!shown) {
            this->minWidth = this->minHeight = 0;
            this->elasticH = hiddenElasticH;
            this->elasticV = hiddenElasticV;
            // Above the range the next change is at upperScale, where the cell appears: measured
            // at 2.0 with an upper limit of 1.2 it reports 1.2. At or below the lower limit no
            // smaller scale brings it back, and returning the scale itself means that there is no
            // further step.
            this->nextScale = scale <= upperScale ? scale : upperScale;
        } else {
            // Taken from the child on each measurement, since a previous one may have left the
            // hidden values here.
            this->elasticH = this->child->elasticH;
            this->elasticV = this->child->elasticV;
            // The cell disappears at lowerScale, so a step of the child below that limit is of no
            // interest.
            this->nextScale = std::max(lowerScale, this->child->nextScale);
        }
    }
    void MeasureMinHeightForWidth(int w) override {
        // While hidden, the height must stay at the zero set by the width measurement.
        if (shown)
            Base::MeasureMinHeightForWidth(w);
    }
    void Layout(LWindow& w, int x, int y, int width, int height) override {
        this->SelfMeasureStart(w, width);
        if (!this->child)
            return;
        // This runs in both states, so that controls shown at an earlier scale are hidden when the
        // range is left. Without manageVisibility the child's controls are not touched here.
        if (manageVisibility)
            this->child->SetVisible(w, shown);
        if (shown)
            Base::Layout(w, x, y, width, height);
    }
    void SetVisible(LWindow& w, bool show) override {
        // Ignored while the scale keeps the cell hidden, so an enclosing layout that shows all its
        // cells does not bring it back.
        if (shown)
            Base::SetVisible(w, show);
    }

    double upperScale;
    double lowerScale;
    // Result of the last width measurement; true until the first one.
    bool shown = true;
    bool manageVisibility;
    // Elasticity reported while hidden. Zero makes the hidden cell rigid, and a table takes the
    // smallest elasticity in a row or column, so values above zero keep it from blocking its
    // neighbours.
    int hiddenElasticH = 0;
    int hiddenElasticV = 0;
};

// Two arrangements of the same controls: the narrow one at or below swapScale.
template <class LWindow>
class LGUILayoutResponsiveSwapCellTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    explicit LGUILayoutResponsiveSwapCellTemplate(double scale)
        : Cell(LGUILayoutAttributes(0, 0, 100, 100, 1, 1)), swapScale(scale) {}
    // Both arrangements are duplicated, as each object deletes its own pair. narrowActive is not
    // copied and is set again by measuring.
    LGUILayoutResponsiveSwapCellTemplate(const LGUILayoutResponsiveSwapCellTemplate& other)
        : Cell(other), wideCell(other.wideCell ? other.wideCell->Duplicate() : nullptr),
          narrowCell(other.narrowCell ? other.narrowCell->Duplicate() : nullptr),
          swapScale(other.swapScale) {}
    ~LGUILayoutResponsiveSwapCellTemplate() override {
        delete wideCell;
        delete narrowCell;
    }
    Cell* Duplicate() const override { return new LGUILayoutResponsiveSwapCellTemplate(*this); }

    virtual void SetWideCell(Cell* cell) { Keep(wideCell, cell); }
    virtual void SetNarrowCell(Cell* cell) { Keep(narrowCell, cell); }

    void MeasureMinWidthResponsive(double scale) override {
        // With one arrangement missing the cell does nothing: it keeps its sizes and places no
        // control.
        if (!Complete())
            return;
        narrowActive = scale <= swapScale;
        Cell* active = Active();
        active->MeasureMinWidthResponsive(scale);
        // An arrangement outside the layout counts as empty and rigid, whatever sizes it still
        // holds.
        const bool in = active->inLayout;
        this->minWidth = in ? active->minWidth : 0;
        this->minHeight = in ? active->minHeight : 0;
        this->elasticH = in ? active->elasticH : 0;
        this->elasticV = in ? active->elasticV : 0;
        // The narrow arrangement can report only its own steps, capped at the current scale. The
        // wide one reports its own step if that comes before the swap, otherwise swapScale: at
        // scale 2.0 with swapScale 1.0, a step at 1.5 gives 1.5, and one at 0.7 gives 1.0.
        if (narrowActive)
            this->nextScale = std::min(scale, narrowCell->nextScale);
        else
            this->nextScale = wideCell->nextScale > swapScale && wideCell->nextScale < scale
                                  ? wideCell->nextScale
                                  : swapScale;
        measured = true;
    }
    void MeasureMinHeightForWidth(int w) override {
        if (!Complete())
            return;
        Active()->MeasureMinHeightForWidth(w);
        this->minHeight = Active()->minHeight;
    }
    void Layout(LWindow& w, int x, int y, int width, int height) override {
        if (!Complete())
            return;
        this->SelfMeasureStart(w, width);
        // Only the active arrangement is placed. Both can hold cells for the same control, and
        // placing the other one as well would move that control again.
        if (Active()->inLayout)
            Active()->Layout(w, x, y, width, height);
    }
    void SetVisible(LWindow& w, bool show) override {
        if (Complete())
            Active()->SetVisible(w, show);
    }
    bool IsVisible(LWindow& w) const override { return Complete() && Active()->IsVisible(w); }
    // Finds the cell in the active arrangement only, so the answer can change after a measurement
    // at another scale.
    Cell* ChildCellGetById(int id) override {
        return Complete() ? LGUILayoutWrapperCellTemplate<LWindow>::Find(Active(), id) : nullptr;
    }
    // Unlike the single lookup this asks both arrangements, so that a change made by id also
    // reaches the one not in use.
    void ChildCellsGetById(int id, LVector<Cell*>& out) override {
        for (Cell* c : {wideCell, narrowCell})
            if (c)
                c->ChildCellsGetById(id, out);
    }
    // Both arrangements are asked, so a control used in both may be reported twice.
    void GetAllControlIDs(LVector<int>& out) override {
        for (Cell* c : {wideCell, narrowCell})
            if (c)
                c->GetAllControlIDs(out);
    }

    Cell* wideCell = nullptr;
    Cell* narrowCell = nullptr;
    double swapScale;
    // Set by the width measurement. Until then the wide arrangement counts as active.
    bool narrowActive = false;
    bool measured = false;

private:
    bool Complete() const { return wideCell && narrowCell; }
    Cell* Active() const { return narrowActive ? narrowCell : wideCell; }
    // Fills an empty slot and takes ownership. A filled slot stays as it is and the new cell is
    // deleted, unless it is the very cell already held.
    static void Keep(Cell*& slot, Cell* cell) {
        if (slot) {
            if (cell != slot)
                delete cell;
            return;
        }
        slot = cell;
        if (slot)
            slot->selfMeasure = false;
    }
};

// A master column and a detail column side by side; at or below detailScale only one of
// them shows, with an optional back cell above the detail.
template <class LWindow>
class LGUILayoutMasterDetailCellTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    using Table = LGUILayoutTableTemplate<LWindow>;
    LGUILayoutMasterDetailCellTemplate(LWindow* w, double scale)
        : Cell(LGUILayoutAttributes(0, 0, 100, 100, 1, 1)), inner(w), detailScale(scale) {
        inner.selfMeasure = false;
    }
    // The inner table is built afresh from duplicates rather than copied, because masterCell,
    // detailCell and backCell must point to the same cells that the inner table holds.
    LGUILayoutMasterDetailCellTemplate(const LGUILayoutMasterDetailCellTemplate& other)
        : Cell(other), inner(other.inner.window), detailScale(other.detailScale),
          detailVisible(other.detailVisible) {
        inner.selfMeasure = false;
        SetMasterCell(other.masterCell ? other.masterCell->Duplicate() : nullptr);
        SetDetailCell(other.detailCell ? other.detailCell->Duplicate() : nullptr);
        SetBackCell(other.backCell ? other.backCell->Duplicate() : nullptr);
    }
    ~LGUILayoutMasterDetailCellTemplate() override {
        // Once the row is built the inner table owns the cells and deletes them with its rows.
        // Before that, with master or detail still missing, they belong to this object.
        if (built)
            return;
        delete masterCell;
        delete detailCell;
        delete backCell;
    }
    Cell* Duplicate() const override { return new LGUILayoutMasterDetailCellTemplate(*this); }

    virtual void SetMasterCell(Cell* cell) { Keep(masterCell, cell); }
    virtual void SetDetailCell(Cell* cell) { Keep(detailCell, cell); }
    virtual void SetBackCell(Cell* cell) { Keep(backCell, cell); }

    // Chooses the column for the narrow state. Only the column flags change here; the controls
    // follow at the next Layout.
    void SetDetailVisible(bool visible) {
        if (!Complete())
            return;
        detailVisible = visible;
        SetColumns();
    }

    void MeasureMinWidthResponsive(double scale) override {
        if (!Complete())
            return;
        narrowActive = scale <= detailScale;
        // The column flags must be right before the inner table is measured, since it leaves out
        // hidden columns.
        SetColumns();
        // The back cell's place is measured with the arrangement that shows it.
        if (backCell)
            backCell->inLayout = narrowActive && detailVisible;
        inner.MeasureMinWidthResponsive(scale);
        this->minWidth = inner.minWidth;
        this->minHeight = inner.minHeight;
        this->elasticH = inner.elasticH;
        this->elasticV = inner.elasticV;
        // The only step reported is the one to a single column. At or below detailScale the scale
        // itself is returned, meaning no further step.
        this->nextScale = narrowActive ? scale : detailScale;
        measured = true;
    }
    void MeasureMinHeightForWidth(int w) override {
        if (Complete())
            inner.MeasureMinHeightForWidth(w);
    }
    void Layout(LWindow& w, int x, int y, int width, int height) override {
        if (!Complete())
            return;
        this->SelfMeasureStart(w, width);
        // Marks the visibility as pending again, so that the inner Layout applies it to the
        // controls each time.
        SetColumns();
        if (backCell) {
            const bool show = narrowActive && detailVisible;
            backCell->SetVisible(w, show);
            backCell->inLayout = show;
        }
        inner.Layout(w, x, y, width, height);
    }
    void SetVisible(LWindow& w, bool show) override {
        for (Cell* c : {masterCell, detailCell, backCell})
            if (c)
                c->SetVisible(w, show);
    }
    bool IsVisible(LWindow& w) const override {
        return (masterCell && masterCell->IsVisible(w)) || (detailCell && detailCell->IsVisible(w));
    }
    Cell* ChildCellGetById(int id) override {
        for (Cell* c : {masterCell, detailCell, backCell})
            if (c)
                if (Cell* found = LGUILayoutWrapperCellTemplate<LWindow>::Find(c, id))
                    return found;
        return nullptr;
    }
    void ChildCellsGetById(int id, LVector<Cell*>& out) override {
        for (Cell* c : {masterCell, detailCell, backCell})
            if (c)
                c->ChildCellsGetById(id, out);
    }
    void GetAllControlIDs(LVector<int>& out) override {
        for (Cell* c : {masterCell, detailCell, backCell})
            if (c)
                c->GetAllControlIDs(out);
    }

    Cell* masterCell = nullptr;
    Cell* detailCell = nullptr;
    Cell* backCell = nullptr;
    // Holds the cells in one row and does the real measuring and placing. It is a member, not a
    // child cell, so its sizes are copied out by hand.
    Table inner;
    double detailScale;
    bool narrowActive = false;
    bool detailVisible = false;
    bool measured = false;

private:
    bool Complete() const { return masterCell && detailCell; }
    void Keep(Cell*& slot, Cell* cell) {
        if (slot) {
            if (cell != slot)
                delete cell;
            return;
        }
        slot = cell;
        if (!slot)
            return;
        slot->selfMeasure = false;
        // The cells can be set in any sequence. The row is built when master and detail are both
        // there, and built again if the back cell comes later.
        if (Complete())
            BuildRow();
    }
    // The inner row: master, then the detail or a stack of back above detail. Rebuilding
    // takes the cells back from the inner table without deleting them.
    void BuildRow() {
        if (built && backBuilt)
            backVBox->ReleaseCells();
        // The rows still point to cells that are about to be used again, and Clear would delete
        // them.
        if (built)
            inner.ReleaseCells();
        inner.Clear();
        inner.StartRow();
        inner.AddCell(masterCell);
        if (backCell) {
            // The stack makes back and detail share the second column, so one column flag switches
            // both.
            backVBox = new LGUILayoutVBoxTemplate<LWindow>(inner.window);
            backVBox->AddCell(backCell);
            backVBox->AddCell(detailCell);
            inner.AddCell(backVBox);
        } else {
            inner.AddCell(detailCell);
        }
        inner.EndRow();
        built = true;
        backBuilt = backCell != nullptr;
        SetColumns();
    }
    // In the wide state both columns show. In the narrow state detailVisible picks one: true hides
    // column 0 and shows column 1, false does the reverse.
    void SetColumns() {
        // This can run before the inner table has been measured, when it has no column attributes
        // yet.
        while (inner.columnAttributes.GetSize() < 2)
            inner.columnAttributes.Add(LGUILayoutTableColumnAttributes{});
        inner.columnAttributes[0].visible = !narrowActive || !detailVisible;
        inner.columnAttributes[1].visible = !narrowActive || detailVisible;
        inner.columnAttributes[0].visibilityPending = true;
        inner.columnAttributes[1].visibilityPending = true;
    }

    bool built = false;
    bool backBuilt = false;
    LGUILayoutVBoxTemplate<LWindow>* backVBox = nullptr;
};
