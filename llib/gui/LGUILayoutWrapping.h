/*
 * Measuring packs the cells that are in the layout greedily into rows for a given width and keeps
 * the result in a row list; placing then walks that list, shares out the spare width and height,
 * and positions each cell. The rows hold indexes into the children, so they go stale when cells
 * are added, hidden or shown, and need a new measure before the next placing. The embedded-page
 * cell has no measuring of its own and passes position and visibility on to the page.
 */
#pragma once
// A box that wraps its cells into lines like words, and the cell of an embedded page.

#include "llib/gui/LGUILayoutOverlap.h"

#include <cstdint>

struct LGUILayoutWrappingBoxRow {
    // Leaves firstCell alone, so the caller must set it for the new row. The vertical minimum
    // restarts at the unlimited value because cells lower it through std::min.
    void Reset() {
        width = height = elasticSum = 0;
        elasticVMin = kLLayoutUnlimited;
    }
    int64_t firstCell = 0;
    int width = 0;
    int height = 0;
    int elasticSum = 0;
    int elasticVMin = kLLayoutUnlimited;
};

template <class LWindow>
class LGUILayoutWrappingBoxTemplate : public LGUILayoutOverlapCellTemplate<LWindow> {
public:
    using Base = LGUILayoutOverlapCellTemplate<LWindow>;
    using Cell = typename Base::Cell;
    LGUILayoutWrappingBoxTemplate(int h, int v)
        : Base(LGUILayoutAttributes(0, 0, 100, 0, 1, 1)), gapH(h), gapV(v) {}
    Cell* Duplicate() const override { return new LGUILayoutWrappingBoxTemplate(*this); }

    Cell* AddControl(int id, const LGUILayoutAttributes& a) {
        return this->AddCell(new LGUILayoutControlTemplate<LWindow>(id, a));
    }
    void SetElasticV(int ev) { this->elasticV = ev; }

    void MeasureMinHeightForWidth(int w) override {
        rows.clear();
        LGUILayoutWrappingBoxRow line;
        bool any = false;
        for (size_t i = 0; i < this->children.size(); ++i) {
            Cell* c = this->children[i].get();
            if (!c->inLayout)
                continue;
            c->MeasureMinHeightForWidth(w);
            // The first cell is taken without a width test, so no empty row is pushed and a cell
            // wider than w still gets a row. With w 100, gapH 5 and cells of 40, 40 and 30, the
            // row grows to 40, then 85; the third would make 120, so it starts a new row.
            if (!any) {
                line.firstCell = int64_t(i);
                line.width = c->minWidth;
            } else if (line.width + gapH + c->minWidth > w) {
                rows.push_back(line);
                line.Reset();
                line.firstCell = int64_t(i);
                line.width = c->minWidth;
            } else {
                line.width += gapH + c->minWidth;
            }
            any = true;
            line.height = std::max(line.height, c->minHeight);
            line.elasticSum += c->elasticH;
            // The least elastic cell decides for the row: one cell with elasticV 0 keeps the whole
            // row from growing.
            line.elasticVMin = std::min(line.elasticVMin, c->elasticV);
        }
        if (any)
            rows.push_back(line);
        this->minHeight = this->minWidth = 0;
        for (const auto& r : rows) {
            this->minHeight += r.height;
            this->minWidth = std::max(this->minWidth, r.width);
        }
        // size() is unsigned, so the subtraction must not run on an empty list. Rows of 20 and 30
        // with gapV 4 give 54.
        if (!rows.empty())
            this->minHeight += int(rows.size() - 1) * gapV;
    }

    void Layout(LWindow& w, int x, int y, int width, int height) override {
        this->SelfMeasureStart(w, width);
        const int extraH = std::max(0, height - this->minHeight);
        int top = y;
        for (size_t r = 0; r < rows.size(); ++r) {
            const LGUILayoutWrappingBoxRow& line = rows[r];
            int lineHeight = line.height;
            // A row with elasticVMin 50 in a box with elasticV 100 takes half of the extra height,
            // 20 of 40 pixels. The test on the box's own value also prevents a division by zero.
            if (line.elasticVMin > 0 && this->elasticV > 0)
                lineHeight += int(float(line.elasticVMin) / float(this->elasticV) * float(extraH));
            const int extraW = std::max(0, width - line.width);
            // A row runs up to the next row's first cell, so the range can include cells that are
            // out of the layout; the loop skips them again.
            const size_t end =
                r + 1 < rows.size() ? size_t(rows[r + 1].firstCell) : this->children.size();
            int left = x;
            for (size_t i = size_t(line.firstCell); i < end; ++i) {
                Cell* c = this->children[i].get();
                if (!c->inLayout)
                    continue;
                int cw = c->minWidth;
                // Shares are truncated to whole pixels: 15 spare pixels between two equally
                // elastic cells give 7 each, and one stays unused at the right.
                if (c->elasticH > 0 && line.elasticSum > 0)
                    cw += int(float(c->elasticH) / float(line.elasticSum) * float(extraW));
                const int ch =
                    lineHeight > c->minHeight && c->elasticV >= 1 ? lineHeight : c->minHeight;
                // Zero for a cell stretched to the row height, so alignment only moves cells that
                // kept their minimum height.
                const int spare = lineHeight - ch;
                c->Layout(w, left,
                          top + (c->alignV == 2   ? spare
                                 : c->alignV == 1 ? spare / 2
                                                  : 0),
                          cw, ch);
                left += cw + gapH;
            }
            top += lineHeight + gapV;
        }
    }

    std::vector<LGUILayoutWrappingBoxRow> rows;
    int gapH;
    int gapV;
};

// An embedded page placed as a cell; the page is not owned.
template <class LWindow, class LEmbeddedPage>
class LGUILayoutEmbeddedWindowTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    LGUILayoutEmbeddedWindowTemplate(LEmbeddedPage* p, const LGUILayoutAttributes& a)
        : Cell(a), page(p) {}
    Cell* Duplicate() const override { return new LGUILayoutEmbeddedWindowTemplate(*this); }
    void Layout(LWindow&, int x, int y, int w, int h) override {
        if (page)
            page->MovePixels(x, y, w, h);
    }
    void SetVisible(LWindow&, bool show) override {
        if (page)
            page->ShowPage(show);
    }
    bool IsVisible(LWindow&) const override { return page && page->IsPageShown(); }

    // Duplicate copies this pointer, so both cells drive the same page, which must stay alive
    // while either is used. With null, placing does nothing and IsVisible answers false.
    LEmbeddedPage* page;
};
