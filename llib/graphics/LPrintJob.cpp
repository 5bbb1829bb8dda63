/*
 * Records a print job as a PDF in a temporary file and hands that file to a CUPS queue. Begin
 * looks up the printer and opens the spool file with a cairo surface over it, BeginPage and
 * EndPage bracket the drawing of one page at a time, and End completes the PDF and submits it.
 * Abandon releases whatever is held at that moment; Begin, End and the destructor all go through
 * it. What went wrong in Begin or in submitting is left as text in m_outcome.
 */
#include "llib/graphics/LPrintJob.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

// mkostemps replaces the six X's, which must stand directly before the suffix; kSpoolSuffixLength
// has to change together with the ending.
constexpr const char* kSpoolFileName = "tallion-print-XXXXXX.pdf";
constexpr int kSpoolSuffixLength = 4; // ".pdf"
constexpr const char* kOrientationPortrait = "3";
constexpr const char* kOrientationLandscape = "4";
// The queue's "printer-state" while it is stopped (IPP_PSTATE_STOPPED).
constexpr const char* kStoppedState = "5";
constexpr const char* kNoPrinter = "プリンタが設定されていません。";
constexpr const char* kPrinterMissing = "プリンタ「%s」が見つかりません。";
constexpr const char* kNoSpoolFile = "印刷用の一時ファイルを作成できませんでした。";
constexpr const char* kJobRefused = "プリンタ「%s」が印刷を受け付けませんでした（%s）。";

// Cairo's output callback. write may take only part of the data, so the loop goes on from where it
// stopped. The closure is the address of m_spoolFile, read anew at each call, so the member must
// hold the open descriptor until the surface is finished.
cairo_status_t WriteToFile(void* closure, const unsigned char* data, unsigned int length) {
    int file = *static_cast<int*>(closure);
    while (length > 0) {
        ssize_t n = write(file, data, length);
        if (n <= 0)
            return CAIRO_STATUS_WRITE_ERROR;
        data += n;
        length -= unsigned(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

// The options of the job: the printer's own defaults, then the job's choices.
int MakeJobOptions(const cups_dest_t* dest, const LPrintInfo& info, uint64_t pages,
                   cups_option_t** options) {
    int count = 0;
    // cupsAddOption replaces an option of the same name, so the choices added below win over these
    // defaults; added in the other order, the defaults would win.
    for (int i = 0; i < dest->num_options; ++i)
        count = cupsAddOption(dest->options[i].name, dest->options[i].value, count, options);
    char value[kLFixedBufferSize];
    tplsnprintf(value, sizeof value, "%d", info.copies > 0 ? info.copies : 1);
    count = cupsAddOption(CUPS_COPIES, value, count, options);
    if (info.paperName[0])
        count = cupsAddOption(CUPS_MEDIA, info.paperName, count, options);
    count = cupsAddOption(CUPS_ORIENTATION,
                          info.landscape ? kOrientationLandscape : kOrientationPortrait, count,
                          options);
    // Sent only when the range leaves something out: with 5 pages, 1 to 65535 adds nothing, while
    // 1 to 3 adds "1-3" and 2 to 65535 adds "2-65535".
    if (info.firstPage > kLPrintFirstPage || uint64_t(info.lastPage) < pages) {
        tplsnprintf(value, sizeof value, "%d-%d", info.firstPage, info.lastPage);
        count = cupsAddOption("page-ranges", value, count, options);
    }
    return count;
}

std::string Formatted(const char* format, const char* a, const char* b = "") {
    char text[2 * kLFixedBufferSize];
    tplsnprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

bool LPrintHasPrinter() {
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    cupsFreeDests(count, dests);
    return count > 0;
}

LPrintJob::~LPrintJob() {
    Abandon();
}

// Can run at any stage and more than once, as each handle is tested and then reset. m_outcome is
// kept, so a failure text outlives the cleanup.
void LPrintJob::Abandon() {
    if (m_pContext)
        cairo_destroy(m_pContext);
    if (m_pSurface) {
        // Finishing writes the rest of the PDF through WriteToFile, so it has to come before the
        // spool file is closed.
        cairo_surface_finish(m_pSurface);
        cairo_surface_destroy(m_pSurface);
    }
    m_pContext = nullptr;
    m_pSurface = nullptr;
    m_pageOpen = false;
    if (m_spoolFile >= 0)
        close(m_spoolFile);
    m_spoolFile = -1;
    if (m_szSpoolPath[0])
        unlink(m_szSpoolPath);
    m_szSpoolPath[0] = 0;
    if (m_pDest)
        cupsFreeDests(1, m_pDest);
    m_pDest = nullptr;
}

bool LPrintJob::Begin(const LPrintInfo& info) {
    Abandon();
    m_outcome = {};
    m_info = info;
    // The printer, by name or the default one.
    m_pDest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, info.printerName[0] ? info.printerName : nullptr,
                               nullptr);
    if (!m_pDest) {
        m_outcome.failure =
            info.printerName[0] ? Formatted(kPrinterMissing, info.printerName) : kNoPrinter;
        return false;
    }
    // For an empty name this stores the queue that the default resolved to.
    utf8strlcpy(m_info.printerName, m_pDest->name, sizeof m_info.printerName);
    // The spool file, new and the user's alone.
    char folder[kLFixedBufferSize];
    LFile::GetTempFolder(folder);
    if (!LFile::MakeFilePathWhole(m_szSpoolPath, folder, kSpoolFileName, "")) {
        m_outcome.failure = kNoSpoolFile;
        return false;
    }
    m_spoolFile = mkostemps(m_szSpoolPath, kSpoolSuffixLength, O_CLOEXEC);
    if (m_spoolFile < 0) {
        // No file was created, so the path is cleared to keep Abandon from unlinking it.
        m_szSpoolPath[0] = 0;
        m_outcome.failure = kNoSpoolFile;
        return false;
    }
    // Pages of the paper as it lies.
    double width, height;
    info.GetOrientedPaperSize(width, height);
    m_pSurface = cairo_pdf_surface_create_for_stream(WriteToFile, &m_spoolFile, width, height);
    m_pContext = cairo_create(m_pSurface);
    // On a failed surface cairo_create returns a context in an error state, not null, so this one
    // check covers both calls.
    if (cairo_status(m_pContext) != CAIRO_STATUS_SUCCESS) {
        Abandon();
        m_outcome.failure = kNoSpoolFile;
        return false;
    }
    return true;
}

cairo_t* LPrintJob::BeginPage() {
    if (!m_pContext || m_pageOpen || cairo_status(m_pContext) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // EndPage restores this state, so a page's transform, clip and colours do not carry over to
    // the next page.
    cairo_save(m_pContext);
    m_pageOpen = true;
    return m_pContext;
}

bool LPrintJob::EndPage() {
    if (!m_pageOpen)
        return false;
    m_pageOpen = false;
    cairo_restore(m_pContext);
    cairo_show_page(m_pContext);
    return cairo_status(m_pContext) == CAIRO_STATUS_SUCCESS;
}

bool LPrintJob::End(uint64_t pages) {
    if (!m_pContext)
        return false;
    // The whole spool file.
    bool whole = cairo_status(m_pContext) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(m_pContext);
    m_pContext = nullptr;
    cairo_surface_finish(m_pSurface);
    // Read after the finish, because the last part of the PDF is written there and a full disk may
    // show only now.
    whole = whole && cairo_surface_status(m_pSurface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(m_pSurface);
    m_pSurface = nullptr;
    // close stands first so that it runs even when whole is already false. Its own failure counts
    // too, and the reset below keeps Abandon from closing the descriptor again.
    whole = close(m_spoolFile) == 0 && whole;
    m_spoolFile = -1;
    // Handed to the printer, which keeps its own copy.
    int jobID = 0;
    if (whole) {
        cups_option_t* options = nullptr;
        int count = MakeJobOptions(m_pDest, m_info, pages, &options);
        jobID = cupsPrintFile2(CUPS_HTTP_DEFAULT, m_pDest->name, m_szSpoolPath, kLPrintJobTitle,
                               count, options);
        cupsFreeOptions(count, options);
        // The texts are taken from m_pDest here because Abandon frees it below. A stopped printer
        // is no failure: the queue accepted the job, and the state is the one fetched with the
        // printer in Begin.
        if (jobID <= 0)
            m_outcome.failure = Formatted(kJobRefused, m_pDest->name, cupsLastErrorString());
        else if (const char* state =
                     cupsGetOption("printer-state", m_pDest->num_options, m_pDest->options);
                 state && strcmp(state, kStoppedState) == 0)
            m_outcome.stoppedPrinter = m_pDest->name;
    } else {
        m_outcome.failure = kNoSpoolFile;
    }
    Abandon();
    return jobID > 0;
}
