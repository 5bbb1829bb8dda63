// The invoice editor's request: the buttons the account may use, the working copy made for
// a new invoice, an edited one or a conversion, and the values the page starts from.
#include "app/web/LWebInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LTotals.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LMoneyFormat.h"

#include <cstring>
#include <set>
#include <string>
#include <strings.h>

namespace {

// Before the side and the caption in a custom field's posted name.
constexpr const char* kCustomFieldParmPrefix = "cf";

// The constructor passes kLinks + 1 on a mobile request, which drops the first entry, so "main"
// has to stay first. The null entry ends the table.
constexpr LWebPage::LNavLinkData kLinks[] = {
    {"main", "メイン", false},     {"invoicelist", "請求書一覧", false},
    {"logoff", "ログオフ", false}, {"help/invoicemainweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

const LWebSalesEditorKind kInvoiceKind{
    kLQVDocumentInvoice,
    LSalesDocumentKind::kInvoice,
    "invoiceitemssave",
    "請求書を保存できませんでした。",
    "この請求書の編集は終了しています。請求書を開き直してください。",
    "請求書"};

// key must not be null, since its first character is read. An empty key answers false without
// asking the store.
bool IsDraftKey(LProfile& business, const char* key) {
    return *key && business.GetInvoicesDrafts().TestRecordExists(key);
}

} // namespace

LWebInvoiceDialog::LWebInvoiceDialog(LWebletForm& form) : LWebSalesEditor(form, kInvoiceKind) {
    SetInfoPaneWidth(6);
    m_listPage = "invoicelist?type=" + m_type;
    const std::string id = form.GetParm("id");
    const bool viewOnly = IsViewOnly();
    // A request without an id counts as a draft, so a new invoice gets the draft button. The null
    // test on m_pBusiness comes before the lookup, which dereferences it.
    const bool draft = id.empty() || (m_pBusiness && IsDraftKey(*m_pBusiness, id.c_str()));
    // Added in reverse: the buttons show in the order of the list.
    if (!viewOnly)
        AddSpecialSubmit("記録してメール送信", m_listPage.c_str(),
                         "PDF形式の請求書を電子メールにて取引先に送付します。");
    if (!viewOnly)
        AddSpecialSubmit("記録して印刷", m_listPage.c_str());
    if (!form.bMobile)
        AddSpecialSubmit("定期発行として保存", m_listPage.c_str());
    if (draft)
        AddSpecialSubmit("下書きとして保存", m_listPage.c_str());
    if (!viewOnly)
        AddSpecialSubmit("記録して入金処理", m_listPage.c_str());
    SetOkPage(m_listPage.c_str());
    SetOkText("記録");
    const char* cancel = form.GetParm("cncl");
    // The request's "cncl" only selects one of these fixed names; its own text never becomes part
    // of the page address. With any other value SetCancelPage isn't called here.
    for (const char* list : {"invoicelist", "orderlist", "quotelist"})
        if (strcmp(cancel, list) == 0)
            SetCancelPage((std::string(list) + "?type=" + m_type).c_str());
    SetDialogTitle(id.empty() ? "新規請求書を追加" : "請求書を編集");
    AddJScriptFunctionPrintf(
        "var iNoDiscountFixedItem = %d;\nvar szDiscountPercentageButton = \"%d\";\n"
        "var bNewInvoice = %d;\nvar bAllowEditing = %s;\n",
        kLNoDiscountItem, 236, id.empty() ? 1 : 0, m_bOldRate ? "false" : "true");
    SetNavLinks(form.bMobile ? kLinks + 1 : kLinks);
}

// ---- working copy

// A conversion named by the request: the copy's content from a draft, an order or a
// quote that exists; source names the kind for pull-down 233.
bool LWebInvoiceDialog::Convert(const char*& source) {
    // The sources are tried in the order draft, order, quote, and the first whose key is well
    // formed and exists is used. A draft id that names nothing therefore falls through to the
    // order. Once a branch is entered, a failed copy or load ends the conversion instead of trying
    // the next source. The caller may read source only when the result is true.
    const std::string fromDraft = WLTrimmed(m_form.GetParm("fromdraftid"));
    const std::string order = WLTrimmed(m_form.GetParm("orderid"));
    const std::string quote = WLTrimmed(m_form.GetParm("quoteid"));
    LProfile& business = *m_pBusiness;
    // A new invoice, whatever it is made from.
    WLCopyOrigin origin;
    origin.version = LDocumentVersionOfNew(business);
    LInvoice copy;
    if (!fromDraft.empty() && WLIsRequestKey(fromDraft.c_str()) &&
        IsDraftKey(business, fromDraft.c_str())) {
        if (!CreateWorkingCopy(copy, origin) || !copy.LoadFromDraft(business, fromDraft.c_str()))
            return false;
        source = "下書き請求書";
    } else if (!order.empty() && WLIsRequestKey(order.c_str()) &&
               business.GetOrders().TestRecordExists(order.c_str())) {
        // Set before CreateWorkingCopy, which is handed the origin. The quote branch below keeps
        // the same order.
        origin.fromOrder = order;
        if (!CreateWorkingCopy(copy, origin) || !copy.LoadFromOrder(business, order.c_str()))
            return false;
        source = "注文書";
    } else if (!quote.empty() && WLIsRequestKey(quote.c_str()) &&
               business.GetQuotes().TestRecordExists(quote.c_str())) {
        origin.fromQuote = quote;
        if (!CreateWorkingCopy(copy, origin) || !copy.LoadFromQuote(business, quote.c_str()))
            return false;
        // Only an invoice made from a quote is dated today here, in place of any date the load
        // brought. The draft and order branches leave "Date" as their load left it.
        char today[kLFixedBufferSize];
        LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
        copy.SetString("Date", today);
        source = "見積書";
    } else {
        return false;
    }
    // The copy stays the session's own.
    MarkWorkingCopy(copy);
    // Set after the load, so this value stands whatever the source brought. The totals are summed
    // once all the content is in the copy, and before Flush writes it.
    copy.SetString("IsDraft", "1");
    LInvoiceSumTotalsBeforeRecording(business, copy);
    return copy.Flush();
}

void LWebInvoiceDialog::InitDialog() {
    // Keeps the id as it was requested, because the page may go on to work with a copy under
    // another key.
    m_form.parameters.SetString("origid", m_form.GetParm("id"));
    LoadCustomFields();
    if (!m_pBusiness)
        return;
    LProfile& business = *m_pBusiness;
    const std::string id = m_form.GetParm("id");
    LInvoice invoice;
    if (IsViewOnly()) {
        // The stored invoice itself; nothing is written.
        m_key = id;
        m_bHasRecord = WLIsRequestKey(id.c_str()) && LInvoiceOpen(business, invoice, id.c_str());
    } else {
        // The order of these tests decides what is edited. A conversion comes first, then an id
        // that is already a working copy, then a stored invoice, which is copied. An id that fits
        // none of them ends in a new working copy, as an empty id does.
        const char* source = nullptr;
        if (Convert(source)) {
            m_conversion = source;
            PDLSetCurSel(233, source);
        } else if (!id.empty() && OpenWorkingCopy(id, invoice)) {
            // Back from the schedule dialog: the same copy.
            invoice.Invalidate();
            m_key = id;
        } else if (!id.empty() && WLIsRequestKey(id.c_str()) &&
                   LInvoiceOpen(business, invoice, id.c_str())) {
            CopyIntoWorkingCopy(invoice, id.c_str());
            // The same LInvoice object is opened again below on the draft, so it lets go of the
            // stored invoice first.
            invoice.Invalidate();
        } else {
            StartNewWorkingCopy();
        }
        // From here on, invoice is the working copy that m_key names, whichever branch chose it.
        // An empty key or a failed open leaves m_bHasRecord false, and nothing below is filled in.
        m_bHasRecord = !m_key.empty() && business.GetInvoicesDrafts().Open(invoice, m_key.c_str());
    }
    if (!m_bHasRecord)
        return;
    // A blank new invoice skips this and leaves the customer list as it is.
    if (!id.empty() || !m_conversion.empty()) {
        char customer[kLFixedBufferSize];
        invoice.GetString("Customer", "", customer);
        PDLSetCurSel(108, customer);
    }
    // Has to run before FillInformation, which shows the first entries of the merged m_top and
    // m_bottom.
    FillCustomFields(invoice);
    FillItemList(invoice);
    FillInformation(invoice);
    invoice.Invalidate();
}

// ---- custom fields

void LWebInvoiceDialog::LoadCustomFields() {
    m_top.clear();
    m_bottom.clear();
    if (!m_pBusiness)
        return;
    LRecord options;
    LOptionRecordOpen(*m_pBusiness, options, kLInvoiceOptionsRecord);
    char names[kLFixedBufferSize];
    LOptionGetText(options, kLInvoiceOptionsRecord, "CustomFieldsTop", names);
    m_top = LCustomFieldsFromNames(names);
    // The option record names the lower fields "CustomFieldsNotes", while FillCustomFields reads
    // them from an invoice as "CustomFieldsBottom".
    LOptionGetText(options, kLInvoiceOptionsRecord, "CustomFieldsNotes", names);
    m_bottom = LCustomFieldsFromNames(names);
}

// Merges into the lists already in m_top and m_bottom, so LoadCustomFields has to run first.
void LWebInvoiceDialog::FillCustomFields(const LInvoice& invoice) {
    m_top = LCustomFieldsMergeStored(invoice, "CustomFieldsTop", m_top);
    m_bottom = LCustomFieldsMergeStored(invoice, "CustomFieldsBottom", m_bottom);
}

std::string LWebInvoiceDialog::CustomFieldParm(const char* side, const LCustomFields& fields,
                                               size_t i) {
    int same = 0;
    // The count includes the field itself and so starts at 1. With captions A, B, A on side "T",
    // the names are "cfTA#1", "cfTB#1" and "cfTA#2".
    for (size_t j = 0; j <= i; ++j)
        same += strcmp(fields[j].caption, fields[i].caption) == 0;
    return std::string(kCustomFieldParmPrefix) + side + fields[i].caption + "#" +
           std::to_string(same);
}

// Works in two passes. The first takes the posted values of the fields known now and notes their
// names in taken. The second looks through all the parameters for custom field names not yet taken
// and appends them as extra fields.
void LWebInvoiceDialog::TakePostedCustomFields(const LInvoice& copy) {
    LoadCustomFields();
    FillCustomFields(copy);
    std::set<std::string> taken;
    for (auto [fields, side] : {std::pair{&m_top, "T"}, std::pair{&m_bottom, "B"}})
        for (size_t i = 0; i < fields->size(); ++i) {
            const std::string name = CustomFieldParm(side, *fields, i);
            taken.insert(name);
            // A field configured after the page was made keeps what the copy holds.
            if (const char* posted = m_form.GetParm(name.c_str(), nullptr))
                utf8strlcpy((*fields)[i].value, posted, sizeof(*fields)[i].value);
        }
    const size_t prefix = strlen(kCustomFieldParmPrefix);
    for (auto* node = m_form.parameters.GetFirstNode(); node;
         node = m_form.parameters.GetNextNode(node)) {
        const std::string name = node->key.c_str();
        // The last '#' is sought because a caption may contain one itself. For "cfTA#2" the mark
        // is at 4, the side is the character at 2 and the caption is the one character from 3.
        // "cfT#1" has its mark at 3, which means an empty caption, and is skipped.
        const size_t mark = name.rfind('#');
        if (name.compare(0, prefix, kCustomFieldParmPrefix) != 0 || taken.count(name) ||
            mark == std::string::npos || mark <= prefix + 1 || !node->pValue ||
            !*node->pValue->c_str())
            continue;
        const char side = name[prefix];
        const std::string caption = name.substr(prefix + 1, mark - prefix - 1);
        LCustomFieldList field;
        // An extra field that doesn't fit with its terminator is dropped whole, whereas the first
        // pass cuts a long value to size.
        if ((side != 'T' && side != 'B') || caption.size() >= sizeof field.caption ||
            node->pValue->GetLength() >= sizeof field.value)
            continue;
        utf8strlcpy(field.caption, caption.c_str(), sizeof field.caption);
        utf8strlcpy(field.value, node->pValue->c_str(), sizeof field.value);
        (side == 'T' ? m_top : m_bottom).push_back(field);
        taken.insert(name);
    }
    // Sorted only now, since the extra fields were appended at the end and the first pass names
    // fields by their order in the list.
    LCustomFieldsSort(m_top);
    LCustomFieldsSort(m_bottom);
}

void LWebInvoiceDialog::CmCustomFieldsPDLSelChanged(const LCustomFields& fields, int listId,
                                                    int editId) {
    // A selection outside the list, such as a negative one, leaves the edit field unchanged.
    const long chosen = GetControlValueInt(listId);
    if (chosen >= 0 && static_cast<size_t>(chosen) < fields.size())
        SetText(editId, fields[chosen].value);
}

// ---- the values shown

void LWebInvoiceDialog::FillInformation(const LInvoice& invoice) {
    const auto text = [&](int id, const char* field) {
        LStringLongTemplate<char> value;
        invoice.GetString(field, "", value);
        SetText(id, value.c_str());
    };
    text(213, "Date");
    text(110, "OrderNumber");
    text(120, "SalesPerson");
    // Only a stored 1 gives "1$"; a missing rate or any other number gives "0$".
    SetText(123, (std::to_string(invoice.GetInt("TaxRate", 0) == 1 ? 1 : 0) + "$").c_str());
    text(130, "Address");
    text(136, "ShippingAddress");
    // The stored terms are reduced to two choices: 0 and 1 give "0$", while 2 and above give "1$".
    // An invoice without the field counts as 2 and so shows "1$", with 30 days unless it stores
    // its own number.
    const int terms = invoice.GetInt("PaymentTerms", 2);
    SetText(115, terms <= 1 ? "0$" : "1$");
    SetInt(117, invoice.GetInt("PaymentTermsDays", 30));
    text(137, "ShipBy");
    text(140, "TrackingRef");
    text(150, "CustomerPO");
    text(155, "Notes");
    text(156, "NotesIternal");
    char money[kLFixedBufferSize];
    LLocaleFormatCurrencyToText(m_pBusiness->GetCurrencyProfile(),
                                invoice.GetInt64("ShippingCosts", 0), money, "", false);
    SetText(138, money);
    char shippingTax[kLFixedBufferSize];
    invoice.GetString("ShippingTaxName", "", shippingTax);
    // An invoice that stores no shipping tax name selects the entry for no tax.
    PDLSetCurSel(215, *shippingTax ? shippingTax : kLTaxNameNone);
    // Only the first field's value is shown at the start; CmCustomFieldsPDLSelChanged puts in
    // another when it is chosen. The test keeps an empty list from being indexed.
    if (!m_top.empty())
        SetText(511, m_top[0].value);
    if (!m_bottom.empty())
        SetText(513, m_bottom[0].value);
}
