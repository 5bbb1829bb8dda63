// The invoice editor's page: the customer-change panel, the header controls in the order
// of the desktop editor, the lines, the totals from the desktop editors' calculator, the
// custom fields and the scripts that keep the buttons and totals live.
#include "app/web/LWebInvoiceDialog.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LDocumentAccess.h"
#include "app/web/LWebDrafts.h"
#include "app/web/LWebEditorParts.h"
#include "app/web/LWebItemForm.h"
#include "llib/gen/LPrintf.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The visible edit of each custom-field group (511 top, 513 bottom) is only a window onto the
// hidden inputs that Generate writes; these functions copy its text to or from the hidden input
// whose number equals the pull-down's selected index. A group of one field has no pull-down, so
// cfChosen answers 0 and the edit belongs to input 0. testInput enables the submit buttons only
// when editing is allowed, the date is filled, days and shipping are readable and the lines pass;
// a disabled days field is not checked.
constexpr const char* kPageScript = R"JS(
function cfInput(side, i) { return document.querySelector("input[data-cf" + side + "='" + i + "']"); }
function cfChosen(side, listId) {
  var list = document.getElementById(listId);
  return list ? list.selectedIndex : 0;
}
function doOnChangeCustomFieldsEditTop() {
  var input = cfInput('t', cfChosen('t', '510')), edit = document.getElementById('511');
  if (input && edit) input.value = edit.value;
}
function doOnChangeCustomFieldsPullDownTop() {
  var input = cfInput('t', cfChosen('t', '510')), edit = document.getElementById('511');
  if (input && edit) edit.value = input.value;
}
function doOnChangeCustomFieldsEditBottom() {
  var input = cfInput('b', cfChosen('b', '512')), edit = document.getElementById('513');
  if (input && edit) input.value = edit.value;
}
function doOnChangeCustomFieldsPullDownBottom() {
  var input = cfInput('b', cfChosen('b', '512')), edit = document.getElementById('513');
  if (input && edit) edit.value = input.value;
}
function setOkButtons(disabled) {
  ['54545', '54546'].forEach(function (id) { var b = document.getElementById(id); if (b) b.disabled = disabled; });
}
function testInput() {
  var percentage = document.getElementById('236');
  if (percentage) percentage.disabled = iDiscountFixed != iNoDiscountFixedItem;
  var date = document.getElementById('213'), days = document.getElementById('117');
  var shipping = document.getElementById('138');
  var valid = bAllowEditing && nPrivileges != 3 && date && trimAll(date.value) != '' &&
              (!days || days.disabled || IsNumber(days.value)) &&
              (!shipping || IsCurrency(shipping.value)) && testListInput();
  setOkButtons(!valid);
  if (valid) enableSubmitButtons(); else disableSubmitButtons(true);
  if (valid && nPrivileges != 3) { if (bNewInvoice) enablePayButton(); else hidePayButton(); }
}
function generateRequestTax() { requestTaxTotals(); }
)JS";

} // namespace

// Shows a whole group of custom fields through one edit: nothing for an empty group, a captioned
// input for a single field, and otherwise a pull-down of captions beside a shared edit. The values
// themselves travel in the hidden inputs written at the end of Generate, so the edit's script must
// run on blur or the typed text stays out of them.
void LWebInvoiceDialog::AddPullDownListCustomFields(int listId, int editId,
                                                    const LCustomFields& fields, const char* side) {
    if (fields.empty())
        return;
    const bool top = strcmp(side, "t") == 0;
    const char* editScript =
        top ? "doOnChangeCustomFieldsEditTop()" : "doOnChangeCustomFieldsEditBottom()";
    // With one field the caption itself is the label and listId is never put on the page, which is
    // why the script has to manage without a list.
    if (fields.size() == 1) {
        AddInputWithAdditionalInfo(editId, fields[0].caption,
                                   (std::string("onblur='") + editScript + "'").c_str(), 24, true);
        return;
    }
    std::vector<std::string> names;
    for (const LCustomFieldList& field : fields)
        names.push_back(field.caption);
    // An empty control becomes index 0 in the posted "index$text" form, so the first field counts
    // as chosen. This comes before the selection handler, which is given the list's id, and before
    // the edit's value is read for output.
    if (!*GetControlValue(listId))
        SetText(listId, "0$");
    CmCustomFieldsPDLSelChanged(fields, listId, editId);
    StartRow(listId, false);
    const char* listScript =
        top ? "doOnChangeCustomFieldsPullDownTop()" : "doOnChangeCustomFieldsPullDownBottom()";
    AddPullDownList(
        listId, "", names, false,
        (std::string("onchange='") + listScript + "' onblur='" + listScript + "'").c_str());
    // The edit is written by hand because it shares the row that StartRow opened: the markup
    // closes the pull-down's cell, adds the edit in a second one and ends the row.
    wfprintf(m_form,
             "</td><td><input type=text id=%d name=%d size=24 value='%H' onblur='%s'></td></tr>",
             editId, editId, GetControlValue(editId), editScript);
}

// The lines' tax choices without their first entry. Generate offers this list and CheckShippingTax
// tests the posted entry against it, so both must keep using this method. TaxChoices has to return
// at least one entry, since erasing begin() of an empty vector is undefined.
std::vector<std::string> LWebInvoiceDialog::ShippingTaxChoices() const {
    std::vector<std::string> taxes = LInvItemLines(*m_pBusiness, false, false).TaxChoices();
    taxes.erase(taxes.begin());
    return taxes;
}

// Builds the page from top to bottom: first the locks, then the record and its totals, then the
// controls, the hidden values and the scripts. Without a business nothing is written.
void LWebInvoiceDialog::Generate() {
    LProfile* business = GetBusiness();
    if (!business)
        return;
    const bool viewOnly = IsViewOnly();
    // True while the invoice is being filled from an order, a quote or a draft; the reuse
    // pull-down is then disabled and the number list stays empty.
    const bool converted =
        *m_form.GetParm("orderid") || *m_form.GetParm("quoteid") || *m_form.GetParm("fromdraftid");
    // An invoice made from an order has its lines locked but its shipping still open, so the two
    // locks differ in that one case; old tax rates and view-only lock both.
    m_bLinesLocked = m_bOldRate || *m_form.GetParm("orderid") || viewOnly;
    m_bShippingLocked = m_bOldRate || viewOnly;
    LInvoice invoice;
    if (m_bHasRecord && viewOnly)
        LInvoiceOpen(*business, invoice, m_key.c_str());
    else if (m_bHasRecord)
        business->GetInvoicesDrafts().Open(invoice, m_key.c_str());
    // Called even when no record was opened, in which case the invoice is still the blank object
    // declared above.
    ApplyTotals(invoice);
    // The stored invoice shown: the one itself, or the one the copy was made from.
    WLCopyOrigin origin;
    // The origin has to be read before the invoice is invalidated below; from there on the page
    // uses only the copied key and the dialog's members.
    WLReadCopyOrigin(invoice, origin);
    const std::string stored = viewOnly ? (m_bHasRecord ? m_key : std::string()) : origin.key;
    invoice.Invalidate();

    WriteFormStart(m_bLinesLocked);
    AddPullDownList(233, "流用：", {"[新規請求書]", "見積書", "注文書", "下書き請求書"}, true,
                    converted || viewOnly ? "disabled" : "onchange='generateRequestUse()'");
    // A stored invoice shows its own number here (the choice is filled by script only while
    // a new one chooses what to reuse).
    std::vector<std::string> number;
    if (!stored.empty() && !converted)
        number.push_back(stored);
    AddPullDownList(234, "番号：", number, true,
                    viewOnly ? "disabled" : "onchange='generateRequestSelect()'");
    // The order the invoice was made from, and the customer's own order number below.
    AddInputWithAdditionalInfo(110, "注文書番号：", "readonly", 24, true);
    DateTimeInit();
    AddDateInput(213, "日付：");
    AddPullDownList(115, "支払条件：", {"代引き", "売掛け（日数）"}, true,
                    "onchange='doChangePaymentTerms();testInput()'");
    AddInputWithAdditionalInfo(117, "日数：", "onblur='doChangeDays();testInput()'", 24, true);
    AddInputWithAdditionalInfo(137, "発送方法：",
                               WLSuggestionsAttribute(WLListKeys(*business, kLListShipBy)).c_str(),
                               22, true);
    AddInputWithAdditionalInfo(138, "送料：",
                               m_bShippingLocked ? "readonly" : "onblur='doChangeShippingCost()'",
                               24, true);
    // Shipping tax and shipping cost share one script, because a change of either alters the same
    // part of the totals.
    AddPullDownList(215, "送料への課税：", ShippingTaxChoices(), true,
                    m_bShippingLocked ? "disabled" : "onchange='doChangeShippingCost()'");
    AddInputWithAdditionalInfo(140, "配送伝票番号：", "", 24, true);
    AddInputWithAdditionalInfo(150, "取引先注文番号：", "", 24, true);
    AddInputWithAdditionalInfo(
        120, "営業担当者：",
        WLSuggestionsAttribute(WLListKeys(*business, kLListSalesPerson)).c_str(), 22, true);
    // Browsers do not post a disabled select. For an invoice that came from an order, SaveInvoice
    // therefore takes the tax choice from the record instead of from this control.
    AddPullDownList(123, "税金：", {"デフォルト", "非課税"}, true,
                    m_bLinesLocked ? "disabled"
                                   : "onchange='pdlCustomerTaxSelChange();generateRequestTax()'");
    AddEdit(130, "請求先：", 3, 0);
    AddEdit(136, "送付先：", 3, 0);
    AddPullDownListCustomFields(510, 511, m_top, "t");
    AddEdit(155, "メモ：", 2, 0);
    AddEdit(156, "社内メモ：", 2, 0);
    AddPullDownListCustomFields(512, 513, m_bottom, "b");
    AddVerticalSpace(1);
    WriteLinesAndTotals(m_bLinesLocked, true);
    // The custom fields' values, posted back by their captions; the place in the list only
    // ties each to its choice in the page's pull-down.
    for (const auto& [fields, side] : {std::pair{&m_top, "T"}, std::pair{&m_bottom, "B"}}) {
        // The second bottom field, for example, gets data-cfb='1', which cfInput('b', 1) finds
        // when the second caption is selected. The attribute needs the lower-case side that the
        // script asks for, while CustomFieldParm is given the upper-case one.
        for (size_t i = 0; i < fields->size(); ++i)
            wfprintf(m_form,
                     "<tr><td style='padding:0px'><input name='%H' data-cf%s='%d' type=hidden "
                     "value='%H'></td></tr>",
                     CustomFieldParm(side, *fields, i).c_str(), *side == 'T' ? "t" : "b",
                     static_cast<int>(i), (*fields)[i].value);
    }
    AddJScriptFunctionPrintf("var iFieldsCountTop = %d;\nvar iFieldsCountBottom = %d;\n",
                             static_cast<int>(m_top.size()), static_cast<int>(m_bottom.size()));
    AddJScriptText(kPageScript);
    // Sales person and shipping method become editable lists on load; a read-only input is left as
    // it is.
    std::string steps = "['120', '137'].forEach(function (id) { var c = "
                        "document.getElementById(id); if (c && !c.readOnly) "
                        "createEditableSelect(c); });\n";
    // What to reuse is chosen only while the invoice has no key yet, so a page that already has
    // one gets both pull-downs disabled on load.
    if (!m_key.empty() && !converted)
        steps += "['233', '234'].forEach(function (id) { var c = document.getElementById(id); "
                 "if (c) c.disabled = true; });\n";
    WriteOnLoad(steps, viewOnly);
}
