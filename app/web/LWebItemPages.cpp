/*
 * Writes the item list as a sortable table and runs the dialog that adds or edits one item. The
 * dialog is held together by its numeric control ids: InitDialog loads the record into the
 * controls, Generate writes them out and CmOk reads the posted values back. Between showing and
 * posting, hidden fields carry the item's key, the version of the record and, for a managed item,
 * the stock shown. CmOk refuses at the first failed check, claims the record, and then saves the
 * entry before the stock, because the stock is stored under the key the entry save leaves behind.
 */
#include "app/web/LWebItemPages.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LItem.h"
#include "app/data/LItemListRows.h"
#include "app/data/LItemSheetRules.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LQVItemCollection.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebPageLists.h"
#include "app/web/LWebRecordVersion.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kCodeId = 101;
constexpr int kDescriptionId = 102;
// The script in the dialog's constructor looks this input up by the literal '103', so the two must
// change together.
constexpr int kPriceId = 103;
constexpr int kTaxId = 201;
constexpr int kManageId = 301;
// The three stock inputs need consecutive ids: EnableControls switches the range from kQuantityId
// to kWarnQuantityId as one.
constexpr int kQuantityId = 302;
constexpr int kIdealQuantityId = 303;
constexpr int kWarnQuantityId = 304;

constexpr const char* kCodeMissing = "品目コードを入力してください。通常、数文字です。";
constexpr const char* kQuantityNotPositive = "数量には正の数を入力してください。";
constexpr const char* kIdealNotPositive = "数量には正数を入力してください。";
constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";
constexpr const char* kNotFound = "お探しの情報は見つかりませんでした。";
constexpr const char* kItemName = "品目";
// The stock on hand a managed item's page showed.
constexpr const char* kShownQuantityField = "shownquantity";

// The title of an item column from the "Invoice" options.
std::string ColumnTitle(LProfile& business, const char* field, const char* fallback) {
    LRecord invoice;
    LOptionRecordOpen(business, invoice, "Invoice");
    char title[kLFixedBufferSize];
    invoice.GetString(field, fallback, title);
    // A title stored as empty text falls back too, so no column or label is left without words.
    return *title ? title : fallback;
}

int FieldId(LItemSheetField field) {
    switch (field) {
    case LItemSheetField::kDescription:
        return kDescriptionId;
    case LItemSheetField::kPrice:
        return kPriceId;
    case LItemSheetField::kQuantity:
        return kQuantityId;
    case LItemSheetField::kIdealQuantity:
        return kIdealQuantityId;
    case LItemSheetField::kWarnQuantity:
        return kWarnQuantityId;
    // The code itself, and a field without an input of its own here, are reported at the code
    // input.
    default:
        return kCodeId;
    }
}

// The page's own words for some refusals of the item sheet's checks.
const char* PageText(const LItemSheetCheck& check) {
    if (check.field == LItemSheetField::kCode && check.message == kLItemCodeMissing)
        return kCodeMissing;
    // The sheet has one message for the stock fields; the page words it by field, with the stock
    // on hand and the reorder level sharing a text.
    if (check.message == kLItemStockNotPositive)
        return check.field == LItemSheetField::kIdealQuantity ? kIdealNotPositive
                                                              : kQuantityNotPositive;
    // The pointer leads into check, so it is good only while check lives and is not assigned anew.
    return check.message.c_str();
}

// The tax entries; a business without taxes offers "無し" for "TaxRate" 0.
std::vector<std::string> TaxChoices(LProfile& business) {
    std::vector<std::string> choices = LItemListTaxChoices(business);
    // A single entry means there are no taxes. Only its wording changes, so the entry stays at
    // position 0.
    if (choices.size() == 1)
        choices[0] = kLTaxNameNone;
    return choices;
}

} // namespace

// ---- the list

LWebItemsPage::LWebItemsPage(LWebletForm& form) : LWebPageEx(form, "") {
    SetTitle("品目一覧");
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/itemslistweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
}

void LWebItemsPage::Generate() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    const std::string code = LItemListCodeTitle(*business);
    LHtmlList list(m_form, 0, true);
    // The cells of each row below must be added in the order of these columns and under the same
    // conditions, small and mayEdit, or they end up under the wrong heading. The small page has no
    // edit column, as the code in the first column already links to the dialog.
    if (small) {
        list.AddColumn(code.c_str(), 45, kLHtmlAlignLeft, true);
        list.AddColumn("価格", 25, kLHtmlAlignRight, true);
        list.AddColumn("数量", 15, kLHtmlAlignRight, true);
    } else {
        list.AddColumn(code.c_str(), 12, kLHtmlAlignLeft, true);
        list.AddColumn(ColumnTitle(*business, "DescriptionColumnTitle", "品名").c_str(), 15,
                       kLHtmlAlignLeft, true);
        list.AddColumn("税金", 12, kLHtmlAlignRight, true);
        list.AddColumn("販売価格", 12, kLHtmlAlignRight, true);
        list.AddColumn("数量", 12, kLHtmlAlignRight, true);
        list.AddColumn("前回使用日", 12, kLHtmlAlignRight, true);
    }
    if (mayEdit) {
        if (!small)
            list.AddColumn("編集", 2, kLHtmlAlignCentreFixed, false);
        list.AddColumn(small ? "" : "削除", 2, kLHtmlAlignCentreFixed, false);
    }
    for (const LItemListRow& item : LItemListQueryRows(*business, "")) {
        const auto& texts = item.texts;
        const char* key = texts[kLItemListColCode].c_str();
        auto row = std::make_unique<LHtmlListRowExB>();
        // Zero-based positions of price and quantity: 3 and 4 after code, description and tax, or
        // 1 and 2 on the small page, where only the code comes before them. A column added ahead
        // of them shifts these numbers.
        row->AddNumericColumn(small ? 1 : 3);
        row->AddNumericColumn(small ? 2 : 4);
        // The key serves three times: as the cell's sort order, as the id in the link and as the
        // link's text.
        row->AddCellPrintFWithOrder(key, "<a href=\"itemprop?id=%U\">%H</a>&nbsp;&nbsp;", key, key);
        if (!small) {
            row->AddCellPrintF("%H", texts[kLItemListColDescription].c_str());
            row->AddCellPrintF("%H", texts[kLItemListColTax].c_str());
        }
        // Compared as text, "1,000" would come before "20", so these two cells carry a separate
        // order made from the number.
        for (int column : {kLItemListColPrice, kLItemListColQuantity})
            row->AddCellPrintFWithOrder(WLSortNumber(texts[column]).c_str(), "%H",
                                        texts[column].c_str());
        if (!small)
            row->AddCellPrintF("%H", texts[kLItemListColLastUsed].c_str());
        if (mayEdit) {
            if (!small)
                WLAddIconCell(*row, "itemprop?id=%U", key, "edit.gif", "品目を編集");
            WLAddIconCell(*row, "itemdelete?id=%U", key, "trash.gif", "品目を削除");
        }
        list.AddRow(std::move(row));
    }
    // The rows are only collected so far; the table goes out with Write below, so the button lands
    // above it.
    if (mayEdit)
        WLWriteAddButton(m_form, "itemprop", "itemlist", "newitem", "新規品目を追加");
    wfprintf(m_form, "<table class=spacer style='height:15px'><tr><td></td></tr></table>");
    IncludeScriptFile("table.js");
    list.Write(m_form, 100);
    wfprintf(m_form, "<p>");
}

// ---- the dialog

LWebItemDialog::LWebItemDialog(LWebletForm& form) : LWebDialogQV(form) {
    // The key is kept as sent, even when it is not valid, and m_keyValid remembers the verdict for
    // InitDialog and CmOk. An empty id is valid and means a new item.
    m_key = form.GetParm("id");
    const char* key = nullptr;
    m_keyValid = m_key.empty() || WLRequestKey(form, "id", &key);
    SetDialogTitle(m_key.empty() ? "新規品目を追加" : "品目を編集");
    // The default goes into the request's own parameters, and only where the request names no page
    // to go to after saving.
    if (!*form.GetParm("onok"))
        form.parameters.SetString("onok", "itemlist");
    // Without "oncancel" (the edit links) Cancel goes back to the list as well.
    if (!*form.GetParm("oncancel"))
        form.parameters.SetString("oncancel", "itemlist");
    SetOkText("変更を保存");
    SetButtonsAtTop(false);
    SetToolTip(kCodeId, "この品目用の短く覚えやすいコードを入力します");
    SetToolTip(kDescriptionId, "品目の名称を入力してください");
    SetToolTip(kPriceId, "品目の単価を入力してください");
    // The save button is found by its caption, so the text here must equal the one given to
    // SetOkText. The price check works on a copy: full-width digits become ASCII by subtracting
    // 0xFEE0 (０ is U+FF10, giving U+0030), and other characters except point and minus are
    // dropped. "１,２００円" is thus tested as "1200" but stays as typed; "1.2.3" brings the alert, and
    // a text with nothing left becomes "0".
    AddJScriptText(
        "function doOnLoadItem() {var inputs = document.getElementsByTagName('input');for (var i "
        "= 0; i < inputs.length; i++) if (inputs[i].value == '変更を保存') inputs[i].disabled = "
        "nPrivileges == 3;}\n"
        "function doOnChangeValue() {var input = document.getElementById('103');var text = "
        "input.value.replace(/[０-９]/g, function(c) {return String.fromCharCode(c.charCodeAt(0) "
        "- 0xFEE0);}).replace(/[^0-9.\\-]/g, '');if (text == '') {input.value = '0';return;}if "
        "(!/^-?[0-9]*\\.?[0-9]*$/.test(text) || text == '-' || text == '.') "
        "{alert('正しい単価を入力してください。');return;}}\n"
        "LAddEventListener(window, 'onload', doOnLoadItem);\n");
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"itemlist", "品目一覧", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/itemmainweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    // The small page skips the first link, メイン, by starting one entry further on.
    SetNavLinks(form.bMobile ? kLinks + 1 : kLinks);
}

void LWebItemDialog::InitDialog() {
    if (!m_pBusiness)
        return;
    // Set before the early return, so the form has a version to post even when the key opens no
    // record.
    m_version = LDocumentVersionText(LDocumentVersionOfNew(*m_pBusiness));
    LItem item;
    // The key is tried in the store only when it is neither empty nor invalid. In each of these
    // cases the dialog stays blank.
    if (m_key.empty() || !m_keyValid ||
        !LFileStoreListBase(m_pBusiness->GetDataStore(), kLListItems, kLListKeyField)
             .Open(item, m_key.c_str()))
        return;
    SetText(kCodeId, m_key.c_str());
    LStringLongTemplate<char> description;
    item.GetString("Description", "", description);
    SetText(kDescriptionId, description.c_str());
    char text[kLFixedBufferSize];
    LItemFormatPrice(*m_pBusiness, item, text);
    SetText(kPriceId, text);
    // The pull-down is set by position with a "$" after it: TaxRate 2 becomes "2$".
    SetText(kTaxId, (std::to_string(item.GetInt("TaxRate", 0)) + "$").c_str());
    for (const auto& [id, field] :
         {std::pair{kQuantityId, "Quantity"}, std::pair{kIdealQuantityId, "IdealQuantity"},
          std::pair{kWarnQuantityId, "WarnQuantity"}}) {
        LItemFormatStock(*m_pBusiness, item, field, text);
        SetText(id, text);
    }
    // Any non-empty text counts as ticked; CmOk tests the posted box the same way.
    SetText(kManageId, item.GetBool("ManageInventory", false) ? "1" : "");
    m_shownManaged = item.GetBool("ManageInventory", false);
    // Read back from the control, so it must follow the loop above that fills it. It is then
    // exactly the text the user sees, which CmOk compares with the posted one.
    m_shownQuantity = GetControlValue(kQuantityId);
    m_version = LDocumentVersionText(LDocumentVersionOf(*m_pBusiness, item));
}

void LWebItemDialog::Generate() {
    if (!m_pBusiness)
        return;
    const std::string code = ColumnTitle(*m_pBusiness, "ItemcodeColumnTitle", "品目コード");
    const std::string description = ColumnTitle(*m_pBusiness, "DescriptionColumnTitle", "品名");
    const std::string price = ColumnTitle(*m_pBusiness, "UnitPriceColumnTitle", "単価");
    AddHiddenField("id", m_key.c_str());
    // A new item has no version to compare, and CmOk asks for the posted one under this same
    // condition.
    if (!m_key.empty())
        AddHiddenField(kWLRecordVersionField, m_version.c_str());
    // Left out for an item whose stock is not managed; CmOk tells that case by the field's
    // absence.
    if (m_shownManaged)
        AddHiddenField(kShownQuantityField, m_shownQuantity.c_str());
    AddInput(kCodeId, (code + "：").c_str(), 24);
    AddEdit(kDescriptionId, (description + "：").c_str(), 2, 0);
    AddInput(kPriceId, (price + "：").c_str(), 24, "onblur='doOnChangeValue();'");
    AddVerticalSpace(1);
    AddPullDownList(kTaxId, "税金：", TaxChoices(*m_pBusiness), true);
    AddVerticalSpace(1);
    AddCheckBox(kManageId, "在庫レベルの管理", true);
    AddInput(kQuantityId, "現在庫：", 24);
    AddInput(kIdealQuantityId, "最適在庫：", 24);
    AddInput(kWarnQuantityId, "発注点：", 24);
}

void LWebItemDialog::EnableControls() {
    EnableControlRangeOnCheck(kQuantityId, kWarnQuantityId, kManageId);
}

bool LWebItemDialog::CmOk() {
    // A view-only account stores nothing, whatever its browser sent.
    if (m_privileges == kWLPrivilegeViewOnly || !m_pBusiness) {
        PopupBoxError(kViewOnly);
        return false;
    }
    // A key that may name no record is never taken cut.
    if (!m_keyValid) {
        PopupBoxError(kNotFound);
        return false;
    }
    LProfile& business = *m_pBusiness;
    // A new item goes on with the version of a new record; for an existing one the posted version
    // replaces it.
    LDocumentVersion opened = LDocumentVersionOfNew(business);
    if (!m_key.empty() && !WLPostedRecordVersion(*this, opened))
        return false;
    LStringLongTemplate<char> description(GetControlValue(kDescriptionId));
    LWebDialogMultilineConvert(description);
    // The tax by its name: the item keeps its position in the tax list as it is now.
    const int tax = WLPullDownEntry(GetControlValue(kTaxId), TaxChoices(business));
    LItemEntry entry;
    LItemSheetCheck check = LItemReadEntry(business, GetControlValue(kCodeId), description.c_str(),
                                           GetControlValue(kPriceId), std::max(tax, 0), entry);
    LItemStock stock;
    // The stock is read only after the entry passed, so check keeps the first refusal and the
    // popup goes to that field.
    if (check.Passed())
        check = LItemReadStock(business, *GetControlValue(kManageId) != '\0',
                               GetControlValue(kQuantityId), GetControlValue(kIdealQuantityId),
                               GetControlValue(kWarnQuantityId), stock);
    if (!check.Passed()) {
        PopupControlDataInvalid(FieldId(check.field), PageText(check));
        return false;
    }
    if (tax < 0) {
        PopupControlDataInvalid(kTaxId, kWLBadChoiceText);
        return false;
    }
    // The null fallback tells a page that posted no shown quantity from one that posted an empty
    // one.
    const char* shownQuantity = m_form.GetParm(kShownQuantityField, nullptr);
    stock.keepQuantity = LItemStockLeftAsShown(shownQuantity != nullptr, shownQuantity,
                                               stock.manage, GetControlValue(kQuantityId));
    // The item, and the code it is saved under, claimed from here to the last write and
    // saved only while it is as the page opened it.
    LRecordEdit edit(business, kLListItems, m_key.c_str(), entry.code.c_str());
    if (!WLRecordEditGoesOn(*this, edit, opened, kItemName))
        return false;
    // A writable copy of the key the page opened, empty for a new item. The calls below go on with
    // this buffer rather than m_key, since the item may be saved under a changed code.
    char key[kLFixedBufferSize] = {};
    utf8strlcpy(key, m_key.c_str(), sizeof key);
    check = LItemSaveEntry(business, key, entry);
    // The save has checks of its own and can still refuse; returning here keeps the stock from
    // being written without its entry.
    if (!check.Passed()) {
        PopupControlDataInvalid(FieldId(check.field), PageText(check));
        return false;
    }
    LItemSaveStock(business, key, stock);
    // Comes after the last write, with the key the item now has.
    edit.Advance(key);
    return true;
}
