#pragma once
// One print job: its pages drawn into a PDF spool file of the user's alone in the
// temporary folder, the file handed to the printer with the job's copies, paper,
// orientation and page range, then removed. A job that is not ended submits nothing.

#include "llib/graphics/LPrintInfo.h"

#include <cstdint>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct cups_dest_s cups_dest_t;

// The name the printer's queue shows for the program's jobs.
inline constexpr const char* kLPrintJobTitle = "Tallion";

// What became of a job beyond printed or not, in words for the user: why it failed (empty
// when nobody tried to print: a cancelled panel, a refused job), or the printer that took
// it while stopped, where it waits until the printer is started again.
struct LPrintOutcome {
    std::string failure;
    std::string stoppedPrinter;
};

// Whether any printer is set up.
bool LPrintHasPrinter();

class LPrintJob {
public:
    LPrintJob() = default;
    ~LPrintJob();
    LPrintJob(const LPrintJob&) = delete;
    LPrintJob& operator=(const LPrintJob&) = delete;

    // Finds the printer and creates the spool file with pages of the paper as it lies in
    // the orientation; false when there is no such printer or no file.
    bool Begin(const LPrintInfo& info);
    // The drawing context of a new page, in points from the paper's top-left corner;
    // null when no page can begin.
    cairo_t* BeginPage();
    // Whether the page was written.
    bool EndPage();
    // Completes the spool file and submits it; pages is how many the document has, so
    // that a range covering them all is not sent. Whether the printer took the job.
    bool End(uint64_t pages);
    // Why Begin or End failed, or that the printer is stopped.
    const LPrintOutcome& Outcome() const { return m_outcome; }

private:
    void Abandon();

    LPrintInfo m_info;
    // The printer found when the job began, which the job is submitted to.
    cups_dest_t* m_pDest = nullptr;
    char m_szSpoolPath[kLFixedBufferSize] = {};
    int m_spoolFile = -1;
    cairo_surface_t* m_pSurface = nullptr;
    cairo_t* m_pContext = nullptr;
    bool m_pageOpen = false;
    LPrintOutcome m_outcome;
};
