/*
 * Leads a CSV import through three wizard pages that share one LProcessImportCSV. The intro page
 * reads the whole chosen file to settle encoding and separator, the match page gives the fields
 * their columns and runs the import, and the results page shows the counts and the log. Each page
 * hands on its results by writing them into the processor in CmOk, so the order is fixed: the
 * match page reads the headers with the path, encoding and separator stored before it. The path
 * and the column choices are kept in the user settings for the next import.
 */
#include "app/desktop/LWizardImportCSV.h"

#include "app/desktop/ProcessDialogs.h"
#include "app/layouts/DlgGendlgCSVINTRODUCTION.h"
#include "app/layouts/DlgGendlgCSVMATCHFIELDS.h"
#include "app/layouts/DlgGendlgCSVRESULT.h"
#include "llib/gen/LCSVFileReader.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kIdIntroFile = 19602;
constexpr int kIdIntroBrowse = 19604;
constexpr int kIdIntroEncoding = 19606;
constexpr int kIdIntroEncodingRead = 19607;
constexpr int kIdIntroSeparator = 19611;
constexpr int kIdIntroIcon = 19609;
constexpr int kIdIntroFields = 19612;
constexpr int kIdMatchList = 20605;
constexpr int kIdMatchClear = 20607;
constexpr int kIdMatchFirstRow = 20611;
constexpr int kIdResultsList = 21602;
constexpr int kCmIconClicked = 1001;
constexpr int kCmIntroFileChanged = 1002;
constexpr int kCmIntroEncodingChanged = 1003;
constexpr int kCmIntroSeparatorChanged = 1004;

// The choices of the encoding pull-down, in the order of LCSVEncoding from Auto on.
constexpr const char* kEncodingChoices[] = {"自動判別", "UTF-8", "UTF-16", "Shift_JIS", nullptr};
// The choices of the separator pull-down, and the separator each asks for (0 to decide).
constexpr const char* kSeparatorChoices[] = {"自動判別", "カンマ", "タブ", "なし（1列）", nullptr};
// Runs parallel to kSeparatorChoices: choice 2, the tab, takes the third entry here. A new choice
// needs its entry at the same place in both tables.
constexpr char kSeparators[] = {0, ',', '\t', kLCSVNoSeparator};

constexpr unsigned kFileLockTimeoutMs = 5000;
constexpr const char* kFieldColumnTitle = "Tallion 請求書作成ソフト データ領域";
// Serves as display text and as a marker: the drop-down handler recognises this entry by comparing
// the text.
constexpr const char* kUnassigned = "クリックして適用";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kImportCaption = "作業をインポートしています";
constexpr const char* kWizardCaption = "CSVインポートウィザード";

const LGuiColor kAssignedColour(0, 0xBE, 0);
const LGuiColor kUnassignedColour(0, 0, 0);

const LVColDynamicGlobal kIntroColumns[] = {{kFieldColumnTitle, 80, 0, 1}, {nullptr, -1, 0, 0}};
LVColDynamicGlobal g_matchColumns[] = {
    {kFieldColumnTitle, 35, 0, 0}, {"CSVファイルのヘッダー", 30, 0, 1}, {nullptr, -1, 0, 0}};
const LVColDynamicGlobal kResultColumns[] = {{"", 20, 0, 1}, {nullptr, -1, 0, 0}};
// The drop-down belongs to column 1, where the assigned header is shown.
const LVDropDownCol kMatchDropDown[] = {{1, 0}, {-1, 0}};

} // namespace

// A progress dialog that does not open counts as a failed import; otherwise the result is the one
// the process left in the dialog.
LProcessResult ImportProcessRun(LProcessImportCSV& processor, QWidget* parent) {
    LProcessDialog<LProcessImportCSV> progress(kImportCaption, processor);
    if (!progress.Open(parent))
        return kLProcessFailed;
    return progress.result;
}

// ---- Intro page ----

void LWizardPageCSVIntro::InitDialog() {
    LVInit(kIdIntroFields, kIntroColumns);
    // The field table may be null and ends at an entry without a name.
    for (const LCSVField* field = m_processor.GetFields(); field && field->name; ++field)
        LVAddRow(kIdIntroFields, field->name);
    MouseClickRegionsInit(*this);
    AddMouseClickControl(kIdIntroIcon, kCmIconClicked, 0);
    char path[kLFixedBufferSize];
    // The processor's section name is used here as a key within "Settings" and holds the last
    // path. The match page uses the same name as a section of its own for the column choices.
    LUserSettingGetString(kSettingsSection, m_processor.GetSettingsSection(), "", path);
    SetText(kIdIntroFile, path);
    PDLFill(kIdIntroEncoding, kEncodingChoices);
    PDLSetCurSel(kIdIntroEncoding, 0);
    PDLFill(kIdIntroSeparator, kSeparatorChoices);
    PDLSetCurSel(kIdIntroSeparator, 0);
    // The handlers are attached after the boxes are filled, and one direct call to ShowEncoding
    // then describes the initial path.
    HandleEditTextChange(kIdIntroFile, kCmIntroFileChanged);
    HandlePDLSelChange(kIdIntroEncoding, kCmIntroEncodingChanged);
    HandlePDLSelChange(kIdIntroSeparator, kCmIntroSeparatorChanged);
    ShowEncoding();
}

// The pull-down's index is the distance from Auto: index 3, Shift_JIS, gives kLCSVEncodingAuto +
// 3. No selection, a negative index, counts as Auto.
LCSVEncoding LWizardPageCSVIntro::ChosenEncoding() const {
    const int choice = PDLGetCurSel(kIdIntroEncoding);
    return static_cast<LCSVEncoding>(kLCSVEncodingAuto + (choice > 0 ? choice : 0));
}

// Index 1 gives the comma. Index 0, no selection and an index past the table all give 0, which
// leaves the decision to the reader. The entries are single chars, so sizeof is their number.
char LWizardPageCSVIntro::ChosenSeparator() const {
    const int choice = PDLGetCurSel(kIdIntroSeparator);
    return choice > 0 && choice < static_cast<int>(sizeof kSeparators) ? kSeparators[choice] : 0;
}

// Reads the file with the current choices, describes the outcome on the page and keeps the settled
// encoding and separator for CmOk. A reason buffer, when given, must hold kLFixedBufferSize bytes
// and is written only on a refusal.
bool LWizardPageCSVIntro::ShowEncoding(char* reason) {
    char path[LProcessImportCSV::kTextSize];
    GetText(kIdIntroFile, path, sizeof path);
    // Reset first, so that a missing or refused file does not keep the values of the one before
    // it.
    m_read = kLCSVEncodingAuto;
    m_separator = 0;
    // While a path is being typed it often names no file, so this is no refusal: the description
    // is emptied and true returned. CmOk makes the same test itself and shows a message.
    if (!path[0] || !LFile::TestFileExists(path) || LFile::IsFolder(path)) {
        SetText(kIdIntroEncodingRead, "");
        return true;
    }
    // Every row is read, as the import reads it: a file refused for its encoding is found
    // before anything is shown.
    const LCSVEncoding asked = ChosenEncoding();
    const char separator = ChosenSeparator();
    ExcelCSVFileReader reader(path, kFileLockTimeoutMs, asked, separator);
    int rows = 0;
    for (; reader.IsRowValid(); reader.Next())
        ++rows;
    char text[kLFixedBufferSize * 2];
    const bool readable = LCSVDescribeReading(text, reader, asked, separator, rows);
    // Set before the result is tested, because the text describes a refusal as well as a
    // successful reading.
    SetText(kIdIntroEncodingRead, text);
    if (!readable) {
        // The text buffer is twice the size of the caller's, so the copy is cut to fit.
        if (reason)
            LCharsetsCopyCut(reason, kLFixedBufferSize, text, strlen(text));
        return false;
    }
    // Keeps what the reader settled on and not what was asked: with automatic detection chosen,
    // the later reads are given the encoding and separator found here.
    m_read = LCSVEncodingOf(reader.GetEncoding());
    m_separator = reader.GetSeparator();
    return true;
}

void LWizardPageCSVIntro::Command(int id, int detail) {
    switch (id) {
    case kCmIconClicked:
        BubbleTipShow(bubbleTip, kIdIntroIcon,
                      "CSV（Comma-Separated Value）ファイルには半角カンマで区切られたデータが"
                      "入っており、各行のデータを1つの品目としてインポートすることができます。"
                      "CSVファイルは殆どの表計算プログラムを使って作成することができます。"
                      "詳しくはこの画面の右上部にある？マークのボタンをクリックしてください。");
        return;
    case kIdIntroBrowse:
        CmBrowseFile();
        return;
    // Path, encoding and separator each affect how the file reads, so a change to one of them
    // reads it again.
    case kCmIntroFileChanged:
    case kCmIntroEncodingChanged:
    case kCmIntroSeparatorChanged:
        ShowEncoding();
        return;
    default:
        LWizardPage::Command(id, detail);
    }
}

void LWizardPageCSVIntro::CmBrowseFile() {
    char path[kLFixedBufferSize], folder[kLFixedBufferSize];
    GetText(kIdIntroFile, path);
    // The folder part of the file box: up to its last separator.
    const char* slash = strrchr(path, '/');
    const char* backslash = strrchr(path, '\\');
    // The later of the two separators ends the folder: "C:\a/b.csv" gives "C:\a".
    const char* last = slash > backslash ? slash : backslash;
    folder[0] = 0;
    // For "/b.csv" the part before the separator would be empty, so the root is written out. A
    // path without a separator leaves the folder empty.
    if (last == path)
        utf8strlcpy(folder, "/", sizeof folder);
    else if (last)
        LCharsetsCopyCut(folder, sizeof folder, path, static_cast<size_t>(last - path));
    char chosen[kLFixedBufferSize] = {};
    // When the panel is cancelled, the file box and its description stay as they were.
    if (LFilePanel::BrowseReadFilePath(this, chosen, "インポートファイルを探す", folder,
                                       "CSVファイル\0*.csv\0\0", "csv", nullptr, nullptr)) {
        SetText(kIdIntroFile, chosen);
        ShowEncoding();
    }
}

void LWizardPageCSVIntro::EnableControls() {
    if (pWizard)
        pWizard->SetButtonText(kCmOk, "次へ");
}

// Hands path, encoding and separator to the processor; false keeps the operator on this page.
bool LWizardPageCSVIntro::CmOk() {
    char path[LProcessImportCSV::kTextSize];
    GetText(kIdIntroFile, path, sizeof path);
    m_processor.SetFilePath(path);
    if (!path[0] || !LFile::TestFileExists(path) || LFile::IsFolder(path)) {
        BubbleTipShow(bubbleTip, kIdIntroFile,
                      "ファイルが見つかりませんでした。別のファイルを選択してください。", 2);
        return false;
    }
    // A file that does not decode is refused here, before its headers are shown.
    char reason[kLFixedBufferSize];
    // The file is read again here, so the values handed on belong to the path just tested and to
    // its present content, even if it changed after the last display.
    if (!ShowEncoding(reason)) {
        BubbleTipShow(bubbleTip, kIdIntroEncoding, reason, 2);
        return false;
    }
    m_processor.SetEncoding(m_read);
    m_processor.SetSeparator(m_separator);
    // The chosen file is offered again next time.
    LUserSettingSetString(kSettingsSection, m_processor.GetSettingsSection(), path);
    return true;
}

void LWizardPageCSVIntro::CmHelp() {
    LOpenHelpPage(hWindow, "csvwizardintro");
}

// ---- Match page ----

void LWizardPageCSVMatch::SetColumnTitle(const char* title) {
    // Copies the title, with null taken as empty; an empty title leaves the default heading in
    // place. It has to be set before InitDialog, which builds the columns from it.
    utf8strlcpy(m_szColumnTitle, title ? title : "", sizeof m_szColumnTitle);
}

void LWizardPageCSVMatch::InitDialog() {
    // A local copy including the end entry, so a title for one import does not alter the shared
    // table.
    LVColDynamicGlobal columns[3] = {g_matchColumns[0], g_matchColumns[1], g_matchColumns[2]};
    if (m_szColumnTitle[0])
        columns[0].title = m_szColumnTitle;
    LVInit(kIdMatchList, columns);
    LVDropDownHandlerInitFromWindow(this, kIdMatchList, kMatchDropDown);
    // From here on a row's number in the list is its field's number in the processor; the other
    // methods rely on the two staying equal.
    m_iFieldCount = m_processor.GetFieldCount();
    for (int field = 0; field < m_iFieldCount; ++field) {
        LVAddRow(kIdMatchList, m_processor.GetFields()[field].name, kUnassigned);
        if (field % 2)
            LVSetRowColor(kIdMatchList, field, LGuiColor(244, 244, 244));
    }
    char text[32];
    tplsnprintf(text, sizeof text, "%d", m_processor.GetFirstRow());
    SetText(kIdMatchFirstRow, text);
}

// Each step needs the one before it: the old assignments may refer to another file's columns, and
// the stored choices can be checked only against the headers just read.
void LWizardPageCSVMatch::Activate() {
    ClearAssignments();
    ReadHeaders();
    RestoreChoices();
    EnableControls();
}

// Clears the processor and the display together. The stored choices are not touched, so after the
// clear button they return the next time the page is activated.
void LWizardPageCSVMatch::ClearAssignments() {
    m_processor.ClearAssignments();
    m_bAnyAssigned = false;
    for (int field = 0; field < m_iFieldCount; ++field) {
        LVSetColumnString(kIdMatchList, field, 1, kUnassigned);
        LVSetRowTextColor(kIdMatchList, field, kUnassignedColour);
    }
}

// The first row of the file, read as the import reads it: a tab-separated file gives
// its columns here too.
void LWizardPageCSVMatch::ReadHeaders() {
    // Emptied before the file is opened, so a file without a valid row leaves no headers, and
    // RestoreChoices then assigns nothing.
    m_headers.Clear();
    ExcelCSVFileReader reader(m_processor.GetFilePath(), kFileLockTimeoutMs,
                              m_processor.GetEncoding(), m_processor.GetSeparator());
    if (!reader.IsRowValid())
        return;
    // Each column adds one entry, in file order, so a position in m_headers is used as a column
    // number.
    for (LCSVReaderRow row(reader); !row.IsFinished();) {
        char header[kLFixedBufferSize];
        row.GetCol(header);
        char cut[LProcessImportCSV::kTextSize];
        LCharsetsCopyCut(cut, sizeof cut, header, strlen(header));
        m_headers.Add(cut);
    }
}

// Takes over the choices of the last import as far as they fit this file. With 1, -1 and 1 stored
// for three fields and at least two columns, field 0 gets column 1, field 1 stays open and field 2
// is passed over because column 1 is taken.
void LWizardPageCSVMatch::RestoreChoices() {
    const char* section = m_processor.GetSettingsSection();
    const int count = LUserSettingGet<int>(section, "Count", 0);
    // The number of fields may have changed since the choices were stored; the smaller count ends
    // the loop.
    for (int field = 0; field < count && field < m_iFieldCount; ++field) {
        char key[16];
        tplsnprintf(key, sizeof key, "%d", field);
        const int column = LUserSettingGet<int>(section, key, -1);
        // Column numbers start at 0, so a stored 4 is skipped for a file with four columns.
        if (column < 0 || column >= static_cast<int>(m_headers.GetCount()) ||
            m_processor.IsColumnAssigned(column))
            continue;
        m_processor.Assign(field, column);
        ShowAssigned(field, m_headers[static_cast<size_t>(column)]);
    }
}

// Changes the display only; callers record the column in the processor first.
void LWizardPageCSVMatch::ShowAssigned(int field, const char* header) {
    LVSetColumnString(kIdMatchList, field, 1, header);
    LVSetRowTextColor(kIdMatchList, field, kAssignedColour);
    m_bAnyAssigned = true;
}

// Builds the entries each time from the current headers. The unassigned text comes first, which
// puts every header one place after its column number; the selection handler goes by text instead.
void LWizardPageCSVMatch::EvLVDropDownInitData(int, int, int row) {
    LVDropDownClear();
    if (row >= m_iFieldCount || m_headers.GetCount() == 0)
        return;
    LVDropDownAddString(kUnassigned);
    for (size_t column = 0; column < m_headers.GetCount(); ++column)
        LVDropDownAddString(m_headers[column]);
}

void LWizardPageCSVMatch::EvLVDropDownSelectionChanged(int, int row, int, int, const char* text) {
    if (!text[0] || strcmp(text, kUnassigned) == 0 || row < 0 || row >= m_iFieldCount)
        return;
    const int column = m_headers.Find(text);
    if (column >= 0 && m_processor.IsColumnAssigned(column)) {
        LAlert alert(hWindow, "この領域は既に割り当てられています。別の領域を選択してください。",
                     "割り当ての重複");
        alert.iStyle = kLAlertStyleCritical;
        alert._Run();
        // The cell shows the assignment it had.
        const int previous = m_processor.GetAssignedColumn(row);
        LVSetColumnString(kIdMatchList, row, 1,
                          previous >= 0 ? m_headers[static_cast<size_t>(previous)] : kUnassigned);
        return;
    }
    m_processor.Assign(row, column);
    ShowAssigned(row, text);
}

void LWizardPageCSVMatch::Command(int id, int detail) {
    if (id == kIdMatchClear) {
        ClearAssignments();
        return;
    }
    LWizardPage::Command(id, detail);
}

void LWizardPageCSVMatch::EnableControls() {
    if (pWizard)
        pWizard->SetButtonText(kCmOk, "インポート");
}

// Checks everything before it stores anything: a failed check returns false and leaves the saved
// choices and the processor's first row alone. After the checks it saves the choices and runs the
// import.
bool LWizardPageCSVMatch::CmOk() {
    const LCSVField* fields = m_processor.GetFields();
    // 1. Required fields.
    bool any = false;
    // Stops at the first required field without a column and names it. The loop also notes whether
    // any field has a column, for the check further down.
    for (int field = 0; field < m_iFieldCount; ++field) {
        const int column = m_processor.GetAssignedColumn(field);
        any = any || column >= 0;
        if (column < 0 && fields[field].required) {
            char text[kLFixedBufferSize];
            tplsnprintf(text, sizeof text, "%sにヘッダーが割り当てられていません。",
                        fields[field].name);
            BubbleTipShow(bubbleTip, kIdMatchList, text, 2);
            return false;
        }
    }
    // 2. One column for two fields.
    for (int j = 0; j < m_iFieldCount; ++j) {
        // Starting at j + 1 compares each pair once: for three fields 0-1, 0-2 and 1-2. Fields
        // without a column do not count as equal.
        for (int k = j + 1; k < m_iFieldCount; ++k) {
            const int column = m_processor.GetAssignedColumn(j);
            if (column >= 0 && column == m_processor.GetAssignedColumn(k)) {
                char text[kLFixedBufferSize];
                tplsnprintf(text, sizeof text,
                            "%sと%sの領域に同一の入力項目が選択されました。"
                            "どちらかの入力項目を変更してください。",
                            fields[j].name, fields[k].name);
                BubbleTipShow(bubbleTip, kIdMatchList, text, 2);
                return false;
            }
        }
    }
    // 3.
    if (!any) {
        LAlert alert(hWindow, "選択されていません最低1つのヘッダーを入力領域に指定してください。",
                     "CSV領域の入力項目がありません。");
        alert.iStyle = kLAlertStyleCritical;
        alert._Run();
        return false;
    }
    // 5. before 4: a refused first row keeps the saved choices as they were.
    char text[32];
    GetText(kIdMatchFirstRow, text, sizeof text);
    // Text without a leading number, the empty box included, gives 0 and is refused below. The
    // upper limit keeps the later cast to int within range.
    const long firstRow = strtol(text, nullptr, 10);
    if (firstRow < 1 || firstRow > 1000000000) {
        BubbleTipShow(bubbleTip, kIdMatchFirstRow, "最初の行に正の数を入力してください。", 2);
        return false;
    }
    // 4.
    const char* section = m_processor.GetSettingsSection();
    // Removes the whole section first, so that keys from a longer list of fields do not remain.
    LUserSettingDeleteSection(section);
    tplsnprintf(text, sizeof text, "%d", m_iFieldCount);
    LUserSettingSetString(section, "Count", text);
    for (int field = 0; field < m_iFieldCount; ++field) {
        char key[16];
        tplsnprintf(key, sizeof key, "%d", field);
        // An unassigned field is stored with its negative number, which RestoreChoices skips. The
        // buffer is reused here, which is possible because the first row has already been parsed.
        tplsnprintf(text, sizeof text, "%d", m_processor.GetAssignedColumn(field));
        LUserSettingSetString(section, key, text);
    }
    // 6.
    m_processor.SetFirstRow(static_cast<int>(firstRow));
    // The result is not used: the wizard moves on even after a failed import, and the results page
    // reports the counts from the processor. The progress dialog is placed over the wizard when
    // there is one.
    ImportProcessRun(m_processor, pWizard ? pWizard->hWindow : hWindow);
    return true;
}

void LWizardPageCSVMatch::CmHelp() {
    LOpenHelpPage(hWindow, "csvwizardmatch");
}

// ---- Results page ----

void LWizardPageCSVResults::InitDialog() {
    LVInit(kIdResultsList, kResultColumns);
    // The only column has an empty title, so its header would be a blank bar.
    LVShowHeader(kIdResultsList, false);
}

// Fills the list on activation and not in InitDialog, because the counts and the log are taken
// from the processor after the match page has run the import. The two count lines come first, the
// log lines after them.
void LWizardPageCSVResults::Activate() {
    LVClear(kIdResultsList);
    char text[kLFixedBufferSize];
    tplsnprintf(text, sizeof text, "%dのインポートが完了しました", m_processor.GetImported());
    LVAddRow(kIdResultsList, text);
    tplsnprintf(text, sizeof text, "%dのインポートが失敗しました", m_processor.GetFailed());
    LVAddRow(kIdResultsList, text);
    const LStringListTemplate<char>& log = m_processor.GetResultLog();
    for (size_t line = 0; line < log.GetCount(); ++line)
        LVAddRow(kIdResultsList, log[line]);
    // The import has already run, so there is nothing left to cancel.
    if (pWizard)
        pWizard->ShowControl(kCmCancel, false);
    EnableControls();
}

void LWizardPageCSVResults::EnableControls() {
    EnableFinishOnly();
}

void LWizardPageCSVResults::CmHelp() {
    LOpenHelpPage(hWindow, "csvwizardresults");
}

// The processor belongs to the caller and outlives the wizard, which is local to this call.
// Everything on the pages is set up before Open, which returns the result.
bool LRunImportCSVWizard(LProcessImportCSV& processor, const char* columnTitle, QWidget* parent) {
    LWizardImportCSV wizard(processor);
    wizard.match.SetColumnTitle(columnTitle);
    const LDialog::OpenGenData intro(
        kDlgGendlgCSVINTRODUCTIONCaption, kDlgGendlgCSVINTRODUCTIONWidth,
        kDlgGendlgCSVINTRODUCTIONHeight, DlgGendlgCSVINTRODUCTION<LDialog>, false);
    const LDialog::OpenGenData match(kDlgGendlgCSVMATCHFIELDSCaption, kDlgGendlgCSVMATCHFIELDSWidth,
                                     kDlgGendlgCSVMATCHFIELDSHeight,
                                     DlgGendlgCSVMATCHFIELDS<LDialog>, false);
    const LDialog::OpenGenData results(kDlgGendlgCSVRESULTCaption, kDlgGendlgCSVRESULTWidth,
                                       kDlgGendlgCSVRESULTHeight, DlgGendlgCSVRESULT<LDialog>,
                                       false);
    wizard.AddPage(wizard.intro, intro, "CSVを選択してインポート", "", true);
    wizard.AddPage(wizard.match, match, "データ領域を合わせる", "", true);
    wizard.AddPage(wizard.results, results, "CSVインポートの結果", "", true);
    // The intro page has nothing before it, and going back from the results would lead to an
    // import that has already run.
    wizard.intro.bShowBack = false;
    wizard.results.bShowBack = false;
    wizard.results.bShowNext = false;
    wizard.results.bShowFinish = true;
    return wizard.Open(parent, kWizardCaption);
}
