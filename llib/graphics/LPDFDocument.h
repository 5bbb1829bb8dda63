#pragma once
// The PDF file behind the PDF writer, written by our own code. The paint layer draws
// into a cairo context as on every other target; on a document's context the operations
// that put marks on the page (fill, stroke, clip, paint, text, images) and saving and
// restoring the state are routed here and written as PDF content, while cairo keeps the
// transform, the current path and the source. Text comes from Pango's glyph runs: fonts
// are embedded as subsets with ToUnicode maps built from Pango's clusters; streams are
// deflated. The same drawing at the same clock time gives the same bytes.

#include "llib/graphics/LPDFFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_matrix cairo_matrix_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoFont PangoFont;
typedef struct _PangoGlyphItem PangoGlyphItem;

class LPDFFont;
struct LPDFFontFace;

// A number as PDF content writes it: fixed point with at most that many decimals, no
// exponent, trailing zeros dropped.
void LPDFAppendNumber(std::string& out, double value, int decimals = 3);
// The data in zlib form, its runs of zero bytes as repeats and every other byte as it is,
// in one block of the fixed codes: for data that is mostly zeros (a font's glyph map), which
// a general compressor takes far longer over for about the same size.
std::string LPDFDeflateZeroRuns(const std::string& data);

class LPDFDocument {
public:
    // Pages of widthPt x heightPt points; a page without area fails at once.
    LPDFDocument(double widthPt, double heightPt, const char* title, const char* creator);
    ~LPDFDocument();
    LPDFDocument(const LPDFDocument&) = delete;
    LPDFDocument& operator=(const LPDFDocument&) = delete;

    // The context to draw into, in points with y downward; null when the document could
    // not be begun.
    cairo_t* GetContext() const { return m_pContext; }
    void StartPage();
    void EndPage();
    // Whether something failed on the way; the first reason.
    bool HasFailed() const { return !m_error.empty(); }
    const std::string& GetError() const { return m_error; }
    // The whole file. Fails (with the reason) when anything drawn could not be written.
    bool Finish(std::string& file);

    // The document drawing into cr, or null.
    static LPDFDocument* Of(cairo_t* cr);

    void Fill(cairo_t* cr, bool preserve);
    void Stroke(cairo_t* cr, bool preserve);
    void Clip(cairo_t* cr);
    void Paint(cairo_t* cr, double alpha);
    void PushState(cairo_t* cr);
    void PopState(cairo_t* cr);
    // The layout with its top-left at the current point, in the source colour; only the
    // text before byte shownBytes of the layout's text.
    void ShowLayout(cairo_t* cr, PangoLayout* layout, size_t shownBytes = SIZE_MAX);
    // The part (sx, sy, sw, sh) of the image's pixels into the rectangle (x, y, w, h).
    void DrawImage(cairo_t* cr, cairo_surface_t* image, double sx, double sy, double sw, double sh,
                   double x, double y, double w, double h, double alpha);

private:
    struct RunFont {
        LPDFFont* pFont = nullptr;
        bool bEmbolden = false;
    };
    // A band drawn with text (underline, strike-through), in user space.
    struct Band {
        double x, y, width, height;
    };
    struct TextState {
        int font = -1;
        bool bStroked = false;
    };

    int NewObject();
    void BeginObject(int number);
    void WriteObject(int number, const std::string& body);
    void WriteStream(int number, const std::string& dictionary, const std::string& data,
                     LPDFStreamPacking packing = kLPDFStreamDeflated);
    void Fail(const std::string& reason);

    // Content helpers.
    void AppendPath(cairo_t* cr, bool toDevice);
    bool SetSourceColour(cairo_t* cr, bool stroke, double alpha);
    // Fill and stroke opacity from here to the enclosing Q.
    void SetAlpha(double alpha);
    void PaintPattern(cairo_t* cr, cairo_pattern_t* pattern, double alpha);
    void PaintImage(const cairo_matrix_t& unitToDevice, cairo_surface_t* image, double alpha);
    int ImageResource(cairo_surface_t* image);
    int ShadingResource(cairo_pattern_t* pattern);
    void AppendMatrix(const cairo_matrix_t& m, const char* op);

    // Text.
    RunFont* FontOf(PangoFont* font);
    void AddRunLines(PangoGlyphItem* run, double x, double y, double width,
                     std::vector<Band>& lines);
    void ShowRun(PangoGlyphItem* run, const char* text, const cairo_matrix_t& ctm, double x,
                 double y, const double colour[3], TextState& state);

    cairo_surface_t* m_pTarget = nullptr;
    cairo_t* m_pContext = nullptr;
    double m_width;
    double m_height;
    std::string m_title;
    std::string m_creator;
    std::string m_error;

    std::string m_out;
    std::vector<size_t> m_offsets;
    std::vector<int> m_pages;
    std::string m_content;
    bool m_bInPage = false;

    std::vector<std::unique_ptr<LPDFFont>> m_fonts;
    std::vector<int> m_fontObjects;
    std::map<const LPDFFontFace*, LPDFFont*> m_fontsByFace;
    std::unordered_map<PangoFont*, RunFont> m_runFonts;
    std::map<uint64_t, int> m_imagesByHash;
    std::vector<int> m_imageObjects;
    std::vector<int> m_shadingObjects;
    std::map<int, bool> m_alphas;
};
