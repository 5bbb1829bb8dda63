/*
 * Stacks cells in one rectangle: measuring takes the largest minimum size among them, and Layout
 * gives each the whole area, so visibility decides what is seen. The tab area builds on this with
 * currentPage. It reads the page back from what is really visible after placing and before
 * showing, then hides the others. ShowTab changes the page directly, and while the area is hidden
 * the choice is only remembered.
 */
#pragma once
// Cells that share one rectangle: overlapping children, and tab pages of which only the
// current one shows.

#include "llib/gui/LGUILayoutComposites.h"

template <class LWindow>
class LGUILayoutOverlapCellTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    LGUILayoutOverlapCellTemplate() = default;
    explicit LGUILayoutOverlapCellTemplate(const LGUILayoutAttributes& a) : Cell(a) {}
    // The unique pointers own the children, so a copy needs duplicates. Their order is kept, which
    // keeps the page indexes of a tab area valid in the copy.
    LGUILayoutOverlapCellTemplate(const LGUILayoutOverlapCellTemplate& other) : Cell(other) {
        for (const auto& c : other.children)
            children.emplace_back(c->Duplicate());
    }
    Cell* Duplicate() const override { return new LGUILayoutOverlapCellTemplate(*this); }

    // Takes ownership and returns the cell actually stored. A null becomes a spacer, so the index
    // of later cells does not shift.
    virtual Cell* AddCell(Cell* cell) {
        if (!cell)
            cell = new LGUILayoutSpacerTemplate<LWindow>();
        cell->selfMeasure = false;
        children.emplace_back(cell);
        return cell;
    }

    void Measure() override {
        MeasureChildren([](Cell* c) { c->Measure(); });
    }
    void MeasureMinWidthResponsive(double scale) override {
        MeasureChildren([scale](Cell* c) { c->MeasureMinWidthResponsive(scale); });
    }
    void MeasureMinHeightForWidth(int w) override {
        // Starts from zero because the height for this width may be smaller than the one measured
        // before.
        this->minHeight = 0;
        for (const auto& c : children)
            if (c->inLayout) {
                c->MeasureMinHeightForWidth(w);
                this->minHeight = std::max(this->minHeight, c->minHeight);
            }
    }
    void Layout(LWindow& w, int x, int y, int width, int height) override {
        this->SelfMeasureStart(w, width);
        for (const auto& c : children)
            if (c->inLayout)
                c->Layout(w, x, y, width, height);
    }
    void SetVisible(LWindow& w, bool show) override {
        for (const auto& c : children)
            c->SetVisible(w, show);
    }
    // One visible child is enough, which is how a tab area with a single page showing counts as
    // visible.
    bool IsVisible(LWindow& w) const override {
        for (const auto& c : children)
            if (c->IsVisible(w))
                return true;
        return false;
    }
    Cell* ChildCellGetById(int id) override {
        for (const auto& c : children)
            if (Cell* found = LGUILayoutWrapperCellTemplate<LWindow>::Find(c.get(), id))
                return found;
        return nullptr;
    }
    void ChildCellsGetById(int id, LVector<Cell*>& out) override {
        for (const auto& c : children)
            c->ChildCellsGetById(id, out);
    }
    void GetAllControlIDs(LVector<int>& out) override {
        for (const auto& c : children)
            c->GetAllControlIDs(out);
    }

    std::vector<std::unique_ptr<Cell>> children;

private:
    // Width and height are maximised separately: children of 100 by 20 and 60 by 50 give 100 by
    // 50. Hidden tab pages count as well, so changing the page does not change the size needed.
    // Without a child in the layout both are zero.
    template <class F>
    void MeasureChildren(F measure) {
        this->minWidth = this->minHeight = 0;
        for (const auto& c : children)
            if (c->inLayout) {
                measure(c.get());
                this->minWidth = std::max(this->minWidth, c->minWidth);
                this->minHeight = std::max(this->minHeight, c->minHeight);
            }
    }
};

// Pages in one rectangle; only the current page shows.
template <class LWindow>
class LGUILayoutTabAreaCellTemplate : public LGUILayoutOverlapCellTemplate<LWindow> {
public:
    using Base = LGUILayoutOverlapCellTemplate<LWindow>;
    using Cell = typename Base::Cell;
    LGUILayoutTabAreaCellTemplate() : Base(LGUILayoutAttributes(0, 0, 100, 100, 1, 1)) {}
    Cell* Duplicate() const override { return new LGUILayoutTabAreaCellTemplate(*this); }

    void Layout(LWindow& w, int x, int y, int width, int height) override {
        Base::Layout(w, x, y, width, height);
        // The pages' controls may all be visible when first placed, and then the first visible
        // page wins. With one visible page there is nothing to hide, and with none the area stays
        // hidden.
        if (TakeFirstVisibleAsCurrent(w) > 1)
            ShowOnlyCurrent(w);
    }
    void SetVisible(LWindow& w, bool show) override {
        if (!show) {
            Base::SetVisible(w, false);
            return;
        }
        // If no page is visible, currentPage keeps its value, so hiding the area and showing it
        // again returns to the same page.
        TakeFirstVisibleAsCurrent(w);
        ShowOnlyCurrent(w);
    }
    // The index must be below the number of pages; a larger one matches no page and would hide
    // them all.
    void ShowTab(size_t index, LWindow& w) {
        if (index == currentPage)
            return;
        currentPage = index;
        // A hidden area must not show a page now. The stored index is used when SetVisible shows
        // the area.
        if (this->IsVisible(w))
            ShowOnlyCurrent(w);
    }

    size_t currentPage = 0;

private:
    // The number of visible pages.
    int TakeFirstVisibleAsCurrent(LWindow& w) {
        int visible = 0;
        for (size_t i = 0; i < this->children.size(); ++i)
            if (this->children[i]->IsVisible(w) && visible++ == 0)
                currentPage = i;
        return visible;
    }
    void ShowOnlyCurrent(LWindow& w) {
        for (size_t i = 0; i < this->children.size(); ++i)
            this->children[i]->SetVisible(w, i == currentPage);
    }
};
