#include "llib/graphics/LPrintInfo.h"

#include "llib/gen/LCharsets.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

namespace {

constexpr double kPointsPerInch = 72;
// CUPS measures media in hundredths of a millimetre.
constexpr double kMediaUnitsPerInch = 2540;

std::mutex gSharedLock;
LPrintInfo gShared;
std::atomic<LPrintPanel*> gPanel{nullptr};

int PointsToMediaUnits(double points) {
    return int(std::lround(points / kPointsPerInch * kMediaUnitsPerInch));
}

double MediaUnitsToPoints(int units) {
    return units / kMediaUnitsPerInch * kPointsPerInch;
}

struct Margins {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// The printer's margins for the paper, as the paper lies in portrait; false when the
// printer does not exist. A paper the printer does not list has no margins.
bool GetPrinterMargins(const LPrintInfo& info, Margins& margins) {
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT,
                                         info.printerName[0] ? info.printerName : nullptr, nullptr);
    if (!dest)
        return false;
    cups_dinfo_t* details = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    cups_size_t size;
    if (details && cupsGetDestMediaBySize(
                       CUPS_HTTP_DEFAULT, dest, details, PointsToMediaUnits(info.paperWidth),
                       PointsToMediaUnits(info.paperHeight), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
        margins.left = MediaUnitsToPoints(size.left);
        margins.top = MediaUnitsToPoints(size.top);
        margins.right = MediaUnitsToPoints(size.right);
        margins.bottom = MediaUnitsToPoints(size.bottom);
    }
    if (details)
        cupsFreeDestInfo(details);
    cupsFreeDests(1, dest);
    return true;
}

} // namespace

void LPrintInfo::SetPaperSize(double widthPoints, double heightPoints) {
    paperWidth = widthPoints;
    paperHeight = heightPoints;
    pwg_media_t* media =
        pwgMediaForSize(PointsToMediaUnits(widthPoints), PointsToMediaUnits(heightPoints));
    utf8strlcpy(paperName, media && media->pwg ? media->pwg : "", sizeof paperName);
}

void LPrintInfo::GetOrientedPaperSize(double& width, double& height) const {
    width = landscape ? paperHeight : paperWidth;
    height = landscape ? paperWidth : paperHeight;
}

bool LPrintInfo::UpdateImageableArea() {
    Margins margins;
    bool found = GetPrinterMargins(*this, margins);
    // Landscape turns the content a quarter turn anticlockwise on the paper: its top lies
    // along the paper's left edge, its left along the paper's bottom edge.
    if (landscape)
        margins = Margins{margins.bottom, margins.left, margins.top, margins.right};
    double width, height;
    GetOrientedPaperSize(width, height);
    imageableLeft = margins.left;
    imageableTop = margins.top;
    imageableWidth = std::max(0.0, width - margins.left - margins.right);
    imageableHeight = std::max(0.0, height - margins.top - margins.bottom);
    return found;
}

LPrintInfo LPrintInfoGetShared() {
    std::lock_guard<std::mutex> hold(gSharedLock);
    return gShared;
}

void LPrintInfoSetShared(const LPrintInfo& info) {
    std::lock_guard<std::mutex> hold(gSharedLock);
    gShared = info;
}

void LPrintSetPanel(LPrintPanel* panel) {
    gPanel.store(panel);
}

LPrintPanel* LPrintGetPanel() {
    return gPanel.load();
}
