#pragma once
// What a print job prints on: the printer, the paper, the orientation, the page range and
// the copies. The process keeps one shared copy: a job starts from what the last job
// chose, its print panel may change it, and the job leaves its choice for the next. The
// imageable area of the paper comes from the printer's media list.

#include "llib/gen/LString.h"

class LPaintView;

inline constexpr int kLPrintFirstPage = 1;
inline constexpr int kLPrintLastPage = 65535;

struct LPrintInfo {
    // The printer's queue name; empty for the default printer.
    char printerName[kLFixedBufferSize] = {};
    // The paper in points as it lies in portrait, and its media name ("iso_a4_210x297mm").
    double paperWidth = 0;
    double paperHeight = 0;
    char paperName[kLFixedBufferSize] = {};
    bool landscape = false;
    int firstPage = kLPrintFirstPage;
    int lastPage = kLPrintLastPage;
    int copies = 1;
    // The area the printer can print on, in points, as the paper lies in the orientation:
    // its origin from the paper's top-left corner, and its size.
    double imageableLeft = 0;
    double imageableTop = 0;
    double imageableWidth = 0;
    double imageableHeight = 0;

    // The paper in points (portrait) and the media name of that size.
    void SetPaperSize(double widthPoints, double heightPoints);
    // The paper as it lies in the orientation.
    void GetOrientedPaperSize(double& width, double& height) const;
    // The imageable area of the paper on the printer (the whole paper when the printer
    // does not say); false when there is no such printer.
    bool UpdateImageableArea();
};

// A copy of the shared print information, and its replacement.
LPrintInfo LPrintInfoGetShared();
void LPrintInfoSetShared(const LPrintInfo& info);

// The print panel of the window system: lets the user choose the printer, paper,
// orientation, copies and page range of the job.
class LPrintPanel {
public:
    virtual ~LPrintPanel() = default;
    // Runs the panel modally over the view's window (alone without one); true for OK.
    virtual bool Run(LPaintView* parent, LPrintInfo& info) = 0;
};

// Installs the panel (null: none, and every job prints as it is set up). It stays the
// caller's and must outlive its use.
void LPrintSetPanel(LPrintPanel* panel);
LPrintPanel* LPrintGetPanel();
