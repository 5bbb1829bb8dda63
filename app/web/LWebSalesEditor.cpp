/*
 * Carries a sales document through a browser edit by way of a working copy in the type's drafts
 * list. Opening creates the copy, either from a stored document or as a new one, and its key goes
 * into m_key and the "id" field, by which later requests find it. A submit starts with
 * BeginSubmit, then claims the copy and its origin in m_claim, settles the customer, and ends by
 * keeping the copy as a draft or recording it. The page writers depend on the rows and totals
 * filled before them. What differs between document types is read from m_kind.
 */
#include "app/web/LWebSalesEditor.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LInvoiceRecording.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LQVDraftOwner.h"
#include "app/web/LAppWebPages.h"
#include "app/web/LServiceEngine.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebInvoicePrintView.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFileUserWait.h"
#include "llib/gen/LPrintf.h"
#include "llib/platform/LUsageStats.h"
#include "llib/web/LWebletSession.h"

#include <climits>
#include <cstring>

namespace {

constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";
constexpr const char* kInUse = "この書類は別のセッションで編集中のため開けません。";
// A session keeps this many copies of a type at most (its tabs' newest).
constexpr size_t kCopiesKept = 5;

} // namespace

// The kind is held by reference, so it must outlive the editor.
LWebSalesEditor::LWebSalesEditor(LWebletForm& form, const LWebSalesEditorKind& kind)
    : LWebDialogQV(form, 0), m_kind(kind) {
    m_type = WLInvoiceListType(form.GetParm("type"));
    m_bOldRate = strncmp(form.GetParm("oldrate"), "true", 4) == 0;
}

// Needs m_pBusiness to be set. CreateWorkingCopy and BeginSubmit turn a request without a business
// away before this is reached.
const LFileStoreListBase LWebSalesEditor::Drafts() const {
    return LFileStoreListBase(m_pBusiness->GetDataStore(),
                              LQVGetDocumentLists(m_kind.type).pszDrafts, kLListKeyField);
}

// ---- working copy

bool LWebSalesEditor::CreateWorkingCopy(LQVItemCollectionRecord& copy, const WLCopyOrigin& origin) {
    if (!m_pBusiness)
        return false;
    // The token is what ties a copy to its session, so without one the method stops before old
    // copies are trimmed or a draft is created.
    const std::string token = WLSessionCopyToken(m_form);
    if (token.empty())
        return false;
    // A page that told the counter busy already makes no second copy.
    if (IsAnswered())
        return false;
    // Trimming to four leaves room for the copy made next, which brings the session back to
    // kCopiesKept.
    WLTrimSessionCopies(m_form, *m_pBusiness, m_kind.type, kCopiesKept - 1);
    // Made before the draft is created so that it covers the waiting done there; RanOut then tells
    // a busy counter from other failures.
    const LFileWaitWatch watch;
    if (!LQVCreateDraft(*m_pBusiness, copy, m_kind.type)) {
        // Without a copy the editor could not record: the page tells why instead.
        if (watch.RanOut()) {
            WLDisplayWarningPage(m_form, m_listPage.c_str(), kLBusinessBusyText);
            // Makes IsAnswered true, so a further call in this request stops above and the caller
            // can tell that a page was already sent.
            SetAnswered();
        }
        return false;
    }
    // Must be set before MarkWorkingCopy, which writes m_copyOrigin into the record. It stays set
    // for the second marking in CopyIntoWorkingCopy.
    m_copyOrigin = origin;
    MarkWorkingCopy(copy);
    if (m_kind.newCopyIsDraft)
        copy.SetString("IsDraft", "1");
    if (!copy.Flush()) {
        // The draft already exists in the list at this point, so it is removed again rather than
        // left without an editor.
        LQVDeleteDraft(Drafts(), copy.GetPrimaryKey());
        return false;
    }
    // Only a copy that was written gets its key published. The member, the session and the
    // request's "id" must name the same copy, since the page, Cancel and the claim go by them.
    m_key = copy.GetPrimaryKey();
    WLNameSessionCopy(m_form, m_kind.type, m_key.c_str());
    m_form.parameters.SetString("id", m_key.c_str());
    return true;
}

void LWebSalesEditor::MarkWorkingCopy(LRecord& copy) {
    WLMarkWorkingCopy(copy, m_form.pSession->GetParm("drafttoken"), m_copyOrigin);
}

WLCopyOrigin LWebSalesEditor::StoredOrigin(const LRecord& stored, const char* key) const {
    // The list the document was opened from, as the type's open looks for it.
    const LQVDocumentLists& lists = LQVGetDocumentLists(m_kind.type);
    WLCopyOrigin origin;
    // The first list that holds the key wins: a key found among both the recorded documents and
    // the drafts gives the recorded list. A type may lack a list, hence the null test. When no
    // list holds the key, origin.list stays empty and CopyIntoWorkingCopy refuses.
    for (const char* list : {lists.pszRecorded, lists.pszRecurring, lists.pszDrafts})
        if (list && origin.list.empty() &&
            LFileStoreListBase(m_pBusiness->GetDataStore(), list, kLListKeyField)
                .TestRecordExists(key))
            origin.list = list;
    origin.key = key;
    origin.version = LDocumentVersionOf(*m_pBusiness, stored);
    return origin;
}

bool LWebSalesEditor::CopyIntoWorkingCopy(const LRecord& stored, const char* key) {
    // Another session's copy is its own: neither copied nor edited here.
    if (WLIsWorkingCopyKey(*m_pBusiness, m_kind.type, key)) {
        PopupBoxError(kInUse);
        return false;
    }
    // Taken from the record as the caller opened it, so the version describes the very contents
    // that are copied below.
    const WLCopyOrigin origin = StoredOrigin(stored, key);
    LQVItemCollectionRecord copy;
    if (origin.list.empty() || !CreateWorkingCopy(copy, origin))
        return false;
    copy.CopyRecord(stored);
    // CopyRecord brought in the stored document's fields, so the session's marks from
    // CreateWorkingCopy are written once more.
    MarkWorkingCopy(copy);
    // A copy of a stored document is a draft until it is written back.
    copy.SetString("IsDraft", "1");
    return copy.Flush();
}

bool LWebSalesEditor::StartNewWorkingCopy() {
    LQVItemCollectionRecord copy;
    // List and key stay empty because nothing stored lies behind a new document. DeleteEditedDraft
    // and KeepCopyAsDraft therefore find no edited draft to delete or overwrite.
    WLCopyOrigin origin;
    origin.version = LDocumentVersionOfNew(*m_pBusiness);
    if (!CreateWorkingCopy(copy, origin))
        return false;
    LProfile& business = *m_pBusiness;
    const char* optionRecord = LQVGetDocumentLists(m_kind.type).pszOptionRecord;
    char today[kLFixedBufferSize];
    LDateTime::GetDateYYYYHMMHDD(LClockGetTime(), today);
    LRecord tax, options;
    LOptionRecordOpen(business, tax, kLTaxOptionsRecord);
    LOptionRecordOpen(business, options, optionRecord);
    copy.SetString("Date", today);
    // The option is a yes or no, so the field starts as 1 when DefaultExempt is set and as 0
    // otherwise.
    copy.SetInt("TaxRate", LOptionGetBool(tax, kLTaxOptionsRecord, "DefaultExempt"));
    if (m_kind.newCopyTerms) {
        const int terms = LOptionGetInt(options, optionRecord, "PaymentTerms");
        // A stored 0 or 1 is taken as it is; anything else, such as -1 or 7, becomes 2.
        copy.SetInt("PaymentTerms", terms >= 0 && terms <= 1 ? terms : 2);
        copy.SetInt("PaymentTermsDays", LOptionGetInt(options, optionRecord, "PaymentTermsDays"));
    }
    return copy.Flush();
}

bool LWebSalesEditor::OpenWorkingCopy(const std::string& key, LRecord& record) {
    return m_pBusiness &&
           WLOpenSessionWorkingCopy(m_form, *m_pBusiness, m_kind.type, key.c_str(), record);
}

void LWebSalesEditor::DeleteEditedDraft() {
    // The list name decides: a copy made from a recorded or recurring document leaves that
    // document alone, as does a new one, whose list is empty.
    if (Origin().list == Drafts().GetListName())
        WLDeleteEditedDraft(Drafts(), Origin().key.c_str());
}

void LWebSalesEditor::RedirectItemsSave(const char* target, const char* key) {
    LStringLongTemplate<char> page;
    // The same target is given for both ways out, so the unknown-items page leads back to one
    // place whether it is confirmed or cancelled.
    page.sprintf("%s?type=%U&onok=%U&oncancel=%U&id=%U", m_kind.itemsSavePage, m_type.c_str(),
                 target, target, key);
    Redirect(page.c_str());
}

// Ends in one of two ways. If copy D7 was made from draft D3, D3 takes the fields, D7 is deleted
// and saved is "D3". If D7 came from a recorded document or is new, D7 itself becomes the draft
// and saved is "D7".
bool LWebSalesEditor::KeepCopyAsDraft(LRecord& copy, const std::string& key, std::string& saved) {
    const std::string& edited = Origin().key;
    saved = key;
    LRecord draft;
    // The stored draft the copy was made from takes the form (its claim is held); a draft
    // that became some session's copy meanwhile is not written into.
    bool toEdited = Origin().list == Drafts().GetListName() && edited != key &&
                    Drafts().Open(draft, edited.c_str());
    if (toEdited && WLIsWorkingCopy(draft)) {
        draft.Invalidate();
        toEdited = false;
    }
    if (toEdited)
        draft.CopyRecord(copy);
    // The session's marks are stripped from whichever record is kept; the edited draft needs it
    // too, having just received them with the copy's fields.
    LRecord& kept = toEdited ? draft : copy;
    WLStripWorkingCopyFields(kept);
    kept.SetString("IsDraft", "1");
    if (m_kind.shipsTo)
        LDocumentSetShippingAddressRequired(kept);
    if (!kept.Flush()) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    // The copy goes only after the draft was written, so a failed write above leaves the user's
    // entries in it. The revision is advanced for the same reason only here: without toEdited the
    // origin was not written.
    if (toEdited) {
        copy.Invalidate();
        LQVDeleteDraft(Drafts(), key.c_str());
        saved = edited;
        m_claim.AdvanceOrigin();
    }
    return true;
}

bool LWebSalesEditor::RecordCopy(LRecord& copy, const std::string& key, char* documentKey,
                                 const std::function<bool(char*)>& record) {
    // The marks go before recording, so that they do not end up in the recorded document. The
    // record is then let go, because the callback works from the key alone.
    WLStripWorkingCopyFields(copy);
    copy.Flush();
    copy.Invalidate();
    // The buffer serves both ways: it goes in holding the draft's key and comes back holding the
    // recorded one.
    utf8strlcpy(documentKey, key.c_str(), kLFixedBufferSize);
    const LFileWaitWatch watch;
    if (record(documentKey))
        return true;
    // The marks were stripped above, so the copy is made the session's again; otherwise the user
    // could not submit it a second time.
    KeepAsWorkingCopy(Origin());
    PopupBoxError(watch.RanOut() ? LClaimMessage(LClaimState::kBusy, m_kind.kindName).c_str()
                                 : m_kind.notSaved);
    return false;
}

void LWebSalesEditor::StoreEmailStep(const char* key) {
    const std::string customer = GetTextAndTrim(109);
    char email[kLFixedBufferSize] = "";
    LCustomer customerRecord;
    // A name that is empty or longer than a key may be is not looked up. The address then stays
    // empty and "email" is left out, while the customer and the document key are stored all the
    // same.
    if (WLIsRequestKey(customer.c_str()) &&
        LFileStoreListBase(m_pBusiness->GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customerRecord, customer.c_str())) {
        customerRecord.GetString("Email", "", email);
        customerRecord.Invalidate();
    }
    // The values percent-encoded, without a business folder; the step numbers the types
    // from 1.
    LHashTableTemplate<char> values;
    values.SetString("type", std::to_string(m_kind.type + 1).c_str());
    if (*email)
        values.SetString("email", email);
    values.SetString("customer", customer.c_str());
    values.SetString("key", key);
    values.SetString("typelist", m_type.c_str());
    WLStoreSessionValues(m_form, "recordEmailInfo", values);
}

void LWebSalesEditor::CmCancel() {
    if (IsViewOnly() || !m_pBusiness)
        return;
    // Only the request that deleted the copy gives its number back.
    if (WLDeleteSessionCopy(m_form, *m_pBusiness, m_kind.type, m_form.GetParm("id")))
        LQVDecrementDraftNumber(*m_pBusiness, m_kind.type);
}

// ---- submits

bool LWebSalesEditor::BeginSubmit(std::string& button) {
    // View-only accounts write nothing, whichever button.
    if (IsViewOnly()) {
        PopupBoxError(kViewOnly);
        return false;
    }
    // The later steps of a submit use *m_pBusiness without testing it, so a request without a
    // business has to stop here.
    if (!m_pBusiness) {
        PopupBoxError(m_kind.notSaved);
        return false;
    }
    LRecord options;
    LOptionRecordOpen(*m_pBusiness, options, kLOptionsRecord);
    if (m_kind.notifiesItemSync && LOptionGetBool(options, kLOptionsRecord, "ClientEnabled"))
        WLNotifyDesktops(kWLNotifyRestartItemSync);
    // An empty "submit" falls back to "submitdef", so button can still be empty when neither was
    // posted.
    button = *m_form.GetParm("submit") ? m_form.GetParm("submit") : m_form.GetParm("submitdef");
    return true;
}

bool LWebSalesEditor::SettleCustomerQuestion(const char* stored) {
    // Compares the name stored in the copy with the one typed in 109. A new customer is to be
    // saved, a renamed one is not, and without a question m_bSaveCustomer keeps the value it had.
    // When the question was asked or the rename failed, the submit ends.
    switch (WLResolveCustomerChoice(*this, *m_pBusiness, stored, GetTextAndTrim(109).c_str(),
                                    m_kind.questionTextSize)) {
    case LWebCustomerChoice::kNewCustomer:
        m_bSaveCustomer = true;
        return true;
    case LWebCustomerChoice::kRenamed:
        m_bSaveCustomer = false;
        return true;
    case LWebCustomerChoice::kRenameFailed:
    case LWebCustomerChoice::kAsked:
        return false;
    case LWebCustomerChoice::kNoQuestion:
        break;
    }
    return true;
}

bool LWebSalesEditor::ClaimPostedCopy() {
    // The copy is claimed before its origin, because what the origin is comes from the claimed
    // copy.
    const LClaimState copy = m_claim.Claim(m_form, *m_pBusiness, m_kind.type, m_form.GetParm("id"),
                                           GetTextAndTrim(109).c_str());
    if (copy != LClaimState::kCurrent) {
        // The string LClaimMessage returns is a temporary that lives until this call ends, so its
        // c_str() must not be stored for later use. States other than busy share the text that the
        // copy is gone.
        PopupBoxError(copy == LClaimState::kBusy ? LClaimMessage(copy, m_kind.kindName).c_str()
                                                 : m_kind.noCopy);
        return false;
    }
    if (const LClaimState origin = m_claim.ClaimOrigin(); origin != LClaimState::kCurrent) {
        PopupBoxError(LClaimMessage(origin, m_kind.kindName).c_str());
        return false;
    }
    return true;
}

// Works on the copy held in m_claim, so ClaimPostedCopy must have succeeded first.
bool LWebSalesEditor::SettleCustomerAndCount() {
    LRecord copy;
    if (!m_claim.Open(copy)) {
        PopupBoxError(m_kind.noCopy);
        return false;
    }
    char stored[kLFixedBufferSize];
    copy.GetString("Customer", "", stored);
    copy.Invalidate();
    if (m_kind.asksCustomer && !SettleCustomerQuestion(stored))
        return false;
    // Counted after the question, so a submit that stops to ask is not counted and the one that
    // carries the answer is.
    if (m_kind.usage)
        LAppUsageStatsSuccess(m_kind.usage);
    return true;
}

// ---- checks

bool LWebSalesEditor::CheckTermsAndDays(bool inBox) {
    // With INT_MAX as the count, the index is limited only by the test below. Text that is no
    // pull-down value gives -1 and fails the same test as "2$..." does.
    const long terms = WLPullDownIndex(GetControlValue(115), INT_MAX, -1);
    if (terms < 0 || terms > 1) {
        PopupControlDataInvalid(115, kWLBadChoiceText);
        return false;
    }
    // Days count only on account (the browser disables the box for cash on delivery).
    if (terms == 1) {
        char days[kLFixedBufferSize];
        utf8strlcpy(days, GetTextAndTrim(117).c_str(), sizeof days);
        long long value = 0;
        // Checked for terms 1 only; with terms 0 whatever the days box posted is ignored. The
        // range stops at 9999, so "10000" is refused.
        if (!LQVPositiveNumFilter(*m_pBusiness, days) ||
            !WLParseNumberInRange(days, 0, 9999, value)) {
            constexpr const char* kDays = "日数には正数を入力してください。";
            if (inBox)
                PopupBoxError(kDays);
            else
                PopupControlDataInvalid(117, kDays);
            return false;
        }
    }
    return true;
}

bool LWebSalesEditor::CheckCustomerName(bool required) {
    const std::string name = GetTextAndTrim(109);
    if (required && name.empty()) {
        PopupControlDataInvalid(107, "取引先名を入力してください。");
        return false;
    }
    // WLIsRequestKey refuses an empty string, so an optional name left empty has to bypass it. The
    // text comes from 109 but the message goes to 107, which WriteFormStart draws as part of the
    // same customer control.
    if (!name.empty() &&
        (!WLIsRequestKey(name.c_str()) || IsCustomerNameTooLong(*m_pBusiness, name.c_str()))) {
        PopupControlDataInvalid(107, "取引先名が長すぎます");
        return false;
    }
    return true;
}

bool LWebSalesEditor::CheckDocumentTax() {
    // A page that posted no 123 counts as index 0 and passes; a value that was posted but is
    // malformed gives -1 and is refused.
    const long tax = WLPullDownIndex(GetControlValue(123, "0$"), INT_MAX, -1);
    if (tax < 0 || tax > 1) {
        PopupControlDataInvalid(123, kWLBadChoiceText);
        return false;
    }
    return true;
}

bool LWebSalesEditor::CheckLines() {
    LRecord options;
    LOptionRecordOpen(*m_pBusiness, options, kLOptionsRecord);
    // The rows are read from the same first id at which FillItemList wrote them; the two must stay
    // in step.
    return ValidateItems(kWLFirstItemRowId,
                         LOptionGetBool(options, kLOptionsRecord, "WarnAboutQty"));
}

// Converts the posted text to a time at midnight and formats that with the function
// StartNewWorkingCopy uses, so "Date" has one form in the records.
std::string LWebSalesEditor::PostedDate() {
    char date[kLFixedBufferSize];
    time_t day = 0;
    LDateTime::SetDateTime(day, GetTextAndTrim(213).c_str(), "00:00:00");
    LDateTime::GetDateYYYYHMMHDD(day, date);
    return date;
}

// ---- the page

void LWebSalesEditor::FillItemList(const LQVItemCollectionRecord& document) {
    // Sets m_rows, m_fixedRow and m_bShowDiscount, which WriteLinesAndTotals reads, so it has to
    // run before that method.
    LInvItemLines lines(*m_pBusiness, false, false);
    lines.LoadItemsFromRecordReadOnly(document);
    m_rows = lines.GetItemCount();
    // The index counts from 0 but m_fixedRow counts from 1: a discount on the first line gives 1.
    // A negative index means there is none.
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

void LWebSalesEditor::ApplyTotals(const LQVItemCollectionRecord& document) {
    // Cleared first so that nothing from an earlier call remains in the totals.
    m_totals = {};
    WLApplyTotalsOfRecord(*m_pBusiness, document, m_bOldRate, m_totals, m_kind.totalsKind);
}

void LWebSalesEditor::WriteFormStart(bool customerLocked) {
    wfprintf(m_form, "%s", "<style> table.hidden { display: none } </style>");
    AddEditablePullDownListStyles();
    AddHiddenField("type", m_type.c_str());
    // ClaimPostedCopy and CmCancel read this field back to find the copy.
    AddHiddenField("id", m_key.c_str());
    AddHiddenField("origid", m_form.GetParm("origid"));
    // The question asked when the customer's name was typed over.
    WLWriteCustomerQuestionBlock(m_form);
    // The list begins with an empty entry, so a document without a customer has something to show
    // as selected.
    std::vector<std::string> customers{""};
    for (std::string& key : LCustomerKeys(*m_pBusiness, false))
        customers.push_back(std::move(key));
    AddEditablePullDownListWithAdditionalInfo(108, 109, 107, "取引先：", customers, customerLocked,
                                              "onchange='onCustomerSelChange()'",
                                              "onchange='onCustomerEditChange()'");
    AddJScriptText(kWLCustomerQuestionScript);
}

void LWebSalesEditor::WriteLinesAndTotals(bool locked, bool withShipping) {
    LRecord options;
    LOptionRecordOpen(*m_pBusiness, options, kLOptionsRecord);
    // The option to hide the column yields when a line of the document has a discount, which would
    // otherwise be in the totals but not visible.
    const bool hideDiscount =
        LOptionGetBool(options, kLOptionsRecord, "DontShowDiscountColumn") && !m_bShowDiscount;
    AddItemList(m_rows, hideDiscount, locked, m_fixedRow);
    // The totals, as the server computed them.
    WLWriteTotalsRows(*this, *m_pBusiness, m_totals, withShipping);
    if (!locked) {
        StartRow(148, true);
        AddButtonEA(148, "品目を追加", "onclick='doAddRow(0)'");
        AddButtonEA(235, "定額割引", "onclick='doAddRow(1)'");
        AddButtonEA(236, "低率割引", "onclick='doAddRow(2)'");
        AddButtonEA(237, "品目ごとに割引き", "onclick='showDiscountColumn()'");
        wfprintf(m_form, "%s", "</td></tr>");
    }
    // Tells the page's scripts the state the rows were drawn with, so adding a row or showing the
    // column starts from the same values.
    AddJScriptFunctionPrintf("var bDontShowDiscountColumn = %s;\nvar iDiscountFixed = %d;\nvar "
                             "szDiscountText = '割引';\n",
                             hideDiscount ? "true" : "false", m_fixedRow);
}

void LWebSalesEditor::WriteOnLoad(const std::string& steps, bool disableAll) {
    LStringLongTemplate<char> load("function EvOnLoad() {\n");
    load.Append("var date = document.getElementById('213'); if (date) date.onchange = "
                "function () { doChangeDate(); testInput(); };\n");
    // The editor's steps run before the disabling below, so a control they enable still ends up
    // disabled on a locked page. They are inserted as they stand and must be complete statements.
    load.Append(steps.c_str());
    // Hidden fields are left out because a browser does not post disabled controls, and "id" and
    // "type" must still arrive. Submit buttons stay usable too.
    if (disableAll)
        load.Append("document.querySelectorAll('#dialogform input, #dialogform select, "
                    "#dialogform textarea').forEach(function (c) { if (c.type != 'hidden' && "
                    "c.type != 'submit') c.disabled = true; });\n");
    load.Append("testInput();\n}\n");
    AddJScriptText(load.c_str());
    UpdateJScriptDialogPageReload(-1, "");
}
