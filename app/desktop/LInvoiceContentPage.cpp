/*
 * Loads a business's invoice options into a tabbed page of controls and writes them back on
 * confirmation. InitDialog reads the records and sets the controls, Command turns clicks into
 * changes of them, and CmCheck refuses bad input before anything is stored. CmOk then writes the
 * plain options, the stamp images and last the stamp flags. Tables pair control ids with record
 * fields, so loading and saving walk the same rows. A stamp change is found by comparing its box
 * with the stored path.
 */
#include "app/desktop/LInvoiceContentPage.h"

#include "app/data/LInvoiceOptions.h"
#include "app/data/LNumberPrefixSetting.h"
#include "app/data/LOptionFields.h"
#include "app/data/LOptionImages.h"
#include "app/data/LOptions.h"
#include "app/data/LProfile.h"
#include "app/desktop/LInvoiceLayoutPage.h"
#include "app/desktop/LSettingsSheet.h"
#include "llib/gen/LCommaSeparatedList.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LFilePanel.h"

#include <QLabel>

#include <cstring>
#include <string>

namespace {

constexpr int kBubbleWarning = 2;
constexpr int kCmTabChanged = 1003;
constexpr int kCmCustomFieldSelected = 2013;
constexpr int kIdContentCustomFieldsHint = 10041;
constexpr const char* kTop = "上";
constexpr const char* kBottom = "下";
constexpr const char* kTooLong = "この領域に入力できる文字数は%d文字までです。";
constexpr const char* kNumberTooLarge = "入力した数値は大きすぎます。別の数値を入力してください。";
// Lies below the largest 32-bit int, 2147483647, so CmOk can narrow a checked number to int
// without loss.
constexpr int kMaxNumber = 2000000000;
// Held as an array because the text contains NULs: one parts the label from the patterns, and a
// plain C-string copy would stop there.
constexpr char kImageFilter[] = "画像ファイル\0*.jpg;*.jpeg;*.png\0";
constexpr const char* kStampsStyleName = "DefaultStamps";

const LVColDynamicGlobal kCustomFieldColumns[] = {
    {"カスタム設定", 20, 0, 1}, {"上/下", 12, 0, 0}, {nullptr, 0, 0, 0}};
constexpr LVExtCol kCustomFieldCells[] = {{0, kLVColEditText}, {1, kLVColPullDown}, {-1, 0}};

// The position in this list and in kSizes is the stored value, 0 to 2 here and 0 or 1 there, so
// reordering the entries would change what saved records mean.
const char* const kAlignments[] = {"左", "中央", "右", nullptr};
const char* const kSizes[] = {"標準", "小", nullptr};

// InitDialog and CmOk both loop over these pairs, so one row in kInvoiceFlags gets a check box
// loaded and saved.
struct Flag {
    int id;
    const char* field;
};
// The discount box is not in this table since its field lies in another record and is stored
// inverted.
constexpr Flag kInvoiceFlags[] = {
    {kIdContentShowItemCode, "ShowItemCode"},
    {10004, "PrintSalesperson"},
    {10005, "HideBillShipLabels"},
    {10006, "InvoiceCommentsReplaceText"},
    {10007, "HideBillLabelSameAsShip"},
    {10009, "PrintDueDate"},
    {10010, "PaidWatermark"},
    {10011, "OverdueWatermark"},
    {10012, "CopyWatermark"},
    {10013, "RemittanceSlip"},
};

// box is the base of a run of ids: box + 1 is the path box and box + 2 the browse button. For the
// left stamp these are 10025, 10026 and 10027.
struct Stamp {
    int box;
    LOptionImageField field;
    void (LInvoiceOptions::*repair)();
};
// Kept in the order of eIndividualStampLocation, whose values index both this table and
// m_chosenStamps.
const Stamp kStamps[] = {
    {kIdContentStampLeft,
     {"Invoice", "LeftStampPath", "LeftStampEnabled"},
     &LInvoiceOptions::CheckLeftStampPath},
    {kIdContentStampMiddle,
     {"Invoice", "MiddleStampPath", "MiddleStampEnabled"},
     &LInvoiceOptions::CheckMiddleStampPath},
    {kIdContentStampRight,
     {"Invoice", "RightStampPath", "RightStampEnabled"},
     &LInvoiceOptions::CheckRightStampPath},
};

// edit is also the base for two lists: edit + 5 is the alignment and edit + 6 the size. For the
// notes, 10046 gives 10051 and 10052; for the footer, 10053 gives 10058 and 10059.
struct Comment {
    int edit;
    const char* text;
    const char* align;
    const char* size;
};
constexpr Comment kComments[] = {
    {kIdContentNotes, "NotesText", "NotesAlign", "NotesFontSize"},
    {kIdContentFooter, "FooterText", "FooterAlign", "FooterFontSize"},
};

// Tab panels by tab: the first and last control id.
constexpr int kPanels[][2] = {{10041, 10045}, {10046, 10052}, {10053, 10059}};

// The stored path of a stamp after the repair of a moved image folder.
void StoredStampPath(LProfile& business, const Stamp& stamp, char* out) {
    // A record is opened on each call, so callers compare against the path stored now rather than
    // the one loaded with the page.
    LInvoiceOptions invoice;
    LOptionRecordOpen(business, invoice);
    (invoice.*stamp.repair)();
    invoice.GetOptionText(stamp.field.pathField, out);
}

} // namespace

// The two strings offered are also what CmOk tests to decide which list a field is saved in, so
// both places must use the same constants.
void CustomFieldsExtColumnHandler::EvLVDropDownInitData(int, int, int) {
    LVDropDownClear();
    LVDropDownAddString(kTop);
    LVDropDownAddString(kBottom);
}

void CustomFieldsExtColumnHandler::EvLVDropDownSelectionChanged(int, int row, int, int,
                                                                const char* title) {
    m_page.LVSetColumnString(m_list, row, 1, title);
}

// A name longer than the limit is refused whole: cutting it could split a character.
bool CustomFieldsExtColumnHandler::EvLVEditTextChanged(int, int row, int column, const char* text) {
    // The limit counts bytes, not characters: three kana of 3 bytes each make 9 and pass, four
    // make 12 and are refused. On refusal the column is not written.
    if (std::strlen(text) > kCustomFieldNameBytes) {
        char message[kLFixedBufferSize];
        tplsnprintf(message, sizeof message, kTooLong, int(kCustomFieldNameBytes));
        m_page.BubbleTipShow(m_page.bubbleTip, m_list, message, 0);
        return false;
    }
    m_page.LVSetColumnString(m_list, row, column, text);
    return true;
}

bool CustomFieldsExtColumnHandler::EvLVEditLostFocus(int list, int row, int column,
                                                     const char* text, QWidget*) {
    // Column 1 is written by the drop-down handler, so only the name needs work here.
    if (column != 0)
        return true;
    // An empty name removes its row, which is also how a row that was added and left blank goes
    // away. The delete button is refreshed because the selection may have gone with the row.
    if (!text[0]) {
        m_page.LVDeleteItem(m_list, row);
        m_page.CmCustomFieldSelect();
        return true;
    }
    if (!EvLVEditTextChanged(list, row, column, text))
        return false;
    m_page.LVSetCurSel(m_list, row);
    m_page.CmCustomFieldSelect();
    return true;
}

// A new row starts at "上" and opens its name in column 0 for editing; without a list control only
// the position is set.
void CustomFieldsExtColumnHandler::EvLVInitNewItem(int row) {
    m_page.LVSetColumnString(m_list, row, 1, kTop);
    if (QWidget* view = m_page.GetControl(m_list))
        EvListExtControlShow(view, row, 0, false);
}

LInvoiceContentPage::LInvoiceContentPage(LProfile& business)
    : LEmbeddedPage(false, true, false), m_business(business),
      m_customFields(*this, kIdContentCustomFields) {}

// The body runs before the members are destroyed, so m_customFields still exists while Destroy
// works.
LInvoiceContentPage::~LInvoiceContentPage() {
    Destroy();
}

void LInvoiceContentPage::InitDialog() {
    LEmbeddedPage::InitDialog();
    // The columns and the cell handler are set up before FillCustomFieldsList adds rows that use
    // them.
    LVInit(kIdContentCustomFields, kCustomFieldColumns, m_customFields, kCustomFieldCells, false);
    FillCustomFieldsList();
    HandleLVSelChange(kIdContentCustomFields, kCmCustomFieldSelected);
    for (const Comment& comment : kComments) {
        PDLFill(comment.edit + 5, kAlignments);
        PDLFill(comment.edit + 6, kSizes);
    }
    LInvoiceOptions invoice;
    LOptionRecordOpen(m_business, invoice);
    SetText(kIdContentNumber, std::to_string(invoice.GetOptionInt("Number")).c_str());
    const LNumberPrefixSetting prefix = LNumberPrefixForSettings(m_business, "Invoice");
    // Remembered for CmOk, which must leave the stored prefix alone when the box was not editable.
    m_prefixEditable = prefix.editable;
    SetText(kIdContentNumberPrefix, prefix.text.c_str());
    EnableControl(kIdContentNumberPrefix, prefix.editable);
    for (const Flag& flag : kInvoiceFlags)
        SetCheck(flag.id, invoice.GetOptionBool(flag.field));
    const char* const tabs[] = {"カスタム設定", "備考欄コメント", "フッタコメント", nullptr};
    TABInit(kIdContentTabs, tabs);
    HandleTABSelChange(kIdContentTabs, kCmTabChanged);
    CmTabbedPanelSelChanged();
    for (const Comment& comment : kComments) {
        LStringLongTemplate<char> text;
        invoice.GetString(comment.text, "", text);
        SetText(comment.edit, text.c_str());
        const int align = invoice.GetOptionInt(comment.align);
        const int size = invoice.GetOptionInt(comment.size);
        // A stored value outside the list falls back to entry 0: an alignment of 3 shows as "左",
        // and if left so, CmOk stores 0.
        PDLSetCurSel(comment.edit + 5, align >= 0 && align <= 2 ? align : 0);
        PDLSetCurSel(comment.edit + 6, size >= 0 && size <= 1 ? size : 0);
    }
    EnableControl(kIdContentCustomFieldDelete, false);
    // The hint runs over two lines.
    if (auto* hint = qobject_cast<QLabel*>(GetControl(kIdContentCustomFieldsHint)))
        hint->setWordWrap(true);
    {
        LOptions options;
        LOptionRecordOpen(m_business, options);
        // The field says "don't show", so the box is its inverse, both here and in CmOk.
        SetCheck(kIdContentShowDiscount, !options.GetOptionBool("DontShowDiscountColumn"));
    }
    LRecord style;
    LOptionRecordOpen(m_business, style, "InvoiceStyle");
    char name[kLFixedBufferSize];
    LOptionGetText(style, "InvoiceStyle", "Name", name);
    // With this style the stored flags are passed over and the boxes are all checked;
    // CustomTemplateUpdate renames the style once the user changes one of them.
    if (std::strcmp(name, kStampsStyleName) == 0) {
        // The style itself carries stamps.
        SetCheck(kIdContentStamps, true);
        for (const Stamp& stamp : kStamps)
            SetCheck(stamp.box, true);
    } else {
        SetCheck(kIdContentStamps, invoice.GetOptionBool("StampsEnabled"));
        for (const Stamp& stamp : kStamps)
            SetCheck(stamp.box, invoice.GetOptionBool(stamp.field.onField));
    }
    // Reads the check boxes, so it has to follow the code that sets them.
    StampsEnable();
    StampPathsInit();
}

// Enabling runs down two levels: the master box governs the three stamp boxes, and each of those
// governs its path box and browse button. Clearing the master only disables the boxes below; their
// checks stay, so checking it again brings back the same state.
void LInvoiceContentPage::StampsEnable() {
    const bool stamps = GetCheck(kIdContentStamps);
    for (const Stamp& stamp : kStamps) {
        EnableControl(stamp.box, stamps);
        const bool on = stamps && GetCheck(stamp.box);
        EnableControl(stamp.box + 1, on);
        EnableControl(stamp.box + 2, on);
    }
}

void LInvoiceContentPage::StampPathsInit() {
    for (const Stamp& stamp : kStamps) {
        char path[kLFixedBufferSize], name[kLFixedBufferSize];
        StoredStampPath(m_business, stamp, path);
        // Only the file name is shown, without its folder. StampPathChanged relies on this to
        // recognise a box the user has not touched.
        LFile::_GetFileFromPath(name, path);
        SetText(stamp.box + 1, name);
    }
}

void LInvoiceContentPage::FillCustomFieldsList() {
    LVClear(kIdContentCustomFields);
    LInvoiceOptions invoice;
    LOptionRecordOpen(m_business, invoice);
    // Each position has its own comma-separated field, so the rows at "上" come first and then
    // those at "下". Empty items are skipped: "A,,B" gives two rows.
    for (const auto& [field, place] :
         {std::pair{"CustomFieldsTop", kTop}, std::pair{"CustomFieldsNotes", kBottom}}) {
        LStringLongTemplate<char> list;
        invoice.GetString(field, "", list);
        for (LCommaSeparatedListIteratorTemplate<char> it(list); !it.IsFinished(); it.Next())
            if (it.GetItem().GetLength())
                LVAddRow(kIdContentCustomFields, it.GetItem().c_str(), place);
    }
}

// Clears the row selection before a save, a change of tab or leaving the page; with no row
// selected it does nothing.
void LInvoiceContentPage::EndCustomFieldEdit() {
    if (LVGetFirstSel(kIdContentCustomFields) >= 0)
        LVSelectNone(kIdContentCustomFields);
}

void LInvoiceContentPage::CmTabbedPanelSelChanged() {
    const int tab = TABGetCurSel(kIdContentTabs);
    // Hides the whole run of 10041 to 10059 first, so that just one panel is left showing
    // whichever was shown before.
    ShowControlRange(kPanels[0][0], kPanels[2][1], false);
    // Anything but a known tab, such as no selection, shows the first panel.
    const int shown = tab >= 0 && tab <= 2 ? tab : 0;
    ShowControlRange(kPanels[shown][0], kPanels[shown][1], true);
    EndCustomFieldEdit();
}

void LInvoiceContentPage::Deactivate() {
    EndCustomFieldEdit();
}

void LInvoiceContentPage::CmCustomFieldSelect() {
    EnableControl(kIdContentCustomFieldDelete, LVGetFirstSel(kIdContentCustomFields) >= 0);
}

void LInvoiceContentPage::CmCustomFieldDelete() {
    if (LVGetFirstSel(kIdContentCustomFields) < 0)
        return;
    LAlert alert(hWindow, "選択した項目を削除します。よろしいですか？ ", "削除する");
    alert.SetButtonText(1, "削除");
    alert.SetButtonText(2, "キャンセル");
    // The first selected row is looked up again after each deletion, because the rows below move
    // up. With rows 1 and 3 selected, deleting 1 turns the old row 3 into row 2, and a remembered
    // index would hit the wrong row.
    if (alert._Run() == 1)
        for (int row = LVGetFirstSel(kIdContentCustomFields); row >= 0;
             row = LVGetFirstSel(kIdContentCustomFields))
            LVDeleteItem(kIdContentCustomFields, row);
    // Reached after a cancel as well, where the selection stands and the button stays enabled.
    CmCustomFieldSelect();
}

void LInvoiceContentPage::CmBrowseStamp(int pathId, int buttonId) {
    char path[kLFixedBufferSize], folder[kLFixedBufferSize];
    GetText(pathId, path);
    LFile::GetUserPicturesFolder(folder);
    // path goes in holding the box's text and comes back as the chosen file; if the panel is
    // cancelled, the box is left as it was.
    if (!LFilePanel::BrowseReadFilePath(this, path, "印鑑画像を参照", folder, kImageFilter, "jpg",
                                        nullptr, nullptr))
        return;
    SetText(pathId, path);
    char shown[kLFixedBufferSize];
    GetTextAndTrim(pathId, shown);
    // This only informs: the path stays in the box. An empty box gives no bubble, as a blank seal
    // field needs no image.
    if (shown[0] && !LFile::TestFileExists(shown))
        BubbleTipShow(bubbleTip, buttonId,
                      "印鑑のデジタル画像を使う場合は画像を選択してください。空の検印欄を使う場合は"
                      "画像を選択する必要はありません。",
                      kBubbleWarning);
}

void LInvoiceContentPage::CustomTemplateUpdate() {
    LRecord style;
    LOptionRecordOpen(m_business, style, "InvoiceStyle");
    char name[kLFixedBufferSize];
    LOptionGetText(style, "InvoiceStyle", "Name", name);
    // Once a stamp box changes, the style no longer matches its built-in name. Under the
    // customised name, InitDialog goes by the stored flags instead of checking the boxes itself.
    // The name is written at the click, not at OK.
    if (std::strcmp(name, kStampsStyleName) == 0)
        style.SetString("Name", kLCustomisedStyleTemplateName);
}

// The box shows the stored copy's file name while it is unchanged; another path is copied
// into the images folder (CmCheck made sure it is an image), and an emptied box clears the
// stamp.
bool LInvoiceContentPage::StampPathChanged(eIndividualStampLocation location, char* shown) {
    const Stamp& stamp = kStamps[location];
    char stored[kLFixedBufferSize], storedName[kLFixedBufferSize];
    GetTextAndTrim(stamp.box + 1, shown);
    StoredStampPath(m_business, stamp, stored);
    LFile::_GetFileFromPath(storedName, stored);
    // An empty box is a change only when there is a stored path to clear.
    if (!shown[0])
        return stored[0] != 0;
    // Both the bare name and the full path count as unchanged. With "/img/a.png" stored, "a.png"
    // and "/img/a.png" give false, while "/new/b.png" gives true.
    return std::strcmp(shown, storedName) != 0 && std::strcmp(shown, stored) != 0;
}

bool LInvoiceContentPage::StampPathSaveInd(eIndividualStampLocation location) {
    const Stamp& stamp = kStamps[location];
    char shown[kLFixedBufferSize];
    if (!StampPathChanged(location, shown))
        return true;
    if (!shown[0])
        return LOptionImagesClear(m_business, stamp.field);
    char copy[kLFixedBufferSize];
    if (LOptionImagesSet(m_business, stamp.field, shown, copy) == kLOptionImageSet) {
        char name[kLFixedBufferSize];
        LFile::_GetFileFromPath(name, copy);
        // Kept before the box is overwritten, so that CmStampFieldsPutBack can show the user's own
        // path if the save is undone.
        m_chosenStamps[location] = shown;
        // The box must now show the copy's name; with the old path left in it, the next save would
        // see a change and copy the file again.
        SetText(stamp.box + 1, name);
        return true;
    }
    StampAlert("印鑑画像を保存できませんでした。画像フォルダーに書き込めるか確認してください。");
    return false;
}

void LInvoiceContentPage::CmStampFieldsPutBack() {
    for (auto location : {kStampLeft, kStampMiddle, kStampRight}) {
        std::string& chosen = m_chosenStamps[location];
        // Boxes that the last save did not rename have an empty entry and are left alone. Clearing
        // the entry afterwards makes a second call do nothing.
        if (!chosen.empty())
            SetText(kStamps[location].box + 1, chosen.c_str());
        chosen.clear();
    }
}

void LInvoiceContentPage::StampAlert(const char* text) {
    LAlert alert(hWindow, text, "検印欄");
    alert.SetButtonText(1, "OK");
    alert._Run();
}

bool LInvoiceContentPage::StampPathsSave() {
    // Forgets the choices of an earlier save, which an undo of this one must not bring back.
    for (std::string& chosen : m_chosenStamps)
        chosen.clear();
    bool saved = true;
    for (auto location : {kStampLeft, kStampMiddle, kStampRight})
        saved = StampPathSaveInd(location) && saved;
    return saved;
}

bool LInvoiceContentPage::CmCheck() {
    char number[kLFixedBufferSize];
    GetTextAndTrim(kIdContentNumber, number);
    // Text without leading digits, or no text, reads as 0 and passes. A number too long for long
    // long is clamped to its limit, so it still fails the range test.
    const long long value = std::strtoll(number, nullptr, 10);
    if (value > kMaxNumber || value < 0) {
        BubbleTipShow(bubbleTip, kIdContentNumber, kNumberTooLarge, kBubbleWarning);
        return false;
    }
    // A stamp file that is no image is refused before any page writes.
    for (auto location : {kStampLeft, kStampMiddle, kStampRight}) {
        char shown[kLFixedBufferSize];
        // StampPathChanged fills shown, so it has to come first in this condition. An unchanged or
        // emptied box is not decoded.
        if (StampPathChanged(location, shown) && shown[0] &&
            LOptionImagesCheckDecodable(shown) == kLOptionImageNone) {
            StampAlert("印鑑画像を読み込めませんでした。PNGまたはJPEGの画像を選択してください。");
            return false;
        }
    }
    return true;
}

bool LInvoiceContentPage::CmOk() {
    // Comes before the rows are read, so the list is saved with no row still selected.
    EndCustomFieldEdit();
    if (!CmCheck())
        return false;
    char number[kLFixedBufferSize];
    GetTextAndTrim(kIdContentNumber, number);
    const long long value = std::strtoll(number, nullptr, 10);
    {
        LInvoiceOptions invoice;
        LOptionRecordOpen(m_business, invoice);
        // CmCheck has confined the value to 0 to 2000000000, so the cast loses nothing.
        invoice.SetInt("Number", int(value));
        // While sync is on the box shows this device's prefix; the shared one stays.
        if (m_prefixEditable) {
            char prefix[kLFixedBufferSize];
            GetText(kIdContentNumberPrefix, prefix);
            invoice.SetString("NumberPrefix", prefix);
        }
        for (const Comment& comment : kComments) {
            LStringLongTemplate<char> text;
            GetText(comment.edit, text);
            invoice.SetString(comment.text, text.c_str());
            invoice.SetInt(comment.align, PDLGetCurSel(comment.edit + 5));
            invoice.SetInt(comment.size, PDLGetCurSel(comment.edit + 6));
        }
        for (const Flag& flag : kInvoiceFlags)
            invoice.SetBool(flag.field, GetCheck(flag.id));
        std::string top, bottom;
        for (int row = 0; row < LVGetCount(kIdContentCustomFields); ++row) {
            char name[kLFixedBufferSize], place[kLFixedBufferSize];
            LVGetColumnString(kIdContentCustomFields, row, 0, name);
            LVGetColumnString(kIdContentCustomFields, row, 1, place);
            // Row order is kept within each list, and any position other than "上" goes to the
            // bottom list. Rows A "上", B "下" and C "上" are saved as "A,C" and "B".
            std::string& list = std::strcmp(place, kTop) == 0 ? top : bottom;
            list += list.empty() ? "" : ",";
            list += name;
        }
        invoice.SetString("CustomFieldsTop", top.c_str());
        invoice.SetString("CustomFieldsNotes", bottom.c_str());
        invoice.SetBool("StampsEnabled", GetCheck(kIdContentStamps));
    }
    {
        LOptions options;
        LOptionRecordOpen(m_business, options);
        options.SetBool("DontShowDiscountColumn", !GetCheck(kIdContentShowDiscount));
    }
    // Runs after the block above has closed its record, as the stamp helpers open records of their
    // own.
    const bool stampsSaved = StampPathsSave();
    {
        LInvoiceOptions invoice;
        LOptionRecordOpen(m_business, invoice);
        // The image calls are also handed the name of this flag's field, so the flags are written
        // after them and the check boxes have the last word.
        for (const Stamp& stamp : kStamps)
            invoice.SetBool(stamp.field.onField, GetCheck(stamp.box));
    }
    // False means that at least one image could not be stored, although the other options have
    // been written by then; CmStampFieldsPutBack serves the undo of such a save.
    return stampsSaved;
}

void LInvoiceContentPage::CmPreview() {
    if (LInvoiceSettingsPromptSave(m_business, hWindow))
        PostParentCommand(kCmSettingsPreview);
}

void LInvoiceContentPage::Command(int id, int detail) {
    switch (id) {
    case kCmTabChanged:
        CmTabbedPanelSelChanged();
        return;
    case kCmCustomFieldSelected:
        CmCustomFieldSelect();
        return;
    case kIdContentStamps:
        StampsEnable();
        CustomTemplateUpdate();
        return;
    case kIdContentStampLeft:
    case kIdContentStampMiddle:
    case kIdContentStampRight:
        StampsEnable();
        CustomTemplateUpdate();
        return;
    case kIdContentStampLeft + 2:
    case kIdContentStampMiddle + 2:
    case kIdContentStampRight + 2:
        // The path box is the id just before the button: 10027 for the left stamp leads to 10026.
        CmBrowseStamp(id - 1, id);
        return;
    case kIdContentCustomFieldAdd: {
        const int row = LVAddRow(kIdContentCustomFields, "", "");
        // The row is added blank, so the handler is called directly to give it a position and open
        // its name.
        m_customFields.EvLVInitNewItem(row);
        return;
    }
    case kIdContentCustomFieldDelete:
        CmCustomFieldDelete();
        return;
    case kIdContentPreview:
        CmPreview();
        return;
    default:
        LEmbeddedPage::Command(id, detail);
    }
}

void LInvoiceContentPage::CmHelp() {
    LOpenHelpPage(hWindow, "invoicecontent");
}
