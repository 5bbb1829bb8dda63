#pragma once
// The paint surface of a printed job. A job runs the print panel over the shared print
// information (the default printer's jobs run none), then gives what is printed (an
// LPrintFunction) page after page a drawing context in points, with the origin at the
// top-left corner of the printable area and y growing downward. The pages go into a PDF
// spool file that is handed to the printer when the document ends. A surface serves one
// job.

#include "llib/graphics/LPaintContext.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaperSize.h"
#include "llib/graphics/LPrintInfo.h"
#include "llib/graphics/LPrintJob.h"

#include <cstdint>
#include <memory>

class LPaintView;
class LPrintSurface;

// Where a job goes; passed along and not acted on.
using LPrintTo = int;

// The caller's description of a job, written back after the panel. Lengths in
// millimetres. The defaults are those of a job on the default printer.
struct LPrintSettings {
    float printableWidth = 1;
    float printableHeight = 1;
    bool printableAreaKnown = false;
    float paperWidth = 1;
    float paperHeight = 1;
    // With printableAreaKnown, the paper width and height count instead of the paper id.
    bool paperSizeKnown = false;
    float leftMargin = 0;
    float topMargin = 0;
    // 1 landscape, anything else portrait.
    int orientation = kLPaperPortrait;
    LPaperSizeID paperSizeID = kLPaperSizeA4;
    int copies = 1;
    // The range offered; the range chosen is written back.
    int firstPage = kLPrintFirstPage;
    int lastPage = kLPrintLastPage;
};

// The settings every print command opens the panel with for a paper code: the paper id
// and orientation of the code, one copy of every page; A7 (15) comes as a custom size of
// the A7 row, A5 (24) and A6 (25) as themselves, and every other code as A4.
LPrintSettings LPrintSettingsForPaperSize(LPrint::PaperSize code);

// Something printable.
class LPrintFunction {
public:
    virtual ~LPrintFunction() = default;
    // Draws every page, beginning and ending each on the surface.
    virtual void Print(LPrintSurface& surface) = 0;
    // Whether the job may go ahead with the settings chosen.
    virtual bool CanPrint(LPaintView* view, LPrintSettings& settings);
};

class LPrintSurface : public LPaintSurface {
public:
    // 72 pixels per inch, scale 1, the document font Helvetica 11.
    LPrintSurface();
    ~LPrintSurface() override;

    // The whole job; whether it was handed to the printer. Nothing is printed when the
    // paper id is 0, the panel is cancelled, CanPrint refuses, or the document cannot be
    // begun or ended.
    bool DoPrint(LPaintView* view, LPrintFunction& function, LPrintTo destination,
                 LPrintSettings& settings);
    // Why the last job was not printed, or that its printer holds it while stopped.
    const LPrintOutcome& Outcome() const { return m_outcome; }
    // Makes the job print one copy on the default printer without asking a panel, even
    // when one is installed, and keep the shared printer and copies for the next job.
    void PrintWithoutPanel() { m_withoutPanel = true; }
    // A page that cannot begin changes nothing and leaves the surface without a context.
    virtual void StartPage();
    virtual void EndPage();
    // The origin of the job's imageable area into the unprintable offsets (0 before a job).
    void GetPrintPaperMargins();
    // The stroke colour of the page, opaque.
    void SetPenColor(LGuiColorRef colour);

    LPaintContext context;
    // Pages begun and not yet ended, and pages begun in the job.
    int openPages = 0;
    uint64_t pagesStarted = 0;
    // Where the printable area lies on the paper, in points.
    int unprintableLeft = 0;
    int unprintableTop = 0;
    // The printable area in points.
    int pageWidth = 0;
    int pageHeight = 0;
    double pixelsPerInch = 72;
    // Composers multiply point-based values (font sizes, margins) by it.
    double scale = 1;

protected:
    // Makes the font the context's current one, keeping the old as the previous font.
    void SelectFont(const LGuiFont& font);

private:
    bool m_hasPrintInfo = false;
    bool m_withoutPanel = false;
    LPrintInfo m_info;
    std::unique_ptr<LPrintJob> m_pJob;
    LPrintOutcome m_outcome;
};

class LPrinter {
public:
    // A job with the caller's settings, the panel over the view's window; outcome, when
    // given, receives why it was not printed or that its printer is stopped.
    static bool PrintToPrinterWithSettingsV(LPaintView* view, LPrintSettings& settings,
                                            LPrintFunction& function,
                                            LPrintOutcome* outcome = nullptr);
    // A job with the default settings, no parent view and no panel.
    static bool PrintToDefaultPrinterV(LPrintFunction& function);
};
