#pragma once
// The paint surface that writes a PDF file. Composers draw in pixels of the writer's
// resolution, with the origin at the top-left of the page; the page itself has its real
// paper size in points, and drawing is scaled from pixels to points (a 150-ppi A4 page
// is 1240 x 1754 pixels to draw on and 595 x 842 points in the file). One writer writes
// one file: made with the path, pages drawn in order, finished (or destroyed) to
// complete the file. The file is written by our own PDF code (LPDFDocument); it is
// complete or not there at all.

#include "llib/graphics/LPaintContext.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaperSize.h"

#include <memory>
#include <string>

class LPDFDocument;

inline constexpr const char* kLPDFTitle = "Tallion";
inline constexpr const char* kLPDFCreator = "TEV Software";

class LPDFWriter : public LPaintSurface {
public:
    // The code's paper and resolution (codes without a size give no page and no file).
    LPDFWriter(const char* path, LPrint::PaperSize code);
    // The paper id (A4 when the id has no size), turned by the orientation, at ppi.
    LPDFWriter(const char* path, LPaperSizeID id, LPaperSizeOrientation orientation, float ppi);
    ~LPDFWriter() override;

    // Whether a file is being written; without one, drawing draws nothing.
    bool IsOpen() const { return m_pDocument != nullptr; }
    // Completes the file and answers whether it was written whole. It is written beside
    // the path and renamed over it only when whole: a file that could not be written
    // leaves what was at the path as it was. Drawing afterwards draws nothing. The destructor
    // finishes a writer that was not finished.
    bool Finish();
    // Why the file could not be made or written (empty when it was).
    const std::string& GetError() const { return m_error; }

    // A page begins with the origin at its top-left and drawing on pixel centres.
    void StartPage();
    void EndPage();
    // The stroke colour of lines, opaque.
    void SetPenColor(LGuiColorRef colour);

    LPaintContext context;
    // The page in pixels of the resolution.
    float pageWidth = 0;
    float pageHeight = 0;
    float pixelsPerInch = 72;
    int openPages = 0;

private:
    // Creates the new file with a page of the paper's size in points.
    void Open(const char* path, double widthMm, double heightMm);

    std::unique_ptr<LPDFDocument> m_pDocument;
    int m_fd = -1;
    // The file at m_path when the writer began (O_PATH), or -1.
    int m_replaced = -1;
    std::string m_path;
    // Written first, then renamed over m_path.
    std::string m_temporaryPath;
    std::string m_error;
};
