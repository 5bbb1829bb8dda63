/*
 * Turns the texts and lists of a document editor into markup, page script and stored records. A
 * changed customer name is settled over two requests: the first submit answers with script that
 * fills and shows a hidden block, and the next one brings back a radio button that decides between
 * a rename and a new customer. The element numbers 798, 800 to 802 and 900 to 902 join the markup,
 * the page functions and that answer, so they change together. The totals rows likewise carry the
 * ids that the page's tax answer fills later. Nothing is remembered here between requests: the
 * choice travels in the form, and names live in the business's data store.
 */
#include "app/web/LWebEditorParts.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LChangeRefProcess.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LRecordWalk.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProcessInterface.h"

#include <algorithm>
#include <cstring>

// ShowCustomerSaveOptions disables the customer controls 108 and 109 while the question is open. A
// browser does not post disabled controls, so a click on a radio button has to enable them again,
// or the next submit would arrive without the customer's name. It also disables radio 800, and
// nothing in this script enables that again. The choice 802 hides the block as well, which leaves
// the user in the editor with the typed name still in place. UpdateCustSaveRadioOption sets
// textContent, so markup characters in a customer's name stay plain text.
const char* const kWLCustomerQuestionScript = R"JS(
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
)JS";

// Needs the item editor and helper scripts on the same page: trimAll, testListInput, the submit
// button functions and iDiscountFixed come from there or from the page's own values. Control 236
// is enabled only while no line is the percentage discount, since a document holds one such line
// at most. The failing branch passes true to disableSubmitButtons because setSubmitButtons
// otherwise returns early when nPrivileges is 3 and would leave the buttons as they were. The
// shared script calls generateRequestTax by that name after a line changes, so an editor has to
// define it, here as a plain request for totals.
const char* const kWLDateAndLinesCheckScript = R"JS(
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

// Null counts as empty. Just the four ASCII blanks listed below are cut; a full-width space, which
// Japanese input can leave at either end, stays.
std::string WLTrimmed(const char* text) {
    const std::string value = text ? text : "";
    const size_t first = value.find_first_not_of(" \t\r\n");
    // Empty or all blanks: first is npos, and substr from there would throw.
    if (first == std::string::npos)
        return {};
    // For "  ab " first is 2 and the last kept character is at 3, so the length is 3 - 2 + 1 = 2.
    return value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
}

std::string WLMultilineText(const char* text) {
    // The conversion rewrites its argument in place, so it works on a local copy and the caller's
    // text stays as it was.
    LStringLongTemplate<char> value(text);
    LWebDialogMultilineConvert(value);
    return value.c_str();
}

// The typed text is itself the record's key, so the same check that guards keys taken from a
// request applies to it. A name that is empty or fails the check is dropped silently and the
// caller is not told.
void WLAddListName(LProfile& business, const char* list, const std::string& name) {
    if (name.empty() || !WLIsRequestKey(name.c_str()))
        return;
    LFileStoreListBase names(business.GetDataStore(), list, kLListKeyField);
    // A name already in the list is left untouched, with whatever other fields its record has. For
    // a new one the callback sets no field, so the record holds nothing but its key.
    if (!names.TestRecordExists(name.c_str()))
        names.Update(name.c_str(), [](LRecord&) { return true; });
}

std::vector<std::string> WLListKeys(LProfile& business, const char* list) {
    std::vector<std::string> keys;
    // The callback returns true for every record, so the walk is not cut short and the order of
    // the keys is the order of the walk.
    LForEachRecord<LRecord>(LFileStoreListBase(business.GetDataStore(), list),
                            [&](LRecord& record) {
                                keys.push_back(record.GetPrimaryKey());
                                return true;
                            });
    return keys;
}

std::string WLSuggestionsAttribute(const std::vector<std::string>& keys) {
    std::string joined;
    // The separator goes before every key but the first, so the keys A, B and C become "A;B;C"
    // with no empty choice at the end.
    for (const std::string& key : keys)
        joined += (joined.empty() ? "" : ";") + key;
    LStringLongTemplate<char> attribute;
    // The value stands in single quotes, so a key with a quote must be escaped or it would end the
    // attribute early. The joined text is escaped in one go; an empty list still gives the
    // attribute, with an empty value.
    attribute.sprintf("selectBoxOptions='%H'", joined.c_str());
    return attribute.c_str();
}

// Writes the block without labels or hints, as these contain the stored and the typed name, which
// are known only at the submit. WLAskCustomerQuestion fills them in later.
void WLWriteCustomerQuestionBlock(LWebletForm& form) {
    wfprintf(
        form, "%s",
        "<tr><td colspan=2><table border=0 id=798 class='hidden' width=\"100%\"><tr><td>"
        "<b>取引先名が変更されています。以下のいずれかの作業を選択してください：</b></td></tr>");
    // One number yields all ids of a choice: for 801 the radio button is 801, its label l801 and
    // its hint 901. The buttons share the name rbg8, so the browser lets one be checked at a time.
    // 802 has its own click function because it must hide the block too.
    for (int id : {800, 801, 802})
        wfprintf(form,
                 "<tr><td><label><input type=radio name=rbg8 id=%d value=%d onclick='%s'><span "
                 "id=l%d></span></label><div id=%d style='font-size:small;margin-left:2em'></div>"
                 "</td></tr>",
                 id, id, id == 802 ? "doOnClickSaveCustRadioDoNothing()" : "EnableCustomerPDL()",
                 id, id + 100);
    wfprintf(form, "%s", "</table></td></tr>");
}

void WLAskCustomerQuestion(LWebDialog& dialog, const char* stored, const char* typed,
                           size_t textSize) {
    // The texts go into the page as script strings and are set as text there.
    const auto text = [textSize](const char* format, const auto&... args) {
        // The sentence is formatted at full length first and cut afterwards, so the limit holds
        // for the names and the words around them together.
        LStringLongTemplate<char> whole;
        whole.sprintf(format, args...);
        std::string cut(textSize, '\0');
        // The Japanese characters here take three bytes each in UTF-8, so a cut at an arbitrary
        // byte could leave a broken character in the script.
        utf8strlcpy(cut.data(), whole.c_str(), textSize);
        // The buffer was made textSize bytes long and filled with zeros; this drops the zeros
        // behind the text, so the string's length matches what it holds.
        cut.resize(strlen(cut.c_str()));
        return cut;
    };
    dialog.AnswerPrintf(
        "UpdateCustSaveRadioOption(%d, '%V', %d, '%V');\n", 800,
        text("取引先名を「%s」から「%s」に変更", stored, typed).c_str(), 900,
        text("取引先名「%s」を「%s」に変更します。（デスクトップ版のみ）", stored, typed).c_str());
    // The names are passed in the other order than for 800: the typed one comes first, as the
    // customer to be created, and the stored one second, as the customer that stays.
    dialog.AnswerPrintf(
        "UpdateCustSaveRadioOption(%d, '%V', %d, '%V');\n", 801,
        text("「%s」を新しい取引先として作成し「%s」はそのまま残す", typed, stored).c_str(), 901,
        text("「%s」を新規取引先として作成します。", typed).c_str());
    dialog.AnswerPrintf("UpdateCustSaveRadioOption(%d, '%V', %d, '%V');\n", 802, "何もしない", 902,
                        "取引先情報を保存せずこのまま編集を続けます。");
    // Comes after the three updates, so the block becomes visible with its texts already in place.
    dialog.AnswerPrintf("ShowCustomerSaveOptions();\nwindow.scroll(0,0);\n");
}

// Called on each submit, the first as well as the one that carries the answer. Both names must be
// non-null, as their first characters are read at once. The result tells the caller how to go on:
// after kAsked or kRenameFailed the document is not to be saved in this request.
LWebCustomerChoice WLResolveCustomerChoice(LWebDialog& dialog, LProfile& business,
                                           const char* stored, const char* typed, size_t textSize) {
    // The cheap tests come first, so the customer list is looked up only when two non-empty names
    // differ. The comparison is byte for byte, so a difference in case or in a trailing blank
    // counts as a change.
    if (!*typed || !*stored || strcmp(stored, typed) == 0 ||
        LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
            .TestRecordExists(typed))
        return LWebCustomerChoice::kNoQuestion;
    // Nothing is stored for this choice: creating the customer under the typed name is left to the
    // caller.
    if (dialog.GetRadioCheck(801))
        return LWebCustomerChoice::kNewCustomer;
    if (dialog.GetRadioCheck(800)) {
        // The customer and every document and payment of it take the typed name.
        LCustomerRename rename(business, stored, typed);
        LProcessInterfaceVoid silent;
        // The rename runs to its end within this request, before the caller goes on. Any result
        // other than kLProcessDone is treated as a failure.
        if (Process(silent, rename) != kLProcessDone) {
            dialog.PopupBoxError("取引先情報の変更中にエラーが発生しました");
            return LWebCustomerChoice::kRenameFailed;
        }
        return LWebCustomerChoice::kRenamed;
    }
    // Reached with no button checked and also with 802 checked, which has no branch of its own:
    // while the names still differ, another submit asks again.
    WLAskCustomerQuestion(dialog, stored, typed, textSize);
    return LWebCustomerChoice::kAsked;
}

void WLWriteTotalsRows(LWebDialog& dialog, LProfile& business, const LWebTotals& totals,
                       bool withShipping) {
    LWebletForm& form = dialog.GetForm();
    dialog.StartRow(300, true);
    // A row without text is written too, hidden. The page's script finds the rows by id and skips
    // those it cannot find, so a row left out here could not show an amount that a later tax
    // answer brings.
    const auto row = [&](const char* id, const std::string& text) {
        wfprintf(form, "<div id=%s align=right style='%s'><b>%H</b></div>", id,
                 text.empty() ? "display:none" : "", text.c_str());
    };
    row("textst", totals.subtotalText);
    if (withShipping)
        row("textsc", totals.shippingText);
    LRecord taxOptions;
    LOptionRecordOpen(business, taxOptions, kLTaxOptionsRecord);
    // The larger number wins. With TaxSystem 2 and one tax line, text1 is shown and text2 waits
    // hidden; with TaxSystem 1 and a document that has two tax lines, both are still shown.
    const int taxRows = std::max<int>(LOptionGetInt(taxOptions, kLTaxOptionsRecord, "TaxSystem"),
                                      static_cast<int>(totals.taxLines.size()));
    // The ids count from 1 and the vector from 0, so text1 shows taxLines[0]. Past the end of the
    // vector the text is empty, which makes the row hidden.
    for (int i = 1; i <= taxRows; ++i)
        row(("text" + std::to_string(i)).c_str(),
            i <= static_cast<int>(totals.taxLines.size()) ? totals.taxLines[i - 1] : "");
    row("textt", totals.totalText);
    // Closes the cell and the row that StartRow opened above.
    wfprintf(form, "%s", "</td></tr>");
}
