// The credit-note editor's page: the header controls, the invoice to copy (or, read-only,
// the invoices the credit is applied to), the lines, the totals from the desktop editors'
// calculator and the scripts that keep the buttons and totals live.
#include "app/web/LWebCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LInvoiceListRows.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LPrintf.h"

namespace {

// The reload carries only the query, so whatever was typed in the form is dropped and InitDialog
// fills the page through CopyInvoice. The id of the current copy goes along only when "cncl" is
// empty; CopyInvoice uses it to replace that copy. Index 0 is the blank row and does nothing.
constexpr const char* kChooseInvoiceScript = R"JS(
// The editor again, filled from the invoice chosen in 110 (its text is the key).
function chooseInvoice(list) {
  var key = list.selectedIndex > 0 ? list.options[list.selectedIndex].text : '';
  if (trimAll(key) == '') return;
  var cncl = getURLParam('cncl');
  var query = 'type=' + encodeURIComponent(getURLParam('type'));
  if (cncl == '') query += '&id=' + encodeURIComponent(document.getElementById('id').value);
  else query += '&cncl=' + encodeURIComponent(cncl);
  window.location = 'creditnoteprop?' + query + '&invoiceid=' + encodeURIComponent(key);
}
)JS";

} // namespace

// StartRow opens the row and this text closes it. The input takes the pull-down's id as its name,
// and the title repeats the text in case it is wider than size.
void LWebCreditNoteDialog::AddInputReadOnlyPDL(int id, const char* label, int size) {
    StartRow(id, false);
    const std::string text = PDLGetText(id);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' "
             "readonly size=%d style='background-color:#cccccc;' title='%H'></td></tr>",
             id, label, id, id, text.c_str(), size, text.c_str());
}

void LWebCreditNoteDialog::Generate() {
    LProfile* business = GetBusiness();
    if (!business)
        return;
    const bool readOnly = IsReadOnly();
    // InitDialog has closed its record, so it is opened again for the totals. This has to come
    // before the shipping text is cleared and the totals are written.
    if (m_bHasRecord) {
        LCreditNote creditNote;
        if (OpenShown(creditNote))
            ApplyTotals(creditNote);
    }
    // Credit notes have no shipping: its row stays hidden.
    m_totals.shippingText.clear();

    AddEditablePullDownListStyles();
    AddHiddenField("type", m_type.c_str());
    // CmOk's save steps find the working copy by this key, while "origid" keeps the one the page
    // was requested with.
    AddHiddenField("id", m_key.c_str());
    AddHiddenField("origid", m_form.GetParm("origid"));

    std::vector<std::string> customers{""};
    for (std::string& key : LCustomerKeys(*business, true))
        customers.push_back(std::move(key));
    AddEditablePullDownListWithAdditionalInfo(108, 109, 107, "取引先：", customers, readOnly,
                                              "onchange='onCustomerSelChange()'",
                                              "onchange='onCustomerEditChange()'");
    DateTimeInit();
    AddDateInput(213, "日付：");
    // Read-only, 110 may hold the text of the invoices applied to, which need not match any single
    // row of a pull-down.
    if (readOnly) {
        AddInputReadOnlyPDL(110, "請求書番号：", 24);
    } else {
        // Choosing another invoice draws the page again, so the one chosen now is the one
        // it was drawn with.
        AddHiddenField(kWLShownInvoicesField, PDLGetText(110).c_str());
        // The blank first row stands for no invoice: PDLGetText(110) is then empty, which
        // ValidateCreditNote refuses when applying.
        std::vector<std::string> invoices{""};
        for (const std::string& key : LInvoiceListRecordedKeys(*business))
            invoices.push_back(key);
        AddPullDownList(110, "請求書を流用（任意）： ", invoices, true,
                        "onchange='chooseInvoice(this)'");
    }
    AddInputWithAdditionalInfo(
        120, "営業担当者：",
        WLSuggestionsAttribute(WLListKeys(*business, kLListSalesPerson)).c_str(), 22, true);
    // The row order is the stored value: row 1 posts as "1$", saved as "TaxRate" 1 with a default
    // tax of 0. Reordering the rows would change what is saved.
    AddPullDownList(123, "税金：", {"デフォルト", "非課税"}, true,
                    readOnly ? "disabled"
                             : "onchange='pdlCustomerTaxSelChange();generateRequestTax()'");
    AddEdit(130, "取引先住所：", 3, 0);
    AddEdit(155, "メモ：", 2, 0);
    AddEdit(156, "社内メモ：", 2, 0);
    AddVerticalSpace(1);
    WriteLinesAndTotals(readOnly, true);
    AddJScriptText(kWLDateAndLinesCheckScript);
    AddJScriptText(kChooseInvoiceScript);
    // The readOnly test keeps a locked salesperson input from becoming an editable list.
    WriteOnLoad("var person = document.getElementById('120'); if (person && !person.readOnly) "
                "createEditableSelect(person);\n",
                readOnly);
}
