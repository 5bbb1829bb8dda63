/*
 * Generates a report and, when it counted something, shows it in a window with a heading, summary
 * pairs and a list of rows. InitDialog creates the controls from the report's fields and starts a
 * timer; its tick fills the list, fits the columns and widens the window. LayoutControls places
 * everything from the font's size and the measured summary texts. The commands hand the same
 * report to the output functions. The window keeps a reference, so the report must outlive it.
 */
#include "app/desktop/LReportView.h"

#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LAppEntry.h"
#include "app/desktop/LReportOutput.h"
#include "app/desktop/LStartupTables.h"
#include "app/desktop/MainDialogReports.h"
#include "app/print/LReportBase.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaMenu.h"

#include <QCursor>
#include <QFont>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kIdTitle = 111;
constexpr int kIdSubTitle = 112;
constexpr int kIdIcon = 113;
constexpr int kIdLabel1 = 116;
constexpr int kIdValue1 = 117;
constexpr int kIdLabel2 = 118;
constexpr int kIdValue2 = 119;
constexpr int kIdStatusBar = 800;
constexpr int kReportIcon = 363;
constexpr int kFillTimer = 1;
constexpr double kTitleScale = 1.2;
constexpr int kSmallestIcon = 48;

constexpr int kToolBarWholeDropDown = 16;
constexpr int kToolBarFlexibleSpace = 5;

const LToolBar::ToolBarItem kToolBarItems[] = {
    {0, kLReportViewCmPreview, 345, "プレビュー", "プレビュー", "この報告書の印刷プレビューを表示"},
    {0, kLReportViewCmPrint, 344, "印刷", "印刷", "この報告書を印刷"},
    {kToolBarWholeDropDown, kLReportViewCmSave, 303, "保存", "保存",
     "この報告書をCSVまたはPDFファイルで保存"},
    {0, kLReportViewCmEmail, 343, "電子メール", "電子メール", "この報告書を電子メールで送信"},
    {0, kLReportViewCmFax, 346, "Fax", "Fax", "この報告書をFaxで送信"},
    {kToolBarFlexibleSpace, 0, 0, "", "", ""},
};

const LMenuItem kMenu[] = {
    {-1, "報告書(&R)", 0},
    {kLReportViewCmPrint, "印刷(&P)", 0},
    {kLReportViewCmPreview, "印刷プレビュー(&V)", 0},
    {kLReportViewCmEmail, "電子メールで送信(&E)", 0},
    {kLReportViewCmFax, "Faxで送信（&F）", 0},
    {kLReportViewCmPDF, "PDFで保存(&S)", 0},
    {kLReportViewCmCSV, "CSVで保存", 0},
    {-1, nullptr, 0},
};

constexpr size_t kKeyCount = std::size(LReportViewWindowKeyToCommandMapList);

// The title on one line: without line feeds and carriage returns.
std::string OneLine(const char* text) {
    // Line breaks are dropped without a space in their place: "A\nB" becomes "AB".
    std::string line;
    for (const char* c = text; *c; ++c)
        if (*c != '\n' && *c != '\r')
            line += *c;
    return line;
}

// Truncating value + 0.5 rounds halves up, 7.5 to 8, and suits the non-negative sizes used here; a
// negative value would be cut towards zero.
int Round(double value) {
    return static_cast<int>(value + 0.5);
}

} // namespace

void LReportTableFillListView(const LReportTable& table, LMacWindow& window, int listId) {
    window.LVClear(listId);
    // Rows and cells are linked lists ended by null. A row without cells gets no list row, so list
    // positions can lag behind table positions.
    for (const LReportTableRow* row = table.GetFirstRow(); row; row = row->pNext) {
        const LReportTableCell* cell = row->GetFirstCell();
        if (!cell)
            continue;
        // The indent becomes part of the text, three spaces a level: a count of 2 puts six spaces
        // in front. A negative count has to be raised to 0 before the cast, as size_t would turn
        // it into a huge length.
        std::string first(3 * static_cast<size_t>(std::max(0, row->GetIndentCount())), ' ');
        first += cell->GetText();
        const int listRow = window.LVAddRow(listId, first.c_str());
        int column = 1;
        for (cell = cell->pNext; cell; cell = cell->pNext, ++column) {
            std::string text = cell->GetText();
            // The row's last cell gets three spaces per trailing count, which moves right-aligned
            // text away from the edge. A row with a single cell never reaches this loop, so its
            // trailing count has no effect.
            if (!cell->pNext)
                text.append(3 * static_cast<size_t>(std::max(0, row->GetTrailingCount())), ' ');
            window.LVSetColumnString(listId, listRow, column, text.c_str());
        }
    }
}

void LReportView(LReportBase& report, QWidget* parentView) {
    // Has to run first: the test of iCount and the window's constructor both read the report as
    // generation left it.
    report.GenerateReport();
    if (report.iCount == 0) {
        LAlert alert(parentView, kMainNoReportDataText, kMainReportCaption);
        alert.SetButtonText(1, "OK");
        alert._Run();
        return;
    }
    LReportViewWindow window(report);
    window.Open(parentView);
}

LReportViewWindow::LReportViewWindow(LReportBase& report) : m_report(report) {
    std::vector<LReportListColumn> columns;
    // The column array has no count; the first entry with a null title ends it, and a null array
    // gives no columns.
    for (const LVColDynamicGlobal* column = report.table.GetColumns(); column && column->title;
         ++column)
        columns.push_back({column->title, column->width, column->alignment, column->stretch});
    m_pColumns = std::make_unique<LReportListColumns>(columns);
}

LReportViewWindow::~LReportViewWindow() = default;

void LReportViewWindow::Open(QWidget* parentView) {
    LFrameWindow::Open(parentView, kLReportViewName, 130, 32, 117, 17);
}

void LReportViewWindow::InitDialog() {
    // 1. The bars.
    const std::string banner = std::string("Tallion ") + kLAppProgramVersion;
    StatusBarSetText(banner.c_str(), 0);
    // 3. The caption keeps the title as it is.
    char caption[kLFixedBufferSize];
    tplsnprintf(caption, sizeof caption, "報告書: %s", m_report.szTitle);
    SetCaption(caption);
    // 4. Menu, tool bar and timer.
    LMenuContainer().SetMenu(*this, kMenu, std::size(kMenu), LReportViewWindowKeyToCommandMapList,
                             kKeyCount);
    SetToolBarName("ReportView");
    SetToolBar(*this, kToolBarItems, std::size(kToolBarItems), LReportViewWindowKeyToCommandMapList,
               kKeyCount);
    HandleToolBarItemDropdown(*this, kLReportViewCmSave, kLReportViewCmSave);
    // 2, 5. Title in the larger font, sub-title, icon.
    QWidget* title = AddStatic(kIdTitle, OneLine(m_report.szTitle).c_str());
    if (title) {
        QFont font = title->font();
        // QFont answers -1 for the pixel size of a font set in points, so the scaling follows the
        // unit the font uses: 13 pixels become Round(15.6) = 16, 10 points become 12.
        if (font.pixelSize() > 0)
            font.setPixelSize(Round(font.pixelSize() * kTitleScale));
        else
            font.setPointSizeF(font.pointSizeF() * kTitleScale);
        title->setFont(font);
    }
    AddStatic(kIdSubTitle, m_report.szSubTitle);
    AddIcon(kIdIcon, kReportIcon, 0, 0, kSmallestIcon, kSmallestIcon);
    // 6. The summary pairs that have text.
    LStaticFlags right;
    right.align = 2;
    const int labels[] = {kIdLabel1, kIdLabel2}, values[] = {kIdValue1, kIdValue2};
    // An empty text gets no control at all, which is why LayoutControls asks GetControl before it
    // measures or moves one.
    for (int pair = 0; pair < 2; ++pair) {
        if (m_report.szSummaryLabel[pair][0])
            AddStatic(labels[pair], m_report.szSummaryLabel[pair], right);
        if (m_report.szSummaryValue[pair][0])
            AddStatic(values[pair], m_report.szSummaryValue[pair]);
    }
    // The second value, not its label, decides whether the layout reserves room for a second
    // summary row.
    m_bSecondPair = m_report.szSummaryValue[1][0] != 0;
    // 7. The list, filled on the first tick.
    AddList(kLReportViewList);
    m_pColumns->Init(*this, kLReportViewList);
    // The reports right-align their amounts: those columns show the widest amount whole.
    std::vector<int> rightAligned;
    int index = 0;
    for (const LVColDynamicGlobal* column = m_report.table.GetColumns(); column && column->title;
         ++column, ++index)
        if (column->alignment == kLColumnAlignRight)
            rightAligned.push_back(index);
    // The function below gets a pointer without a count, so -1 closes the array: right-aligned
    // columns 2 and 3 give 2, 3, -1.
    rightAligned.push_back(-1);
    // The fitting needs a profile; for a table that has none it is skipped.
    if (const LProfile* business = m_report.table.GetProfile())
        LFitAmountColumns(*this, kLReportViewList, *business, rightAligned.data());
    TimerSet(kFillTimer, 0);
}

// The timer goes before the list, so that no tick can try to fill a list that is already gone.
void LReportViewWindow::DestroyDialog() {
    TimerDestroy(*this);
    LVDestroy(kLReportViewList);
}

// The order matters: the rows must be in before the columns can fit them, the window widens to the
// fitted columns, and the layout comes last to use the new width.
void LReportViewWindow::EvTimer(int) {
    LReportTableFillListView(m_report.table, *this, kLReportViewList);
    LReportListColumns::FitToContent(*this, kLReportViewList);
    // Opened narrower than its columns (names cut beside twelve-digit amounts), the window
    // takes the room the screen has.
    LWidenWindowToColumns(*this, kLReportViewList);
    // Row 0 can be missing even for a report with a count, since rows without cells are skipped.
    if (LVGetCount(kLReportViewList) > 0)
        LVSetCurSel(kLReportViewList, 0);
    RelayoutControls();
}

void LReportViewWindow::LayoutControls(int left, int top, int w, int h) {
    const double cw = fCharWidthPixels, ch = fCharHeightPixels;
    // Everything scales with the character size. With cw = 8 and ch = 16, the margin m is 10, the
    // line height lh 20, the gap g 9, the title height th 25 and the icon side s max(48, 54) = 54.
    const int m = Round(cw * 1.25), lh = Round(ch * 1.23), g = Round(ch * 0.59);
    const int th = lh * 10 / 8;
    const int s = std::max(kSmallestIcon, lh + g + th);
    MoveControlPixels(kIdIcon, left + m, top + g, s, s);
    const int titleX = left + 2 * m + s, titleY = top + g + g / 2;
    // The title stays in the left half so that the summary pairs have the right one: w = 800 gives
    // 400 - 10 - 54 = 336. A narrow window gives 0 instead of a negative width.
    const int titleW = std::max(0, w / 2 - m - s);
    MoveControlPixels(kIdTitle, titleX, titleY, titleW, th);
    MoveControlPixels(kIdSubTitle, titleX, titleY + g / 2 + th, titleW, lh);
    // The pairs at the top right, labels right-aligned in one column, measured in the
    // statics' own font with room for the platform's text margins.
    int lw = 0, vw = 0;
    const int slack = Round(cw / 2);
    // Pairs are counted by their values, and a second value counts both, even when the first is
    // empty. The counted pairs set the common widths lw and vw.
    const int pairCount = m_bSecondPair ? 2 : (m_report.szSummaryValue[0][0] ? 1 : 0);
    const int labelIds[] = {kIdLabel1, kIdLabel2}, valueIds[] = {kIdValue1, kIdValue2};
    for (int pair = 0; pair < pairCount; ++pair) {
        if (GetControl(labelIds[pair]))
            lw = std::max(lw, MeasureTextWidth(labelIds[pair]) + slack);
        if (GetControl(valueIds[pair]))
            vw = std::max(vw, MeasureTextWidth(valueIds[pair]) + slack);
    }
    // Counts back from the right edge. With left = 0, w = 800, m = 10, lw = 100 and vw = 80,
    // labels start at 600 and values at 710; the values end at 790, one margin short of the edge.
    const int labelX = left + w - 2 * m - lw - vw;
    const int rows[] = {titleY, titleY + lh};
    for (int pair = 0; pair < 2; ++pair) {
        if (GetControl(labelIds[pair]))
            MoveControlPixels(labelIds[pair], labelX, rows[pair], lw, lh);
        if (GetControl(valueIds[pair]))
            MoveControlPixels(valueIds[pair], labelX + lw + m, rows[pair], vw, lh);
    }
    // Relative to top, the list starts below the icon or the second summary row, whichever reaches
    // lower. With the sizes above, titleY - top is 13, so max(13 + 54, 13 + 40) + 9 = 76.
    const int listY =
        g + std::max(titleY - top + s, m_bSecondPair ? titleY - top + 2 * lh : titleY - top);
    m_pColumns->Move(*this, kLReportViewList, left + m, top + listY, std::max(0, w - 2 * m),
                     std::max(0, h - g - listY));
}

// The items carry the command ids that the window's menu uses for PDF and CSV, so a choice is
// carried out by Command and not here.
void LReportViewWindow::CmSaveChoice() {
    LPopupMenu menu;
    menu.Create(this, "");
    LMenuAddItem(menu, kLReportViewCmPDF, "PDFで保存(&S)", LReportViewWindowKeyToCommandMapList,
                 kKeyCount, 0);
    LMenuAddItem(menu, kLReportViewCmCSV, "CSVで保存", LReportViewWindowKeyToCommandMapList,
                 kKeyCount, 0);
    menu.ShowPopupMenu(*this, nullptr, QCursor::pos(), true);
}

void LReportViewWindow::Command(int id, int detail) {
    switch (id) {
    case kLReportViewCmSave:
        CmSaveChoice();
        break;
    case kLReportViewCmPrint:
        LReportOutputPrint(hWindow, m_report);
        break;
    case kLReportViewCmCSV:
        LReportOutputSaveCSV(*this, m_report);
        break;
    case kLReportViewCmEmail:
        LReportOutputEmail(hWindow, m_report);
        break;
    case kLReportViewCmPreview:
        LReportOutputPreview(hWindow, m_report, "Report");
        break;
    case kLReportViewCmFax:
        LReportOutputFax(hWindow, m_report);
        break;
    case kLReportViewCmPDF:
        LReportOutputSavePDF(hWindow, m_report);
        break;
    default:
        // Other ids must go on to the base class, among them the kCmCancel that EvKeyDown posts.
        LFrameWindow::Command(id, detail);
        break;
    }
}

void LReportViewWindow::CmHelp() {
    LOpenHelpPage(hWindow, "reportview");
}

bool LReportViewWindow::EvKeyDown(LKey key) {
    // The base class has the first chance at a key. Escape and Command-W then post the cancel
    // instead of closing directly, so the window is not torn down inside its own key handler.
    if (LFrameWindow::EvKeyDown(key))
        return true;
    if (key == LKey(kLKeyEscape, false) || key == LKey(kLKeyCommand | 'W', false)) {
        PostCommand(kCmCancel);
        return true;
    }
    return false;
}
