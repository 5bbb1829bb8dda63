#include "llib/graphics/LPDFWriter.h"

#include "llib/gen/LFile.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/graphics/LPDFDocument.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
constexpr double kPixelCentre = 0.5;
// Created for everybody; the process mask makes the file private.
constexpr mode_t kFileMode = 0666;

} // namespace

LPDFWriter::LPDFWriter(const char* path, LPrint::PaperSize code) {
    // The code's size and resolution; a code without a size has no page.
    double widthMm = 0, heightMm = 0;
    if (!LPrint::PaperSizeGetDimensionsMillimetres(code, widthMm, heightMm)) {
        m_error = "the paper code has no size";
        return;
    }
    float ppi = float(LPrint::PaperSizeGetPixelsPerInch(code));
    pageWidth = float(std::round(widthMm / kMillimetresPerInch * ppi));
    pageHeight = float(std::round(heightMm / kMillimetresPerInch * ppi));
    pixelsPerInch = ppi;
    // The file.
    Open(path, widthMm, heightMm);
}

LPDFWriter::LPDFWriter(const char* path, LPaperSizeID id, LPaperSizeOrientation orientation,
                       float ppi) {
    // The resolution.
    if (!(ppi > 0)) {
        m_error = "the resolution is not positive";
        return;
    }
    pixelsPerInch = ppi;
    // The paper, A4 when the id has no size.
    uint64_t width = 0, height = 0;
    LPaperSizeGetPhysicalDimensionsInPixels(id, uint64_t(ppi), width, height);
    if (width == 0 || height == 0) {
        id = kLPaperSizeA4;
        LPaperSizeGetPhysicalDimensionsInPixels(id, uint64_t(ppi), width, height);
    }
    double widthMm = 0, heightMm = 0;
    LPaperSizeGetPhysicalDimensionsMm(id, widthMm, heightMm);
    // Landscape exchanges the sides.
    if (orientation == kLPaperLandscape) {
        std::swap(width, height);
        std::swap(widthMm, heightMm);
    }
    pageWidth = float(width);
    pageHeight = float(height);
    // The file.
    Open(path, widthMm, heightMm);
}

LPDFWriter::~LPDFWriter() {
    Finish();
}

void LPDFWriter::Open(const char* path, double widthMm, double heightMm) {
    if (!path || !path[0]) {
        m_error = "no file name";
        return;
    }
    auto document = std::make_unique<LPDFDocument>(LPaperSizeMillimetresToPoints(widthMm),
                                                   LPaperSizeMillimetresToPoints(heightMm),
                                                   kLPDFTitle, kLPDFCreator);
    if (!document->GetContext()) {
        m_error = document->GetError();
        return;
    }
    // A new file beside the path is made now, so that a folder that cannot be written
    // fails at once; it replaces the path whole when it is finished.
    char folder[kLFixedBufferSize], temporary[kLFixedBufferSize];
    LFile::_GetFolderFromPath(folder, path);
    m_fd = LFileCreateLockedTemporary(temporary, folder, kFileMode);
    if (m_fd < 0) {
        m_error = std::string("cannot create ") + path + ": " + std::strerror(errno);
        return;
    }
    // A file the caller put in place (a private spool file, say) keeps its permissions. It is
    // held until it has been replaced, so that the last reference to it, which frees its
    // blocks, is dropped on LFileCloseLater's thread rather than in the rename.
    m_replaced = open(path, O_PATH | O_CLOEXEC);
    struct stat existing;
    if (m_replaced >= 0 && fstat(m_replaced, &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(m_fd, existing.st_mode & 07777);
    m_path = path;
    m_temporaryPath = temporary;
    m_pDocument = std::move(document);
    // Drawing is in pixels of the resolution.
    cairo_t* cr = m_pDocument->GetContext();
    context.deviceScale = kPointsPerInch / pixelsPerInch;
    cairo_scale(cr, context.deviceScale, context.deviceScale);
    context.pPlatformContext = cr;
    context.clientWidth = pageWidth;
    context.clientHeight = pageHeight;
}

bool LPDFWriter::Finish() {
    if (!m_pDocument)
        return false;
    std::string file;
    bool whole = m_pDocument->Finish(file);
    if (!whole)
        m_error = m_pDocument->GetError();
    context.pPlatformContext = nullptr;
    m_pDocument.reset();
    // The bytes, all of them, or no file.
    for (size_t written = 0; whole && written < file.size();) {
        ssize_t n = write(m_fd, file.data() + written, file.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = "cannot write " + m_path + ": " + std::strerror(errno);
            whole = false;
            break;
        }
        written += size_t(n);
    }
    if (close(m_fd) != 0 && whole) {
        m_error = "cannot write " + m_path + ": " + std::strerror(errno);
        whole = false;
    }
    m_fd = -1;
    if (whole && rename(m_temporaryPath.c_str(), m_path.c_str()) != 0) {
        m_error = "cannot write " + m_path + ": " + std::strerror(errno);
        whole = false;
    }
    if (!whole)
        unlink(m_temporaryPath.c_str());
    if (whole)
        LFileCloseLater(m_replaced);
    else if (m_replaced >= 0)
        close(m_replaced);
    m_replaced = -1;
    return whole;
}

void LPDFWriter::StartPage() {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    m_pDocument->StartPage();
    cairo_save(cr);
    cairo_translate(cr, kPixelCentre, kPixelCentre);
    ++openPages;
}

void LPDFWriter::EndPage() {
    cairo_t* cr = context.pPlatformContext;
    if (!cr)
        return;
    cairo_translate(cr, -kPixelCentre, -kPixelCentre);
    cairo_restore(cr);
    m_pDocument->EndPage();
    --openPages;
}

void LPDFWriter::SetPenColor(LGuiColorRef colour) {
    context.pen.colour = LGuiColorAlpha(colour, 255);
}
