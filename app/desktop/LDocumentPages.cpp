/*
 * Drives the settings pages of seven document kinds with one base class and a constant table per
 * kind, which names the option record, its fields and the control ids. The base constructor reads
 * the captions into m_captions, InitDialog fills the controls and then calls InitExtras, and CmOk
 * checks and saves the extras before it writes the shared fields. A zero id or count in a table
 * means that the page lacks that part. The quote, receipt and statement pages add their own
 * controls through the hooks, opening the option records again for each load or save.
 */
#include "app/desktop/LDocumentPages.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LNumberPrefixSetting.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/desktop/LSettingsSheet.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/gen/LNumberFormat.h"
#include "llib/gen/LWebPage.h"

#include <QLabel>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int kBubbleWarning = 2;
// These two are command numbers, not controls: InitDialog registers them with the caption handlers
// and Command tells them apart. They must stay clear of the control ids, which start at 10002.
constexpr int kCmCaptionItemChanged = 1001;
constexpr int kCmCaptionTyped = 1002;
constexpr int kAlignCount = 3;
constexpr int kSizeCount = 2;

// The position in the list is what the record stores, so "中央" is 1. Reordering would change the
// meaning of stored settings; a new entry goes before the null and raises kAlignCount, or
// kSizeCount for the sizes.
const char* const szaAlignOptions[] = {"左", "中央", "右", nullptr};
const char* const szaFontSizeOptions[] = {"標準", "小", nullptr};

// A typed whole number; empty or unreadable is 0, beyond the field's range the largest.
int TypedInt(const char* text) {
    // "12abc" gives 12 and 3000000000 gives 2147483647. strtoll itself stops at the 64-bit limits,
    // so still longer numbers end up clamped in the same way.
    const long long value = strtoll(text, nullptr, 10);
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}

// --- Tables ---

constexpr LDocumentPageCaption kQuoteCaptions[] = {
    {"見積書の名称", "Title", "見積書"},
    {"見積書発行日の名称", "QuoteDateTitle", "日付："},
    {"見積書番号の名称", "QuoteNoTitle", "見積書番号："},
};
// A row holds the chooser's label, the record's field and the default text. Its position is also
// the chooser's index and the index into m_captions, and the row count is repeated in the page's
// table.
constexpr LDocumentPageCaption kOrderCaptions[] = {
    {"注文書の名称", "Title", "注文書"},
    {"注文日の名称", "OrderDateTitle", "日付："},
    {"注文番号の名称", "OrderNoTitle", "注文番号："},
};
constexpr LDocumentPageCaption kCreditNoteCaptions[] = {
    {"貸方票の名称", "Title", "貸方票"},
    {"貸方票発行日の名称", "DateTitle", "日付："},
    {"貸方票番号の名称", "NumberTitle", "貸方票番号："},
};
constexpr LDocumentPageCaption kReceiptCaptions[] = {
    {"領収書の名称", "Title", "領収書"},
    {"領収日の名称", "ReceiptDateTitle", "日付："},
    {"領収書番号の名称", "ReceiptNoTitle", "領収書番号："},
};
// With four rows this is the longest caption table, so m_captions needs room for at least four.
constexpr LDocumentPageCaption kStatementCaptions[] = {
    {"明細書の名称", "Title", "明細書"},
    {"開始日の名称", "StatementFromDateTitle", "開始日："},
    {"終了日の名称", "StatementToDateTitle", "終了日："},
    {"繰越金の名称", "StatementOpeningBalanceTitle", "期首残高："},
};

// The number is the id of the text box. The alignment and size choosers are found at fixed
// distances, 5 and 6 above it, here 10020 and 10021.
constexpr LDocumentPageComment kNotes = {10015, "NotesText", "NotesAlign", "NotesFontSize"};
constexpr LDocumentPageComment kFooter = {10023, "FooterText", "FooterAlign", "FooterFontSize"};
// Pages with a single title box have fewer controls ahead of the comments, so the same fields sit
// at lower ids.
constexpr LDocumentPageComment kTitledNotes = {10005, "NotesText", "NotesAlign", "NotesFontSize"};
constexpr LDocumentPageComment kTitledFooter = {10013, "FooterText", "FooterAlign",
                                                "FooterFontSize"};

// The values are positional, so a new member must be added at the same place in each table. Here
// the caption chooser is 10004, the caption input 10006, and the true makes the input report its
// text changes.
const LDocumentPageTable kQuoteTable = {kLQuoteOptionsRecord,
                                        kQuoteCaptions,
                                        3,
                                        10004,
                                        10006,
                                        true,
                                        0,
                                        nullptr,
                                        10009,
                                        {kNotes, kFooter},
                                        2,
                                        10030,
                                        kCmSettingsPreviewQuote,
                                        "quote"};
const LDocumentPageTable kOrderTable = {kLOrderOptionsRecord,
                                        kOrderCaptions,
                                        3,
                                        10004,
                                        10006,
                                        true,
                                        0,
                                        nullptr,
                                        10009,
                                        {kNotes, kFooter},
                                        2,
                                        10030,
                                        kCmSettingsPreviewOrder,
                                        "order"};
// The false means that a typed caption is taken when the input loses focus or the chooser drops
// down, not at each change.
const LDocumentPageTable kCreditNoteTable = {kLCreditNoteOptionsRecord,
                                             kCreditNoteCaptions,
                                             3,
                                             10004,
                                             10006,
                                             false,
                                             0,
                                             nullptr,
                                             10009,
                                             {kNotes, kFooter},
                                             2,
                                             10030,
                                             kCmSettingsPreviewCreditNote,
                                             "creditnoteoptions"};
// No captions here: the title has a box of its own, 10002, with its default text beside it. The
// zero after the title means no number and no prefix.
const LDocumentPageTable kPackingSlipTable = {kLPackingSlipOptionsRecord,
                                              nullptr,
                                              0,
                                              0,
                                              0,
                                              false,
                                              10002,
                                              "梱包明細書",
                                              0,
                                              {kTitledNotes, kTitledFooter},
                                              2,
                                              10020,
                                              kCmSettingsPreviewPackingSlip,
                                              "packingslip"};
// The two zeros before the help name stand for no preview button and no preview command.
const LDocumentPageTable kDeliveryStatementTable = {kLDeliveryStatementOptionsRecord,
                                                    nullptr,
                                                    0,
                                                    0,
                                                    0,
                                                    false,
                                                    10002,
                                                    "納品書",
                                                    0,
                                                    {kTitledNotes, kTitledFooter},
                                                    2,
                                                    0,
                                                    0,
                                                    "deliverystatementpage"};
// The small receipt's controls take the ids from 10002 on, so the shared controls start higher
// than in the other tables.
const LDocumentPageTable kReceiptTable = {kLReceiptOptionsRecord,
                                          kReceiptCaptions,
                                          3,
                                          10015,
                                          10017,
                                          false,
                                          0,
                                          nullptr,
                                          10021,
                                          {{10027, "NotesText", "NotesAlign", "NotesFontSize"},
                                           {10035, "FooterText", "FooterAlign", "FooterFontSize"}},
                                          2,
                                          10042,
                                          kCmSettingsPreviewReceipt,
                                          "receipt"};
// The comment count is 1, so the empty second entry is not read. The statement has no number
// either, hence the zero prefix id.
const LDocumentPageTable kStatementTable = {
    kLStatementOptionsRecord,
    kStatementCaptions,
    4,
    10023,
    10025,
    false,
    0,
    nullptr,
    0,
    {{10027, "CommentsText", "CommentsAlign", "CommentsFontSize"}, {}},
    1,
    10034,
    kCmSettingsPreviewStatement,
    "statement"};

} // namespace

// --- The pattern ---

LDocumentSettingsPage::LDocumentSettingsPage(LProfile& business, const LDocumentPageTable& table)
    : LEmbeddedPage(false, true, false), m_business(business), m_table(table) {
    // Captions are loaded before the window exists because InitDialog shows the first of them from
    // m_captions, not from the record.
    LRecord record;
    LOptionRecordOpen(business, record, table.record);
    for (int i = 0; i < table.captionCount; ++i)
        record.GetString(table.captions[i].field, table.captions[i].defaultText, m_captions[i]);
}

LDocumentSettingsPage::~LDocumentSettingsPage() {
    // The derived part is already gone at this point, so virtual calls made during Destroy no
    // longer reach the derived page's overrides.
    Destroy();
}

void LDocumentSettingsPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    LRecord record;
    LOptionRecordOpen(m_business, record, m_table.record);
    if (m_table.captionCount) {
        // The hint above the chooser runs over two lines.
        if (auto* hint = qobject_cast<QLabel*>(GetControl(m_table.captionChooser - 2)))
            hint->setWordWrap(true);
        for (int i = 0; i < m_table.captionCount; ++i)
            PDLAddString(m_table.captionChooser, m_table.captions[i].label);
        // The selection is set before its handler is attached, and the input is filled before its
        // own handlers are, so the initial values are not taken for user input.
        PDLSetCurSel(m_table.captionChooser, 0);
        HandlePDLSelChange(m_table.captionChooser, kCmCaptionItemChanged);
        CmPDLTextItemsChanged();
        HandleEditTextFocusLost(m_table.captionInput, kCmCaptionTyped);
        // A typed caption has to reach m_captions before another item is selected, or it would be
        // lost when the input is refilled. Opening the chooser is the last chance for that on
        // pages that do not listen to each change.
        if (m_table.captionOnTextChange)
            HandleEditTextChange(m_table.captionInput, kCmCaptionTyped);
        else
            HandlePDLDropDown(m_table.captionChooser, kCmCaptionTyped);
    } else {
        char title[kLFixedBufferSize];
        record.GetString("Title", m_table.titleDefault, title);
        SetText(m_table.titleInput, title);
    }
    for (int i = 0; i < m_table.commentCount; ++i) {
        const LDocumentPageComment& comment = m_table.comments[i];
        PDLFill(comment.edit + 5, szaAlignOptions);
        PDLFill(comment.edit + 6, szaFontSizeOptions);
        LStringLongTemplate<char> text;
        record.GetString(comment.text, "", text);
        SetText(comment.edit, text);
        const int align = record.GetInt(comment.align, 0);
        const int size = record.GetInt(comment.size, 0);
        // A stored value outside the list falls back to the first entry: an alignment of 3 shows
        // as "左".
        PDLSetCurSel(comment.edit + 5, align >= 0 && align < kAlignCount ? align : 0);
        PDLSetCurSel(comment.edit + 6, size >= 0 && size < kSizeCount ? size : 0);
    }
    if (m_table.prefix) {
        // The number's box lies 3 above the prefix box, so prefix 10009 means number 10012.
        SetText(m_table.prefix + 3,
                std::to_string(LOptionGetInt(record, m_table.record, "Number")).c_str());
        const LNumberPrefixSetting prefix = LNumberPrefixForSettings(m_business, m_table.record);
        // Kept for CmOk, which must know whether the box held the user's own prefix.
        m_prefixEditable = prefix.editable;
        SetText(m_table.prefix, prefix.text.c_str());
        EnableControl(m_table.prefix, prefix.editable);
    }
    // Runs last, so an override finds the shared controls already filled.
    InitExtras();
}

void LDocumentSettingsPage::CmPDLTextItemsChanged() {
    const int item = PDLGetCurSel(m_table.captionChooser);
    // With no selection the index is negative and the input is emptied.
    SetText(m_table.captionInput, item >= 0 && item < m_table.captionCount ? m_captions[item] : "");
}

void LDocumentSettingsPage::CmInputTextItemsChanged() {
    const int item = PDLGetCurSel(m_table.captionChooser);
    if (item < 0 || item >= m_table.captionCount)
        return;
    LStringLongTemplate<char> text;
    GetText(m_table.captionInput, text);
    // Changes the copy in memory; the record gets it in CmOk. Text longer than the buffer is cut.
    LCharsetsCopyCut(m_captions[item], kLFixedBufferSize, text.c_str(), text.GetLength());
}

bool LDocumentSettingsPage::CmOk() {
    // Return keeps the focus in the input, so the caption typed last is taken here.
    if (m_table.captionCount)
        CmInputTextItemsChanged();
    // The checks come first, so a refused value leaves the record untouched. A false from either
    // hook keeps the dialog open and the shared fields unwritten.
    if (!CheckExtras() || !SaveExtras())
        return false;
    LRecord record;
    // Opened after SaveExtras has returned, because the quote and receipt pages write to this same
    // record through an object of their own, which is gone by now.
    LOptionRecordOpen(m_business, record, m_table.record);
    for (int i = 0; i < m_table.captionCount; ++i)
        record.SetString(m_table.captions[i].field, m_captions[i]);
    if (m_table.titleInput) {
        char title[kLFixedBufferSize];
        GetTextAndTrim(m_table.titleInput, title);
        record.SetString("Title", title);
    }
    if (m_table.prefix) {
        char text[kLFixedBufferSize];
        GetTextAndTrim(m_table.prefix + 3, text);
        record.SetInt("Number", TypedInt(text));
        // While sync is on the box shows this device's prefix; the shared one stays.
        if (m_prefixEditable) {
            // Read without trimming, unlike the number, so a space at the end of a prefix is kept.
            GetText(m_table.prefix, text);
            record.SetString("NumberPrefix", text);
        }
    }
    for (int i = 0; i < m_table.commentCount; ++i) {
        const LDocumentPageComment& comment = m_table.comments[i];
        LStringLongTemplate<char> text;
        GetText(comment.edit, text);
        record.SetString(comment.text, text.c_str());
        // A chooser without a selection answers a negative index, which is stored as 0, the first
        // entry.
        record.SetInt(comment.align, std::max(0, PDLGetCurSel(comment.edit + 5)));
        record.SetInt(comment.size, std::max(0, PDLGetCurSel(comment.edit + 6)));
    }
    return true;
}

void LDocumentSettingsPage::CmPreview() {
    // The preview command goes to the parent after the save prompt has agreed, so declining the
    // prompt also cancels the preview.
    if (LInvoiceSettingsPromptSave(m_business, hWindow))
        PostParentCommand(m_table.previewCommand);
}

void LDocumentSettingsPage::Command(int id, int detail) {
    if (m_table.captionCount && id == kCmCaptionItemChanged) {
        CmPDLTextItemsChanged();
        return;
    }
    if (m_table.captionCount && id == kCmCaptionTyped) {
        CmInputTextItemsChanged();
        return;
    }
    // The test for a nonzero button keeps a command with id 0 from starting a preview on a page
    // that has none.
    if (m_table.previewButton && id == m_table.previewButton) {
        CmPreview();
        return;
    }
    LEmbeddedPage::Command(id, detail);
}

void LDocumentSettingsPage::CmHelp() {
    LOpenHelpPage(hWindow, m_table.help);
}

// --- Quote ---

namespace {

constexpr int kIdFollowUp = 10032;
constexpr int kIdFollowUpDuration = 10034;
constexpr int kIdFollowUpDurationLabel = 10035;
constexpr int kIdFollowUpDays = 10036;
constexpr int kIdFollowUpExpiry = 10037;
constexpr int kIdFollowUpMessage = 10040;
constexpr int kIdConversion = 10043;
constexpr int kIdConversionProbability = 10045;
constexpr int kIdConversionTime = 10048;

// Ties a number box to its record field, so that loading and saving share one list.
struct Dependent {
    int id;
    const char* field;
};
constexpr Dependent kFollowUpFields[] = {{kIdFollowUpDuration, "AutomatedDuration"},
                                         {kIdFollowUpExpiry, "AutomatedExpiry"}};
constexpr Dependent kConversionFields[] = {{kIdConversionProbability, "QuoteConversionProbability"},
                                           {kIdConversionTime, "QuoteConversionTime"}};

} // namespace

LQuotePage::LQuotePage(LProfile& business) : LDocumentSettingsPage(business, kQuoteTable) {}

void LQuotePage::InitExtras() {
    LRecord quote;
    LOptionRecordOpen(m_business, quote, kLQuoteOptionsRecord);
    SetCheck(kIdFollowUp, LOptionGetBool(quote, kLQuoteOptionsRecord, "AutomatedFollowUp"));
    SetCheck(kIdConversion, LOptionGetBool(quote, kLQuoteOptionsRecord, "QuoteConversionTracking"));
    // The arrays turn into pointers here and lose their length, hence the fixed 2. A third row in
    // either table would need this loop changed, while the loops in SaveExtras would follow by
    // themselves.
    for (const auto* fields : {kFollowUpFields, kConversionFields})
        for (int i = 0; i < 2; ++i)
            SetText(fields[i].id,
                    std::to_string(LOptionGetInt(quote, kLQuoteOptionsRecord, fields[i].field))
                        .c_str());
    LStringLongTemplate<char> message;
    quote.GetString("AutomatedMessage", "", message);
    SetText(kIdFollowUpMessage, message);
    // The follow-up row: the label as wide as its text, the input and "日毎" after it.
    int x, y, w, h, inputX, inputY, inputW, inputH;
    GetControlPixels(kIdFollowUpDurationLabel, x, y, w, h);
    GetControlPixels(kIdFollowUpDuration, inputX, inputY, inputW, inputH);
    const int labelWidth = MeasureTextWidth(kIdFollowUpDurationLabel);
    // The gap is one and a quarter times the width of "x", rounded: 7 pixels give (35 + 2) / 4 =
    // 9. With the label at 10 and 60 wide, the input moves to 79; if that is 40 wide, the days
    // text goes to 128.
    const int gap = (MeasureTextWidth(kIdFollowUpDurationLabel, "x") * 5 + 2) / 4;
    MoveControlPixels(kIdFollowUpDurationLabel, x, y, labelWidth, h);
    MoveControlPixels(kIdFollowUpDuration, x + labelWidth + gap, inputY, inputW, inputH);
    int daysX, daysY, daysW, daysH;
    GetControlPixels(kIdFollowUpDays, daysX, daysY, daysW, daysH);
    // Takes the label's y, so the two texts share a line whatever the days text had before.
    MoveControlPixels(kIdFollowUpDays, x + labelWidth + gap + inputW + gap, y, daysW, daysH);
}

void LQuotePage::EnableControls() {
    const bool followUp = GetCheck(kIdFollowUp);
    // The two check boxes work independently: each governs its own fields.
    for (int id : {kIdFollowUpDuration, kIdFollowUpExpiry, kIdFollowUpMessage})
        EnableControl(id, followUp);
    for (int id : {kIdConversionProbability, kIdConversionTime})
        EnableControl(id, GetCheck(kIdConversion));
}

bool LQuotePage::SaveExtras() {
    LRecord quote;
    LOptionRecordOpen(m_business, quote, kLQuoteOptionsRecord);
    // A cleared box keeps what its fields last stored.
    const bool followUp = GetCheck(kIdFollowUp);
    const bool conversion = GetCheck(kIdConversion);
    quote.SetString("AutomatedFollowUp", followUp ? "1" : "0");
    quote.SetString("QuoteConversionTracking", conversion ? "1" : "0");
    char text[kLFixedBufferSize];
    if (followUp) {
        // GetTextAndTrim fills the shared buffer and returns it, so one buffer serves the fields
        // in turn.
        for (const Dependent& field : kFollowUpFields)
            quote.SetInt(field.field, TypedInt(GetTextAndTrim(field.id, text)));
        LStringLongTemplate<char> message;
        GetText(kIdFollowUpMessage, message);
        quote.SetString("AutomatedMessage", message.c_str());
    }
    if (conversion)
        for (const Dependent& field : kConversionFields)
            quote.SetInt(field.field, TypedInt(GetTextAndTrim(field.id, text)));
    return true;
}

LOrderSettingsDialog::LOrderSettingsDialog(LProfile& business)
    : LDocumentSettingsPage(business, kOrderTable) {}

LCreditNoteSettingsDialog::LCreditNoteSettingsDialog(LProfile& business)
    : LDocumentSettingsPage(business, kCreditNoteTable) {}

LPackingSlipPage::LPackingSlipPage(LProfile& business)
    : LDocumentSettingsPage(business, kPackingSlipTable) {}

LDeliveryStatementPage::LDeliveryStatementPage(LProfile& business)
    : LDocumentSettingsPage(business, kDeliveryStatementTable) {}

// --- Receipt ---

namespace {

constexpr int kIdSmallReceipt = 10002;
constexpr int kIdLogoHeight = 10004;
constexpr int kIdMarginTopBottom = 10008;
constexpr int kIdMarginSides = 10010;
constexpr const char* kNotPositive = "正数を入力してください。";

// Names the record as well as the field, since the logo height belongs to the receipt options and
// both margins to the general options.
struct Length {
    int id;
    const char* record;
    const char* field;
};
// In the order OK checks and writes them.
constexpr Length kLengths[] = {
    {kIdLogoHeight, kLReceiptOptionsRecord, "LogoHeight"},
    {kIdMarginSides, kLOptionsRecord, "SmallMarginSides"},
    {kIdMarginTopBottom, kLOptionsRecord, "SmallMarginTopBottom"},
};

} // namespace

LReceiptPage::LReceiptPage(LProfile& business) : LDocumentSettingsPage(business, kReceiptTable) {}

void LReceiptPage::InitExtras() {
    LRecord receipt;
    LOptionRecordOpen(m_business, receipt, kLReceiptOptionsRecord);
    SetCheck(kIdSmallReceipt, LOptionGetBool(receipt, kLReceiptOptionsRecord, "SmallReceipt"));
    for (const Length& length : kLengths) {
        LRecord record;
        LOptionRecordOpen(m_business, record, length.record);
        char text[kLFixedBufferSize];
        // Stored lengths are in the program's own unit and are shown in the one the business uses;
        // SaveExtras converts back.
        LLocaleFormatMeasurementUnitToLocal(m_business.GetMeasurementUnits(),
                                            LOptionGetDouble(record, length.record, length.field),
                                            text);
        SetText(length.id, text);
    }
}

void LReceiptPage::EnableControls() {
    for (const Length& length : kLengths)
        EnableControl(length.id, GetCheck(kIdSmallReceipt));
}

bool LReceiptPage::CheckExtras() {
    // With the box cleared the length fields are disabled and will not be saved, so their content
    // does not matter.
    if (!GetCheck(kIdSmallReceipt))
        return true;
    for (const Length& length : kLengths) {
        char text[kLFixedBufferSize];
        GetTextAndTrim(length.id, text);
        // Stops at the first bad length, so a single bubble appears, in the order of kLengths.
        if (!LQVPositiveNumFilter(m_business, text)) {
            BubbleTipShow(bubbleTip, length.id, kNotPositive, kBubbleWarning);
            return false;
        }
    }
    return true;
}

bool LReceiptPage::SaveExtras() {
    const bool small = GetCheck(kIdSmallReceipt);
    {
        // The inner block ends this record's life before the loop opens the same record again for
        // the logo height.
        LRecord receipt;
        LOptionRecordOpen(m_business, receipt, kLReceiptOptionsRecord);
        receipt.SetString("SmallReceipt", small ? "1" : "0");
    }
    // The lengths keep their stored values while small receipts are off.
    if (!small)
        return true;
    for (const Length& length : kLengths) {
        char text[kLFixedBufferSize];
        GetTextAndTrim(length.id, text);
        LRecord record;
        LOptionRecordOpen(m_business, record, length.record);
        char stored[kLFixedBufferSize];
        // The reverse of the conversion in InitExtras; the value is written as text, not through
        // SetInt, so fractions survive.
        ftotl(stored, LLocaleFormatLocalToMeasurementUnit(m_business.GetMeasurementUnits(), text));
        record.SetString(length.field, stored);
    }
    return true;
}

// --- Statement ---

namespace {

constexpr int kIdAutomatic = 10002;
constexpr int kIdAllCustomers = 10006;
constexpr int kIdOverdueCustomers = 10007;
constexpr int kIdStatementDuration = 10010;
// The three kinds are radio buttons with consecutive ids, 10014 to 10016, and the stored kind is
// the distance from the first.
constexpr int kIdKindStatement = 10014;
constexpr int kIdKindCount = 3;
constexpr int kIdMinimum = 10019;
constexpr const char* kInvalidAmount = "有効な値を入力してください。";
constexpr const char* kNegativeAmount = "負の値になることはありません。";

} // namespace

LStatementSettingsDialog::LStatementSettingsDialog(LProfile& business)
    : LDocumentSettingsPage(business, kStatementTable) {}

void LStatementSettingsDialog::InitExtras() {
    LRecord company;
    LOptionRecordOpen(m_business, company, kLCompanyOptionsRecord);
    const char* key = kLCompanyOptionsRecord;
    SetCheck(kIdAutomatic, LOptionGetBool(company, key, "AutomatedStatement"));
    const bool all = LOptionGetBool(company, key, "SendToAllCustomers");
    SetCheck(kIdAllCustomers, all);
    // One stored flag drives both buttons, so exactly one of them is ticked on opening.
    SetCheck(kIdOverdueCustomers, !all);
    SetText(kIdStatementDuration,
            std::to_string(LOptionGetInt(company, key, "AutomatedStatementDuration")).c_str());
    const int kind = LOptionGetInt(company, key, "AutomatedStatementType");
    for (int i = 0; i < kIdKindCount; ++i)
        SetCheck(kIdKindStatement + i, i == kind);
    char amount[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_business.GetCurrencyProfile(),
                                LOptionGetInt64(company, key, "AutoStatementMin"), amount, "",
                                false);
    SetText(kIdMinimum, amount);
}

void LStatementSettingsDialog::EnableControls() {
    const bool automatic = GetCheck(kIdAutomatic);
    // The id list must include each control that depends on the automatic box; one left out would
    // stay usable while the box is cleared.
    for (int id : {kIdAllCustomers, kIdOverdueCustomers, kIdStatementDuration, kIdKindStatement,
                   kIdKindStatement + 1, kIdKindStatement + 2, kIdMinimum})
        EnableControl(id, automatic);
}

bool LStatementSettingsDialog::CheckExtras() {
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdMinimum, text);
    // The text's form is checked before it is converted, then the sign, then the size.
    if (!LQVValidateCurrency(m_business, text)) {
        BubbleTipShow(bubbleTip, kIdMinimum, kInvalidAmount, kBubbleWarning);
        return false;
    }
    const long long amount = LLocaleFormatTextToCurrency(m_business.GetCurrencyProfile(), text);
    if (amount < 0) {
        BubbleTipShow(bubbleTip, kIdMinimum, kNegativeAmount, kBubbleWarning);
        return false;
    }
    // The field holds a signed 32-bit amount.
    if (amount > INT_MAX) {
        BubbleTipShow(bubbleTip, kIdMinimum, kInvalidAmount, kBubbleWarning);
        return false;
    }
    return true;
}

bool LStatementSettingsDialog::SaveExtras() {
    char text[kLFixedBufferSize];
    GetTextAndTrim(kIdMinimum, text);
    // Converted before the duration is read, because that reuses the same buffer.
    const long long amount = LLocaleFormatTextToCurrency(m_business.GetCurrencyProfile(), text);
    LRecord company;
    LOptionRecordOpen(m_business, company, kLCompanyOptionsRecord);
    const bool automatic = GetCheck(kIdAutomatic);
    company.SetString("AutomatedStatement", automatic ? "1" : "0");
    // Switching the automatic statements off keeps the other settings as last stored, ready for
    // the next time.
    if (!automatic)
        return true;
    company.SetString("SendToAllCustomers", GetCheck(kIdAllCustomers) ? "1" : "0");
    company.SetInt("AutomatedStatementDuration",
                   TypedInt(GetTextAndTrim(kIdStatementDuration, text)));
    // The third kind is what remains: 2 is stored when neither of the first two buttons is ticked.
    company.SetInt("AutomatedStatementType", GetCheck(kIdKindStatement)       ? 0
                                             : GetCheck(kIdKindStatement + 1) ? 1
                                                                              : 2);
    // The cast loses nothing because CmOk calls CheckExtras first, which limits the amount to 0
    // through INT_MAX.
    company.SetInt("AutoStatementMin", int(amount));
    return true;
}
