#pragma once
// The print-preview window: records every page of what is printed once when it opens,
// shows one page at a time in a scrolling page view with the page counter in the status
// bar, pages with the tool bar and Page Up / Page Down, prints through the print panel
// and closes with its button, Escape or Ctrl+W. It runs modally until it closes. What is
// previewed is the creator's and must outlive the window.

#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LPrintPreviewControl.h"
#include "llib/qt/LTimerHandler.h"

#include <string>

class LPrintFunction;
struct LPrintOutcome;

inline constexpr int kIdPrintPreviewPage = 101;
inline constexpr int kCmPreviewPrint = 1001;
inline constexpr int kCmPreviewNextPage = 1002;
inline constexpr int kCmPreviewPreviousPage = 1003;
// The counter in the second status part: page and number of pages.
inline constexpr const char* kLPrintPreviewCounterFormat = "%dページ目（全%luページ）";
inline constexpr const char* kLPrintPreviewCaption = "プレビュー";
inline constexpr const char* kLPrintPreviewToolBarWithPrint = "PrintPreviewWithPrint";
inline constexpr const char* kLPrintPreviewToolBarWithoutPrint = "PrintPreviewWithoutPrint";

// The first status part: the program's name and version.
std::string LPrintPreviewBanner();

class LPrintPreviewWindow : public LFrameWindow, public LTimerHandler {
public:
    LPrintPreviewWindow(LPrintFunction& function, int paperSize, bool noPrint);
    ~LPrintPreviewWindow() override;

    void InitDialog() override;
    void DestroyDialog() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    using LFrameWindow::LayoutControls;
    void LayoutControls(int x, int y, int width, int height) override;
    void EvTimer(int id) override;
    bool EvKeyDown(LKey key) override;

    // Prints what is previewed through the print panel on the preview's paper; whether
    // it was printed.
    // outcome, when given, receives why nothing was printed or that the printer is stopped.
    bool CmPrint(LPrintOutcome* outcome = nullptr);
    void CmNextPage();
    void CmPreviousPage();
    // Shows the current page and its counter.
    void UpdatePrintPreviewPage();

    int GetPageCount() const { return int(pages.size()); }
    int GetCurrentPage() const { return iCurrentPage; }
    const LPrintPreviewPages& GetPages() const { return pages; }

protected:
    // The status bar with the banner and the caption.
    void InitBars();
    // The page view, its pages recorded.
    void CreatePageView();
    // Records every page again; the current page stays where it was, or moves to the
    // last page when there are fewer now.
    void RecordPagesAgain();
    void ArmFirstPage();
    // Closes as Cancel does.
    void CloseWindow() { Close(kCmCancel); }

    LPrintPreviewPages pages;
    LPrintPreviewControl control;
    LPrintFunction* pPrintFunction;
    int iPaperSize;
    bool bNoPrint;
    int iCurrentPage = 0;
};
