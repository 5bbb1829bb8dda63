/*
 * Shows the lines of a sales document in a list and turns buttons, keys, dialogs, in-place edits
 * and drags into calls on m_lines. The list holds no data of its own: m_lines reports back through
 * the observer methods, which rewrite, append, delete or rebuild rows, so that a list row and a
 * line share one index. Those reports have no effect until InitDialog has built the list and set
 * m_bListReady; it then adds the lines that were already there. An applied edit from a cell, the
 * tax pull-down or the line dialog ends by sending the parent window its message and colouring the
 * row again.
 */
#include "app/desktop/LInvItemsList.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LTotals.h"
#include "app/desktop/LAmountColumns.h"
#include "app/desktop/LEditInvoiceItemDlg.h"
#include "app/desktop/LInvoiceDiscountDialog.h"
#include "app/desktop/LSettingsSheet.h"
#include "app/desktop/MainDialog.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LControlFlags.h"

#include <QCursor>

#include <algorithm>
#include <cmath>
#include <cstring>

// These titles are only the first ones shown: SetColumnTitles replaces them with the texts from
// the invoice options soon after start. The row with the null title ends the table.
const LVColDynamicGlobal ItemListColsDiscountTaxPercentageTaxAmount[] = {
    {"数量", 8, 2, 0},  {"品目コード", 15, 2, 0}, {"品名", 18, 0, 1},  {"単価 ", 14, 1, 0},
    {"割引", 14, 2, 0}, {"税金", 12, 0, 0},       {"合計 ", 11, 1, 0}, {nullptr, -1, 0, 0},
};

namespace {

// The item code and the total are left out: the line dialog writes the code, and the total follows
// from the other cells.
constexpr LVExtCol kEditableColumns[] = {
    {kLInvCellQty, kLVColEditText},       {kLInvCellDescription, kLVColEditText},
    {kLInvCellUnitPrice, kLVColEditText}, {kLInvCellDiscount, kLVColEditText},
    {kLInvCellTax, kLVColPullDown},       {-1, 0},
};

// The "Invoice" option fields of the column titles, by column.
constexpr const char* kColumnTitleFields[kLInvCellCount] = {
    "QuantityColumnTitle",  "ItemcodeColumnTitle", "DescriptionColumnTitle",
    "UnitPriceColumnTitle", "DiscountColumnTitle", "SalesTaxNameColumnTitle",
    "TotalColumnTitle",
};

// The texts that name the document, stored whole for each document word.
struct DocumentTexts {
    // Compared by content with the word given to the constructor, so the two spellings must match
    // exactly.
    const char* word;
    const char* placeholder;
    const char* tooltip;
    const char* deleteQuestion;
};
constexpr DocumentTexts kDocumentTexts[] = {
    {"請求書", "ここをクリックしてこの請求書に品目を追加してください。",
     "請求書の品目一覧です。編集する項目をクリックして編集を行います。",
     "選択した項目を請求書から削除します。よろしいですか？"},
    {"貸方票", "ここをクリックしてこの貸方票に品目を追加してください。",
     "貸方票の品目一覧です。編集する項目をクリックして編集を行います。",
     "選択した項目を貸方票から削除します。よろしいですか？"},
    {"注文書", "ここをクリックしてこの注文書に品目を追加してください。",
     "注文書の一覧です。編集する項目をクリックして編集を行います。",
     "選択した項目を注文書から削除します。よろしいですか？"},
    {"見積書", "ここをクリックしてこの見積書に品目を追加してください。",
     "見積書の品目一覧です。編集する項目をクリックして編集を行います。",
     "選択した項目を見積書から削除します。よろしいですか？"},
    {"現金売上", "ここをクリックしてこの現金売上に品目を追加してください。",
     "現金売上の品目一覧です。編集する項目をクリックして編集を行います。",
     "選択した項目を現金売上から削除します。よろしいですか？"},
};

// A word that is not in the table gets the invoice texts of the first row, so a new kind of
// document needs its own row to be named in the grid.
const DocumentTexts& TextsOf(const char* word) {
    for (const DocumentTexts& texts : kDocumentTexts)
        if (strcmp(texts.word, word) == 0)
            return texts;
    return kDocumentTexts[0];
}

// Keys the editors forward.
constexpr int kCmEditCurrentLine = -2;
// The negative command is no control id: EvKeyDown carries it out itself, while the other rows go
// out through SendCommand.
const LKeyToCommandMap kGridKeys[] = {
    {LKey(kLKeyCommand | 'D', false), kIdItemsDelete},
    {LKey(120u << 24, false), kCmEditCurrentLine}, // F2
};

// The stored value reads opposite to the key's name: "1" means the question is no longer shown,
// while "0" or an empty text means that it is asked.
constexpr const char* kDeleteSettingSection = "Settings";
constexpr const char* kDeleteSettingKey = "InvoiceDeleteItemShowAgain";
// Sizes ending in Chars are multiples of the font's character width or height and become pixels
// during layout; kBottomMargin is in pixels already.
constexpr float kButtonHeightChars = 1.23f;
constexpr float kButtonGapChars = 1.25f;
constexpr float kListGapChars = 0.59f;
constexpr int kBottomMargin = 6;
// The part of the window width that the four buttons fill together, gaps included, as long as
// their captions fit.
constexpr float kButtonsShare = 0.7f;
constexpr int kMinStretchChars = 10;
constexpr unsigned kTaxSettingsDelayMs = 10;
// Low stock: the row's text in red.
constexpr LGuiColor kLowStockColour(0xBE, 0, 0);

} // namespace

// documentWord is kept as a pointer and not copied, so the text must live as long as the grid, as
// a string literal does.
LInvItemsList::LInvItemsList(LProfile& profile, const char* documentWord, bool hideDiscount,
                             bool stockWarnings, int parentMessage)
    : LEmbeddedWindow(false, false, false), m_profile(profile),
      m_lines(profile, hideDiscount, stockWarnings), m_documentWord(documentWord),
      m_parentMessage(parentMessage) {
    // The column order, as the user settings keep it; anything but an order of the seven
    // columns leaves them in their own order.
    bool seen[kLInvCellCount] = {};
    bool valid = true;
    for (int i = 0; i < kLInvCellCount; ++i) {
        char key[32];
        tplsnprintf(key, sizeof key, "ColumnHeader%d", i);
        m_columnOrder[i] = LUserSettingGet<int>("InvoiceOption", key, i);
        // The range test comes before seen is indexed, so a stored 9 cannot read past the array.
        // Once valid is false it stays false: an order that begins 0, 1, 1 fails at the third
        // column, and the whole order is dropped, not mended.
        valid = valid && m_columnOrder[i] >= 0 && m_columnOrder[i] < kLInvCellCount &&
                !seen[m_columnOrder[i]];
        if (valid)
            seen[m_columnOrder[i]] = true;
    }
    if (!valid)
        for (int i = 0; i < kLInvCellCount; ++i)
            m_columnOrder[i] = i;
    m_lines.SetObserver(this);
}

LInvItemsList::~LInvItemsList() {
    // While the grid is still whole: the list lets go of its handlers.
    Destroy();
    // m_lines is a member and is destroyed only after this body has run, so it must not keep a
    // pointer to an observer whose overrides are going away.
    m_lines.SetObserver(nullptr);
    TimerDestroy();
}

// --- The window ---

void LInvItemsList::InitDialog() {
    LListFlags flags;
    flags.flags[3] = 1; // editable
    AddList(kIdItemsList, flags);
    AddButton(kIdItemsAdd, "品目を追加");
    AddButton(kIdItemsEdit, "品目を編集");
    AddButton(kIdItemsDelete, "品目を削除");
    AddButton(kIdItemsDiscount, "割引を適用...");
    LVInit(kIdItemsList, ItemListColsDiscountTaxPercentageTaxAmount, *this, kEditableColumns,
           false);
    LFitAmountColumns(*this, kIdItemsList, m_profile, {kLInvCellUnitPrice, kLInvCellTotal});
    LVSetMultipleSelection(kIdItemsList, true);
    LVSetStyleGridLines(kIdItemsList);
    LListViewAlternateColorHandler().LVAlternateColorInit(this, kIdItemsList,
                                                          LGuiColor::GetSysWindowBackgroundColor());
    // The column is hidden, not left out, so the cell indexes stay the same with and without
    // discounts.
    LVShowColumn(kIdItemsList, kLInvCellDiscount, !m_lines.IsDiscountHidden());
    ApplyColumnOrder();
    // These calls turn list events into command ids that arrive in Command, which is how a
    // double-click shares the path of the edit button.
    HandleLVDoubleClick(kIdItemsList, kIdItemsEdit);
    HandleLVClick(kIdItemsList, kCmItemsClicked);
    HandleLVSelChange(kIdItemsList, kCmItemsSelectionChanged);
    HandleLVRightClick(kIdItemsList, kCmItemsRightClick);
    const DocumentTexts& texts = TextsOf(m_documentWord);
    LVSetStyleDefaultText(kIdItemsList, texts.placeholder);
    LToolTip tip;
    UpdateTool(tip, kIdItemsList, texts.tooltip, nullptr, nullptr, 0);
    LVDragInit(this, kIdItemsList);
    // From here on the observer methods act on the list. Lines loaded before the window existed
    // get their rows from the loop below; if the flag were set after it, each LineInserted would
    // return without adding a row.
    m_bListReady = true;
    for (int i = 0; i < m_lines.GetItemCount(); ++i)
        LineInserted(i);
    TimerSet(kTimerItemsStart, 0);
}

void LInvItemsList::DestroyDialog() {
    TimerDestroy();
    LVDragDestroy(this, kIdItemsList);
    LVDestroy(kIdItemsList);
    // Lines can still change once the window is gone, for example through ClearItems; with the
    // flag down the observer methods leave the destroyed list alone.
    m_bListReady = false;
}

// Editing needs exactly one selected line, and not a discount line, which is known by its item
// code. Deleting needs only a current row.
void LInvItemsList::EnableControls() {
    int current = LVGetCurSel(kIdItemsList);
    bool oneLine = LVGetSelCount(kIdItemsList) == 1 && current >= 0 &&
                   strcmp(m_lines.GetCell(current, kLInvCellCode), kLDiscountItemCode) != 0;
    EnableControl(kIdItemsEdit, oneLine);
    EnableControl(kIdItemsDelete, current >= 0);
}

void LInvItemsList::Command(int id, int detail) {
    switch (id) {
    case kIdItemsAdd:
        CmAddInvoiceItem();
        break;
    case kIdItemsEdit: {
        // A double-click arrives here too, so the test for discount lines is made again instead of
        // relying on the button being disabled.
        int current = LVGetCurSel(kIdItemsList);
        if (current >= 0 &&
            strcmp(m_lines.GetCell(current, kLInvCellCode), kLDiscountItemCode) != 0)
            CmEditInvoiceItem(current, false);
        break;
    }
    case kIdItemsDelete:
        CmRemoveInvoiceItem();
        break;
    case kIdItemsDiscount:
        CmOpenDiscountDlg();
        break;
    case kCmItemsRightClick:
        CmPopupMenu();
        break;
    case kCmItemsClicked:
        // The placeholder says "click here to add": it is the add button of an empty list.
        if (LVGetCount(kIdItemsList) == 0)
            CmAddInvoiceItem();
        break;
    case kCmItemsSelectionChanged:
        EnableControls();
        break;
    default:
        LEmbeddedWindow::Command(id, detail);
        break;
    }
}

void LInvItemsList::LayoutControls(int, int, int width, int height) {
    const float cw = fCharWidthPixels;
    const float ch = fCharHeightPixels;
    const int buttonHeight = int(std::lround(kButtonHeightChars * ch));
    const int gap = int(std::lround(kButtonGapChars * cw));
    MoveControlPixels(kIdItemsList, 0, 0, width,
                      height - int(std::lround(kListGapChars * ch)) - buttonHeight - kBottomMargin);
    const int buttons[] = {kIdItemsAdd, kIdItemsEdit, kIdItemsDelete, kIdItemsDiscount};
    // The three gaps come off before the division. At width 800 with a gap of 10 this is 560 - 30
    // = 530, and 530 / 4 gives 132 pixels for each button.
    const int share = (int(width * kButtonsShare) - 3 * gap) / 4;
    // If a single caption needs more than the share, all four buttons take their measured widths,
    // so the row can then grow beyond its usual part of the window.
    bool measured = false;
    for (int id : buttons)
        measured = measured || MeasureButtonWidthPixels(id) > share;
    int x = 0;
    const int y = height - buttonHeight - kBottomMargin;
    for (int id : buttons) {
        int buttonWidth = measured ? MeasureButtonWidthPixels(id) : share;
        MoveControlPixels(id, x, y, buttonWidth, buttonHeight);
        x += buttonWidth + gap;
    }
    StretchDescription();
}

void LInvItemsList::EvTimer(int id) {
    if (id == kTimerItemsTaxSettings) {
        OpenSettingsDialog(m_profile, hWindow, kSettingsPageTax, nullptr);
        PostParentCommand(kCmItemsTaxSettingsClosed);
    }
    // Reached by both timers, so the titles are read again after the settings dialog as well as at
    // start.
    SetColumnTitles();
}

bool LInvItemsList::EvKeyDown(LKey key) {
    for (const LKeyToCommandMap& row : kGridKeys) {
        if (!(row.key == key))
            continue;
        if (row.iCommand == kCmEditCurrentLine) {
            if (int current = LVGetCurSel(kIdItemsList); current >= 0)
                CmEditInvoiceItem(current, false);
        } else {
            SendCommand(row.iCommand);
        }
        // The answer tells whether the key belongs to the grid, not whether something happened: F2
        // without a current row also answers true.
        return true;
    }
    return false;
}

void LInvItemsList::SetColumnTitles() {
    LInvoiceOptions options;
    LOptionRecordOpen(m_profile, options);
    char title[kLFixedBufferSize];
    for (int column = 0; column < kLInvCellCount; ++column) {
        if (column == kLInvCellDiscount && m_lines.IsDiscountHidden())
            continue;
        options.GetOptionText(kColumnTitleFields[column], title);
        LVSetColumnName(kIdItemsList, static_cast<unsigned long>(column), title);
    }
}

// The index in the array is the place on screen and the value is the data column. Callers run this
// after LVShowColumn.
void LInvItemsList::ApplyColumnOrder() {
    LVSetColumnOrderArray(kIdItemsList, kLInvCellCount, m_columnOrder);
}

// --- The list follows the lines ---

void LInvItemsList::ShowLine(int line) {
    for (int cell = 0; cell < kLInvCellCount; ++cell)
        LVSetColumnString(kIdItemsList, line, cell, m_lines.GetCell(line, cell));
}

void LInvItemsList::LineChanged(int line) {
    if (m_bListReady)
        ShowLine(line);
}

void LInvItemsList::LineInserted(int line) {
    if (!m_bListReady)
        return;
    if (line != LVGetCount(kIdItemsList)) {
        LinesReordered();
        return;
    }
    // The extra entry stays null and ends the array. The pointers are gathered before they are
    // used, so a text from GetCell must stay valid while the other cells are read.
    const char* texts[kLInvCellCount + 1] = {};
    for (int cell = 0; cell < kLInvCellCount; ++cell)
        texts[cell] = m_lines.GetCell(line, cell);
    LVAddRowTexts(kIdItemsList, texts);
    ApplyLineColor(line);
}

void LInvItemsList::LineRemoved(int line) {
    if (m_bListReady)
        LVDeleteItem(kIdItemsList, line);
}

// Refilling through LineInserted also colours each row again, so low-stock rows stay red after a
// rebuild.
void LInvItemsList::LinesReordered() {
    if (!m_bListReady)
        return;
    LVClear(kIdItemsList);
    for (int i = 0; i < m_lines.GetItemCount(); ++i)
        LineInserted(i);
}

// The message does not say which line changed, so the receiver has to read what it needs from the
// grid. Without a parent window nothing is sent.
void LInvItemsList::SendParentMessage() {
    if (parentWindow)
        SendInterWinMessage(parentWindow->hWindow, m_parentMessage, 0, 0);
}

void LInvItemsList::ApplyLineColor(int line) {
    if (!m_lines.HasStockWarnings() || !m_bListReady)
        return;
    // The colour is taken off first, so a line that is no longer low on stock loses its red.
    LVUnSetRowTextColor(kIdItemsList, line);
    if (m_lines.IsLineLowOnStock(line))
        LVSetRowTextColor(kIdItemsList, line, kLowStockColour);
}

// The rows come in ascending order and hold only for the present state of the list; a deletion or
// a move makes them out of date.
std::vector<int> LInvItemsList::SelectedRows() {
    std::vector<int> rows;
    for (int row = 0; row < LVGetCount(kIdItemsList); ++row)
        if (LVGetSel(kIdItemsList, row))
            rows.push_back(row);
    return rows;
}

void LInvItemsList::Bubble(int row, int column, const char* text) {
    LVBubbleTipCell(kIdItemsList, row, column, text);
}

// --- Commands ---

void LInvItemsList::EvLVInitNewItem(int) {
    // The row argument is not used, because a new line goes to the end.
    m_lines.AppendNewLine();
    SendParentMessage();
}

// The line already exists when the dialog opens. Passing true for added is what makes
// CmEditInvoiceItem take it away again on cancel.
void LInvItemsList::CmAddInvoiceItem() {
    EvLVInitNewItem(m_lines.GetItemCount());
    int row = m_lines.GetItemCount() - 1;
    LVSetCurSel(kIdItemsList, row);
    CmEditInvoiceItem(row, true);
}

// Copies the line into the dialog and, after OK, writes the values back cell by cell as formatted
// text. The row must exist; it is not checked here.
bool LInvItemsList::CmEditInvoiceItem(int row, bool added) {
    const LLocaleCurrencyProfile& formats = m_profile.GetCurrencyProfile();
    bool hidden = m_lines.IsDiscountHidden();
    LEditInvoiceItemDlg dialog(m_profile, hidden);
    dialog.addedLine = added;
    dialog.createItems = false;
    dialog.quantity = m_lines.GetItemQty(row);
    m_lines.GetItemCode(row, dialog.itemCode);
    m_lines.GetItemDescription(row, dialog.description);
    dialog.unitValue = m_lines.GetItemUnitValue(row);
    dialog.unitValueDigits = m_lines.GetItemUnitValueDigits(row);
    if (!hidden)
        dialog.discount = m_lines.GetItemDiscount(row);
    LUtilities::ListNameToTax(m_profile, m_lines.GetCell(row, kLInvCellTax), dialog.taxListIndex);
    if (!dialog.Open(hWindow)) {
        // A cancelled new line is removed and the parent told again, since it was already told of
        // the adding. A cancelled edit of an older line changes nothing.
        if (added) {
            m_lines.DeleteLine(row);
            SendParentMessage();
        }
        return false;
    }
    char text[kLFixedBufferSize];
    LQVFormatFloatToTextWithThousandsSeparator(formats, dialog.quantity, text);
    m_lines.SetCell(row, kLInvCellQty, text);
    // The quantity column grows for a long number but is not made narrower here. A text of 90
    // pixels with characters 8 wide needs 90 + 16 = 106, so a column of 100 becomes 106.
    if (int needed = MeasureTextWidth(kIdItemsList, text) + int(2 * fCharWidthPixels);
        needed > LVGetColumnWidth(kIdItemsList, kLInvCellQty))
        LVSetColumnWidth(kIdItemsList, kLInvCellQty, needed);
    m_lines.SetCell(row, kLInvCellCode, dialog.itemCode);
    m_lines.SetCell(row, kLInvCellDescription, dialog.description.c_str());
    m_lines.SetCell(row, kLInvCellUnitPrice, dialog.unitPriceText);
    // With the column hidden the dialog was never given the line's discount, so writing it back
    // would overwrite the stored one.
    if (!hidden) {
        LQVFormatFloatToPercentageText(formats, dialog.discount, text);
        m_lines.SetCell(row, kLInvCellDiscount, text);
    }
    // Reverses ListNameToTax from above, with the default entry handled apart. While the
    // document's own tax choice is in force, the line gets the "none" name whatever the dialog
    // held.
    if (m_lines.IsDocumentTaxChoiceInForce())
        utf8strlcpy(text, kLTaxNameNone, sizeof text);
    else if (dialog.taxListIndex == kItemDlgTaxDefault)
        utf8strlcpy(text, kLTaxNameDefault, sizeof text);
    else
        LUtilities::ListTaxToName(m_profile, dialog.taxListIndex, text);
    m_lines.SetCell(row, kLInvCellTax, text);
    // This gets only the row number and has to work from the stored cells, so it must come after
    // they are written.
    m_lines.ApplyLineTotal(row);
    SendParentMessage();
    ApplyLineColor(row);
    return true;
}

void LInvItemsList::CmRemoveInvoiceItem() {
    if (LVGetCurSel(kIdItemsList) < 0)
        return;
    char shown[kLFixedBufferSize];
    LUserSettingGetString(kDeleteSettingSection, kDeleteSettingKey, "", shown);
    if (!shown[0] || strcmp(shown, "0") == 0) {
        LAlertWithButtonTextAndCheckBox alert(hWindow, TextsOf(m_documentWord).deleteQuestion,
                                              "削除する");
        alert.iStyle = kLAlertStyleWarning;
        alert.SetButtonText(1, "削除");
        alert.SetButtonText(2, "キャンセル");
        alert.bCheckBoxShown = true;
        LAlert::SetField(alert.szCheckBoxText, "今後このメッセージを表示しない");
        alert.iCancelButton = 2;
        // Anything but the delete button leaves both the lines and the stored setting alone, so
        // the check box counts only together with a confirmed deletion.
        if (alert._Run() != 1)
            return;
        LUserSettingSetString(kDeleteSettingSection, kDeleteSettingKey,
                              alert.bCheckBoxState ? "1" : "0");
    } else {
        // Any other stored text also skips the question and is replaced with "1".
        LUserSettingSetString(kDeleteSettingSection, kDeleteSettingKey, "1");
    }
    // All rows are handed over in one call, because each single deletion would shift the numbers
    // of the rows below it.
    m_lines.DeleteLines(SelectedRows());
    SendParentMessage();
}

void LInvItemsList::CmPopupMenu() {
    if (!IsControlEnabled(GetControl(kIdItemsList)))
        return;
    LPopupMenu menu;
    menu.Create(this, "");
    // The menu items carry the ids of the buttons, so a choice takes the same path through
    // Command.
    menu.AppendMenuItem(kIdItemsAdd, "品目を追加");
    menu.AppendMenuItem(kIdItemsDelete, "品目を削除");
    menu.EnableMenuItem(kIdItemsDelete, LVGetSelCount(kIdItemsList) > 0);
    menu.ShowPopupMenu(*this, ControlGetRealControlHandle(kIdItemsList),
                       ControlGetRealControlHandle(kIdItemsList)->mapFromGlobal(QCursor::pos()),
                       false);
}

// A fixed amount and a whole-document rate each add a discount line, while the remaining kind only
// brings up the discount column for rates line by line. The chosen kind is stored at the end, so a
// cancelled or refused discount leaves the earlier choice in place.
void LInvItemsList::CmOpenDiscountDlg() {
    LInvoiceDiscountDialog dialog(m_profile, m_documentWord);
    if (!dialog.Open(hWindow))
        return;
    char amount[kLFixedBufferSize];
    int kind = dialog.kind;
    // A document holds at most one whole-document rate line, and this is checked before anything
    // is changed.
    if (kind == kDiscountKindWholeRate &&
        m_lines.GetFixedPercentageDiscountItem() != kLNoDiscountItem) {
        LAlertWithButtonTextAndCheckBox alert(hWindow,
                                              "特定の割引率が設定された品目が既に存在します。こうし"
                                              "た品目を2つとも保存することはできません。",
                                              "特定の割引率の情報");
        alert.SetButtonText(1, "キャンセル");
        alert._Run();
        return;
    }
    if (kind == kDiscountKindFixedAmount) {
        if (!m_lines.AddFixedDiscount(dialog.amount))
            return;
        SendParentMessage();
    } else if (kind == kDiscountKindWholeRate) {
        long long value = dialog.amount;
        // The rate becomes a whole number, with halves rounded away from zero: 12.5 turns into 13.
        int rate = int(std::lround(dialog.rate));
        if (!m_lines.WholeDocumentDiscount(rate, value))
            return;
        LLocaleFormatCurrencyToText(m_profile.GetCurrencyProfile(), value, amount, " ", false);
        m_lines.AddItem(1, kLDiscountItemCode, kLDiscountItemCode, kLTaxNameNone, amount, rate);
        // The line just added is the last one. Marking it lets this command refuse a second one
        // and keeps the tax pull-down empty for it.
        m_lines.SetFixedPercentageDiscountItem(m_lines.GetItemCount() - 1);
        SendParentMessage();
    } else {
        ShowHideDiscountColumn(false);
        if (m_lines.GetItemCount() > 0)
            LVSetCurSel(kIdItemsList, 0);
        LOptions options;
        LOptionRecordOpen(m_profile, options);
        // The option is worded as a negative, so "0" keeps the column shown.
        options.SetString("DontShowDiscountColumn", "0");
    }
    LInvoiceOptions invoiceOptions;
    LOptionRecordOpen(m_profile, invoiceOptions);
    invoiceOptions.SetInt("DiscountType", kind);
}

// Showing or hiding a column changes the width left for the others, so the description is fitted
// last.
void LInvItemsList::ShowHideDiscountColumn(bool hide) {
    m_lines.SetDiscountHidden(hide);
    LVShowColumn(kIdItemsList, kLInvCellDiscount, !hide);
    ApplyColumnOrder();
    StretchDescription();
}

void LInvItemsList::StretchDescription() {
    // The resize call gets the place on screen, not the data index: with the order 2, 0, 1, 3, 4,
    // 5, 6 the description stands at place 0. The constructor makes sure that each column occurs
    // once, so the search finds it.
    int shownAt = static_cast<int>(
        std::find(m_columnOrder, m_columnOrder + kLInvCellCount, int(kLInvCellDescription)) -
        m_columnOrder);
    LVResizeColumns(kIdItemsList, kLInvCellCount, shownAt,
                    int(kMinStretchChars * fCharWidthPixels));
}

void LInvItemsList::ApplyRegionalSettings() {
    m_lines.ApplyRegionalSettings();
}

void LInvItemsList::RemoveBlankItems() {
    m_lines.RemoveBlankItems();
    SendParentMessage();
}

// --- In-place editing ---

void LInvItemsList::SaveRowTexts(int row) {
    // The total is the last cell and is not edited, so it is left out. Only one row is kept at a
    // time, and these copies are what a finished edit is compared with.
    for (int cell = 0; cell < kLInvCellCount - 1; ++cell)
        m_savedTexts[cell] = m_lines.GetCell(row, cell);
}

void LInvItemsList::EvLVEditInitData(int, int, int row) {
    if (row >= 0 && row < m_lines.GetItemCount())
        SaveRowTexts(row);
}

bool LInvItemsList::EvLVEditLostFocus(int list, int row, int column, const char* text, QWidget*) {
    if (row < 0 || row >= m_lines.GetItemCount() || column < 0 || column >= kLInvCellTotal)
        return true;
    // Leaving a cell with its text unchanged does nothing. Changed text is treated like a
    // confirmed edit, but its result is dropped: a refusal still shows its bubble while the answer
    // here stays true.
    if (m_savedTexts[column] != text)
        EvLVEditTextChanged(list, row, column, text);
    return true;
}

// False means that the text was refused and a bubble says why. The first three cases change
// nothing and end without a message to the parent; a bad currency is applied all the same, so it
// shows its hint and then goes on to the message and the colour.
bool LInvItemsList::EvLVEditTextChanged(int, int row, int column, const char* text) {
    switch (m_lines.EditCellText(row, column, text, m_savedTexts[column].c_str())) {
    case LInvCellEdit::kUnchanged:
    case LInvCellEdit::kDiscountColumnHidden:
    case LInvCellEdit::kRefusedFixedLine:
        return true;
    case LInvCellEdit::kRefusedPositiveDiscountPrice:
        Bubble(row, column, "適切な値を入力してください。割引は負の値にする必要があります");
        return false;
    case LInvCellEdit::kRefusedDiscountQty:
        Bubble(row, column, "割引数量は1でなければなりません");
        return false;
    case LInvCellEdit::kRefusedNotANumber:
        Bubble(row, column, "有効な値を入力してください。");
        return false;
    case LInvCellEdit::kAppliedBadCurrency:
        Bubble(row, column, "通貨の変更は環境設定画面の「地域」のページで行います。");
        break;
    case LInvCellEdit::kApplied:
        break;
    }
    SendParentMessage();
    ApplyLineColor(row);
    return true;
}

void LInvItemsList::EvLVDropDownInitData(int, int, int row) {
    // Cleared before the checks, so that the whole-document discount line offers no choices
    // instead of those of the row opened before it.
    LVDropDownClear();
    if (row < 0 || row >= m_lines.GetItemCount() || row == m_lines.GetFixedPercentageDiscountItem())
        return;
    for (const std::string& name : m_lines.TaxChoices())
        LVDropDownAddString(name.c_str());
    // This entry is a command and not a tax; EvLVDropDownSelectionChanged knows it by its text.
    if (m_lines.HasTaxes())
        LVDropDownAddString(kLTaxNameSetRates);
    SaveRowTexts(row);
}

void LInvItemsList::EvLVDropDownSelectionChanged(int, int row, int, int, const char* title) {
    if (row < 0 || row >= m_lines.GetItemCount())
        return;
    // The cell keeps its tax unless a tax was picked.
    if (row == m_lines.GetFixedPercentageDiscountItem() || strcmp(title, kLTaxNameSetRates) == 0) {
        // The settings open from a timer 10 ms later, so that this handler has returned to the
        // list before the dialog appears.
        if (row != m_lines.GetFixedPercentageDiscountItem())
            TimerSet(kTimerItemsTaxSettings, kTaxSettingsDelayMs);
        // Writes the stored cells back over the entry that was picked.
        ShowLine(row);
        return;
    }
    m_lines.ChooseLineTax(row, title);
    SendParentMessage();
    ApplyLineColor(row);
}

// A negative row moves nothing. Otherwise the whole selection moves, not just one dragged row.
void LInvItemsList::EvLVDragFinish(int, int row) {
    if (row < 0)
        return;
    m_lines.MoveLines(SelectedRows(), row);
}

// --- The editors' calls ---

void LInvItemsList::LoadItemsFromRecord(const LQVItemCollectionRecord& record) {
    // If the list does not exist yet, the column is left to InitDialog, which sets it from
    // IsDiscountHidden.
    if (m_lines.LoadItemsFromRecord(record) && m_bListReady) {
        LVShowColumn(kIdItemsList, kLInvCellDiscount, true);
        ApplyColumnOrder();
    }
}

bool LInvItemsList::ValidateItems() {
    LInvItemsFailure failure;
    bool valid = m_lines.ValidateItems(failure);
    // Blank lines at the end went first.
    SendParentMessage();
    if (!valid)
        BubbleTipShow(bubbleTip, kIdItemsList, failure.message.c_str(), 2);
    return valid;
}

bool LInvItemsList::SaveItemsToRecord(LQVItemCollectionRecord& record, int defaultTaxNumber) {
    // Saving can itself change lines. Their numbers are collected here, and each one is then
    // announced and coloured like an edit by the user, whether or not the save answers true.
    std::vector<int> corrected;
    bool fitted = m_lines.SaveItemsToRecord(record, defaultTaxNumber, corrected);
    for (int line : corrected) {
        SendParentMessage();
        ApplyLineColor(line);
    }
    return fitted;
}
