// The quote editor's request: the buttons the account may use, the working copy made for a
// new quote or an edited one, and the page: the customer question, the header controls,
// the lines, the totals from the desktop editors' calculator and the scripts that keep
// the buttons and totals live.
#include "app/web/LWebQuoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LRecordWalk.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LPrintf.h"
#include "llib/web/LWebSecrets.h"
#include "llib/web/LWebletSession.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr LWebPage::LNavLinkData kLinks[] = {
    {"main", "メイン", false},     {"quotelist", "見積書一覧", false},
    {"logoff", "ログオフ", false}, {"help/quotemainweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

constexpr const char* kPageScript = R"JS(
function EnableCustomerPDL() {
  ['108', '109'].forEach(function (id) { var c = document.getElementById(id); if (c) c.disabled = false; });
}
function DisableCustomerPDL() {
  ['108', '109'].forEach(function (id) { var c = document.getElementById(id); if (c) c.disabled = true; });
}
function doOnClickSaveCustRadioDoNothing() {
  document.getElementById('798').className = 'hidden';
  EnableCustomerPDL();
}
function UpdateCustSaveRadioOption(id, label, hintId, hint) {
  var text = document.getElementById('l' + id), note = document.getElementById(String(hintId));
  if (text) text.textContent = label;
  if (note) note.textContent = hint;
}
function ShowCustomerSaveOptions() {
  document.getElementById('798').className = '';
  document.getElementById('800').disabled = true;
  DisableCustomerPDL();
}
function setOkButtons(disabled) {
  ['54545', '54546'].forEach(function (id) { var b = document.getElementById(id); if (b) b.disabled = disabled; });
}
function testInput() {
  var percentage = document.getElementById('236');
  if (percentage) percentage.disabled = iDiscountFixed != iNoDiscountFixedItem;
  var date = document.getElementById('213');
  var valid = bAllowEditing && nPrivileges != 3 && date && trimAll(date.value) != '' && testListInput();
  setOkButtons(!valid);
  if (valid) enableSubmitButtons(); else disableSubmitButtons(true);
}
function generateRequestTax() { requestTaxTotals(); }
)JS";

std::vector<std::string> ListKeys(LProfile& business, const char* list) {
    std::vector<std::string> keys;
    LForEachRecord<LRecord>(LFileStoreListBase(business.GetDataStore(), list),
                            [&](LRecord& record) {
                                keys.push_back(record.GetPrimaryKey());
                                return true;
                            });
    return keys;
}

// The suggestions of a text box, escaped and joined by ";".
std::string Suggestions(const std::vector<std::string>& keys) {
    std::string joined;
    for (const std::string& key : keys)
        joined += (joined.empty() ? "" : ";") + key;
    LStringLongTemplate<char> attribute;
    attribute.sprintf("selectBoxOptions='%H'", joined.c_str());
    return attribute.c_str();
}

} // namespace

const char* WLQuoteListType(const char* requested) {
    for (const char* type : {"recorded", "draft", "all"})
        if (requested && strcmp(requested, type) == 0)
            return type;
    return "recorded";
}

LWebQuoteDialog::LWebQuoteDialog(LWebletForm& form) : LWebDialogQV(form, 0) {
    SetInfoPaneWidth(6);
    m_type = WLQuoteListType(form.GetParm("type"));
    m_listPage = "quotelist?type=" + m_type;
    const std::string id = form.GetParm("id");
    m_bOldRate = strncmp(form.GetParm("oldrate"), "true", 4) == 0;
    // Added in reverse: the buttons show in the order of the list.
    if (!IsViewOnly()) {
        AddSpecialSubmit("記録してメール送信", m_listPage.c_str(),
                         "PDF形式の見積書を電子メールにて取引先に送付します。");
        AddSpecialSubmit("記録して印刷", m_listPage.c_str());
    }
    AddSpecialSubmit("下書きとして保存", m_listPage.c_str());
    SetOkPage(m_listPage.c_str());
    SetOkText("記録");
    SetDialogTitle(id.empty() ? "新規見積書を追加" : "見積書編集");
    AddJScriptFunctionPrintf(
        "var iNoDiscountFixedItem = %d;\nvar szDiscountPercentageButton = \"%d\";\n"
        "var bAllowEditing = %s;\n",
        kLNoDiscountItem, 236, m_bOldRate ? "false" : "true");
    SetNavLinks(form.bMobile ? kLinks + 1 : kLinks);
}

// ---- working copy

bool LWebQuoteDialog::CreateWorkingCopy(LQuote& copy) {
    // The session's former copy goes (only its own: a draft of that key saved elsewhere
    // stays).
    DraftDeleteAll(m_form);
    char token[kLWebTokenSize];
    if (!m_pBusiness || !LWebRandomToken(token) || !LQuoteCreateDraft(*m_pBusiness, copy))
        return false;
    copy.SetString(kWLWebWorkingCopyField, token);
    if (!copy.Flush()) {
        m_pBusiness->GetQuotesDrafts().Delete(copy.GetPrimaryKey());
        return false;
    }
    LWebletSessionDataFileBased& session = *m_form.pSession;
    session.SetString("draftid", copy.GetPrimaryKey());
    session.SetString("draftkind", std::to_string(kDraftQuotes).c_str());
    session.SetString("drafttoken", token);
    m_key = copy.GetPrimaryKey();
    m_form.parameters.SetString("id", m_key.c_str());
    return true;
}

void LWebQuoteDialog::ForgetWorkingCopy() {
    for (const char* name : {"draftid", "draftkind", "drafttoken", "oldid"})
        m_form.pSession->DeleteField(name);
}

void LWebQuoteDialog::InitDialog() {
    m_form.parameters.SetString("origid", m_form.GetParm("id"));
    if (!m_pBusiness)
        return;
    LProfile& business = *m_pBusiness;
    const std::string id = m_form.GetParm("id");
    LQuote quote;
    if (IsViewOnly()) {
        // The stored quote itself; nothing is written.
        m_key = id;
        m_bHasRecord = WLIsRequestKey(id.c_str()) && LQuoteOpen(business, quote, id.c_str());
    } else {
        if (!id.empty() &&
            WLOpenSessionWorkingCopy(m_form, business, kDraftQuotes, id.c_str(), quote)) {
            // The page again (a reload): the same copy.
            quote.Invalidate();
            m_key = id;
        } else if (!id.empty() && WLIsRequestKey(id.c_str()) &&
                   LQuoteOpen(business, quote, id.c_str())) {
            // Any other copy of this session goes; this quote gets its own.
            LQuote copy;
            if (CreateWorkingCopy(copy)) {
                const std::string token = m_form.pSession->GetParm("drafttoken");
                copy.CopyRecord(quote);
                copy.SetString(kWLWebWorkingCopyField, token.c_str());
                // A copy of a recorded quote is a draft until it is written back.
                copy.SetString("IsDraft", "1");
                copy.Flush();
                m_form.pSession->SetString("oldid", id.c_str());
            }
            quote.Invalidate();
        } else {
            LQuote copy;
            if (CreateWorkingCopy(copy)) {
                char today[kLFixedBufferSize];
                LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
                LRecord tax;
                LOptionRecordOpen(business, tax, kLTaxOptionsRecord);
                copy.SetString("Date", today);
                copy.SetInt("TaxRate", LOptionGetBool(tax, kLTaxOptionsRecord, "DefaultExempt"));
                copy.Flush();
            }
            m_form.pSession->DeleteField("oldid");
        }
        m_bHasRecord = !m_key.empty() && business.GetQuotesDrafts().Open(quote, m_key.c_str());
    }
    if (!m_bHasRecord)
        return;
    const auto text = [&](int control, const char* field) {
        LStringLongTemplate<char> value;
        quote.GetString(field, "", value);
        SetText(control, value.c_str());
    };
    if (!id.empty()) {
        char customer[kLFixedBufferSize];
        quote.GetString("Customer", "", customer);
        PDLSetCurSel(108, customer);
    }
    FillItemList(quote);
    text(213, "Date");
    text(120, "SalesPerson");
    if (!*GetControlValue(120)) {
        // A quote without salesperson offers the first of the list.
        const std::vector<std::string> people = ListKeys(business, kLListSalesPerson);
        if (!people.empty())
            SetText(120, people.front().c_str());
    }
    SetText(123, quote.GetInt("TaxRate", 0) == 1 ? "1$非課税" : "0$デフォルト");
    text(130, "Address");
    text(136, "ShippingAddress");
    text(155, "Notes");
    text(156, "NotesIternal");
    quote.Invalidate();
}

void LWebQuoteDialog::FillItemList(const LQuote& quote) {
    LInvItemLines lines(*m_pBusiness, false, false);
    lines.LoadItemsFromRecordReadOnly(quote);
    m_rows = lines.GetItemCount();
    m_fixedRow = lines.GetFixedPercentageDiscountItem() >= 0
                     ? lines.GetFixedPercentageDiscountItem() + 1
                     : kLNoDiscountItem;
    for (int line = 0; line < m_rows; ++line) {
        FillItemListRow(kWLFirstItemRowId + 10 * line, line, lines);
        // A line with a discount shows the column (the option itself is not written here).
        if (lines.GetItemDiscount(line) > 0)
            m_bShowDiscount = true;
    }
}

// ---- the page

void LWebQuoteDialog::ApplyTotals(const LQuote& quote) {
    LWebTotals totals;
    WLApplyTotalsOfRecord(*m_pBusiness, quote, m_bOldRate, totals, LSalesDocumentKind::kQuote);
    m_subTotalText = totals.subtotalText;
    m_totalText = totals.totalText;
    m_taxTexts = totals.taxLines;
}

void LWebQuoteDialog::Generate() {
    LProfile* business = GetBusiness();
    if (!business)
        return;
    const bool viewOnly = IsViewOnly();
    const bool readOnly = m_bOldRate || viewOnly;
    LQuote quote;
    if (m_bHasRecord && viewOnly)
        LQuoteOpen(*business, quote, m_key.c_str());
    else if (m_bHasRecord)
        business->GetQuotesDrafts().Open(quote, m_key.c_str());
    // A new quote shows no totals until it has lines.
    if (m_bHasRecord && m_rows > 0)
        ApplyTotals(quote);
    quote.Invalidate();

    wfprintf(m_form, "%s", "<style> table.hidden { display: none } </style>");
    AddEditablePullDownListStyles();
    AddHiddenField("type", m_type.c_str());
    AddHiddenField("id", m_key.c_str());
    AddHiddenField("origid", m_form.GetParm("origid"));

    // The question asked when the customer's name was typed over.
    wfprintf(
        m_form, "%s",
        "<tr><td colspan=2><table border=0 id=798 class='hidden' width=\"100%\"><tr><td>"
        "<b>取引先名が変更されています。以下のいずれかの作業を選択してください：</b></td></tr>");
    for (int id : {800, 801, 802})
        wfprintf(m_form,
                 "<tr><td><label><input type=radio name=rbg8 id=%d value=%d onclick='%s'><span "
                 "id=l%d></span></label><div id=%d style='font-size:small;margin-left:2em'></div>"
                 "</td></tr>",
                 id, id, id == 802 ? "doOnClickSaveCustRadioDoNothing()" : "EnableCustomerPDL()",
                 id, id + 100);
    wfprintf(m_form, "%s", "</table></td></tr>");

    std::vector<std::string> customers{""};
    for (const std::string& key : ListKeys(*business, kLListCustomers))
        customers.push_back(key);
    AddEditablePullDownListWithAdditionalInfo(108, 109, 107, "取引先：", customers, readOnly,
                                              "onchange='onCustomerSelChange()'",
                                              "onchange='onCustomerEditChange()'");
    DateTimeInit();
    AddDateInput(213, "日付：");
    AddInputWithAdditionalInfo(
        120, "営業担当者：", Suggestions(ListKeys(*business, kLListSalesPerson)).c_str(), 22, true);
    AddPullDownList(123, "税金：", {"デフォルト", "非課税"}, true,
                    readOnly ? "disabled"
                             : "onchange='pdlCustomerTaxSelChange();generateRequestTax()'");
    AddEdit(130, "請求先：", 3, 0);
    AddEdit(136, "送付先：", 3, 0);
    AddEdit(155, "メモ：", 2, 0);
    AddEdit(156, "社内メモ：", 2, 0);
    AddVerticalSpace(1);
    LRecord options;
    LOptionRecordOpen(*business, options, kLOptionsRecord);
    const bool hideDiscount =
        LOptionGetBool(options, kLOptionsRecord, "DontShowDiscountColumn") && !m_bShowDiscount;
    AddItemList(m_rows, hideDiscount, readOnly, m_fixedRow);

    // The totals, as the server computed them; hidden rows up to the business's taxes.
    StartRow(300, true);
    const auto row = [&](const char* id, const std::string& text) {
        wfprintf(m_form, "<div id=%s align=right style='%s'><b>%H</b></div>", id,
                 text.empty() ? "display:none" : "", text.c_str());
    };
    row("textst", m_subTotalText);
    LRecord taxOptions;
    LOptionRecordOpen(*business, taxOptions, kLTaxOptionsRecord);
    const int taxRows = std::max<int>(LOptionGetInt(taxOptions, kLTaxOptionsRecord, "TaxSystem"),
                                      static_cast<int>(m_taxTexts.size()));
    for (int i = 1; i <= taxRows; ++i)
        row(("text" + std::to_string(i)).c_str(),
            i <= static_cast<int>(m_taxTexts.size()) ? m_taxTexts[i - 1] : "");
    row("textt", m_totalText);
    wfprintf(m_form, "%s", "</td></tr>");
    if (!readOnly) {
        StartRow(148, true);
        AddButtonEA(148, "品目を追加", "onclick='doAddRow(0)'");
        AddButtonEA(235, "定額割引", "onclick='doAddRow(1)'");
        AddButtonEA(236, "低率割引", "onclick='doAddRow(2)'");
        AddButtonEA(237, "品目ごとに割引き", "onclick='showDiscountColumn()'");
        wfprintf(m_form, "%s", "</td></tr>");
    }
    AddJScriptFunctionPrintf(
        "var bDontShowDiscountColumn = %s;\nvar iDiscountFixed = %d;\nvar szDiscountText = "
        "'割引';\n",
        hideDiscount ? "true" : "false", m_fixedRow);
    AddJScriptText(kPageScript);
    LStringLongTemplate<char> load("function EvOnLoad() {\n");
    load.Append("var date = document.getElementById('213'); if (date) date.onchange = "
                "function () { doChangeDate(); testInput(); };\n");
    load.Append("var person = document.getElementById('120'); if (person && !person.readOnly) "
                "createEditableSelect(person);\n");
    if (viewOnly)
        load.Append("document.querySelectorAll('#dialogform input, #dialogform select, "
                    "#dialogform textarea').forEach(function (c) { if (c.type != 'hidden' && "
                    "c.type != 'submit') c.disabled = true; });\n");
    load.Append("testInput();\n}\n");
    AddJScriptText(load.c_str());
    UpdateJScriptDialogPageReload(-1, "");
}
