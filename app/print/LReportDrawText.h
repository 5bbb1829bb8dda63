#pragma once
// Text primitives of the layout engine. Each takes UTF-8 text, a position and a box in
// surface pixels and draws in the surface's current font and text colour; none of them
// changes the font or the colour. Text is always top-aligned and never trimmed.
//
// Two alignment codes are in use: text attributes (and column definitions) pass 1 left,
// 2 centre, 4 right (any other value is left); custom-settings texts pass 0 left,
// 1 centre, 2 right.
//
// Measures: a text measured in a width is wrapped in a box of that width and unbounded
// height, its height rounded up (LReportMeasureTextHeight); a text measured
// unconstrained has no width limit and no wrapping, its width rounded up
// (LReportMeasureTextWidth). An empty text measures 0.
//
// Closing-parenthesis shift (the ...Wrap members and the PDF's transparent text): a text
// whose first ")" is followed only by more ")" and blanks or control characters up to
// its end is drawn moved right by the width of ")"; the box keeps its width.

#include "app/print/LReportSurface.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The drawing alignment of a text-attribute code: 2 centre, 4 right, anything else left.
int LReportAlignmentFromAttribute(int alignment);
// Whether the text gets the closing-parenthesis shift.
bool LReportHasClosingParenthesisShift(const char* text);

// The alignment codes of custom-settings texts.
inline constexpr int kLCustomAlignLeft = 0;
inline constexpr int kLCustomAlignCentre = 1;
inline constexpr int kLCustomAlignRight = 2;

// Height of the text wrapped in width, rounded up.
template <class S>
int LReportMeasureTextHeight(S& s, const char* text, int width) {
    float w = 0, h = 0;
    LReportSurfaceMeasureText(s, w, h, text, LBoundingBox2T<float>(0, 0, float(width), FLT_MAX),
                              LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
    return int(std::ceil(h));
}

// Leading parts of a long text are measured from this length on, doubling.
inline constexpr size_t kLReportFirstProbeBytes = 4096;

// Where a long text's measures start. A caller that measures and then cuts one text page
// by page keeps one: the cut lays out the part the measure ended on (the layout cache
// answers it), and the next page's measure starts from a part sized by what the last
// cut took for its height, not from kLReportFirstProbeBytes again.
struct LReportTextProbe {
    // The length of the leading part measured last.
    size_t bytes = kLReportFirstProbeBytes;
    // The last cut: its length and the height it was cut to.
    size_t cutBytes = 0;
    int cutHeight = 0;
};

// The height of the text wrapped in width when it is at most limit; otherwise some
// height above limit, measured on the shortest leading part (of doubling lengths from
// the probe's) that shows it, so that asking about a long text costs about what fits in
// the limit. After a cut, the first part is what the cut took scaled to the limit, and
// an eighth more (a line or two past it).
template <class S>
int LReportMeasureTextHeightBeyond(S& s, const LStringLongTemplate<char>& text, int width,
                                   int limit, LReportTextProbe& probe) {
    const char* bytes = text.c_str();
    size_t n = text.GetLength();
    if (probe.cutHeight > 0 && limit > 0)
        probe.bytes = size_t(double(probe.cutBytes) * limit / probe.cutHeight) + probe.cutBytes / 8;
    LStringLongTemplate<char> part;
    for (probe.bytes = std::max(probe.bytes, kLReportFirstProbeBytes); probe.bytes < n;
         probe.bytes *= 2) {
        part.AssignSubStringInternal(bytes, n, 0, LCharsetsUTF8CutLength(bytes, n, probe.bytes));
        int height = LReportMeasureTextHeight(s, part.c_str(), width);
        if (height > limit)
            return height;
    }
    return LReportMeasureTextHeight(s, bytes, width);
}
template <class S>
int LReportMeasureTextHeightBeyond(S& s, const LStringLongTemplate<char>& text, int width,
                                   int limit) {
    LReportTextProbe probe;
    return LReportMeasureTextHeightBeyond(s, text, width, limit, probe);
}

// Width of the text on one line per paragraph, rounded up.
template <class S>
int LReportMeasureTextWidth(S& s, const char* text) {
    float w = 0, h = 0;
    LReportSurfaceMeasureText(s, w, h, text, LBoundingBox2T<float>(), LDrawTextFormat());
    return int(std::ceil(w));
}

// How far the closing-parenthesis shift moves the text: 0 when it does not apply.
template <class S>
int LReportClosingParenthesisShift(S& s, const char* text) {
    return LReportHasClosingParenthesisShift(text) ? LReportMeasureTextWidth(s, ")") : 0;
}

// Whether a table cell's text is an amount, or another number, that never wraps: one word
// whose digits have only thousands and decimal symbols between them, whatever currency
// symbol, sign or brackets stand around them (blanks around it do not count).
bool LReportIsUnbrokenAmount(const char* text);

// A table cell whose text must stay on one line and is wider than width: the font it is
// measured and drawn in then, smaller than the current one by as much as it needs.
template <class S>
bool LReportCellNeedsSmallerFont(S& s, const char* text, int width) {
    return LReportIsUnbrokenAmount(text) && LReportMeasureTextWidth(s, text) > width;
}
template <class S>
LGuiFont LReportFontToFit(S& s, const char* text, int width) {
    const LGuiFont& current = s.context.font;
    char face[kLFixedBufferSize];
    current.GetFamilyName(face);
    float size = current.GetPointSize();
    const int natural = std::max(1, LReportMeasureTextWidth(s, text));
    LGuiFont fitted = current;
    // The size the widths say, then smaller steps for what rounding left over.
    for (float scale = float(width) / float(natural); size > 1; scale = 0.95f) {
        size = std::max(1.0f, std::floor(size * scale * 10) / 10);
        fitted = LGuiFont(size, current.GetWeight(), 0, false, current.IsItalic(), face, false);
        s.context.font.SetFont(fitted);
        const bool fits = LReportMeasureTextWidth(s, text) <= width;
        s.context.font.SetFont(current);
        if (fits)
            break;
    }
    return fitted;
}

// The height of a table cell's text in width: wrapped, except that a text that must stay
// on one line (LReportIsUnbrokenAmount) takes one line, in a smaller font when it is
// wider than width.
template <class S>
int LReportMeasureCellHeight(S& s, const char* text, int width) {
    if (!LReportCellNeedsSmallerFont(s, text, width))
        return LReportMeasureTextHeight(s, text, width);
    const LGuiFont current = s.context.font;
    s.context.font.SetFont(LReportFontToFit(s, text, width));
    const int height = LReportMeasureTextHeight(s, text, LReportMeasureTextWidth(s, text));
    s.context.font.SetFont(current);
    return height;
}

// Wrapped, top-aligned, in the box, by the attribute alignment.
template <class S>
void LReportDrawText(S& s, const char* text, int x, int y, int width, int height, int alignment) {
    LReportSurfaceDrawText(s, text, x, y, width, height,
                           LDrawTextFormat(LReportAlignmentFromAttribute(alignment), kLAlignTop,
                                           kLTextWrap, kLTextTrimClip));
}

// A table cell's text that must stay on one line (LReportIsUnbrokenAmount), top-aligned in
// the box by the attribute alignment, in a smaller font when it is wider than the box.
template <class S>
void LReportDrawOneLineCell(S& s, const char* text, int x, int y, int width, int height,
                            int alignment) {
    const LGuiFont current = s.context.font;
    if (LReportMeasureTextWidth(s, text) > width)
        s.context.font.SetFont(LReportFontToFit(s, text, width));
    LReportSurfaceDrawText(s, text, x, y, width, height,
                           LDrawTextFormat(LReportAlignmentFromAttribute(alignment), kLAlignTop,
                                           kLTextNoWrapping, kLTextTrimClip));
    s.context.font.SetFont(current);
}

// The text of transparent block styles. On PDF: as LReportDrawText with the
// closing-parenthesis shift. On the printer and thumbnail surfaces: as LReportDrawText,
// except that right-aligned text is not wrapped (it overflows its box on one line).
template <class S>
void LReportDrawTextTransparent(S& s, const char* text, int x, int y, int width, int height,
                                int alignment) {
    int alignX = LReportAlignmentFromAttribute(alignment);
    if constexpr (LReportSurfaceKindOf<S> == kLReportSurfacePDF) {
        x += LReportClosingParenthesisShift(s, text);
        LReportSurfaceDrawText(s, text, x, y, width, height,
                               LDrawTextFormat(alignX, kLAlignTop, kLTextWrap, kLTextTrimClip));
    } else {
        int wrap = alignX == kLAlignRight ? kLTextNoWrapping : kLTextWrap;
        LReportSurfaceDrawText(s, text, x, y, width, height,
                               LDrawTextFormat(alignX, kLAlignTop, wrap, kLTextTrimClip));
    }
}

// Measures the text in width, draws it wrapped in (x, y, width, that height) with the
// closing-parenthesis shift, and answers the height for the caller's y.
template <class S>
int LReportDrawTextAlignWrap(S& s, const char* text, int x, int y, int width, int alignX) {
    int height = LReportMeasureTextHeight(s, text, width);
    x += LReportClosingParenthesisShift(s, text);
    LReportSurfaceDrawText(s, text, x, y, width, height,
                           LDrawTextFormat(alignX, kLAlignTop, kLTextWrap, kLTextTrimClip));
    return height;
}
template <class S>
int LReportDrawTextCenterAlignWrap(S& s, const char* text, int x, int y, int width) {
    return LReportDrawTextAlignWrap(s, text, x, y, width, kLAlignCentreX);
}
template <class S>
int LReportDrawTextWrap(S& s, const char* text, int x, int y, int width) {
    return LReportDrawTextAlignWrap(s, text, x, y, width, kLAlignLeft);
}
template <class S>
int LReportDrawTextRightAlignWrap(S& s, const char* text, int x, int y, int width) {
    return LReportDrawTextAlignWrap(s, text, x, y, width, kLAlignRight);
}

// A text of custom settings: left and wrapped when it is wider than the box, else by the
// custom alignment: left and centre wrapped, right on one line; other codes draw nothing.
template <class S>
void PrintTextCustomSettings(S& s, const char* text, int x, int y, int width, int height,
                             int alignment) {
    LDrawTextFormat format(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip);
    if (LReportMeasureTextWidth(s, text) <= width) {
        switch (alignment) {
        case kLCustomAlignLeft:
            break;
        case kLCustomAlignCentre:
            format.alignmentX = kLAlignCentreX;
            break;
        case kLCustomAlignRight:
            format.alignmentX = kLAlignRight;
            format.wrapping = kLTextNoWrapping;
            break;
        default:
            return;
        }
    }
    LReportSurfaceDrawText(s, text, x, y, width, height, format);
}

// Splits off into first the leading lines of text that fit in heightLimit when wrapped in
// width (all of it for a negative limit); text keeps the rest. One leading part is laid
// out a page at a time (from the probe's length, doubling until it holds a line that
// does not fit) and cut at the end of the last line that fits, so the work follows what
// fits rather than the whole text. The probe keeps what was cut for the next page's
// measure. Text that is not valid UTF-8 is cut by measuring leading parts.
template <class S>
void LFitFirstStringBySearch(S& s, LStringLongTemplate<char>& text, int width, int heightLimit,
                             LStringLongTemplate<char>& first);

template <class S>
void LFitFirstString(S& s, LStringLongTemplate<char>& text, int width, int heightLimit,
                     LStringLongTemplate<char>& first, LReportTextProbe& probe) {
    const char* bytes = text.c_str();
    size_t n = text.GetLength();
    size_t fits = n;
    LStringLongTemplate<char> part;
    for (probe.bytes = std::max(probe.bytes, kLReportFirstProbeBytes); heightLimit >= 0;
         probe.bytes *= 2) {
        size_t cut = probe.bytes < n ? LCharsetsUTF8CutLength(bytes, n, probe.bytes) : n;
        part.AssignSubStringInternal(bytes, n, 0, cut);
        fits = LReportSurfaceMeasureFittingLength(s, part.c_str(), width, heightLimit);
        if (fits == SIZE_MAX) {
            LFitFirstStringBySearch(s, text, width, heightLimit, first);
            return;
        }
        // A line that does not fit ends the search: the lines before it are final.
        if (fits < cut || cut == n)
            break;
    }
    probe.cutBytes = fits;
    probe.cutHeight = heightLimit;
    first.AssignSubStringInternal(bytes, n, 0, fits);
    memmove(text.GetData(), bytes + fits, n - fits);
    text.SetLength(n - fits);
}
template <class S>
void LFitFirstString(S& s, LStringLongTemplate<char>& text, int width, int heightLimit,
                     LStringLongTemplate<char>& first) {
    LReportTextProbe probe;
    LFitFirstString(s, text, width, heightLimit, first, probe);
}

// The longest leading part whose wrapped height is at most heightLimit, found between
// whole characters by measuring leading parts.
template <class S>
void LFitFirstStringBySearch(S& s, LStringLongTemplate<char>& text, int width, int heightLimit,
                             LStringLongTemplate<char>& first) {
    // The whole text.
    const char* bytes = text.c_str();
    size_t n = text.GetLength();
    // It fits: the leading parts first, the whole text last.
    size_t fits = 0, tooLong = n;
    int fitsHeight = 0, tooLongHeight = 0;
    LStringLongTemplate<char> candidate;
    for (size_t probe = kLReportFirstProbeBytes; heightLimit >= 0 && probe < n; probe *= 2) {
        size_t cut = LCharsetsUTF8CutLength(bytes, n, probe);
        candidate.AssignSubStringInternal(bytes, n, 0, cut);
        int height = LReportMeasureTextHeight(s, candidate.c_str(), width);
        if (height > heightLimit) {
            tooLong = cut;
            tooLongHeight = height;
            break;
        }
        fits = cut;
        fitsHeight = height;
    }
    if (tooLong == n && heightLimit >= 0)
        tooLongHeight = LReportMeasureTextHeight(s, bytes, width);
    if (heightLimit < 0 || tooLongHeight <= heightLimit) {
        first = text;
        text.Empty();
        return;
    }
    // Search between a fitting prefix (fits) and one that does not (tooLong), both
    // ending between characters, until no character boundary lies between them. Steps
    // alternate between where the heights say the limit lies and the middle.
    for (bool interpolate = true;; interpolate = !interpolate) {
        size_t target = (fits + tooLong) / 2;
        if (interpolate)
            target = fits + size_t(double(tooLong - fits) * (heightLimit - fitsHeight) /
                                   (tooLongHeight - fitsHeight));
        size_t mid = LCharsetsUTF8CutLength(bytes, n, target);
        if (mid <= fits)
            mid = fits + LCharsetsUTF8LeadLength(static_cast<unsigned char>(bytes[fits]));
        if (mid >= tooLong) {
            if (!interpolate)
                break;
            continue;
        }
        candidate.AssignSubStringInternal(bytes, n, 0, mid);
        int height = LReportMeasureTextHeight(s, candidate.c_str(), width);
        if (height <= heightLimit) {
            fits = mid;
            fitsHeight = height;
        } else {
            tooLong = mid;
            tooLongHeight = height;
        }
    }
    // The cut; the rest moves to the front of text's own buffer.
    first.AssignSubStringInternal(bytes, n, 0, fits);
    memmove(text.GetData(), bytes + fits, n - fits);
    text.SetLength(n - fits);
}
