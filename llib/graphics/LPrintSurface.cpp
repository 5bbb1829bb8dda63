/*
 * Takes a print job from the caller's settings to a submitted document. DoPrint resolves the paper
 * in millimetres, passes it in points through the shared print information and the panel, and
 * writes the outcome of the panel back into the settings before anything is drawn. The function
 * being printed then calls StartPage and EndPage, which forward to an LPrintJob that exists only
 * while DoPrint runs and which keep the current cairo context and the page counts on the surface.
 * The LPrinter entry points each run one job on a surface of their own, and the paper code mapping
 * at the end supplies settings to start from.
 */
#include "llib/graphics/LPrintSurface.h"

#include <cairo.h>

#include <cmath>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
// The font a printed document starts with (program size).
constexpr const char* kDocumentFontFace = "Helvetica";
constexpr float kDocumentFontSize = 11;

float PointsToMillimetres(double points) {
    // An inch is 72 points or 25.4 mm, so a width of 595 points gives 595 * 25.4 / 72, about 209.9
    // mm.
    return float(points * kMillimetresPerInch / kPointsPerInch);
}

// The paper of the job in millimetres; false for paper id 0, which ends the job.
bool GetJobPaper(const LPrintSettings& settings, double& width, double& height) {
    width = height = 0;
    // Both flags are needed before the stored size counts; with only one of them set the paper id
    // decides. DoPrint sets both after the panel, so settings passed in again go by the size
    // written back.
    if (settings.printableAreaKnown && settings.paperSizeKnown) {
        width = settings.paperWidth;
        height = settings.paperHeight;
        return true;
    }
    switch (settings.paperSizeID) {
    case kLPaperSizeInvalid:
        return false;
    case kLPaperSizeUSStatement:
        width = 139.7, height = 215.9;
        return true;
    case kLPaperSizeUSLetter:
        width = 215.9, height = 279.4;
        return true;
    case kLPaperSizeUSLegal:
        width = 215.9, height = 355.6;
        return true;
    case kLPaperSizeUSLedger:
    case kLPaperSizeUSTabloid:
        width = 279.4, height = 431.8;
        return true;
    default:
        // Other ids take their row; ids without one give no size.
        LPaperSizeGetPhysicalDimensionsMm(settings.paperSizeID, width, height);
        return true;
    }
}

// value within [low, high], high winning when the two cross.
int ClampPage(int value, int low, int high) {
    // Because the upper bound is applied last, ClampPage(3, 5, 4) first rises to 5 and then drops
    // to 4.
    if (value < low)
        value = low;
    return value > high ? high : value;
}

} // namespace

bool LPrintFunction::CanPrint(LPaintView*, LPrintSettings&) {
    return true;
}

LPrintSurface::LPrintSurface() {
    SelectFont(LGuiFont(kDocumentFontSize, kLFontWeightRegular, 0, false, false, kDocumentFontFace,
                        false));
}

LPrintSurface::~LPrintSurface() = default;

void LPrintSurface::SelectFont(const LGuiFont& font) {
    // Only one earlier font is remembered; a second call overwrites it.
    context.previousFont = context.font;
    context.font = font;
}

bool LPrintSurface::DoPrint(LPaintView* view, LPrintFunction& function, LPrintTo,
                            LPrintSettings& settings) {
    // Cleared first, so that a cancelled panel or a refusal does not leave the words of an earlier
    // job behind.
    m_outcome = {};
    // The paper in millimetres.
    double widthMm, heightMm;
    if (!GetJobPaper(settings, widthMm, heightMm))
        return false;
    // Paper, orientation and the range offered into the shared print information.
    LPrintInfo info = LPrintInfoGetShared();
    info.SetPaperSize(LPaperSizeMillimetresToPoints(widthMm),
                      LPaperSizeMillimetresToPoints(heightMm));
    info.landscape = settings.orientation == kLPaperLandscape;
    info.firstPage = settings.firstPage;
    info.lastPage = settings.lastPage;
    // Stored before the panel opens, so the paper, orientation and range stay shared even when the
    // panel is then cancelled.
    LPrintInfoSetShared(info);
    // The panel, or the default printer and one copy for a job without one.
    if (m_withoutPanel) {
        // These two changes stay in the local copy, since the second store below is skipped for a
        // job without a panel.
        info.printerName[0] = '\0';
        info.copies = 1;
    } else {
        LPrintPanel* panel = LPrintGetPanel();
        // Having no panel is not a cancellation: the job goes on with the information as it
        // stands.
        if (panel && !panel->Run(view, info))
            return false;
    }
    // Computed after the panel, which may have changed the paper or orientation; the written-back
    // sizes, the page size and the page origin all come from this area.
    info.UpdateImageableArea();
    if (!m_withoutPanel)
        LPrintInfoSetShared(info);
    // Must precede GetPrintPaperMargins, which reads m_info and yields 0 until m_hasPrintInfo is
    // set.
    m_info = info;
    m_hasPrintInfo = true;
    // What was chosen, back into the settings.
    double paperWidth, paperHeight;
    info.GetOrientedPaperSize(paperWidth, paperHeight);
    settings.paperWidth = PointsToMillimetres(paperWidth);
    settings.paperHeight = PointsToMillimetres(paperHeight);
    settings.paperSizeKnown = true;
    GetPrintPaperMargins();
    // The offset is already cut to whole points: an imageable left of 18.7 becomes 18, which at
    // scale 1 is 6.35 mm.
    settings.leftMargin = PointsToMillimetres(int(unprintableLeft * scale));
    settings.topMargin = PointsToMillimetres(int(unprintableTop * scale));
    settings.printableWidth = PointsToMillimetres(info.imageableWidth);
    settings.printableHeight = PointsToMillimetres(info.imageableHeight);
    settings.printableAreaKnown = true;
    settings.orientation = info.landscape ? kLPaperLandscape : kLPaperPortrait;
    settings.paperSizeID = LPaperSizeGetIDFromName(info.paperName);
    settings.copies = info.copies;
    // The range chosen, within the range offered.
    int first = ClampPage(info.firstPage, settings.firstPage, settings.lastPage);
    // The lower bound is the first page just clamped, so the range cannot run backwards: with 1 to
    // 10 offered, a choice of 7 to 3 becomes 7 to 7.
    int last = ClampPage(info.lastPage, first, settings.lastPage);
    // The settings and the job get the clamped range, while the shared information keeps the
    // values stored earlier.
    settings.firstPage = m_info.firstPage = first;
    settings.lastPage = m_info.lastPage = last;
    // The printable thing's consent.
    if (!function.CanPrint(view, settings))
        return false;
    // The printable area in points.
    pageWidth = width = int(std::round(info.imageableWidth));
    pageHeight = height = int(std::round(info.imageableHeight));
    context.clientX = context.clientY = 0;
    context.clientWidth = pageWidth;
    context.clientHeight = pageHeight;
    pagesStarted = 0;
    // The document.
    m_pJob = std::make_unique<LPrintJob>();
    if (!m_pJob->Begin(m_info)) {
        // Copied before the reset, because Outcome returns a reference into the job.
        m_outcome = m_pJob->Outcome();
        m_pJob.reset();
        return false;
    }
    // The pages, then the document handed on.
    function.Print(*this);
    // The count covers the pages StartPage managed to begin, including one whose EndPage failed.
    bool printed = m_pJob->End(pagesStarted);
    m_outcome = m_pJob->Outcome();
    m_pJob.reset();
    // Covers a Print that left its last page open, so that the surface does not keep a context of
    // the finished job.
    context.pPlatformContext = nullptr;
    return printed;
}

void LPrintSurface::StartPage() {
    // A page and its context, its state saved.
    cairo_t* cr = m_pJob ? m_pJob->BeginPage() : nullptr;
    // Neither count moves here, so the total given to End holds only pages that really began.
    if (!cr)
        return;
    context.pPlatformContext = cr;
    // The origin at the printable area's top-left corner; y grows downward already.
    cairo_translate(cr, m_info.imageableLeft, m_info.imageableTop);
    // The counts.
    ++openPages;
    ++pagesStarted;
}

void LPrintSurface::EndPage() {
    // Dropped whether or not the page gets written. When writing fails, openPages stays raised.
    context.pPlatformContext = nullptr;
    if (m_pJob && m_pJob->EndPage())
        --openPages;
}

void LPrintSurface::GetPrintPaperMargins() {
    // Cut to whole points for the callers, whereas StartPage moves the origin by the uncut values.
    unprintableLeft = m_hasPrintInfo ? int(m_info.imageableLeft) : 0;
    unprintableTop = m_hasPrintInfo ? int(m_info.imageableTop) : 0;
}

void LPrintSurface::SetPenColor(LGuiColorRef colour) {
    context.pen.colour = LGuiColorAlpha(colour, 255);
}

bool LPrinter::PrintToPrinterWithSettingsV(LPaintView* view, LPrintSettings& settings,
                                           LPrintFunction& function, LPrintOutcome* outcome) {
    LPrintSurface surface;
    const bool printed = surface.DoPrint(view, function, 0, settings);
    if (outcome)
        *outcome = surface.Outcome();
    return printed;
}

bool LPrinter::PrintToDefaultPrinterV(LPrintFunction& function) {
    LPrintSettings settings;
    LPrintSurface surface;
    // Has to come before DoPrint. Without a panel the null view reaches nothing but CanPrint, so
    // an override must cope with it.
    surface.PrintWithoutPanel();
    return surface.DoPrint(nullptr, function, 0, settings);
}

namespace {

LPaperSizeID PaperIdOf(LPrint::PaperSize code) {
    switch (code) {
    case LPrint::kPaperLetter:
        return kLPaperSizeUSLetter;
    case LPrint::kPaperLegal:
        return kLPaperSizeUSLegal;
    case LPrint::kPaperA7:
        return kLPaperSizeA7;
    case LPrint::kPaperA5:
        return kLPaperSizeA5;
    case LPrint::kPaperA6:
        return kLPaperSizeA6;
    default:
        // The landscape forms 12-14 among them: the panel offers A4 across.
        return kLPaperSizeA4;
    }
}

// Orientation is decided apart from the paper: kPaperLetterLandscape is landscape here but has no
// case in PaperIdOf, so it comes out as A4 across.
bool IsAcross(LPrint::PaperSize code) {
    switch (code) {
    case LPrint::kPaperLetter150Landscape:
    case LPrint::kPaperLetter600Landscape:
    case LPrint::kPaperA4Landscape:
    case LPrint::kPaperLetterLandscape:
    case LPrint::kPaperLegalLandscape:
    case LPrint::kPaperA0Landscape:
    case LPrint::kPaperA1Landscape:
    case LPrint::kPaperA2Landscape:
    case LPrint::kPaperA3Landscape:
        return true;
    default:
        return false;
    }
}

} // namespace

LPrintSettings LPrintSettingsForPaperSize(LPrint::PaperSize code) {
    LPrintSettings settings;
    settings.paperSizeID = PaperIdOf(code);
    settings.orientation = IsAcross(code) ? kLPaperLandscape : kLPaperPortrait;
    // paperSizeKnown stays false, so GetJobPaper still finds the A7 paper by its id.
    if (code == LPrint::kPaperA7) {
        double width, height;
        LPaperSizeGetPhysicalDimensionsMm(kLPaperSizeA7, width, height);
        settings.printableWidth = float(width);
        settings.printableHeight = float(height);
        settings.printableAreaKnown = true;
    }
    return settings;
}
