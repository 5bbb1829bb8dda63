// The order editor's request: the buttons the account may use, the working copy made for a
// new order, an edited one or a quote being converted, and the page.
#include "app/web/LWebOrderDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTotals.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cstring>

namespace {

// "main" has to stay the first entry, because the constructor leaves it out on mobile by starting
// one entry further on. The null entry ends the list.
constexpr LWebPage::LNavLinkData kLinks[] = {
    {"main", "メイン", false},     {"orderlist", "注文書一覧", false},
    {"logoff", "ログオフ", false}, {"help/ordermainweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

// testInput is the gate for the submit buttons: it runs from the controls' change and blur
// handlers and wants a non-blank date, a numeric day count unless that field is disabled, and
// valid lines. It relies on iNoDiscountFixedItem and bAllowEditing, which the constructor writes
// into the page.
constexpr const char* kPageScript = R"JS(
function setOkButtons(disabled) {
  ['54545', '54546'].forEach(function (id) { var b = document.getElementById(id); if (b) b.disabled = disabled; });
}
function testInput() {
  var percentage = document.getElementById('236');
  if (percentage) percentage.disabled = iDiscountFixed != iNoDiscountFixedItem;
  var date = document.getElementById('213'), days = document.getElementById('117');
  var valid = bAllowEditing && nPrivileges != 3 && date && trimAll(date.value) != '' &&
              (!days || days.disabled || IsNumber(days.value)) && testListInput();
  setOkButtons(!valid);
  if (valid) enableSubmitButtons(); else disableSubmitButtons(true);
}
function generateRequestTax() { requestTaxTotals(); }
)JS";

const LWebSalesEditorKind kOrderKind{
    kLQVDocumentOrder,
    LSalesDocumentKind::kOrder,
    "orderitemssave",
    "注文書を保存できませんでした。",
    "この注文書の編集は終了しています。注文書を開き直してください。",
    "注文書"};

// The keys of the quotes still open, and the order's own quote.
std::vector<std::string> OpenQuotes(LProfile& business, const std::string& own) {
    // The blank first entry lets the user choose no quote.
    std::vector<std::string> keys{""};
    LForEachRecord<LRecord>(business.GetQuotes(), [&](LRecord& quote) {
        // A quote without a status counts as open. The order's own quote is listed whatever its
        // status, since saving the order marks it as ordered and it would otherwise drop out of
        // its own pull-down.
        if (quote.GetInt("Status", 0) == 0 || own == quote.GetPrimaryKey())
            keys.push_back(quote.GetPrimaryKey());
        return true;
    });
    // Reached when the walk did not meet the order's quote, for example because its record is
    // gone. The pull-down can still show the key, but ValidateOrder refuses a quote without a
    // record.
    if (!own.empty() && std::find(keys.begin(), keys.end(), own) == keys.end())
        keys.push_back(own);
    return keys;
}

} // namespace

LWebOrderDialog::LWebOrderDialog(LWebletForm& form) : LWebSalesEditor(form, kOrderKind) {
    m_listPage = "orderlist?type=" + m_type;
    const std::string id = form.GetParm("id");
    const bool viewOnly = IsViewOnly();
    // Buttons added later show first.
    if (!viewOnly) {
        AddSpecialSubmit("記録してメール送信", m_listPage.c_str(),
                         "PDF形式の注文書を電子メールにて取引先に送付します。");
        AddSpecialSubmit("記録してFax送信", m_listPage.c_str(),
                         "この注文書のコピーはFaxにて取引先に送付します。");
        AddSpecialSubmit("記録して印刷", m_listPage.c_str());
    }
    if (!form.bMobile)
        AddSpecialSubmit("定期発行として保存", m_listPage.c_str());
    AddSpecialSubmit("下書きとして保存", m_listPage.c_str());
    SetOkPage(m_listPage.c_str());
    SetOkText("記録");
    const char* cancel = form.GetParm("cncl");
    // The request's text is compared with these two names and the address is built from the
    // matching constant; with other text no cancel page is set here.
    for (const char* list : {"orderlist", "quotelist"})
        if (strcmp(cancel, list) == 0)
            SetCancelPage((std::string(list) + "?type=" + m_type).c_str());
    LStringLongTemplate<char> title;
    if (!id.empty())
        title.sprintf("注文書を編集 [%s]", id.c_str());
    SetDialogTitle(id.empty() ? "新規注文書" : title.c_str());
    AddJScriptFunctionPrintf(
        "var iNoDiscountFixedItem = %d;\nvar szDiscountPercentageButton = \"%d\";\n"
        "var bAllowEditing = %s;\n",
        kLNoDiscountItem, 236, m_bOldRate ? "false" : "true");
    // On mobile the pointer moves past "main"; the terminating entry is still reached.
    SetNavLinks(form.bMobile ? kLinks + 1 : kLinks);
}

// ---- working copy

bool LWebOrderDialog::ConvertQuote(const std::string& quote, const LOrder* current) {
    // Works out what the new copy will stand for, makes and fills it, then drops the copy it
    // replaces. False makes InitDialog go on with its ordinary ways of opening the order.
    LProfile& business = *m_pBusiness;
    const std::string id = m_form.GetParm("id");
    // The order the conversion replaces the content of: the one the session's copy was
    // taken from, or the stored order named.
    WLCopyOrigin origin;
    LOrder stored;
    if (current) {
        WLReadCopyOrigin(*current, origin);
    } else if (!id.empty() && WLIsRequestKey(id.c_str()) &&
               LOrderOpen(business, stored, id.c_str())) {
        // From here current points at stored, which is why the cleanup further down compares the
        // two: a session copy is deleted, a stored order is not.
        origin = StoredOrigin(stored, id.c_str());
        current = &stored;
    } else {
        origin.version = LDocumentVersionOfNew(business);
    }
    char own[kLFixedBufferSize] = "";
    if (current)
        current->GetString("QuoteNumber", "", own);
    // The order already has this quote, so loading it again would overwrite what has been edited
    // since.
    if (quote == own)
        return false;
    // Kept with the copy for two later readers: InitDialog, which sees that the conversion has
    // been done, and SetQuoteStatusOfConversion at the submit.
    origin.fromQuote = quote;
    LOrder copy;
    // The former copy is still there if either step fails, so InitDialog can fall back to it.
    if (!CreateWorkingCopy(copy, origin) || !LOrderLoadFromQuote(business, copy, quote.c_str()))
        return false;
    // The page's former copy has no page any more.
    if (current && current != &stored)
        WLDeleteSessionCopy(m_form, business, kDraftOrders, current->GetPrimaryKey());
    MarkWorkingCopy(copy);
    copy.SetString("IsDraft", "1");
    // The totals come from the lines just loaded, so they are summed after the load and before the
    // flush that stores them.
    LOrderSumTotals(business, copy);
    return copy.Flush();
}

// Settles which record the page shows, leaves its key in m_key and fills the controls from it.
// Except for view-only accounts that record is a working copy in the drafts list, so the stored
// order stays as it is until a submit.
void LWebOrderDialog::InitDialog() {
    // Keeps the id the page was asked for, as m_key may end up naming a newly made copy.
    m_form.parameters.SetString("origid", m_form.GetParm("id"));
    if (!m_pBusiness)
        return;
    LProfile& business = *m_pBusiness;
    const std::string id = m_form.GetParm("id");
    const std::string quote = WLTrimmed(m_form.GetParm("quoteid"));
    LOrder order;
    if (IsViewOnly()) {
        // The stored order itself; nothing is written.
        m_key = id;
        m_bHasRecord = WLIsRequestKey(id.c_str()) && LOrderOpen(business, order, id.c_str());
    } else {
        // The key's form is checked before it is used for a lookup. An unknown quote is ignored
        // and the page opens as if none had been named.
        const bool quoteExists = !quote.empty() && WLIsRequestKey(quote.c_str()) &&
                                 business.GetQuotes().TestRecordExists(quote.c_str());
        // The page names one of the session's copies when it comes back to it (a reload, the
        // schedule dialog, a quote chosen on it).
        LOrder current;
        const bool ownCopy = !id.empty() && OpenWorkingCopy(id, current);
        WLCopyOrigin origin;
        // True when this copy was itself made from the quote named. Reloading a page with quote Q1
        // on a copy made from Q1 therefore keeps the edits, while naming Q2 on it starts a
        // conversion.
        const bool converting =
            ownCopy && WLReadCopyOrigin(current, origin) && origin.fromQuote == quote;
        // A failed conversion falls through to the branches below: the session's own copy, then a
        // fresh copy of the stored order, then a new order.
        if (quoteExists && !converting && ConvertQuote(quote, ownCopy ? &current : nullptr)) {
            // m_key is the new copy.
        } else if (ownCopy) {
            m_key = id;
        } else if (!id.empty() && WLIsRequestKey(id.c_str()) &&
                   LOrderOpen(business, order, id.c_str())) {
            CopyIntoWorkingCopy(order, id.c_str());
            // The same object is opened on the working copy a few lines down, so it lets go of the
            // stored order first.
            order.Invalidate();
        } else {
            StartNewWorkingCopy();
        }
        current.Invalidate();
        // If no copy could be made or opened, m_bHasRecord stays false, the controls are not
        // filled and Generate works with an unopened order.
        m_bHasRecord = !m_key.empty() && business.GetOrdersDrafts().Open(order, m_key.c_str());
    }
    if (!m_bHasRecord)
        return;
    char customer[kLFixedBufferSize];
    order.GetString("Customer", "", customer);
    if (*customer)
        PDLSetCurSel(108, customer);
    FillItemList(order);
    FillInformation(order);
    order.Invalidate();
}

// ---- the values shown

void LWebOrderDialog::FillInformation(const LOrder& order) {
    const auto text = [&](int id, const char* field) {
        LStringLongTemplate<char> value;
        order.GetString(field, "", value);
        SetText(id, value.c_str());
    };
    text(213, "Date");
    char quote[kLFixedBufferSize];
    order.GetString("QuoteNumber", "", quote);
    // Written in the pull-down's "index$key" form with the index left out: quote Q1 becomes "$Q1".
    // QuoteOf reads what follows the dollar sign, so the missing index does no harm.
    SetText(110, (std::string("$") + quote).c_str());
    text(120, "SalesPerson");
    // An order without a sales person is offered the first name of the list. This fills the
    // control; the record changes when the form is saved.
    if (!*GetControlValue(120)) {
        const std::vector<std::string> people = WLListKeys(*m_pBusiness, kLListSalesPerson);
        if (!people.empty())
            SetText(120, people.front().c_str());
    }
    // Gives the position in Generate's tax list: a TaxRate of 1 selects the second entry, and
    // other values, or none, the first.
    SetText(123, (std::to_string(order.GetInt("TaxRate", 0) == 1 ? 1 : 0) + "$").c_str());
    text(130, "Address");
    text(136, "ShippingAddress");
    const int terms = order.GetInt("PaymentTerms", 2);
    // Stored terms count from 1 and the pull-down from 0: 1 gives "0$", 2 gives "1$", and a
    // missing value counts as 2. SaveOrder adds the 1 back.
    SetText(115, terms <= 1 ? "0$" : "1$");
    SetInt(117, order.GetInt("PaymentTermsDays", 30));
    text(137, "ShipBy");
    text(140, "TrackingRef");
    text(150, "CustomerPO");
    text(155, "Notes");
    // The field's spelling must match the one SaveOrder writes, or the internal note would not
    // come back.
    text(156, "NotesIternal");
}

// ---- the page

void LWebOrderDialog::Generate() {
    LProfile* business = GetBusiness();
    if (!business)
        return;
    const bool viewOnly = IsViewOnly();
    m_bReadOnly = m_bOldRate || *m_form.GetParm("orderid") || viewOnly;
    LOrder order;
    // m_key names a stored order for a view-only account and a working copy otherwise, so each
    // case opens it from a different place.
    if (m_bHasRecord && viewOnly)
        LOrderOpen(*business, order, m_key.c_str());
    else if (m_bHasRecord)
        business->GetOrdersDrafts().Open(order, m_key.c_str());
    ApplyTotals(order);
    // Copied into a buffer because the quote key is needed further down, after the order has been
    // let go.
    char ownQuote[kLFixedBufferSize];
    order.GetString("QuoteNumber", "", ownQuote);
    order.Invalidate();

    WriteFormStart(m_bReadOnly);
    DateTimeInit();
    AddDateInput(213, "日付：");
    if (m_bReadOnly) {
        // The key as text; the form posts it back as the pull-down would ("$key").
        StartRow(110, false);
        wfprintf(m_form,
                 "<label for=quotekey>見積書番号：</label></td><td><input type=text id=quotekey "
                 "size=24 readonly value='%H'></td></tr>",
                 ownQuote);
        AddHiddenField("110", (std::string("$") + ownQuote).c_str());
    } else {
        const std::vector<std::string> quotes = OpenQuotes(*business, ownQuote);
        AddPullDownList(110, "見積書番号：", quotes, true,
                        "style='min-width:10em' onchange='doChangeQuote(this)'");
    }
    // The order of the two entries is part of the stored data: FillInformation and SaveOrder turn
    // positions 0 and 1 into payment terms 1 and 2.
    AddPullDownList(115, "支払条件：", {"代引き", "売掛け（日数）"}, true,
                    "onchange='doChangePaymentTerms();testInput()'");
    AddInputWithAdditionalInfo(117, "日数：", "onblur='doChangeDays();testInput()'", 24, true);
    AddInputWithAdditionalInfo(140, "配送伝票番号：", "", 24, true);
    AddInputWithAdditionalInfo(150, "注文番号：", "", 24, true);
    AddInputWithAdditionalInfo(
        120, "営業担当者：",
        WLSuggestionsAttribute(WLListKeys(*business, kLListSalesPerson)).c_str(), 22, true);
    AddInputWithAdditionalInfo(137, "発送方法：",
                               WLSuggestionsAttribute(WLListKeys(*business, kLListShipBy)).c_str(),
                               22, true);
    AddPullDownList(123, "税金：", {"デフォルト", "非課税"}, true,
                    m_bReadOnly ? "disabled"
                                : "onchange='pdlCustomerTaxSelChange();generateRequestTax()'");
    AddEdit(130, "請求先：", 3, 0);
    AddEdit(136, "送付先：", 3, 0);
    AddEdit(155, "メモ：", 2, 0);
    AddEdit(156, "社内メモ：", 2, 0);
    AddVerticalSpace(1);
    WriteLinesAndTotals(m_bReadOnly, false);
    AddJScriptText(kPageScript);
    // Sets the page's first state: the day count is usable only with the second payment term, and
    // sales person and shipping method become editable lists unless they are read-only.
    WriteOnLoad(
        "var terms = document.getElementById('115'), days = document.getElementById('117'); "
        "if (terms && days) days.disabled = terms.selectedIndex != 1;\n"
        "['120', '137'].forEach(function (id) { var c = document.getElementById(id); if "
        "(c && !c.readOnly) createEditableSelect(c); });\n",
        viewOnly);
}
