// The customer list's output: statements by the customer's preferred method and their
// menu, the list report and its save menu, envelopes, shipping labels and the mail-merge
// export of the selected customers.
#include "app/data/LCustomerListRows.h"
#include "app/data/LCustomerMailMerge.h"
#include "app/desktop/LCustomerEnvelopes.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LCustomerShipLabels.h"
#include "app/desktop/LCustomerStatements.h"
#include "app/desktop/LDocumentPrintPreviews.h"
#include "app/desktop/LListOutputWalks.h"
#include "app/desktop/LListPrintPreviews.h"
#include "llib/gen/LFile.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LFilePanel.h"
#include "llib/qt/LStockDialogs.h"

#include <functional>

namespace {

constexpr LListFolderSetting kShipLabelFolder = {"CustomerShipLabel", "SaveFolder"};
// Caption and pattern each end in a NUL; the literal's own terminator adds the empty string that
// closes the list.
constexpr char kCSVFilter[] = "CSVファイル\0*.csv\0";
constexpr const char* kCSVExtension = "csv";
constexpr int kBubbleError = 2;

// What a command needs of the list.
enum class Needs { kNothing, kRows, kOne, kAny };

struct MenuRow {
    int command;
    const char* caption;
};

const MenuRow kStatementMenu[] = {
    {kLCustomerListCmStatementPrint, "印刷"},
    {kLCustomerListCmStatementPreview, "印刷プレビュー"},
    {kLCustomerListCmStatementEmail, "電子メール"},
    {kLCustomerListCmStatementFax, "Fax"},
    {kLCustomerListCmStatementPDF, "PDFで保存"},
};

const MenuRow kReportSaveMenu[] = {
    {kLCustomerListCmReportPDF, "PDFで保存(&S)"},
    {kLCustomerListCmReportCSV, "CSVで保存"},
};

// Compares against the first and last command only, so the statement commands must keep
// consecutive values with print lowest and PDF highest. CmStatement counts from the print command
// too.
bool IsStatement(int id) {
    return id >= kLCustomerListCmStatementPrint && id <= kLCustomerListCmStatementPDF;
}
// The same kind of range test, with preview as the lowest report command and CSV as the highest.
bool IsReport(int id) {
    return id >= kLCustomerListCmReportPreview && id <= kLCustomerListCmReportCSV;
}
// Here too the shipping label commands must stay together, from preview up to PDF; a command
// numbered between them would be sent to CmShipLabel.
bool IsShipLabel(int id) {
    return id >= kLCustomerListCmShipLabelPreview && id <= kLCustomerListCmShipLabelPDF;
}

// Tells what a command needs before it may run. Report commands share one rule through their
// range, and a command neither named here nor in that range needs nothing, so a new one that works
// on a selection has to be added to a case.
Needs NeedsOf(int id) {
    switch (id) {
    case kLCustomerListCmStatement:
    case kLCustomerListCmStatementPreview:
    case kLCustomerListCmStatementEmail:
    case kLCustomerListCmStatementFax:
    case kLCustomerListCmStatementPDF:
    case kLCustomerListCmShipLabelPreview:
    case kLCustomerListCmShipLabelFax:
    case kLCustomerListCmEnvelopePreview:
        return Needs::kOne;
    case kLCustomerListCmStatementPrint:
    case kLCustomerListCmShipLabelPrint:
    case kLCustomerListCmShipLabelEmail:
    case kLCustomerListCmShipLabelPDF:
    case kLCustomerListCmEnvelopePrint:
    case kLCustomerListCmEnvelopePDF:
        return Needs::kAny;
    default:
        return IsReport(id) ? Needs::kRows : Needs::kNothing;
    }
}

// The items, each enabled as the list allows its command; the chosen one comes back as
// a command.
template <size_t Count>
void ShowMenu(LMacWindow& window, const MenuRow (&rows)[Count],
              const std::function<bool(int)>& allowed) {
    LPopupMenu menu;
    menu.Create(&window, "");
    // Each item is asked about separately, so one menu can mix enabled and greyed items.
    for (const MenuRow& row : rows) {
        menu.AppendMenuItem(row.command, row.caption);
        menu.EnableMenuItem(row.command, allowed(row.command));
    }
    window.DisplayPopupMenu(menu, false);
}

} // namespace

// Answers for the list as it is now, both when a menu is built and when the command arrives. With
// five rows and none selected, the list report is allowed but a statement is not.
bool LCustomerListWindow::OutputAllowed(int id) {
    switch (NeedsOf(id)) {
    case Needs::kRows:
        return LVGetCount(kLCustomerListView) > 0;
    case Needs::kOne:
        return SingleSelectedRow() >= 0;
    case Needs::kAny:
        return LVGetFirstSel(kLCustomerListView) >= 0;
    case Needs::kNothing:
        break;
    }
    return true;
}

// Copies the texts just as the list shows them, row by row from the top, so whoever uses them gets
// the displayed order and formatting rather than values from the store.
std::vector<LCustomerListShownRow> LCustomerListWindow::ShownRows() {
    std::vector<LCustomerListShownRow> rows;
    for (int row = 0, count = LVGetCount(kLCustomerListView); row < count; ++row) {
        // This reference is good only until the next emplace_back, which may move the rows; it is
        // not kept beyond one pass of the loop.
        LCustomerListShownRow& texts = rows.emplace_back();
        for (int column = 0; column < kLCustomerListColCount; ++column) {
            LStringLongTemplate<char> text;
            LVGetColumnString(kLCustomerListView, row, column, text);
            texts[size_t(column)] = text.c_str();
        }
    }
    return rows;
}

// The result tells whether the command belongs to this group, not whether anything was output. A
// known command that the selection doesn't allow is swallowed with true, while false leaves the id
// to the caller.
bool LCustomerListWindow::OutputCommand(int id) {
    const bool known = id == kLCustomerListCmStatement || id == kLCustomerListCmStatementMenu ||
                       id == kLCustomerListCmReportSave || id == kLCustomerListCmMailMergeCSV ||
                       IsStatement(id) || IsReport(id) || IsShipLabel(id) ||
                       id == kLCustomerListCmEnvelopePrint ||
                       id == kLCustomerListCmEnvelopePreview || id == kLCustomerListCmEnvelopePDF;
    if (!known)
        return false;
    // The mail-merge export explains an empty selection itself.
    if (id != kLCustomerListCmMailMergeCSV && !OutputAllowed(id))
        return true;
    // The three ranges are dispatched first; the switch below is left with the commands that stand
    // alone.
    if (IsReport(id)) {
        LCustomerListReportCommand(*this, *m_report, id);
        return true;
    }
    if (IsStatement(id)) {
        CmStatement(id);
        return true;
    }
    if (IsShipLabel(id)) {
        CmShipLabel(id);
        return true;
    }
    switch (id) {
    case kLCustomerListCmStatement:
        // Turns the customer's preferred method into a command and posts it, so the output runs
        // when that command arrives and not within this call.
        PostCommand(LCustomerStatementCommand(
            LCustomerListPreferredMethod(m_profile, CurrentKey().c_str())));
        break;
    case kLCustomerListCmStatementMenu:
        // The items go through the same check as the commands themselves, so the menu doesn't
        // offer what OutputCommand would then ignore.
        ShowMenu(*this, kStatementMenu, [this](int command) { return OutputAllowed(command); });
        break;
    case kLCustomerListCmReportSave:
        ShowMenu(*this, kReportSaveMenu, [this](int command) { return OutputAllowed(command); });
        break;
    case kLCustomerListCmEnvelopePrint:
        LCustomerEnvelopesPrint(*this, m_profile, SelectedKeys());
        break;
    case kLCustomerListCmEnvelopePreview:
        LEnvelopePrintPreview(hWindow, m_profile, CurrentKey().c_str());
        break;
    case kLCustomerListCmEnvelopePDF:
        // Passes the current customer along with the whole selection, unlike printing, which takes
        // the selection alone.
        LCustomerEnvelopesSaveToPDF(*this, m_profile, CurrentKey(), SelectedKeys());
        break;
    case kLCustomerListCmMailMergeCSV:
        CmMailMerge();
        break;
    default:
        break;
    }
    return true;
}

// Works on the current customer only and does nothing without one. The action is the distance from
// the print command, which itself gives action 0, so commands and actions have to be extended in
// step.
void LCustomerListWindow::CmStatement(int id) {
    const std::string key = CurrentKey();
    if (key.empty())
        return;
    // The menu's commands follow the order of the actions.
    const auto action = CustomerStatementActionType(id - kLCustomerListCmStatementPrint);
    LCustomerStatementOutput(hWindow, m_profile, key.c_str(), action);
}

// Asks for the shipping notes once, before choosing the kind of output, so all labels of one run
// carry the same text and cancelling stops the run before any label is made. Preview and fax use
// the current customer; the other kinds walk the list's rows.
void LCustomerListWindow::CmShipLabel(int id) {
    char notes[kLFixedBufferSize] = {};
    if (!LTextEdit(notes, "出荷ラベル", hWindow, "発送上の指示事項をご記入ください：", "shiplabel",
                   nullptr, "OK"))
        return;
    // Tells the walks which list to go through and that the customer's name, which serves as the
    // key, is in the name column.
    LListOutputRows rows{*this, kLCustomerListView, kLCustomerListColName};
    LProfile& business = m_profile;
    QWidget* view = hWindow;
    const std::string key = CurrentKey();
    char errorText[kLFixedBufferSize] = {};
    switch (id) {
    case kLCustomerListCmShipLabelPreview:
        LCustomerShipLabelPrintPreview(business, key.c_str(), notes, view);
        break;
    case kLCustomerListCmShipLabelPrint:
        LListPrintWalk(rows, [&](const char* customer) {
            LCustomerShipLabelPrint(business, customer, notes, view);
        });
        break;
    case kLCustomerListCmShipLabelEmail:
        // The callback's own errorText hides the buffer declared above, so each email reports into
        // the buffer that the walk supplies; the outer one serves the fax.
        LListEmailWalk(rows, [&](const char* customer, const char* address, bool useGiven,
                                 bool always, bool ifInvalid, char* errorText) {
            return LCustomerShipLabelEmail(business, customer, notes, address, useGiven, always,
                                           ifInvalid, view, errorText);
        });
        break;
    case kLCustomerListCmShipLabelFax:
        LCustomerShipLabelFax(business, key.c_str(), notes, view, errorText);
        break;
    // Serves the PDF command. A command added to the label range without a case of its own would
    // end up here as well.
    default:
        // Two ways of saving are supplied: the first callback gets a folder buffer it can write
        // to, the second a folder it can only read.
        LListPDFWalk(business, rows,
                     {kShipLabelFolder, "出荷ラベル",
                      "選択した請求書のうち1通の出荷ラベルが既にフォルダに存在します。既存のラベル"
                      "を上書きしますか？",
                      "出荷ラベルを上書き",
                      [&](const char* customer, char* folder) {
                          return LCustomerShipLabelSaveToPDF(business, customer, notes, view,
                                                             folder);
                      },
                      [&](const char* customer, const char* folder) {
                          return LCustomerShipLabelSaveToPDFInFolder(business, customer, notes,
                                                                     view, folder);
                      }});
        break;
    }
}

// OutputCommand lets this through with nothing selected, so the hint below can appear. The
// selection is read before the file dialog opens, and the export uses that copy.
void LCustomerListWindow::CmMailMerge() {
    const std::vector<std::string> customers = SelectedKeys();
    if (customers.empty()) {
        BubbleTipShow(bubbleTip, kLCustomerListView, "エクスポートする取引先を選択してください",
                      kBubbleError);
        return;
    }
    char path[kLFixedBufferSize] = {}, folder[kLFixedBufferSize];
    LFile::GetUserDocumentsFolder(folder);
    if (!LFilePanel::BrowseSaveFilePathOverwrite(this, path, "CSVにエクスポート", folder,
                                                 kCSVFilter, kCSVExtension))
        return;
    // A false result is shown as a file that couldn't be opened for writing, and the completion
    // message is skipped.
    if (!LCustomerMailMergeExport(m_profile, customers, path)) {
        LAlert alert(hWindow,
                     "書き込み用に選択したファイルを開くことができません。書き込み許可があるかどう"
                     "か確認してください。",
                     "CSVにエクスポート");
        alert.iStyle = kLAlertStyleCritical;
        alert._Run();
        return;
    }
    ::PopupBoxInfo(hWindow,
                   "CSVデータファイルをエクスポートしました。ワープロ上で差し込み印刷を実行し、デー"
                   "タをインポートすることができます。",
                   "エクスポート完了");
}
