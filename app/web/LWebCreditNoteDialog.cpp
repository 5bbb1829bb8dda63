// The credit-note editor's request: the buttons the account may use, whether the credit
// note is read-only, the working copy made for a new credit note, an edited one or a copy of
// an invoice, and the values the page starts from.
#include "app/web/LWebCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LTaxOptions.h"
#include "app/data/LTotals.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/web/LWebSecrets.h"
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

std::string Trim(const char* text) {
    std::string value = text;
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Today() {
    char today[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    return today;
}

} // namespace

LWebCreditNoteDialog::LWebCreditNoteDialog(LWebletForm& form) : LWebDialogQV(form, 0) {
    SetInfoPaneWidth(6);
    m_type = ListType(form.GetParm("type"));
    m_listPage = "creditnotelist?type=" + m_type;
    const std::string id = form.GetParm("id");
    m_bOldRate = strncmp(form.GetParm("oldrate"), "true", 4) == 0;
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

bool LWebCreditNoteDialog::IsViewOnly() const {
    return m_privileges == kWLPrivilegeViewOnly;
}

// ---- working copy

bool LWebCreditNoteDialog::CreateWorkingCopy(LCreditNote& copy) {
    // The session's former copy goes (only its own: a draft of that key saved elsewhere
    // stays).
    DraftDelete(m_form, kDraftCreditNotes);
    char token[kLWebTokenSize];
    if (!m_pBusiness || !LWebRandomToken(token) || !LCreditNoteCreateDraft(*m_pBusiness, copy))
        return false;
    copy.SetString(kWLWebWorkingCopyField, token);
    copy.SetString("IsDraft", "1");
    if (!copy.Flush()) {
        m_pBusiness->GetCreditNotesDrafts().Delete(copy.GetPrimaryKey());
        return false;
    }
    LWebletSessionDataFileBased& session = *m_form.pSession;
    session.SetString("draftid", copy.GetPrimaryKey());
    session.SetString("draftkind", std::to_string(kDraftCreditNotes).c_str());
    session.SetString("drafttoken", token);
    m_key = copy.GetPrimaryKey();
    m_form.parameters.SetString("id", m_key.c_str());
    return true;
}

void LWebCreditNoteDialog::ForgetWorkingCopy() {
    for (const char* name : {"fromorder", "draftid", "draftkind", "drafttoken", "oldid"})
        m_form.pSession->DeleteField(name);
}

// A new working copy holding the invoice's customer, texts and lines, dated today. The
// credit note being edited (the session's "oldid") stays the one the copy replaces.
bool LWebCreditNoteDialog::CopyInvoice(const char* invoiceKey) {
    LProfile& business = *m_pBusiness;
    LInvoice invoice;
    if (!WLIsRequestKey(invoiceKey) || !business.GetInvoices().Open(invoice, invoiceKey))
        return false;
    LCreditNote former;
    const std::string edited =
        WLOpenSessionWorkingCopy(m_form, business, kDraftCreditNotes, m_form.GetParm("id"), former)
            ? m_form.pSession->GetParm("oldid")
            : "";
    former.Invalidate();
    LCreditNote copy;
    if (!CreateWorkingCopy(copy))
        return false;
    if (!edited.empty())
        m_form.pSession->SetString("oldid", edited.c_str());
    LStringLongTemplate<char> text;
    for (const char* field : {"Customer", "SalesPerson", "Address", "Notes", "NotesIternal"}) {
        invoice.GetString(field, "", text);
        copy.SetString(field, text.c_str());
    }
    const int exempt = invoice.GetInt("TaxRate", 0) == 1 ? 1 : 0;
    copy.SetInt("TaxRate", exempt);
    copy.SetString("Date", Today().c_str());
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
    if (IsViewOnly() || m_bApplied || m_bOldRate)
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
    if (IsViewOnly() || m_bApplied || m_bOldRate) {
        // The stored credit note itself; nothing is written.
        m_key = id;
    } else if (const std::string invoice = Trim(m_form.GetParm("invoiceid"));
               !invoice.empty() && CopyInvoice(invoice.c_str())) {
        copied = true;
    } else if (!id.empty() && WLOpenSessionWorkingCopy(m_form, business, kDraftCreditNotes,
                                                       id.c_str(), creditNote)) {
        // The page again, with the same copy.
        creditNote.Invalidate();
        m_key = id;
    } else if (!id.empty() && WLIsRequestKey(id.c_str()) &&
               LCreditNoteOpen(business, creditNote, id.c_str())) {
        LCreditNote copy;
        if (CreateWorkingCopy(copy)) {
            const std::string token = m_form.pSession->GetParm("drafttoken");
            copy.CopyRecord(creditNote);
            copy.SetString(kWLWebWorkingCopyField, token.c_str());
            // A copy of a recorded credit note is a draft until it is written back.
            copy.SetString("IsDraft", "1");
            copy.Flush();
            m_form.pSession->SetString("oldid", id.c_str());
        }
        creditNote.Invalidate();
    } else {
        LCreditNote copy;
        if (CreateWorkingCopy(copy)) {
            LRecord tax;
            LOptionRecordOpen(business, tax, kLTaxOptionsRecord);
            copy.SetString("Date", Today().c_str());
            copy.SetInt("TaxRate", LOptionGetBool(tax, kLTaxOptionsRecord, "DefaultExempt"));
            copy.Flush();
        }
        m_form.pSession->DeleteField("oldid");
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

void LWebCreditNoteDialog::FillItemList(const LCreditNote& creditNote) {
    LInvItemLines lines(*m_pBusiness, false, false);
    lines.LoadItemsFromRecordReadOnly(creditNote);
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
