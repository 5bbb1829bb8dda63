// The quote editor's request: the buttons the account may use, the working copy made for a
// new quote or an edited one, and the page: the customer question, the header controls,
// the lines, the totals from the desktop editors' calculator and the scripts that keep
// the buttons and totals live.
#include "app/web/LWebQuoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LPrintf.h"

#include <cstring>

namespace {

constexpr LWebPage::LNavLinkData kLinks[] = {
    {"main", "メイン", false},     {"quotelist", "見積書一覧", false},
    {"logoff", "ログオフ", false}, {"help/quotemainweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

// A quote has no payment terms, takes nothing out of stock and counts no use.
const LWebSalesEditorKind kQuoteKind{
    .type = kLQVDocumentQuote,
    .totalsKind = LSalesDocumentKind::kQuote,
    .itemsSavePage = "quoteitemssave",
    .notSaved = "見積書を保存できませんでした。",
    .noCopy = "この見積書の編集は終了しています。見積書を開き直してください。",
    .kindName = "見積書",
    .newCopyTerms = false,
    .notifiesItemSync = false,
    .usage = nullptr,
    .questionTextSize = kLFixedBufferSize};

} // namespace

const char* WLQuoteListType(const char* requested) {
    for (const char* type : {"recorded", "draft", "all"})
        if (requested && strcmp(requested, type) == 0)
            return type;
    return "recorded";
}

LWebQuoteDialog::LWebQuoteDialog(LWebletForm& form) : LWebSalesEditor(form, kQuoteKind) {
    SetInfoPaneWidth(6);
    m_type = WLQuoteListType(form.GetParm("type"));
    m_listPage = "quotelist?type=" + m_type;
    const std::string id = form.GetParm("id");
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
        if (!id.empty() && OpenWorkingCopy(id, quote)) {
            // The page again (a reload): the same copy.
            quote.Invalidate();
            m_key = id;
        } else if (!id.empty() && WLIsRequestKey(id.c_str()) &&
                   LQuoteOpen(business, quote, id.c_str())) {
            // This quote gets a copy of its own.
            CopyIntoWorkingCopy(quote, id.c_str());
            quote.Invalidate();
        } else {
            StartNewWorkingCopy();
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
        const std::vector<std::string> people = WLListKeys(business, kLListSalesPerson);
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

// ---- the page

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

    WriteFormStart(readOnly);
    DateTimeInit();
    AddDateInput(213, "日付：");
    AddInputWithAdditionalInfo(
        120, "営業担当者：",
        WLSuggestionsAttribute(WLListKeys(*business, kLListSalesPerson)).c_str(), 22, true);
    AddPullDownList(123, "税金：", {"デフォルト", "非課税"}, true,
                    readOnly ? "disabled"
                             : "onchange='pdlCustomerTaxSelChange();generateRequestTax()'");
    AddEdit(130, "請求先：", 3, 0);
    AddEdit(136, "送付先：", 3, 0);
    AddEdit(155, "メモ：", 2, 0);
    AddEdit(156, "社内メモ：", 2, 0);
    AddVerticalSpace(1);
    WriteLinesAndTotals(readOnly, false);
    AddJScriptText(kWLDateAndLinesCheckScript);
    WriteOnLoad("var person = document.getElementById('120'); if (person && !person.readOnly) "
                "createEditableSelect(person);\n",
                viewOnly);
}
