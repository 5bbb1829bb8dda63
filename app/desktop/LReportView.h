#pragma once
// The report window: one generated report in a resizable modal frame window, with its
// title, sub-title and first two summary pairs above the table's rows; from it the report
// is printed, previewed, e-mailed, faxed and saved as PDF or CSV. The window only reads
// the report.

#include "app/desktop/LReportListColumns.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LTimerHandler.h"

#include <memory>

class LReportBase;
class LReportTable;
class QWidget;

// Generates the report; says there is nothing to report when it counted nothing, else
// shows it in the report window and returns when the window closes.
void LReportView(LReportBase& report, QWidget* parentView);

// Replaces the rows of the window's list by the table's rows.
void LReportTableFillListView(const LReportTable& table, LMacWindow& window, int listId);

enum LReportViewCommands : int {
    kLReportViewCmSave = 1000,
    kLReportViewCmPrint = 1001,
    kLReportViewCmCSV = 1002,
    kLReportViewCmEmail = 1003,
    kLReportViewCmPreview = 1004,
    kLReportViewCmFax = 1005,
    kLReportViewCmPDF = 1006,
};

inline constexpr int kLReportViewList = 101;
inline constexpr const char* kLReportViewName = "ReportView";

class LReportViewWindow : public LFrameWindow, public LTimerHandler {
public:
    explicit LReportViewWindow(LReportBase& report);
    ~LReportViewWindow() override;

    // Opens the window over the parent view; returns when it has closed.
    void Open(QWidget* parentView);

    void InitDialog() override;
    void DestroyDialog() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    using LFrameWindow::LayoutControls;
    void LayoutControls(int x, int y, int width, int height) override;
    void EvTimer(int id) override;
    bool EvKeyDown(LKey key) override;

private:
    void CmSaveChoice();

    LReportBase& m_report;
    std::unique_ptr<LReportListColumns> m_pColumns;
    bool m_bSecondPair = false;
};
