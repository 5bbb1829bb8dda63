#pragma once
// Lays out, measures and draws the text of one call on the calling thread's font map,
// so text can be drawn on any thread, with no display and with nothing shared between
// threads. Layouts use no hinting and unrounded glyph positions, so that a text measures
// the same on a bitmap, a PDF page and at any scale. A document measures most texts
// before it draws them: each thread keeps its recent layouts, and a call with the same
// text, font and settings as a recent one uses that layout instead of shaping again.

#include "llib/graphics/LDrawTextFormat.h"
#include "llib/graphics/LPaintContext.h"

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

// A new layout context (the caller's to unref) as every text here is laid out with: the
// program's fonts, no hinting, unrounded glyph positions, one point per unit.
PangoContext* LTextLayoutNewContext();

class LTextLayout {
public:
    explicit LTextLayout(const LPaintContext& context);
    ~LTextLayout();
    LTextLayout(const LTextLayout&) = delete;
    LTextLayout& operator=(const LTextLayout&) = delete;

    // Invalid UTF-8 is shown with replacement characters.
    void SetText(const char* text);
    // An extent of 0 or less, or beyond what a layout can hold, is unbounded.
    void SetBoundingRect(double x, double y, double width, double height);
    // Alignment, line breaking and trimming; works out the vertical offset.
    void SetFormat(const LDrawTextFormat& format);
    // The size the shown lines take.
    void Measure(double& width, double& height);
    void Draw(cairo_t* cr);

    int GetLineCount();
    // How many bytes of the text, from its start, its whole lines fill whose bottoms,
    // rounded up, are at most height (up to the end of the last such line, before its
    // paragraph's end); the text's length when all of them are. SIZE_MAX when the text
    // is not valid UTF-8 (its layout shows other bytes).
    size_t GetFittingLength(double height);
    bool IsEllipsized();

private:
    // The layout of the text, rectangle and format in force.
    PangoLayout* GetLayout();
    void ReleaseLayout();
    void CountShownLines();

    const LPaintContext& m_context;
    std::string m_text;
    LDrawTextFormat m_format;
    PangoLayout* m_pLayout = nullptr;
    double m_x = 0;
    double m_y = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_boundedWidth = false;
    bool m_boundedHeight = false;
    bool m_layoutHasWidth = false;
    double m_originOffset = 0;
    // The first lines and bytes of the layout that are the text's: a text cut from a
    // longer one at a line end can be drawn from the longer one's layout (-1: all).
    int m_partLines = -1;
    size_t m_partBytes = SIZE_MAX;
    // The text's own layout, never a longer one's.
    bool m_ownLayout = false;
    bool m_linesCounted = false;
    int m_shownLines = 0;
    double m_shownWidth = 0;
    double m_shownHeight = 0;
};
