/*
 * Drives the preview from opening to printing. InitDialog builds the bars, has the control record
 * the pages into this window's list and arms a timer, whose event shows the first page. Paging
 * changes iCurrentPage and then calls UpdatePrintPreviewPage, which brings the view, the counter
 * and the tool bar into line with it. The control works on the window's page list through a
 * pointer, so the list has to outlive the control's use of it.
 */
#include "llib/qt/LPrintPreviewWindow.h"

#include "llib/gen/LProductInfo.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LPrintSurface.h"
#include "llib/qt/LControlFlags.h"

#include <cstdio>
#include <iterator>

namespace {

constexpr int kFirstPageTimer = 0;
constexpr unsigned kFirstPageDelayMs = 100;
constexpr double kBannerPartShare = 0.6;
constexpr uint32_t kLKeyPageUp = 0x74000000u;
constexpr uint32_t kLKeyPageDown = 0x79000000u;

const LToolBar::ToolBarItem kToolBarItems[] = {
    {0, kCmPreviewPrint, 316, "印刷", "印刷", "この文書を印刷"},
    {0, kCmPreviewPreviousPage, 317, "前へ", "前へ", "前のページをプレビュー"},
    {0, kCmPreviewNextPage, 318, "次へ", "次へ", "次のページをプレビュー"},
    {6, 0, 0, "", "", ""},
    {0, kCmFrameClose, 319, "閉じる", "閉じる", "ウインドウを閉じる"},
};

// The keys send the same command ids as the tool bar items, so both end in Command.
const LKeyToCommandMap LPreviewWindowKeyToCommandMapList[] = {
    {LKey(kLKeyCommand | 'P', false), kCmPreviewPrint},
    {LKey(kLKeyPageUp, false), kCmPreviewPreviousPage},
    {LKey(kLKeyPageDown, false), kCmPreviewNextPage},
};

} // namespace

std::string LPrintPreviewBanner() {
    return std::string(kLProductName) + " v " + kLProductVersion;
}

LPrintPreviewWindow::LPrintPreviewWindow(LPrintFunction& function, int paperSize, bool noPrint)
    : pPrintFunction(&function), iPaperSize(paperSize), bNoPrint(noPrint) {}

LPrintPreviewWindow::~LPrintPreviewWindow() {
    control.DestroyPaintControl();
    TimerDestroy();
}

void LPrintPreviewWindow::InitBars() {
    const std::string banner = LPrintPreviewBanner();
    StatusBarSetText(banner.c_str(), 0);
    SetCaption(kLPrintPreviewCaption);
}

void LPrintPreviewWindow::CreatePageView() {
    LPaintControlFlags flags;
    flags.hScroll = true;
    flags.vScroll = true;
    AddPaintControl(kIdPrintPreviewPage, flags);
    control.Init(*this, kIdPrintPreviewPage);
    // InitData records into this list, so the list, the print function and the paper size are
    // handed over before it is called.
    control.pPages = &pages;
    control.pPrintFunction = pPrintFunction;
    control.iPaperSize = iPaperSize;
    control.InitData();
}

// With page index 4 showing and only 3 pages recorded now, the index becomes 2; with none it
// becomes 0. The view is updated even when the index stays, because the recorded pages were
// replaced.
void LPrintPreviewWindow::RecordPagesAgain() {
    control.InitData();
    // A change that left fewer pages shows the last one.
    if (iCurrentPage >= GetPageCount())
        iCurrentPage = GetPageCount() > 0 ? GetPageCount() - 1 : 0;
    UpdatePrintPreviewPage();
}

void LPrintPreviewWindow::ArmFirstPage() {
    TimerSet(kFirstPageTimer, kFirstPageDelayMs);
}

void LPrintPreviewWindow::InitDialog() {
    InitBars();
    SetToolBarName(bNoPrint ? kLPrintPreviewToolBarWithoutPrint : kLPrintPreviewToolBarWithPrint);
    SetToolBar(*this, kToolBarItems, std::size(kToolBarItems), LPreviewWindowKeyToCommandMapList,
               std::size(LPreviewWindowKeyToCommandMapList));
    if (bNoPrint)
        HideToolBarItem(kCmPreviewPrint, true);
    // The pages must be recorded before EnableControls below, which compares the current page with
    // their number.
    CreatePageView();
    ArmFirstPage();
    EnableControls();
}

void LPrintPreviewWindow::DestroyDialog() {
    TimerDestroy();
}

void LPrintPreviewWindow::EnableControls() {
    // GetPageCount is signed, so an empty list compares 0 < -1 and leaves Next disabled; a single
    // page compares 0 < 0 and does the same.
    EnableToolBarItem(kCmPreviewNextPage, iCurrentPage < GetPageCount() - 1);
    EnableToolBarItem(kCmPreviewPreviousPage, iCurrentPage > 0);
}

void LPrintPreviewWindow::UpdatePrintPreviewPage() {
    control.UpdatePage(iCurrentPage);
    char counter[kLFixedBufferSize];
    // The index counts from 0 and the display from 1. The cast matches the %lu in the format.
    snprintf(counter, sizeof counter, kLPrintPreviewCounterFormat, iCurrentPage + 1,
             static_cast<unsigned long>(GetPageCount()));
    StatusBarSetText(counter, 1);
    EnableControls();
    RelayoutControls();
}

void LPrintPreviewWindow::CmNextPage() {
    // The limit is tested here as well as in EnableControls, so a call on the last page changes
    // nothing.
    if (iCurrentPage >= GetPageCount() - 1)
        return;
    ++iCurrentPage;
    UpdatePrintPreviewPage();
}

void LPrintPreviewWindow::CmPreviousPage() {
    if (iCurrentPage <= 0)
        return;
    --iCurrentPage;
    UpdatePrintPreviewPage();
}

bool LPrintPreviewWindow::CmPrint(LPrintOutcome* outcome) {
    // The same paper table as every other print command: A5 and A6 stay themselves.
    LPrintSettings settings =
        LPrintSettingsForPaperSize(static_cast<LPrint::PaperSize>(iPaperSize));
    // The printer gets the print function itself, not the recorded bitmaps, so the output does not
    // depend on the screen's resolution.
    return LPrinter::PrintToPrinterWithSettingsV(nullptr, settings, *pPrintFunction, outcome);
}

void LPrintPreviewWindow::Command(int id, int detail) {
    switch (id) {
    case kCmPreviewPreviousPage:
        CmPreviousPage();
        break;
    case kCmPreviewNextPage:
        CmNextPage();
        break;
    case kCmPreviewPrint:
        CmPrint();
        break;
    default:
        LFrameWindow::Command(id, detail);
        break;
    }
}

void LPrintPreviewWindow::CmHelp() {
    LOpenHelpPage(hWindow, "printpreview");
}

void LPrintPreviewWindow::LayoutControls(int x, int y, int width, int height) {
    // The banner's part ends at 60% of the width, pixel 600 of 1000; the counter is written to the
    // second part.
    const int edges[] = {int(width * kBannerPartShare), -1};
    StatusBarSetParts(2, edges);
    control.MoveScrollViewPixels(x, y, width, height);
}

// The id is not examined: this window arms no timer but the first page's.
void LPrintPreviewWindow::EvTimer(int) {
    UpdatePrintPreviewPage();
}

// The base class sees the key first; Escape and Ctrl+W close the window only when it has not
// handled them.
bool LPrintPreviewWindow::EvKeyDown(LKey key) {
    if (LFrameWindow::EvKeyDown(key))
        return true;
    if (key == LKey(kLKeyEscape, false) || key == LKey(kLKeyCommand | 'W', false)) {
        CloseWindow();
        return true;
    }
    return false;
}
