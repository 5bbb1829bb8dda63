/*
 * Writes the browser's customer list and runs the dialog that adds or edits one customer. The list
 * page turns the query's rows into table cells. In the dialog, the constructor takes the key from
 * the request, InitDialog fills the controls from the record or from the business's defaults,
 * Generate writes the form, and CmOk checks and stores what was posted. The key and the record
 * version travel through hidden fields, so that CmOk can tell whether the record is still as the
 * page showed it. Control numbers are shared by the form, the posted values and the page's script.
 */
#include "app/web/LWebCustomerPages.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LChangeRefProcess.h"
#include "app/data/LCustomer.h"
#include "app/data/LCustomerHelpers.h"
#include "app/data/LCustomerListRows.h"
#include "app/data/LCustomerSheetRules.h"
#include "app/data/LOptionRecord.h"
#include "app/data/LProfile.h"
#include "app/data/LRecordWalk.h"
#include "app/data/LTypedAmount.h"
#include "app/web/LAppWebAccess.h"
#include "app/web/LWebPageLists.h"
#include "app/web/LWebRecordVersion.h"
#include "app/web/LWebRequestValues.h"
#include "app/web/LWebTextHelpers.h"
#include "llib/gen/LCharsets.h"
#include "llib/gen/LMoneyFormat.h"
#include "llib/net/LEmail.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Controls.
constexpr int kNameId = 2001;
// The numbers fall into three ranges, one per panel: 2001 to 2015, 4000 to 4007 and 5001 to 5005.
// The script shows and hides whole ranges, so a control numbered outside its panel's range would
// not switch with it.
constexpr int kContactId = 2002;
constexpr int kContactFirstId = 2003;
constexpr int kAddressId = 2004;
constexpr int kPhoneId = 2005;
constexpr int kPhone2Id = 2006;
constexpr int kFaxId = 2007;
constexpr int kEmailId = 2008;
constexpr int kAdditionalInfoId = 2013;
constexpr int kActiveId = 2014;
constexpr int kVrnId = 2015;
constexpr int kShipToId = 4000;
constexpr int kMethodId = 4001;
constexpr int kExemptId = 4002;
constexpr int kTermsId = 4003;
constexpr int kTermsDaysId = 4004;
// The script names 4005 and 4007 literally to turn them into editable lists; renumbering the sales
// person or the group means changing the script too.
constexpr int kSalesPersonId = 4005;
constexpr int kNotesId = 4006;
constexpr int kGroupId = 4007;
constexpr int kOpeningBalanceId = 5001;
constexpr int kBalanceId = 5002;
constexpr int kOldestDueId = 5004;
constexpr int kLastInvoiceId = 5005;

// Shown only when an address was typed and refused; an empty one gets the message of the check
// itself.
constexpr const char* kEmailInvalid =
    "電子メールアドレスが無効です。例：taro@example.jp のように入力してください。";
constexpr const char* kTermsDaysInvalid = "負の数字は入力できません。正数を入力してください。";
constexpr const char* kOpeningBalanceInvalid = "金額を正しく入力してください。";
constexpr const char* kViewOnly = "閲覧のみのユーザーは変更できません。";
constexpr const char* kNotFound = "お探しの情報は見つかりませんでした。";
constexpr const char* kCustomerName = "取引先";

// The position is the terms index used throughout: 0 is cash on delivery, 1 is credit with a
// number of days. CmOk and EnableControls both compare against these positions.
constexpr const char* kTermsNames[] = {"代引き", "売掛け（日数）"};
// The sending method's entries; the stored codes are the customer sheet's.
constexpr const char* kMethodNames[] = {"デフォルト", "電子メール", "Fax",
                                        "入金",       "記録のみ",   "印刷"};

constexpr LWebColumn kFullColumns[] = {
    {"取引先", 17, kLHtmlAlignLeft, true},        {"残高", 12, kLHtmlAlignRight, true},
    {"支払い期日", 14, kLHtmlAlignCentre, true},  {"直近の請求書", 14, kLHtmlAlignCentre, true},
    {"営業担当者", 16, kLHtmlAlignLeft, true},    {"グループ", 16, kLHtmlAlignLeft, true},
    {"明細書", 2, kLHtmlAlignCentreFixed, false}, {"編集", 2, kLHtmlAlignCentreFixed, false},
};
constexpr LWebColumn kSmallColumns[] = {
    {"取引先", 45, kLHtmlAlignLeft, true},
    {"残高", 12, kLHtmlAlignRight, true},
    {"支払い期日", 25, kLHtmlAlignCentre, true},
};

std::string Posted(const LWebDialog& dialog, int id) {
    return dialog.GetControlValue(id);
}

// The conversion works in place on the library's string type, hence the copy in and back out. It
// is meant for the multi-line controls: both addresses and the notes.
std::string CrLf(const std::string& text) {
    LStringLongTemplate<char> converted(text.c_str());
    LWebDialogMultilineConvert(converted);
    return converted.c_str();
}

// Strips spaces and tabs at both ends. A text of blanks alone ends up empty: the first search
// finds nothing, so the first erase removes it all, and the second then computes position 0 on an
// empty string.
std::string TrimmedBlanks(const std::string& text) {
    std::string trimmed = text;
    trimmed.erase(0, trimmed.find_first_not_of(" \t"));
    trimmed.erase(trimmed.find_last_not_of(" \t") + 1);
    return trimmed;
}

// An empty text passes, as there is no character to refuse. CmOk relies on this to let the payment
// days be left blank.
bool IsDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Maps a failed check to the control that gets the error. A field without a case of its own lands
// on the name.
int FieldOfCheck(LCustomerSheetField field) {
    switch (field) {
    case LCustomerSheetField::kAddress:
        return kAddressId;
    case LCustomerSheetField::kFax:
        return kFaxId;
    case LCustomerSheetField::kEmail:
        return kEmailId;
    default:
        return kNameId;
    }
}

// Turns a stored integer amount into the text an input shows, in the business's format;
// LQVReadTypedAmount is the way back in CmOk.
std::string MoneyText(const LProfile& business, long long amount) {
    char text[kLFixedBufferSize];
    LQVFormatTypedAmount(business, amount, text);
    return text;
}

} // namespace

// ---- the list

LWebCustomersPage::LWebCustomersPage(LWebletForm& form) : LWebPageEx(form, "") {
    SetTitle("取引先一覧");
    // The entry of null pointers ends the array. It is static, so it outlives the constructor.
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/customerslistweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    SetNavLinks(kLinks);
}

// Nothing is written when the session gives no business. Otherwise the columns are fixed first,
// and each row then adds its cells in the same order, leaving out those the small layout lacks.
void LWebCustomersPage::Generate() {
    std::unique_ptr<LProfile> business = WLOpenSessionBusiness(m_form);
    if (!business)
        return;
    const bool small = m_form.bMobile;
    const bool mayEdit = WLMayEdit(m_form);
    LHtmlList list(m_form, 0, true);
    small ? WLAddColumns(list, kSmallColumns) : WLAddColumns(list, kFullColumns);
    if (mayEdit)
        list.AddColumn(small ? "" : "削除", 2, kLHtmlAlignCentreFixed, false);
    for (const LCustomerListRow& customer :
         LCustomerListQueryRows(*business, kLCustomerGroupAll, true)) {
        const auto& texts = customer.texts;
        const char* key = texts[kLCustomerListColName].c_str();
        auto row = std::make_unique<LHtmlListRowExB>();
        for (int column : {1, 2, 3})
            row->AddNumericColumn(column);
        // The name is the customer's key, so it serves as sort order, link parameter and shown
        // text at once.
        row->AddCellPrintFWithOrder(key, "<a href=\"customerprop?id=%U\">%H</a>&nbsp;&nbsp;", key,
                                    key);
        // Balance and oldest due date arrive as ready texts; the sort number derived from each
        // orders the column, while the text itself is shown.
        for (int column : {kLCustomerListColBalance, kLCustomerListColOldestDue})
            row->AddCellPrintFWithOrder(WLSortNumber(texts[column]).c_str(), "%H",
                                        texts[column].c_str());
        // These five cells match the columns that only the full table has. On a small screen the
        // dialog offers the statement through a button of its own instead.
        if (!small) {
            row->AddCellPrintFWithOrder(WLSortNumber(texts[kLCustomerListColLastInvoice]).c_str(),
                                        "%H", texts[kLCustomerListColLastInvoice].c_str());
            row->AddCellPrintF("%H", texts[kLCustomerListColSalesPerson].c_str());
            row->AddCellPrintF("%H", texts[kLCustomerListColGroup].c_str());
            WLAddIconCell(*row, "customstatement?id=%U", key, "create_invoice.gif", "明細書");
            WLAddIconCell(*row, "customerprop?id=%U", key, "edit.gif", "取引先を編集");
        }
        // Last cell of the row, under the same condition as the extra column added above.
        if (mayEdit)
            WLAddIconCell(*row, "customerdelete?id=%U", key, "trash.gif", "取引先を削除する");
        list.AddRow(std::move(row));
    }
    if (mayEdit)
        WLWriteAddButton(m_form, "customerprop", "customerlist", "newcustomer", "新規取引先を追加");
    wfprintf(m_form, "<table class=spacer style='height:15px'><tr><td></td></tr></table>");
    IncludeScriptFile("table.js");
    list.Write(m_form, 100);
    wfprintf(m_form, "<p>");
}

// ---- the dialog

LWebCustomerDialog::LWebCustomerDialog(LWebletForm& form) : LWebDialogQV(form) {
    m_key = form.GetParm("id");
    const char* key = nullptr;
    // An empty id means a new customer and counts as valid. Any other id has to pass WLRequestKey;
    // if it does not, InitDialog loads no record and CmOk refuses to save.
    m_keyValid = m_key.empty() || WLRequestKey(form, "id", &key);
    SetDialogTitle(m_key.empty() ? "新規取引先を追加" : "取引先を編集");
    WLSetOkCancelPage(form, "customerlist", "customerlist");
    // The script finds the save button by this very text in order to disable it, so the two must
    // be changed together.
    SetOkText("変更を保存");
    SetButtonsAtTop(false);
    // The small list has no statement icon, so the link to the statement is offered here.
    if (form.bMobile) {
        LStringLongTemplate<char> statement;
        statement.sprintf("customstatement?id=%U", m_key.c_str());
        AddSpecialSubmit("明細書", statement.c_str());
    }
    // showPanel(n) shows one range of controls, hides the other two, and hides the button of the
    // panel in view. With n = 1, rows 4000 to 4007 appear and button 1001 disappears. Numbers
    // without a control are skipped, which covers gaps in the ranges and the information panel a
    // new customer lacks. It also points the help link at the panel's own page. doOnLoad disables
    // saving for privilege 3, makes 4005 and 4007 editable lists, and only then uncovers the table
    // that Generate wrote hidden.
    AddJScriptText(
        "var iMainOptionButton = 1000, iAdditionalOptionsButton = 1001, iOtherInfoButton = "
        "1002;\nvar iMainOptionStart = 2001, iMainOptionEnd = 2015, iAdditonalInfoStart = 4000, "
        "iAdditonalInfoEnd = 4007, iOtherInfoStart = 5001, iOtherInfoEnd = 5005;\n"
        "function showRange(first, last, on) {for (var id = first; id <= last; id++) {var "
        "control = document.getElementById(String(id));if (!control) continue;var row = "
        "control.closest('tr');if (row) row.style.display = on ? '' : 'none';}}\n"
        "function showPanel(n) {showRange(iMainOptionStart, iMainOptionEnd, n == "
        "0);showRange(iAdditonalInfoStart, iAdditonalInfoEnd, n == 1);showRange(iOtherInfoStart, "
        "iOtherInfoEnd, n == 2);var buttons = [iMainOptionButton, iAdditionalOptionsButton, "
        "iOtherInfoButton];for (var i = 0; i < 3; i++) {var button = "
        "document.getElementById(String(buttons[i]));if (button) button.style.display = i == n ? "
        "'none' : '';}var pages = ['customersmainweb.html', 'customersadditionaloptionsweb.html', "
        "'customersadditionalinfoweb.html'];var links = "
        "document.querySelectorAll('a.toptext');for (var j = 0; j < links.length; j++) if "
        "(links[j].getAttribute('href').indexOf('help/') == 0) links[j].href = 'help/' + "
        "pages[n];}\n"
        "function doShowMainOptions() {showPanel(0);}\n"
        "function doShowAdditionalOptions() {showPanel(1);}\n"
        "function doShowOtherInfo() {showPanel(2);}\n"
        "function doOnLoad() {var inputs = document.getElementsByTagName('input');for (var i = 0; "
        "i < inputs.length; i++) if (inputs[i].value == '変更を保存') inputs[i].disabled = "
        "nPrivileges == 3;createEditableSelect(document.getElementById('4007'));"
        "createEditableSelect(document.getElementById('4005'));"
        "document.getElementById('webCustomerPage').className = '';doShowMainOptions();}\n"
        "function setPhoneLink(input) {var link = document.getElementById('TEL' + input.id);if "
        "(link) link.href = 'tel:' + encodeURIComponent(input.value);}\n"
        "LAddEventListener(window, 'onload', doOnLoad);\n");
    // The help entry must keep an address starting with help/, since the script picks the link to
    // redirect by that prefix.
    static const LNavLinkData kLinks[] = {{"main", "メイン", false},
                                          {"customerlist", "取引先一覧", false},
                                          {"logoff", "ログオフ", false},
                                          {"help/customersmainweb.html", "ヘルプ", true},
                                          {nullptr, nullptr, false}};
    static const LNavLinkData kSmallLinks[] = {{"customerlist", "取引先", false},
                                               {"logoff", "ログオフ", false},
                                               {"help/customersmainweb.html", "ヘルプ", true},
                                               {nullptr, nullptr, false}};
    SetNavLinks(form.bMobile ? kSmallLinks : kLinks);
}

// Fills the controls before Generate writes them. An opened record supplies the values and returns
// early; otherwise the code goes on to the defaults at the end.
void LWebCustomerDialog::InitDialog() {
    if (!m_pBusiness)
        return;
    // Starts as the version of a new record and is replaced further down once a stored customer
    // has been read.
    m_version = LDocumentVersionText(LDocumentVersionOfNew(*m_pBusiness));
    LCustomer customer;
    if (!m_key.empty() && m_keyValid &&
        LFileStoreListBase(m_pBusiness->GetDataStore(), kLListCustomers, kLListKeyField)
            .Open(customer, m_key.c_str())) {
        // Copies one text field of the record into a control, with an empty text for a missing
        // field unless the caller names another.
        const auto text = [&](int id, const char* field, const char* fallback = "") {
            LStringLongTemplate<char> value;
            customer.GetString(field, fallback, value);
            SetText(id, value.c_str());
        };
        SetText(kNameId, m_key.c_str());
        text(kContactId, "Contact");
        text(kContactFirstId, "ContactFirst");
        LStringLongTemplate<char> address;
        // The address is put together from its separate fields or the full one. The same buffer is
        // used again for the delivery address, so it must be copied into the control before the
        // second read.
        LCustomerReadFullAddress(customer, "Address", "City", "State", "ZIPCode", "Country",
                                 "FullAddress", address);
        SetText(kAddressId, address.c_str());
        text(kVrnId, "CustomerVRN");
        text(kPhoneId, "Phone");
        text(kPhone2Id, "Phone2");
        text(kFaxId, "Fax");
        text(kEmailId, "Email");
        text(kAdditionalInfoId, "AdditionalInfo");
        // A ticked box is "1" and an unticked one is empty; CmOk reads any text at all as ticked.
        // A record without the field counts as active.
        SetText(kActiveId, customer.GetBool("Active", true) ? "1" : "");
        LCustomerReadFullAddress(customer, "ShippingAddress", "ShipCity", "ShipState",
                                 "ShipZIPCode", "ShipCountry", "FullShipAddress", address);
        SetText(kShipToId, address.c_str());
        // Pull-downs take their selection as the index followed by a dollar sign, so index 2
        // becomes "2$". The stored code is not the index and is translated first.
        SetText(kMethodId,
                (std::to_string(LCustomerMethodIndexOfCode(customer.GetInt("PreferredMethod", 0))) +
                 "$")
                    .c_str());
        // Only the stored value 1 ticks the box; a missing field reads as 0 and leaves it clear.
        SetText(kExemptId, customer.GetInt("Tax", 0) == 1 ? "1" : "");
        SetText(kTermsId,
                (std::to_string(LCustomerTermsIndexOf(customer.GetInt("PaymentTerms", 2))) + "$")
                    .c_str());
        SetInt(kTermsDaysId, customer.GetInt("PaymentTermsDays", 30));
        text(kSalesPersonId, "SalesPerson");
        text(kNotesId, "Notes");
        text(kGroupId, "Group", kLCustomerDefaultGroup);
        // Amounts are kept as 64-bit integers and become text only for display.
        SetText(kOpeningBalanceId,
                MoneyText(*m_pBusiness, customer.GetInt64("OpeningBalance", 0)).c_str());
        SetText(kBalanceId, MoneyText(*m_pBusiness, customer.GetInt64("Balance", 0)).c_str());
        text(kOldestDueId, "OldestDue");
        text(kLastInvoiceId, "LastInvoice");
        // Taken from the very record whose fields were just shown, so the version posted later
        // describes what the user saw.
        m_version = LDocumentVersionText(LDocumentVersionOf(*m_pBusiness, customer));
        return;
    }
    // A new customer: the business's defaults.
    LRecord invoice, tax;
    // A new customer inherits terms and days from the invoice options and the exemption from the
    // tax options.
    LOptionRecordOpen(*m_pBusiness, invoice, "Invoice");
    LOptionRecordOpen(*m_pBusiness, tax, "Tax");
    SetText(kActiveId, "1");
    // Index 0 is the first entry of kMethodNames, the default method.
    SetText(kMethodId, "0$");
    SetText(kExemptId, tax.GetBool("DefaultExempt", false) ? "1" : "");
    SetText(
        kTermsId,
        (std::to_string(LCustomerTermsIndexOf(invoice.GetInt("PaymentTerms", 2))) + "$").c_str());
    SetInt(kTermsDaysId, invoice.GetInt("PaymentTermsDays", 30));
    SetText(kGroupId, kLCustomerDefaultGroup);
}

// Writes the row by hand, because the input needs an onchange handler and, on a small screen, a
// call link beside it. The control's number is both id and name, so the value posts back like that
// of any other control.
void LWebCustomerDialog::AddPhoneInput(int id, const char* label, int size) {
    StartRow(id, false);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' size=%d "
             "title='%H' onchange='setPhoneLink(this);'>",
             id, label, id, id, GetControlValue(id), size, GetToolTipText(id));
    // The link's id is TEL plus the control's number, such as TEL2005 for the main phone.
    // setPhoneLink looks it up by that id to keep it current while the number is edited, and does
    // nothing where the link was not written.
    if (m_form.bMobile) {
        LStringLongTemplate<char> link;
        link.sprintf("tel:%U", GetControlValue(id));
        wfprintf(m_form,
                 "&nbsp;<a id='TEL%d' href='%H'><img src='Call.gif' width=16 height=16 border=0 "
                 "alt='通話'></a>",
                 id, link.c_str());
    }
    wfprintf(m_form, "</td></tr>");
}

void LWebCustomerDialog::AddEditablePullDown(int id, const char* label,
                                             const std::vector<std::string>& choices) {
    // A choice holding the separator cannot be offered; it may still be typed.
    std::string options;
    // Joins the choices with semicolons and no leading one: "A", "B;C" and "D" give "A;D".
    for (const std::string& choice : choices)
        if (choice.find(';') == std::string::npos)
            options += (options.empty() ? "" : ";") + choice;
    StartRow(id, false);
    // This is a plain text input carrying its choices in an attribute; createEditableSelect in the
    // page's script is called on it at load. CmOk therefore receives free text, not an index.
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' size=22 "
             "selectBoxOptions='%H' title='%H'></td></tr>",
             id, label, id, id, GetControlValue(id), options.c_str(), GetToolTipText(id));
}

// Writes the controls of all panels into one table; switching panels is left to the script, so
// every value is posted whichever panel is in view.
void LWebCustomerDialog::Generate() {
    if (!m_pBusiness)
        return;
    const bool small = m_form.bMobile;
    wfprintf(m_form, "<link href='hidden.css' type='text/css' rel=stylesheet>");
    // The table starts hidden, so the panels are not seen all at once before doOnLoad has picked
    // the first.
    wfprintf(m_form, "<tr><td colspan=2><table id=webCustomerPage class=hidden>");
    // Brings the key back with the post, where the constructor reads it again and so tells an edit
    // from a new customer.
    AddHiddenField("id", m_key.c_str());
    // CmOk asks for the posted version only when there is a key, so the field is written under the
    // same condition.
    if (!m_key.empty())
        AddHiddenField(kWLRecordVersionField, m_version.c_str());
    // The panel switches; a new customer has no information panel.
    wfprintf(m_form, "<tr><td colspan=2>");
    wfprintf(m_form, "<input type=button id=1000 value='%H' onclick='doShowMainOptions();'> ",
             "取引先");
    wfprintf(m_form, "<input type=button id=1001 value='%H' onclick='doShowAdditionalOptions();'> ",
             "その他");
    if (!m_key.empty())
        wfprintf(m_form, "<input type=button id=1002 value='%H' onclick='doShowOtherInfo();'>",
                 "情報");
    wfprintf(m_form, "</td></tr>");

    AddInput(kNameId, small ? "お名前：" : "取引先名：", 24);
    AddInput(kContactId, small ? "問い合わせ先：" : "担当者：", 24);
    AddInput(kContactFirstId, small ? "名：" : "担当者の姓：", 24);
    AddEdit(kAddressId, "住所：", 4, 0);
    AddInput(kVrnId, "登録番号：", 24);
    AddPhoneInput(kPhoneId, small ? "電話１：" : "電話（主）：", 24);
    AddPhoneInput(kPhone2Id, small ? "電話2：" : "電話（副）：", 24);
    AddInput(kFaxId, "Fax：", 24);
    AddInput(kEmailId, "電子メール：", 24);
    AddInput(kAdditionalInfoId, "追加情報：", 24);
    AddCheckBox(kActiveId, "アクティブな取引先", false);

    // From here on come the 4000 numbers, the second panel.
    AddEdit(kShipToId, "送付先住所：", 4, 0);
    AddPullDownList(kMethodId, "帳票の処理方法：",
                    std::vector<std::string>(std::begin(kMethodNames), std::end(kMethodNames)),
                    true);
    AddCheckBox(kExemptId, "この取引先を非課税扱いにする", false);
    AddPullDownList(kTermsId, "支払条件：",
                    std::vector<std::string>(std::begin(kTermsNames), std::end(kTermsNames)), true,
                    "onchange=\"enablectls();\"");
    AddInput(kTermsDaysId, "支払期日：", 24);
    AddEditablePullDown(kSalesPersonId, "営業担当者：", LCustomerSalesPersonKeys(*m_pBusiness));
    AddEdit(kNotesId, "取引先備考：", 3, 0);
    AddEditablePullDown(kGroupId, "取引先グループ：", LCustomerGroupNames(*m_pBusiness));

    // A new customer has no opening balance field, which is why CmOk looks at that amount only
    // when a key is present. The three read-only values are for display; CmOk does not read them.
    if (!m_key.empty()) {
        AddInput(kOpeningBalanceId, "繰越金：", 24);
        AddInputReadOnly(kBalanceId, "残高：", 24);
        AddInputReadOnly(kOldestDueId, "最も古い支払日：", 24);
        AddInputReadOnly(kLastInvoiceId, "直近の請求書：", 24);
    }
    wfprintf(m_form, "</table></td></tr>");
}

// Ties the payment days to the terms: index 1 enables the input and index 0 disables it. Each list
// ends with -1. CmOk follows the same rule and reads the days only for index 1.
void LWebCustomerDialog::EnableControls() {
    static constexpr int kEnabling[] = {1, -1};
    static constexpr int kDisabling[] = {0, -1};
    EnableControlOnSelectChange(kTermsDaysId, kTermsId, kEnabling, kDisabling);
}

// Works in three stages: read and check the posted values, claim the record through LRecordEdit,
// then write. Checks of the input come before the claim, so a refused value leaves the stored
// customer untouched. The writes have an order of their own: main fields, rename, other fields,
// opening balance.
bool LWebCustomerDialog::CmOk() {
    // A view-only account stores nothing, whatever its browser sent.
    if (m_privileges == kWLPrivilegeViewOnly || !m_pBusiness) {
        PopupBoxError(kViewOnly);
        return false;
    }
    // A key that may name no record is never taken cut.
    if (!m_keyValid) {
        PopupBoxError(kNotFound);
        return false;
    }
    LProfile& business = *m_pBusiness;
    LCustomerMainEntry entry;
    // Checked first, since the name also becomes the record's key and is needed for the claim
    // below.
    const LCustomerSheetCheck name =
        LCustomerReadName(business, Posted(*this, kNameId).c_str(), entry.name);
    if (!name.Passed()) {
        PopupControlDataInvalid(kNameId, name.message.c_str());
        return false;
    }
    // A new customer is compared with the version of a new record; for an existing one the version
    // posted by the page takes its place.
    LDocumentVersion opened = LDocumentVersionOfNew(business);
    if (!m_key.empty() && !WLPostedRecordVersion(*this, opened))
        return false;
    entry.contact = Posted(*this, kContactId);
    entry.contactFirst = Posted(*this, kContactFirstId);
    entry.address = CrLf(Posted(*this, kAddressId));
    entry.vrn = Posted(*this, kVrnId);
    entry.phone = Posted(*this, kPhoneId);
    entry.phone2 = Posted(*this, kPhone2Id);
    entry.fax = Posted(*this, kFaxId);
    entry.email = Posted(*this, kEmailId);
    entry.additionalInfo = Posted(*this, kAdditionalInfoId);
    // The delivery address is its own field here.
    entry.useForShipping = false;
    entry.active = !Posted(*this, kActiveId).empty();
    // Trimming comes before the contact check, so a field of blanks is judged as an empty one.
    LCustomerTrimEntry(entry);
    // Turns the posted choice into an index within kMethodNames. The same index picks the name for
    // the contact check and is stored with the other options.
    const int method =
        WLPullDownIndex(GetControlValue(kMethodId), static_cast<int>(std::size(kMethodNames)), 0);
    const LCustomerSheetCheck contacts =
        LCustomerCheckContacts(entry, kLCustomerMethodNames[method], LEmail::ValidateAddress);
    // The error goes to the control at fault. An address that was typed but refused gets the
    // message with an example; in other cases the check's own message is shown.
    if (!contacts.Passed()) {
        PopupControlDataInvalid(FieldOfCheck(contacts.field),
                                contacts.field == LCustomerSheetField::kEmail &&
                                        !entry.email.empty()
                                    ? kEmailInvalid
                                    : contacts.message.c_str());
        return false;
    }
    // What is checked before anything is stored: the payment days and the opening balance.
    LCustomerOtherEntry other;
    other.writeShipTo = true;
    other.shipTo = CrLf(Posted(*this, kShipToId));
    other.methodIndex = method;
    other.taxExempt = !Posted(*this, kExemptId).empty();
    other.termsIndex = WLPullDownIndex(GetControlValue(kTermsId), 2, 1);
    const std::string days = TrimmedBlanks(Posted(*this, kTermsDaysId));
    // With index 1, " 30 " is trimmed and gives 30, a blank gives 0, and "-5" fails because the
    // minus sign is no digit. Six digits at most keep the value at 999999 or below, so atoi cannot
    // overflow.
    if (other.termsIndex == 1) {
        if (!IsDigits(days) || days.size() > 6) {
            PopupControlDataInvalid(kTermsDaysId, kTermsDaysInvalid);
            return false;
        }
        other.termsDays = days.empty() ? 0 : atoi(days.c_str());
    }
    other.salesPerson = Posted(*this, kSalesPersonId);
    other.notes = CrLf(Posted(*this, kNotesId));
    other.group = Posted(*this, kGroupId);
    // Stays 0 when the field is left empty, so clearing the field of an existing customer asks for
    // an opening balance of zero.
    long long opening = 0;
    const std::string openingText = GetTextAndTrim(kOpeningBalanceId);
    if (!m_key.empty() && !openingText.empty() &&
        !LQVReadTypedAmount(business, openingText.c_str(), opening)) {
        PopupControlDataInvalid(
            kOpeningBalanceId,
            LQVTypedAmountRefusal(business, openingText.c_str(), kOpeningBalanceInvalid));
        return false;
    }

    // The customer, and the name it is saved under, claimed from here to the last write
    // and saved only while it is as the page opened it.
    LRecordEdit edit(business, kLListCustomers, m_key.c_str(), entry.name.c_str());
    if (!WLRecordEditGoesOn(*this, edit, opened, kCustomerName))
        return false;
    // Terms without days do not use the posted days. The stored number is carried over instead, or
    // 30 where there is none, so switching to cash and back does not lose the customer's setting.
    if (other.termsIndex != 1) {
        LCustomer stored;
        other.termsDays = 30;
        if (!m_key.empty() &&
            LFileStoreListBase(business.GetDataStore(), kLListCustomers, kLListKeyField)
                .Open(stored, m_key.c_str()))
            other.termsDays = stored.GetInt("PaymentTermsDays", 30);
    }

    // The main fields, then the rename of the record and what names it.
    char key[kLFixedBufferSize] = {};
    // A writable copy of the key, because LCustomerSaveMain works on the buffer. From then on key,
    // not m_key, names the record being written.
    utf8strlcpy(key, m_key.c_str(), sizeof key);
    std::string renamedFrom;
    const LCustomerSheetCheck saved = LCustomerSaveMain(business, key, entry, renamedFrom);
    if (!saved.Passed()) {
        PopupControlDataInvalid(kNameId, saved.message.c_str());
        return false;
    }
    // Filled in only when the save found a new name; the rename then runs from the old name to the
    // one in key.
    if (!renamedFrom.empty()) {
        LCustomerRename rename(business, renamedFrom.c_str(), key);
        LProcessInterfaceVoid silent;
        if (Process(silent, rename) != kLProcessDone) {
            if (rename.bNameTaken)
                PopupControlDataInvalid(kNameId, rename.FailureText());
            else
                PopupBoxError(rename.FailureText());
            // A failed rename splits here. If the record still has its old name, the edit is
            // advanced under that name and the dialog stays open. If the record itself was already
            // renamed, the remaining fields are stored under the new name.
            if (!rename.bRecordRenamed) {
                edit.Advance(m_key.c_str());
                return false;
            }
        }
    }
    // Comes after the rename because it writes by key, which must name the record as it now
    // stands.
    LCustomerSaveOther(business, key, other);
    // The first call decides whether the typed balance calls for a change and fills in computed,
    // which the second call needs; the order cannot be swapped.
    long long computed = 0;
    if (!m_key.empty() && LCustomerOpeningBalanceAsks(business, key, opening, computed))
        LCustomerStoreOpeningBalance(business, key, opening, computed);
    // Advanced only after the last write, under the final key, so that the edit covers all the
    // changes made above.
    edit.Advance(key);
    return true;
}
