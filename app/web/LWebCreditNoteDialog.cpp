// The credit-note editor's request: the buttons the account may use, whether the credit
// note is read-only, the working copy made for a new credit note, an edited one or a copy of
// an invoice, and the values the page starts from.
#include "app/web/LWebCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/web/LWebletSession.h"

#include <cstring>

namespace {

constexpr LWebPage::LNavLinkData kLinks[] = {
    {"main", "メイン", false},     {"creditnotelist", "貸方票一覧", false},
    {"logoff", "ログオフ", false}, {"help/creditnotemainweb.html", "ヘルプ", true},
    {nullptr, nullptr, false},
};

// The list tab to return to: one of the list's own, else "recorded".
std::string ListType(const char* requested) {
    for (const char* kind : {"recorded", "draft", "all"})
        if (strcmp(requested, kind) == 0)
            return kind;
    return "recorded";
}

// No customer question (a typed name becomes a customer), no item-sync notice, no use
// counted.
const LWebSalesEditorKind kCreditNoteKind{
    .type = kLQVDocumentCreditNote,
    .totalsKind = LSalesDocumentKind::kCreditNote,
    .itemsSavePage = "creditnoteitemssave",
    .notSaved = "貸方票を保存できませんでした。",
    .noCopy = "この貸方票の編集は終了しています。貸方票を開き直してください。",
    .kindName = "貸方票",
    .shipsTo = false,
    .newCopyIsDraft = true,
    .newCopyTerms = false,
    .asksCustomer = false,
    .notifiesItemSync = false,
    .usage = nullptr};

} // namespace

LWebCreditNoteDialog::LWebCreditNoteDialog(LWebletForm& form)
    : LWebSalesEditor(form, kCreditNoteKind) {
    SetInfoPaneWidth(6);
    m_type = ListType(form.GetParm("type"));
    m_listPage = "creditnotelist?type=" + m_type;
    const std::string id = form.GetParm("id");
    // Credit applied to invoices locks the credit note.
    LCreditNote stored;
    if (m_pBusiness && WLIsRequestKey(id.c_str()) &&
        m_pBusiness->GetCreditNotes().Open(stored, id.c_str()))
        m_bApplied = stored.GetTotalAppliedAmount(*m_pBusiness) > 0;
    stored.Invalidate();
    // Added in reverse: the buttons show in the order of the list.
    AddSpecialSubmit("下書きとして保存", m_listPage.c_str());
    if (!IsViewOnly()) {
        AddSpecialSubmit("記録してメール送信", m_listPage.c_str(),
                         "PDF形式の貸方票を電子メールにて取引先に送付");
        AddSpecialSubmit("記録して適用", m_listPage.c_str());
    }
    SetOkText("記録");
    SetOkPage(m_listPage.c_str());
    const char* cancel = form.GetParm("cncl");
    for (const char* list : {"creditnotelist", "invoicelist"})
        if (strcmp(cancel, list) == 0)
            SetCancelPage((std::string(list) + "?type=" + m_type).c_str());
    SetDialogTitle(id.empty() ? "新規貸方票を追加" : "貸方票を編集");
    AddJScriptFunctionPrintf(
        "var iNoDiscountFixedItem = %d;\nvar szDiscountPercentageButton = \"%d\";\n"
        "var bAllowEditing = %s;\n",
        kLNoDiscountItem, 236, m_bApplied || m_bOldRate ? "false" : "true");
    SetNavLinks(form.bMobile ? kLinks + 1 : kLinks);
}

// A new working copy holding the invoice's customer, texts and lines, dated today. The
// credit note that the copy the page named replaces stays the one this copy replaces.
bool LWebCreditNoteDialog::CopyInvoice(const char* invoiceKey) {
    LProfile& business = *m_pBusiness;
    LInvoice invoice;
    if (!WLIsRequestKey(invoiceKey) || !business.GetInvoices().Open(invoice, invoiceKey))
        return false;
    LCreditNote former;
    WLCopyOrigin origin;
    const std::string formerKey = m_form.GetParm("id");
    const bool replaces = OpenWorkingCopy(formerKey, former);
    if (!replaces || !WLReadCopyOrigin(former, origin))
        origin = {"", "", LDocumentVersionOfNew(business), "", ""};
    former.Invalidate();
    LCreditNote copy;
    if (!CreateWorkingCopy(copy, origin))
        return false;
    // The page's former copy has no page any more.
    if (replaces)
        WLDeleteSessionCopy(m_form, business, kDraftCreditNotes, formerKey.c_str());
    LStringLongTemplate<char> text;
    for (const char* field : {"Customer", "SalesPerson", "Address", "Notes", "NotesIternal"}) {
        invoice.GetString(field, "", text);
        copy.SetString(field, text.c_str());
    }
    const int exempt = invoice.GetInt("TaxRate", 0) == 1 ? 1 : 0;
    copy.SetInt("TaxRate", exempt);
    char today[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    copy.SetString("Date", today);
    LTaxOptions taxOptions;
    LOptionRecordOpen(business, taxOptions);
    const int defaultTax = exempt ? 0 : taxOptions.GetOptionInt("DefaultRate");
    LQVUpdateDefaultTax(taxOptions, copy, defaultTax);
    taxOptions.Invalidate();
    LInvItemLines lines(business, false, false);
    lines.LoadItemsFromRecordReadOnly(invoice);
    std::vector<int> corrected;
    if (!lines.SaveItemsToRecord(copy, defaultTax, corrected) ||
        !LCreditNoteSumTotals(business, copy) || !copy.Flush())
        return false;
    PDLSetCurSel(110, invoiceKey);
    return true;
}

bool LWebCreditNoteDialog::OpenShown(LCreditNote& creditNote) {
    if (m_key.empty())
        return false;
    if (IsReadOnly())
        return WLIsRequestKey(m_key.c_str()) &&
               LCreditNoteOpen(*m_pBusiness, creditNote, m_key.c_str());
    return m_pBusiness->GetCreditNotesDrafts().Open(creditNote, m_key.c_str());
}

void LWebCreditNoteDialog::InitDialog() {
    const std::string id = m_form.GetParm("id");
    m_form.parameters.SetString("origid", id.c_str());
    if (!m_pBusiness)
        return;
    LProfile& business = *m_pBusiness;
    LCreditNote creditNote;
    bool copied = false;
    if (IsReadOnly()) {
        // The stored credit note itself; nothing is written.
        m_key = id;
    } else if (const std::string invoice = WLTrimmed(m_form.GetParm("invoiceid"));
               !invoice.empty() && CopyInvoice(invoice.c_str())) {
        copied = true;
    } else if (!id.empty() && OpenWorkingCopy(id, creditNote)) {
        // The page again, with the same copy.
        creditNote.Invalidate();
        m_key = id;
    } else if (!id.empty() && WLIsRequestKey(id.c_str()) &&
               LCreditNoteOpen(business, creditNote, id.c_str())) {
        CopyIntoWorkingCopy(creditNote, id.c_str());
        creditNote.Invalidate();
    } else {
        StartNewWorkingCopy();
    }
    m_bHasRecord = OpenShown(creditNote);
    if (!m_bHasRecord)
        return;
    if (!id.empty() || copied) {
        char customer[kLFixedBufferSize];
        creditNote.GetString("Customer", "", customer);
        PDLSetCurSel(108, customer);
    }
    FillItemList(creditNote);
    FillInformation(creditNote);
    creditNote.Invalidate();
}

// ---- the values shown

void LWebCreditNoteDialog::FillInformation(LCreditNote& creditNote) {
    const auto text = [&](int id, const char* field) {
        LStringLongTemplate<char> value;
        creditNote.GetString(field, "", value);
        SetText(id, value.c_str());
    };
    text(213, "Date");
    // The invoice copied from, else the invoices the credit is applied to.
    if (!*GetControlValue(110)) {
        LStringLongTemplate<char> invoices;
        creditNote.GetAppliedToInvoices(invoices, *m_pBusiness);
        PDLSetCurSel(110, invoices.c_str());
    }
    text(120, "SalesPerson");
    SetText(123, (std::to_string(creditNote.GetInt("TaxRate", 0) == 1 ? 1 : 0) + "$").c_str());
    text(130, "Address");
    text(155, "Notes");
    text(156, "NotesIternal");
}
