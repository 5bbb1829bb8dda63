/*
 * Defines what a container asks of a cell: a minimum width at a scale, a height once the width is
 * known, and a place. Measuring the width also leaves in nextScale the lower scale at which the
 * arrangement changes, and SelfMeasureStart steps down through these before it measures the
 * height. Spacers get by with the base's empty operations and count only through their attributes.
 * Control cells hold an id and pass placing and showing on to the window. Cells are copied through
 * Duplicate, which keeps their concrete class.
 */
#pragma once
// The cells of the responsive layout engine: attributes, the cell base, spacers and the
// control cells. Sizes are integer pixels in the window's content coordinates; a cell is
// measured at a responsive width scale (2.0 the widest arrangement) and placed by its
// container through the window's control operations.

#include "llib/gen/LVector.h"
#include "llib/gui/LLayoutWindow.h"

#include <algorithm>
#include <climits>
#include <cstring>

// This is the largest int, so adding anything to it overflows; code that sums sizes has to test
// for it first.
inline constexpr int kLLayoutUnlimited = INT_MAX;

struct LGUILayoutAttributes {
    LGUILayoutAttributes() = default;
    // The arguments come in pairs, horizontal before vertical: minimum size, elastic weight,
    // alignment, span. So (w, h, 0, 0, 1, 1) is a cell of fixed size centred both ways. The
    // maximum sizes stay unlimited until they are set separately.
    LGUILayoutAttributes(int minW, int minH, int eh, int ev, int ah, int av, int cs = 1, int rs = 1)
        : minWidth(minW), minHeight(minH), elasticH(eh), elasticV(ev), alignH(ah), alignV(av),
          colSpan(cs), rowSpan(rs) {}
    void SetMaxWidth(int w) { maxWidth = w; }
    void SetMaxHeight(int h) { maxHeight = h; }
    void ClearMaxWidth() { maxWidth = kLLayoutUnlimited; }
    void ClearMaxHeight() { maxHeight = kLLayoutUnlimited; }
    // The size the cell would take given room: its maximum if it has an elastic weight, else its
    // minimum. For an elastic cell with no maximum set this is kLLayoutUnlimited.
    int TargetWidth() const { return elasticH ? maxWidth : minWidth; }
    int TargetHeight() const { return elasticV ? maxHeight : minHeight; }

    int minWidth = 0;
    int minHeight = 0;
    int elasticH = 0;
    int elasticV = 0;
    int alignH = 0; // 0 left, 1 centred, 2 right
    int alignV = 0; // 0 top, 1 centred, 2 bottom
    int colSpan = 1;
    int rowSpan = 1;
    int maxWidth = kLLayoutUnlimited;
    int maxHeight = kLLayoutUnlimited;
};

// The scale a window of that width starts measuring at.
inline double LLayoutDefaultScale(float charWidth, int width) {
    // The character width is rounded to whole pixels and the characters are counted whole. A width
    // of 7.6 counts as 8, so 480 pixels are 60 characters and give 0.6, while 500 pixels are 62
    // and give 1.0.
    const int cw = int(charWidth + 0.5f);
    // A character width under half a pixel rounds to 0 and would divide by zero below.
    if (cw == 0)
        return 0.3;
    const int chars = width / cw;
    if (chars <= 30)
        return 0.3;
    if (chars <= 60)
        return 0.6;
    if (chars <= 100)
        return 1.0;
    if (chars <= 125)
        return 1.25;
    return 1.5;
}

template <class LWindow>
class LGUILayoutCellTemplate : public LGUILayoutAttributes {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;

    LGUILayoutCellTemplate() = default;
    explicit LGUILayoutCellTemplate(const LGUILayoutAttributes& a) : LGUILayoutAttributes(a) {}
    // next is not copied and stays null: the copy is in no row yet, and the old link would tie it
    // to the cells that follow the original.
    LGUILayoutCellTemplate(const LGUILayoutCellTemplate& other)
        : LGUILayoutAttributes(other), nextScale(other.nextScale), selfMeasure(other.selfMeasure),
          inLayout(other.inLayout) {}
    LGUILayoutCellTemplate& operator=(const LGUILayoutCellTemplate&) = delete;
    virtual ~LGUILayoutCellTemplate() = default;

    virtual void Measure() {}
    // By default the scale does not matter. A cell that changes with the scale overrides this and
    // reports in nextScale where it changes next.
    virtual void MeasureMinWidthResponsive(double) { Measure(); }
    // Called once the width is settled, for cells whose height depends on it; others keep the
    // minHeight they have.
    virtual void MeasureMinHeightForWidth(int) {}
    virtual void Layout(LWindow&, int, int, int, int) {}
    virtual void SetVisible(LWindow&, bool) {}
    virtual bool IsVisible(LWindow&) const { return false; }
    virtual int GetCurrentWidthPixels() const { return 0; }
    virtual int GetCurrentHeightPixels() const { return 0; }
    virtual Cell* ChildCellGetById(int) { return nullptr; }
    virtual int IdGet() const { return -1; }
    virtual void ChildCellsGetById(int, LVector<Cell*>&) {}
    virtual void GetAllControlIDs(LVector<int>&) {}
    // Returns a new cell of the same class. Each concrete class needs its own override, or the
    // copy would lose the derived class's fields and behaviour.
    virtual Cell* Duplicate() const = 0;
    virtual double GetDefaultResponsiveWidthScale(LWindow& window, int width) {
        return LLayoutDefaultScale(window.CharWidthPixels(), width);
    }

    Cell* next = nullptr;
    // The next lower scale at which the arrangement changes. 2.0 lies above every scale
    // LLayoutDefaultScale returns, so it says that there is none.
    double nextScale = 2.0;
    // When false, SelfMeasureStart returns at once and leaves the sizes as they are.
    bool selfMeasure = true;
    bool inLayout = true;

protected:
    // A root measures itself: from the window's default scale down through the scales at
    // which its arrangement changes, until it fits or no narrower arrangement is left.
    void SelfMeasureStart(LWindow& window, int width) {
        if (!selfMeasure)
            return;
        double scale = GetDefaultResponsiveWidthScale(window, width);
        for (;;) {
            MeasureMinWidthResponsive(scale);
            // If the cell needs 520 pixels of 400 at scale 1.0 and nextScale is 0.6, it is
            // measured again at 0.6. nextScale must be strictly lower, so the scale falls with
            // each pass and the loop ends; the last arrangement stands even if it is still too
            // wide.
            if (minWidth <= width || !(nextScale < scale))
                break;
            scale = nextScale;
        }
        // The height comes last because it depends on the arrangement the loop has settled on.
        MeasureMinHeightForWidth(width);
    }
};

template <class LWindow>
class LGUILayoutSpacerTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    LGUILayoutSpacerTemplate() = default;
    explicit LGUILayoutSpacerTemplate(const LGUILayoutAttributes& a) : Cell(a) {}
    Cell* Duplicate() const override { return new LGUILayoutSpacerTemplate(*this); }
};

template <class LWindow>
class LGUILayoutControlTemplate : public LGUILayoutCellTemplate<LWindow> {
public:
    using Cell = LGUILayoutCellTemplate<LWindow>;
    LGUILayoutControlTemplate(int id, const LGUILayoutAttributes& a) : Cell(a), controlId(id) {}

    void Layout(LWindow& window, int x, int y, int w, int h) override {
        window.MoveControlPixels(controlId, x, y, w, h);
    }
    void SetVisible(LWindow& window, bool show) override { window.ShowControl(controlId, show); }
    bool IsVisible(LWindow& window) const override { return window.IsControlVisible(controlId); }
    int IdGet() const override { return controlId; }
    // A control cell has no children, so it can only answer with itself; a container can put the
    // question to its cells without knowing their kind.
    Cell* ChildCellGetById(int id) override { return IdGet() == id ? this : nullptr; }
    void ChildCellsGetById(int id, LVector<Cell*>& out) override {
        if (IdGet() == id)
            out.Add(this);
    }
    void GetAllControlIDs(LVector<int>& out) override { out.Add(controlId); }
    Cell* Duplicate() const override { return new LGUILayoutControlTemplate(*this); }

    int controlId;
};

// A pull-down list keeps its standard height, one pixel down, whatever box it gets.
template <class LWindow>
class LGUILayoutControlPDLTemplate : public LGUILayoutControlTemplate<LWindow> {
public:
    using Base = LGUILayoutControlTemplate<LWindow>;
    using Base::Base;
    void Layout(LWindow& window, int x, int y, int w, int) override {
        window.MoveControlPixels(this->controlId, x, y + 1, w,
                                 LLayoutCharsToPixels(window.CharHeightPixels(), 1.23));
    }
    typename Base::Cell* Duplicate() const override {
        return new LGUILayoutControlPDLTemplate(*this);
    }
};

struct LGUILayoutLVColumnAttributes {
    double hideScale = 2.0; // 2.0: never hidden
    // Worked out by measuring and applied only in Layout, so trying several scales changes nothing
    // on screen.
    bool hidden = false;
};

// A list view whose columns may be hidden at narrow scales.
template <class LWindow>
class LGUILayoutControlLVTemplate : public LGUILayoutControlTemplate<LWindow> {
public:
    using Base = LGUILayoutControlTemplate<LWindow>;
    static constexpr size_t kSettingsNameMax = 259;

    // The name is copied, so the caller's string may go away. The column definitions are kept as a
    // pointer and must live as long as the cell and its duplicates.
    LGUILayoutControlLVTemplate(int id, const LGUILayoutAttributes& a,
                                const LVColDynamicGlobal* definitions, const char* name)
        : Base(id, a), columnDefinitions(definitions) {
        // Cut at a whole UTF-8 character.
        size_t n = name ? std::min(std::strlen(name), kSettingsNameMax) : 0;
        // A byte of the form 10xxxxxx continues a character. If the first byte to be cut off is
        // one, n moves back to that character's start: a three-byte character at bytes 258 to 260
        // makes n 258, and the whole character is left out.
        if (name && n < std::strlen(name))
            while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
                --n;
        // For a null name n is 0; the empty string is there because memcpy needs a valid pointer
        // even to copy nothing.
        std::memcpy(settingsName, name ? name : "", n);
        settingsName[n] = '\0';
    }

    // Columns count from 0, and the ones passed over get the default and stay shown: setting
    // column 3 to 0.6 in an empty list creates four entries, the first three at 2.0.
    void SetColumnHideScale(size_t column, double scale) {
        while (columns.GetSize() <= column)
            columns.Add(LGUILayoutLVColumnAttributes{});
        columns[column].hideScale = scale;
    }

    void MeasureMinWidthResponsive(double scale) override {
        // nextScale is kept as it was, so a column's hide scale does not make SelfMeasureStart try
        // a further scale.
        const double keep = this->nextScale;
        this->Measure();
        // A column with hide scale 0.6 shows at 1.0 and is hidden at 0.6 and 0.3. 2.0 needs its
        // own test, because the comparison alone would hide such a column at every scale up to
        // 2.0.
        for (size_t i = 0; i < columns.GetSize(); ++i)
            columns[i].hidden = scale <= columns[i].hideScale && columns[i].hideScale != 2.0;
        this->nextScale = keep;
    }
    void Layout(LWindow& window, int x, int y, int w, int h) override {
        // Columns that are never hidden by scale are skipped, so their visibility in the list view
        // is left as it is.
        for (size_t i = 0; i < columns.GetSize(); ++i)
            if (columns[i].hideScale != 2.0)
                window.LVShowColumn(this->controlId, int(i), !columns[i].hidden);
        if (columnDefinitions)
            window.LVMovePixels(this->controlId, columnDefinitions, x, y, w, h,
                                settingsName[0] ? settingsName : nullptr);
    }
    typename Base::Cell* Duplicate() const override {
        return new LGUILayoutControlLVTemplate(*this);
    }

    const LVColDynamicGlobal* columnDefinitions;
    char settingsName[kSettingsNameMax + 1];
    LVector<LGUILayoutLVColumnAttributes> columns;
};
