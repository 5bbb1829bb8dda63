/*
 * Builds the item-lines table of the browser's document editors and turns the posted form back
 * into lines. The constructor opens the session's business and writes the item and tax lists as
 * script variables; a page then sets the rows' values, draws the table and adds the start-up
 * script. On a submit, checking, looking for unknown items and saving each read the posted rows
 * afresh through WLReadPostedItemRows into their own LInvItemLines, so no lines are kept between
 * them. Both directions rest on one numbering: ten ids a row, with quantity first, then code,
 * description, price, discount, tax and total.
 */
#include "app/web/LWebDialogQV.h"

#include "app/data/LBusinessFormats.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LItemListRows.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LQVItemCollectionRecord.h"
#include "app/data/LSalesDocumentTotals.h"
#include "app/data/LTotals.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebItemForm.h"
#include "app/web/LWebRequestValues.h"
#include "llib/gen/LCharsets.h"
#include "llib/web/LWebletSession.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Controls are posted under their decimal id, so id 401 is looked up as "401". Text longer than
// the fixed buffer is shortened rather than refused.
std::string Posted(const LWebletForm& form, int id) {
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    char cut[kLFixedBufferSize];
    // Codes and descriptions are cut on a whole character.
    utf8strlcpy(cut, form.GetParm(name), sizeof cut);
    return cut;
}

// Text of nothing but blanks gives an empty string. Otherwise the second search must find
// something, so the length holds: in "  A1 " the first is 2 and the last 3, which keeps 2
// characters.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Compared as text, not as a number: "0.00" counts as an amount here.
bool IsNothing(const std::string& text) {
    return text.empty() || text == "0";
}

// The path must match exactly; whatever is not a quote, order or credit note gets the invoice's
// question.
const char* DeleteQuestion(const char* path) {
    if (strcmp(path, "quoteprop") == 0)
        return "選択した項目を見積書から削除します。よろしいですか？";
    if (strcmp(path, "orderprop") == 0)
        return "選択した項目を注文書から削除します。よろしいですか？";
    if (strcmp(path, "creditnoteprop") == 0)
        return "選択した項目を貸方票から削除します。よろしいですか？";
    return "選択した品目を請求書から削除します。よろしいですか？";
}

} // namespace

// Appends to lines in the order of the form. When it returns false, lines keeps what was appended
// before the refusal and problem holds the text for the user, so a caller that saves must stop
// there.
bool WLReadPostedItemRows(const LWebletForm& form, LProfile& business, int firstId,
                          LInvItemLines& lines, std::string& problem) {
    // The count comes from the hidden field that AddItemList writes. It is clamped before use: a
    // negative one reads no rows, and a huge one stops at kWLMaxItemRows.
    const int rows = static_cast<int>(
        std::clamp<long long>(WLFormNumber(form, "iRowLength", 0), 0, kWLMaxItemRows));
    const long long fixedRow = WLFormNumber(form, "iDiscountFixed", kLNoDiscountItem);
    const std::vector<std::string> taxes = lines.TaxChoices();
    for (int r = 1; r <= rows; ++r) {
        // Rows count from 1 here and from 0 in AddItemList. With firstId 400, row 3 has base 420,
        // so its code is 421, description 422, price 423, discount 424 and tax 425. The total in
        // 426 is not read.
        const int base = firstId + 10 * (r - 1);
        const std::string qty = Trim(Posted(form, base));
        // Deleted rows still take up a number, so r stays in step with iDiscountFixed. As this
        // test comes first, a deleted percentage row is left out too.
        if (qty == "-1")
            continue;
        const std::string code = Trim(Posted(form, base + 1));
        const std::string description = Trim(Posted(form, base + 2));
        const std::string price = Trim(Posted(form, base + 3));
        const std::string discount = Trim(Posted(form, base + 4));
        // The percentage row takes nothing but its discount from the form: code and description
        // are set to the fixed discount code and the tax to none. It must be handled before the
        // test for unnamed rows, which could otherwise skip it.
        if (r == fixedRow) {
            const int line = lines.GetItemCount();
            lines.AppendNewLine();
            lines.SetCell(line, kLInvCellCode, kLDiscountItemCode);
            lines.SetCell(line, kLInvCellDescription, kLDiscountItemCode);
            // EditCellText takes the cell's earlier text beside the new one, so that text is read
            // before the edit.
            const std::string saved = lines.GetCell(line, kLInvCellDiscount);
            lines.EditCellText(line, kLInvCellDiscount, discount.c_str(), saved.c_str());
            lines.ChooseLineTax(line, kLTaxNameNone);
            lines.SetFixedPercentageDiscountItem(line);
            continue;
        }
        // A row with neither code nor description is passed over when quantity and price are empty
        // or "0". Its discount and tax are not looked at, so a row with just a discount is passed
        // over as well.
        if (code.empty() && description.empty()) {
            // A row with an amount but nothing to name it would be dropped: ask instead.
            if (!IsNothing(qty) || !IsNothing(price)) {
                problem = "品名を記入してください。";
                return false;
            }
            continue;
        }
        // The count before the append is the index of the new line, so these two steps cannot
        // change places.
        const int line = lines.GetItemCount();
        lines.AppendNewLine();
        lines.SetCell(line, kLInvCellCode, code.c_str());
        lines.SetCell(line, kLInvCellDescription, description.c_str());
        const auto edit = [&](int cell, const std::string& text) {
            const std::string saved = lines.GetCell(line, cell);
            lines.EditCellText(line, cell, text.c_str(), saved.c_str());
        };
        // An empty price or discount is entered as "0", while an empty quantity is handed on as it
        // stands.
        edit(kLInvCellQty, qty);
        edit(kLInvCellUnitPrice, price.empty() ? "0" : price);
        edit(kLInvCellDiscount, discount.empty() ? "0" : discount);
        // A pull-down posts "index$name": the name decides, and one that the tax list no
        // longer holds (deleted or renamed since the page) is refused rather than dropped;
        // no name keeps the line's default.
        std::string tax = Posted(form, base + 5);
        if (const size_t dollar = tax.find('$'); dollar != std::string::npos) {
            // The name starts after the first '$': "2$Reduced" becomes "Reduced". The index is
            // dropped, since the list may have been reordered after the page was sent.
            tax = tax.substr(dollar + 1);
            if (!tax.empty() && std::find(taxes.begin(), taxes.end(), tax) == taxes.end()) {
                problem = "税金「" + tax + "」は税金の一覧にありません。" + kWLBadChoiceText;
                return false;
            }
        }
        // Text without a '$' has not been through the refusal above: it picks a tax if it equals a
        // listed name, and otherwise the line keeps its default.
        if (std::find(taxes.begin(), taxes.end(), tax) != taxes.end())
            lines.ChooseLineTax(line, tax.c_str());
    }
    // The percentage line's amount depends on the other lines, so it is computed once all rows are
    // in. The totals object is then dropped; the call is made for the amount it leaves in lines.
    if (lines.GetFixedPercentageDiscountItem() >= 0) {
        LSalesDocumentTotals totals(business, LSalesDocumentKind::kInvoice);
        totals.Compute(lines, {});
    }
    return true;
}

// The business may fail to open, which leaves m_pBusiness null; the methods below test it before
// use. The script is put together here so that it is ready before a derived page adds its own
// controls.
LWebDialogQV::LWebDialogQV(LWebletForm& form, int width) : LWebDialogEx(form, width) {
    m_pBusiness = WLOpenSessionBusiness(form);
    m_privileges = WLGetPrivileges(form);
    LStringLongTemplate<char> script;
    // These are declared even without a business or on a submit, so script that reads the arrays
    // finds them empty rather than undefined.
    script.sprintf(
        "var nPrivileges = %d;\nvar aItems = new Array();\nvar aItemTax = new Array();\n",
        m_privileges);
    // Only a page shows the items and the money's format: a submit is answered by commands.
    const bool page = !*form.GetParm("submit") && !*form.GetParm("submitdef");
    if (m_pBusiness && page) {
        const LLocaleCurrencyProfile& money = m_pBusiness->GetCurrencyProfile();
        // An item's tax goes by its name ("" the default): the line's list is in the names'
        // order, not the taxes' numbers.
        std::map<int, std::string> taxNames;
        // Remembers each tax's name by its number, so a long item list looks a shared tax up once.
        // The returned reference stays good while more names are added, because a std::map does
        // not move its entries.
        const auto taxName = [&](int itemTax) -> const std::string& {
            auto found = taxNames.find(itemTax);
            if (found == taxNames.end()) {
                char name[kLFixedBufferSize];
                LUtilities::ListTaxToName(*m_pBusiness, itemTax, name);
                found = taxNames.emplace(itemTax, name).first;
            }
            return found->second;
        };
        // Only the items changed since the last page are read.
        int i = 0;
        for (const LItemChoice& item : LItemChoices(*m_pBusiness)) {
            // A negative valueDigits means the item sets no number of decimals of its own, and the
            // currency's is used: -1 with a two-digit currency gives two digits, while 3 gives
            // three.
            char price[kLFixedBufferSize];
            LFormatPriceCurrencyToTextExtraDigits(
                money, item.value, price, "",
                static_cast<unsigned long>(item.valueDigits < 0 ? money.iCurrencyDigits
                                                                : item.valueDigits),
                false, true, true);
            script.tsprintfappend("aItems[%d] = ['%V', '%V', '%V', '%V', %f, %f];\n", i++,
                                  item.code.c_str(), item.description.c_str(), price,
                                  taxName(item.taxRate).c_str(), item.warnQuantity,
                                  item.quantity);
        }
        // An empty set of lines, made just to ask for the tax names. AddItemListRow and
        // WLReadPostedItemRows get their names the same way, so the script, the pull-downs and the
        // check on return agree.
        LInvItemLines lines(*m_pBusiness, false, false);
        const std::vector<std::string> taxes = lines.TaxChoices();
        for (size_t t = 0; t < taxes.size(); ++t)
            script.tsprintfappend("aItemTax[%d] = '%V';\n", static_cast<int>(t), taxes[t].c_str());
        // iTaxRatesCount is two less than the number of choices and does not go below 0: five
        // choices give 3, two or fewer give 0. The subtraction is guarded because size() is
        // unsigned and would wrap round for a shorter list.
        script.tsprintfappend(
            "var iTaxRatesCount = %d;\nvar iDefaultTaxRate = 0;\nvar cDecimalCharacter = '%V';\n"
            "var iCurrencyDigits = %d;\nvar szCurrencySymbol = '%V';\nvar szThousandsSymbol = "
            "'%V';\nvar iCurrencyOrder = %d;\nvar nCurrencySymbolLength = %d;\n"
            "var iNumberOfDigitsAfterDecimalPoint = %d;\n",
            static_cast<int>(taxes.size() > 1 ? taxes.size() - 2 : 0), money.szDecimalSeparator,
            money.iCurrencyDigits, money.szCurrencySymbol, money.szGroupingSeparator,
            money.iSymbolPosition == kLCurrencySymbolAfter ? 1 : 0,
            static_cast<int>(strlen(money.szCurrencySymbol)), money.iDecimalDigits);
    }
    script.tsprintfappend("var bSmallScreen = %s;\nvar szDeleteRowQuestion = '%V';\n",
                          form.bMobile ? "true" : "false", DeleteQuestion(form.szScriptPath));
    // The variables are added ahead of the item editor's script, so that they are set by the time
    // its code uses them.
    AddJScriptText(kWLAJAXHelperScript);
    AddJScriptText(script.c_str());
    AddJScriptText(kWLItemEditorScript);
}

// The base writes its header first; the style sheet and the combo script follow it.
void LWebDialogQV::PrintHeader() {
    LWebDialogEx::PrintHeader();
    wfprintf(m_form, "<link href='combobox.css' type='text/css' rel=stylesheet>");
    IncludeScriptFile("combobox.js");
}

// Opens the table and leaves the title row open: AddItemList closes it with the "</tr>" that
// starts the next row. Returns the number of visible columns, for the colspan of the empty-table
// message. With discounts shown and the delete column it is 8; read-only with the discount hidden
// it is 6.
int LWebDialogQV::AddItemTitleRow(bool hideDiscount, bool readOnly) {
    LRecord invoice;
    if (m_pBusiness)
        LOptionRecordOpen(*m_pBusiness, invoice, kLInvoiceOptionsRecord);
    const bool small = m_form.bMobile;
    struct Column {
        const char* field;
        const char* fallback;
        const char* width;
        const char* align;
        bool shown;
    } columns[] = {
        {"QuantityColumnTitle", "数量", small ? "" : "20%", "center", true},
        {"ItemcodeColumnTitle", "品目コード", "20%", "center", true},
        {"DescriptionColumnTitle", "品名", "25%", "left", true},
        {small ? "" : "UnitPriceColumnTitle", small ? "価格" : "単価", "30%", "right", true},
        {"DiscountColumnTitle", "割引", "30%", "right", !hideDiscount},
        {"SalesTaxNameColumnTitle", "税金", "20%", "center", true},
        {small ? "" : "TotalColumnTitle", "合計", "20%", "center", true},
    };
    // Printed through "%s" because the text holds a literal '%', which would otherwise be read as
    // a format.
    wfprintf(m_form, "%s",
             "<table class=hltbl align=center width='100%' cellpadding=2 cellspacing=0><tr "
             "class=hlhtr style='height:25px'>");
    int count = 0;
    for (const Column& column : columns) {
        char title[kLFixedBufferSize] = "";
        // On small screens unit price and total have an empty field name, so the invoice options
        // are not asked and the short fallback is used. A title that comes back empty also falls
        // back.
        if (*column.field)
            invoice.GetString(column.field, column.fallback, title);
        // Hidden columns keep their place: the rows and the script count cells.
        wfprintf(m_form, "<td class=hlhtd align=%s%s%s%s%s><b>&nbsp;%H&nbsp;</b></td>",
                 column.align, *column.width ? " width='" : "", column.width,
                 *column.width ? "'" : "", column.shown ? "" : " style='display:none'",
                 *title ? title : column.fallback);
        if (column.shown)
            ++count;
    }
    // AddItemListRow repeats this condition for its delete cell. The two must stay the same, or
    // the rows get one cell more or less than the title.
    if (!readOnly && m_privileges != kWLPrivilegeViewOnly) {
        wfprintf(
            m_form,
            "<td class=hlhtd width='2%%' style='white-space:nowrap'><b>&nbsp;%s&nbsp;</b></td>",
            small ? "" : "削除");
        ++count;
    }
    return count;
}

// Writes one row's cells into a table row that the caller has opened. The values come from the
// dialog's controls, so FillItemListRow must have set them before.
void LWebDialogQV::AddItemListRow(int base, bool hideDiscount, bool readOnly) {
    const bool small = m_form.bMobile;
    const auto cell = [&](int id, const char* align, int size, const char* attributes, bool shown) {
        wfprintf(m_form,
                 "<td class=hltd valign=middle align=%s%s><input type=text id=%d name=%d "
                 "value='%H' size=%d %s%s></td>",
                 align, shown ? "" : " style='display:none'", id, id, GetControlValue(id), size,
                 attributes, readOnly ? " readonly" : "");
    };
    cell(base, "center", small ? 3 : 5, "onblur='doQtyChange(this)'", true);
    // The combos fit a phone's width.
    const char* comboWidth = small ? " style='width:5em'" : "";
    cell(base + 1, "center", 15,
         (std::string("autocomplete=off onchange='doItemChange(this)' onblur='doItemChange(this)' "
                      "oninput='qvcomboItemMatchesShow(this)' list=itemcodes") +
          comboWidth)
             .c_str(),
         true);
    cell(base + 2, "left", 15,
         (std::string("autocomplete=off onchange='doItemChangeDescr(this)' "
                      "onblur='doItemChangeDescr(this)' "
                      "oninput='qvcomboItemDescriptionMatchesShow(this)' list=itemdescriptions") +
          comboWidth)
             .c_str(),
         true);
    cell(base + 3, "right", small ? 8 : 10, "onblur='doUnitValueChange(this)'", true);
    // Each cell shows where its column's title does (AddItemTitleRow).
    cell(base + 4, "right", 10, "onblur='doUnitValueChange(this)'", !hideDiscount);
    // A line's tax is chosen on a phone too, in a narrower choice.
    wfprintf(m_form,
             "<td class=hltd valign=middle align=center><select id=%d name=%d style='width:%s' "
             "onchange='generateRequestTax()'%s>",
             base + 5, base + 5, small ? "5em" : "7em", readOnly ? " disabled" : "");
    // The value may be a bare name, as a stored line gives it, or "index$name", as a form posts
    // it. Both are brought down to the name, so "1$Reduced" and "Reduced" select the same option.
    // With no match no option is marked, and the browser shows the first.
    if (m_pBusiness) {
        LInvItemLines lines(*m_pBusiness, false, false);
        const std::vector<std::string> taxes = lines.TaxChoices();
        std::string chosen = GetControlValue(base + 5);
        if (const size_t dollar = chosen.find('$'); dollar != std::string::npos)
            chosen = chosen.substr(dollar + 1);
        for (size_t t = 0; t < taxes.size(); ++t)
            wfprintf(m_form, "<option value='%d$%H'%s>%H</option>", static_cast<int>(t),
                     taxes[t].c_str(), taxes[t] == chosen ? " selected" : "", taxes[t].c_str());
    }
    wfprintf(m_form, "%s", "</select></td>");
    wfprintf(m_form,
             "<td class=hltd valign=middle align=right><input type=text id=%d name=%d value='%H' "
             "size=%d readonly></td>",
             base + 6, base + 6, GetControlValue(base + 6), small ? 8 : 10);
    if (!readOnly && m_privileges != kWLPrivilegeViewOnly)
        wfprintf(m_form, "%s",
                 "<td class=hltd align=center><img src='trash.gif' width=16 height=16 "
                 "title='品目を削除' alt='品目を削除' onclick='doDeleteRow(this)'></td>");
}

// Draws the table in a single dialog row. Each item row starts by closing the one before it, which
// is why the last "</tr>" comes after the loop.
void LWebDialogQV::AddItemList(int rows, bool hideDiscount, bool readOnly, int fixedRow) {
    StartRow(kWLFirstItemRowId, true);
    const int columns = AddItemTitleRow(hideDiscount, readOnly);
    if (rows <= 0)
        wfprintf(m_form,
                 "</tr><tr height=20><td colspan=%d align=center class=hltd>まだ何も入力されていま"
                 "せん</td>",
                 columns);
    for (int r = 0; r < rows; ++r) {
        wfprintf(m_form, "%s", r % 2 == 0 ? "</tr><tr class=tr1>" : "</tr><tr class=tr0>");
        // Here r counts from 0, so the rows' bases are 400, 410, 420 and so on.
        AddItemListRow(kWLFirstItemRowId + 10 * r, hideDiscount, readOnly);
    }
    wfprintf(m_form, "%s", "</tr></table>");
    // The codes and descriptions the combos offer.
    wfprintf(m_form, "%s",
             "<datalist id=itemcodes></datalist><datalist id=itemdescriptions></datalist>");
    wfprintf(m_form, "%s", "</td></tr>");
    // WLReadPostedItemRows finds its way by these two fields; without iRowLength it would read no
    // rows at all.
    AddHiddenField("iRowLength", rows);
    AddHiddenField("iDiscountFixed", fixedRow);
}

// The cell number doubles as the offset of the control's id, so the kLInvCell constants and the
// controls in AddItemListRow must keep the same order.
void LWebDialogQV::FillItemListRow(int base, int line, const LInvItemLines& lines) {
    for (int cell = kLInvCellQty; cell < kLInvCellCount; ++cell)
        SetText(base + cell, lines.GetCell(line, cell));
}

// The type keeps a click from submitting the form. attributes is inserted as it stands, so it must
// be finished markup.
void LWebDialogQV::AddButtonEA(int id, const char* caption, const char* attributes) {
    wfprintf(m_form, "<button type=button id=%d name=%d value='%H' %s title='%H'>%H</button>", id,
             id, GetControlValue(id), attributes, GetToolTipText(id), caption);
}

void LWebDialogQV::AddPullDownListWithAdditionalInfoSameRow(const char* align, int id,
                                                            const std::vector<std::string>& texts,
                                                            const char* attributes, int widthEm,
                                                            bool editable, bool hidden) {
    wfprintf(m_form, "<td class=hltd align=%s valign=middle%s>", align,
             hidden ? " style='display:none'" : "");
    char width[32] = "";
    if (widthEm >= 0)
        snprintf(width, sizeof width, " style='width:%dem'", widthEm);
    if (editable) {
        // The texts are joined with ";" in between, as in "A;B;C", so a text must not hold a ";"
        // itself.
        std::string options;
        for (const std::string& text : texts)
            options += (options.empty() ? "" : ";") + text;
        wfprintf(m_form,
                 "<input type=text id=%d name=%d%s title='%H' %s selectBoxOptions='%H' "
                 "value='%H'>",
                 id, id, width, GetToolTipText(id), attributes, options.c_str(),
                 GetControlValue(id));
    } else {
        AddPullDownList(id, "", texts, false, (std::string(attributes) + width).c_str());
    }
    wfprintf(m_form, "%s", "</td>");
}

void LWebDialogQV::AddInputWithAdditionalInfo(int id, const char* label, const char* attributes,
                                              int size, bool withValue) {
    // StartRow leaves the label's cell open, which is why the text below begins with the label and
    // closes the cell itself.
    StartRow(id, false);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input type=text id=%d name=%d value='%H' size=%d "
             "title='%H' %s></td></tr>",
             id, label, id, id, withValue ? GetControlValue(id) : "", size, GetToolTipText(id),
             attributes);
}

// The input lies on top of the pull-down but is narrower, 182px against 200px, so the arrow at the
// right stays within reach.
void LWebDialogQV::AddEditablePullDownListStyles() {
    wfprintf(m_form, "%s",
             "<style>.select-editable { position: relative; background-color: white; border: "
             "solid grey 1px; width: 200px; height: 18px; }\n.select-editable select { position: "
             "absolute; top: 0px; left: 0px; font-size: 14px; border: none; width: 200px; "
             "margin: 0; }\n.select-editable input { position: absolute; top: 0px; left: 0px; "
             "width: 182px; padding: 1px; font-size: 14px; border: none; }\n.select-editable "
             "select:focus, .select-editable input:focus { outline: none; }</style>");
}

void LWebDialogQV::AddEditablePullDownListWithAdditionalInfo(
    int listId, int editId, int wrapperId, const char* label, const std::vector<std::string>& texts,
    bool disabled, const char* listAttributes, const char* editAttributes) {
    StartRow(listId, false);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><div class=select-editable id=%d "
             "style='height:20px'>",
             editId, label, wrapperId);
    AddPullDownList(listId, "", texts, false,
                    (std::string(listAttributes) + (disabled ? " disabled" : "")).c_str());
    // A value without a '$' names no entry of the list, and the edit box then starts empty.
    const std::string chosen = strchr(GetControlValue(listId), '$') ? PDLGetText(listId) : "";
    wfprintf(m_form,
             "<input type=text id=%d name=%d maxlength=260 value='%H' %s%s></div></td></tr>",
             editId, editId, chosen.c_str(), editAttributes, disabled ? " readonly" : "");
}

// Runs in the browser on load, since the elements it looks up must exist by then. The script has
// 400 and the step of 10 written out, so both must change together with kWLFirstItemRowId and the
// row layout.
void LWebDialogQV::UpdateJScriptDialogPageReload(int id, const char* function) {
    LStringLongTemplate<char> script;
    script.sprintf("window.addEventListener('load', function () {\n");
    if (id != -1)
        script.tsprintfappend("createEditableSelect(document.getElementById('%d'));\n", id);
    script.Append("itemRows().forEach(function (row, j) {\n"
                  "  var base = 400 + 10 * j;\n"
                  "  if (document.getElementById(String(base)).value != '-1') {\n"
                  "    createEditableSelect(document.getElementById(String(base + 1)));\n"
                  "    createEditableSelect(document.getElementById(String(base + 2)));\n"
                  "  } else {\n"
                  "    row.style.display = 'none';\n"
                  "  }\n"
                  "});\n");
    // A function of the page, by name: nothing but a name is run.
    bool isName = function && *function;
    // Letters, digits and underscores pass; "a.b" or "f()" does not, and nothing is then called. A
    // null function stops the loop before it is read, because isName is tested first.
    for (const char* c = function; isName && *c; ++c)
        isName = isalnum(static_cast<unsigned char>(*c)) || *c == '_';
    if (isName)
        script.tsprintfappend("if (typeof %s == 'function') %s();\n", function, function);
    script.Append("});\n");
    AddJScriptText(script.c_str());
}

// Shows the first problem met, in this order: a row that cannot be read, a line that fails the
// line code's check, and last a document with no lines, for instance when every row was deleted or
// left blank.
bool LWebDialogQV::ValidateItems(int firstId, bool checkStock) {
    if (!m_pBusiness)
        return false;
    LInvItemLines lines(*m_pBusiness, false, checkStock);
    std::string problem;
    if (!WLReadPostedItemRows(m_form, *m_pBusiness, firstId, lines, problem)) {
        PopupBoxError(problem.c_str());
        return false;
    }
    LInvItemsFailure failure;
    if (!lines.ValidateItems(failure)) {
        PopupBoxError(failure.message.c_str());
        return false;
    }
    if (lines.GetItemCount() == 0) {
        PopupBoxError("未入力の文書は保存することができません。最低限の入力をしてください。");
        return false;
    }
    return true;
}

bool LWebDialogQV::CheckNewItems(int firstId) {
    if (!m_pBusiness)
        return false;
    LInvItemLines lines(*m_pBusiness, false, false);
    std::string problem;
    // The result is not looked at: if a row is refused, the lines read up to then are still
    // tested. The message is left to ValidateItems.
    WLReadPostedItemRows(m_form, *m_pBusiness, firstId, lines, problem);
    char code[kLFixedBufferSize];
    for (int i = 0; i < lines.GetItemCount(); ++i) {
        lines.GetItemCode(i, code);
        // Lines without a code have nothing to look up, and the discount code is left out because
        // it marks the percentage line rather than an item.
        if (*code && strcmp(code, kLDiscountItemCode) != 0 && !CheckItemExist(*m_pBusiness, code))
            return true;
    }
    return false;
}

// Reads the form again instead of relying on an earlier ValidateItems, and returns false without a
// message when a row is refused. The record is filled but not written here.
bool LWebDialogQV::SaveItemsToRecord(LQVItemCollectionRecord& record, int firstId,
                                     int defaultTaxIndex) {
    if (!m_pBusiness || m_privileges == kWLPrivilegeViewOnly)
        return false;
    LInvItemLines lines(*m_pBusiness, false, false);
    std::string problem;
    if (!WLReadPostedItemRows(m_form, *m_pBusiness, firstId, lines, problem))
        return false;
    std::vector<int> corrected;
    return lines.SaveItemsToRecord(record, defaultTaxIndex, corrected);
}
