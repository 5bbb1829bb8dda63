// The credit-note editor's page: the header controls, the invoice to copy (or, read-only,
// the invoices the credit is applied to), the lines, the totals from the desktop editors'
// calculator and the scripts that keep the buttons and totals live.
#include "app/web/LWebCreditNoteDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/web/LWebItemForm.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>

namespace {

constexpr const char* kPageScript = R"JS(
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

std::vector<std::string> ListKeys(LProfile& business, const char* list) {
    std::vector<std::string> keys;
    LForEachRecord<LRecord>(LFileStoreListBase(business.GetDataStore(), list),
                            [&](LRecord& record) {
                                keys.push_back(record.GetPrimaryKey());
                                return true;
                            });
    return keys;
}

} // namespace

void LWebCreditNoteDialog::ApplyTotals(const LCreditNote& creditNote) {
    LWebTotals totals;
    WLApplyTotalsOfRecord(*m_pBusiness, creditNote, m_bOldRate, totals,
                          LSalesDocumentKind::kCreditNote);
    m_subTotalText = totals.subtotalText;
    m_totalText = totals.totalText;
    m_taxTexts = totals.taxLines;
}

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
    const bool viewOnly = IsViewOnly();
    const bool readOnly = viewOnly || m_bApplied || m_bOldRate;
    if (m_bHasRecord) {
        LCreditNote creditNote;
        if (OpenShown(creditNote))
            ApplyTotals(creditNote);
    }

    AddEditablePullDownListStyles();
    AddHiddenField("type", m_type.c_str());
    AddHiddenField("id", m_key.c_str());
    AddHiddenField("origid", m_form.GetParm("origid"));

    std::vector<std::string> customers{""};
    LStringListTemplate<char> active;
    QVCommonCustomersListGet(*business, active, true);
    for (size_t i = 0; i < active.GetCount(); ++i)
        customers.emplace_back(active.GetItems()[i]);
    AddEditablePullDownListWithAdditionalInfo(108, 109, 107, "取引先：", customers, readOnly,
                                              "onchange='onCustomerSelChange()'",
                                              "onchange='onCustomerEditChange()'");
    DateTimeInit();
    AddDateInput(213, "日付：");
    if (readOnly) {
        AddInputReadOnlyPDL(110, "請求書番号：", 24);
    } else {
        std::vector<std::string> invoices{""};
        for (const std::string& key : ListKeys(*business, kLListInvoices))
            invoices.push_back(key);
        AddPullDownList(110, "請求書を流用（任意）： ", invoices, true,
                        "onchange='chooseInvoice(this)'");
    }
    std::string salesPeople;
    for (const std::string& key : ListKeys(*business, kLListSalesPerson))
        salesPeople += (salesPeople.empty() ? "" : ";") + key;
    LStringLongTemplate<char> suggestions;
    suggestions.sprintf("selectBoxOptions='%H'", salesPeople.c_str());
    AddInputWithAdditionalInfo(120, "営業担当者：", suggestions.c_str(), 22, true);
    AddPullDownList(123, "税金：", {"デフォルト", "非課税"}, true,
                    readOnly ? "disabled"
                             : "onchange='pdlCustomerTaxSelChange();generateRequestTax()'");
    AddEdit(130, "取引先住所：", 3, 0);
    AddEdit(155, "メモ：", 2, 0);
    AddEdit(156, "社内メモ：", 2, 0);
    AddVerticalSpace(1);
    LRecord options;
    LOptionRecordOpen(*business, options, kLOptionsRecord);
    const bool hideDiscount =
        LOptionGetBool(options, kLOptionsRecord, "DontShowDiscountColumn") && !m_bShowDiscount;
    AddItemList(m_rows, hideDiscount, readOnly, m_fixedRow);

    // The totals, as the server computed them; credit notes have no shipping.
    StartRow(300, true);
    const auto row = [&](const char* id, const std::string& text) {
        wfprintf(m_form, "<div id=%s align=right style='%s'><b>%H</b></div>", id,
                 text.empty() ? "display:none" : "", text.c_str());
    };
    row("textst", m_subTotalText);
    row("textsc", "");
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
    if (readOnly)
        load.Append("document.querySelectorAll('#dialogform input, #dialogform select, "
                    "#dialogform textarea').forEach(function (c) { if (c.type != 'hidden' && "
                    "c.type != 'submit') c.disabled = true; });\n");
    load.Append("testInput();\n}\n");
    AddJScriptText(load.c_str());
    UpdateJScriptDialogPageReload(-1, "");
}
