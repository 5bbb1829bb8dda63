/*
 * Draws a web form as HTML and carries out the button pressed in it, in a cycle driven by Run. A
 * request that names no button goes through InitDialog and then _PrintDialog, which calls Generate
 * so that the derived dialog adds its rows. A request that names one has its token checked and
 * goes to Submit, where CmOk or CmCancel runs and script text is collected as the answer. Control
 * values live in the form's parameters under the control id in decimal, where setters, drawing
 * code and getters meet. m_bSubmitted decides whether script goes into the page or the answer;
 * m_bAnswered holds back the default redirect.
 */
#include "llib/web/LWebDialog.h"

#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LLog.h"
#include "llib/web/LWebletSession.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// Top and bottom buttons need ids of their own, because both rows can stand on one page. A dialog
// must not give these numbers to its controls.
constexpr int kOkTopId = 54545;
constexpr int kOkBottomId = 54546;
constexpr int kCancelTopId = 54547;
constexpr int kCancelBottomId = 54548;
constexpr const char* kButtonStyle = "font-family: Arial,sans-serif; font-size: 10pt;";

// Writes the text as it stands, with no escaping and no % formats, so it is meant for markup;
// values go through wfprintf with %H.
void Put(LWebletForm& form, const char* text) {
    form.Write(text, strlen(text));
}

std::string IdText(int id) {
    return std::to_string(id);
}

// Null and all-blank text both give "". Only the four listed characters count as blanks: "  a b
// \n" has first = 2 and last = 4 and gives "a b", while a full-width space stays.
std::string Trim(const char* text) {
    std::string value = text ? text : "";
    const size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = value.find_last_not_of(" \t\r\n");
    return value.substr(first, last - first + 1);
}

// The index of a pull-down value "%d$text"; -1 when it has none.
long PullDownIndex(const char* value) {
    // The digit test shuts out the leading blanks and signs that strtol would accept. "3$Blue"
    // gives 3; "3", "$Blue" and "12x$" give -1.
    if (!value || *value < '0' || *value > '9')
        return -1;
    char* end = nullptr;
    const long index = strtol(value, &end, 10);
    return end && *end == '$' && index >= 0 ? index : -1;
}

// The text of a text area: entities for the markup characters, line ends kept as they are
// (the HTML escape turns them into "<br>", which a text area shows as typed).
void PutTextAreaText(LWebletForm& form, const char* text) {
    // Escapes character by character in one pass, so the "&" of an entity just written is not
    // escaped again.
    LStringLongTemplate<char> out;
    for (const char* p = text ? text : ""; *p; ++p) {
        switch (*p) {
        case '&':
            out.Append("&amp;");
            break;
        case '<':
            out.Append("&lt;");
            break;
        case '>':
            out.Append("&gt;");
            break;
        case '"':
            out.Append("&quot;");
            break;
        case '\'':
            out.Append("&#39;");
            break;
        default:
            out.Append(*p);
        }
    }
    form.Write(out.c_str(), out.GetLength());
}

} // namespace

LWebDialog::LWebDialog(LWebletForm& form, int width) : LWebPage(form), m_width(width) {
    LDebugThreadSetLastDialog(form.szScriptPath);
    // CmSubmit posts the form by script and returns false, so that the browser does not also send
    // it. The buttons are disabled during the call against a second press, and both callbacks
    // enable them again.
    AddJScriptFunctionPrintf(
        "function CmSubmit() {window.onbeforeunload = null;DisableSubmits(true);"
        "SimpleAjaxCall('%V', GetParams('dialogform') + 'submit=' + "
        "encodeURIComponent(document.pressed || ''), HandleAjaxJSReturn, function() { "
        "DisableSubmits(false); }, function() { DisableSubmits(false); }, 1200000);return false;}",
        form.szScriptPath);
    // Finds the buttons by the name "submit", which OK, cancel and the special submits of both
    // rows share. A button under another name would stay enabled during a post.
    AddJScriptText("function DisableSubmits(bDisable) {var submits = "
                   "document.getElementsByName('submit');for (var i = 0; i < submits.length; i++) "
                   "{submits[i].disabled = bDisable;}}");
}

// Null removes the button, while an empty text keeps it without a caption. The flag also guards
// Submit, so the posted text of a removed button does not run its handler.
void LWebDialog::SetButtonText(std::string& text, bool& has, const char* value) {
    has = value != nullptr;
    text = value ? value : "";
}

// A target already among the parameters wins. That keeps the one the page stored in its hidden
// field, or the one the opening link gave, over the dialog's default.
void LWebDialog::SetOkPage(const char* page) {
    if (!*m_form.GetParm("onok"))
        m_form.parameters.SetString("onok", page);
}

void LWebDialog::SetCancelPage(const char* page) {
    if (!*m_form.GetParm("oncancel"))
        m_form.parameters.SetString("oncancel", page);
}

void LWebDialog::SetDialogTitle(const char* title) {
    m_title = title ? title : "";
}

// A special submit runs the same CmOk as the OK button and differs in where it leads afterwards;
// an empty page means the target found by WLRefererTarget. A non-empty question is asked in the
// browser first.
void LWebDialog::AddSpecialSubmit(const char* text, const char* page, const char* question) {
    // Added at the front: they appear in reverse order of adding.
    m_specialSubmits.insert(
        m_specialSubmits.begin(),
        LSpecialSubmit{text ? text : "", page ? page : "", question ? question : ""});
}

// The id 0 stands for no check box, so a real one needs another number.
void LWebDialog::SetCheckBoxBesideButtons(int id, const char* text, bool runsEnableScript) {
    m_checkBoxId = id;
    m_checkBoxText = text ? text : "";
    m_bCheckBoxEnables = runsEnableScript;
}

void LWebDialog::AddTools(const ToolListItem* table, size_t count) {
    for (size_t i = 0; i < count; ++i)
        SetToolTip(table[i].id, table[i].pTip);
}

// The last tip set for an id replaces the earlier one. Controls read their tip while they are
// being written, so it has to be set before the control is added.
void LWebDialog::SetToolTip(int id, const char* tip) {
    for (auto& entry : m_tips)
        if (entry.first == id) {
            entry.second = tip ? tip : "";
            return;
        }
    m_tips.emplace_back(id, tip ? tip : "");
}

// The pointer leads into m_tips and holds only until a tip is set again, since that may change the
// string or move the vector's entries.
const char* LWebDialog::GetToolTipText(int id) const {
    for (const auto& entry : m_tips)
        if (entry.first == id)
            return entry.second.c_str();
    return "";
}

// ---- values

const char* LWebDialog::GetControlValue(int id, const char* defaultText) const {
    return m_form.GetParm(IdText(id).c_str(), defaultText);
}

// Missing or non-numeric text gives 0, the same as a typed 0. A caller that must tell them apart
// has to look at the text.
int LWebDialog::GetControlValueInt(int id) const {
    return atoi(GetControlValue(id));
}

std::string LWebDialog::GetTextAndTrim(int id) const {
    return Trim(GetControlValue(id));
}

void LWebDialog::SetText(int id, const char* text) {
    m_form.parameters.SetString(IdText(id).c_str(), text ? text : "");
}

void LWebDialog::SetInt(int id, int value) {
    SetText(id, IdText(value).c_str());
}

// The group name is the id divided by 100: 201 and 202 both use "rbg2", whose value is the id of
// the chosen button. Setting one therefore replaces the other, and calling with false changes
// nothing instead of clearing the choice.
void LWebDialog::SetRadioCheck(int id, bool on) {
    if (on)
        m_form.parameters.SetString(("rbg" + IdText(id / 100)).c_str(), IdText(id).c_str());
}

bool LWebDialog::GetRadioCheck(int id) const {
    return m_form.GetParm(("rbg" + IdText(id / 100)).c_str()) == IdText(id);
}

// Stores the text form "$text", as the index is not known here; AddPullDownList looks for the
// match when it draws the list.
void LWebDialog::PDLSetCurSel(int id, const char* text) {
    SetText(id, ("$" + std::string(text ? text : "")).c_str());
}

// Takes all that follows the first "$", so "2$a$b" gives "a$b", and "$Blue" from PDLSetCurSel
// gives "Blue" as a posted "1$Blue" does. A value without "$" gives "".
std::string LWebDialog::PDLGetText(int id) const {
    const char* value = GetControlValue(id);
    const char* dollar = strchr(value, '$');
    return dollar ? dollar + 1 : "";
}

// ---- messages

void LWebDialog::Emit(const char* text) {
    // During a submit no page is drawn, so the text must go into the answer that Run writes;
    // otherwise it joins the page's script.
    if (m_bSubmitted)
        m_answer.Append(text);
    else
        AddJScriptText(text);
}

// Serves both halves of the cycle. In a submit the script shows the message on the page already
// open; when called before drawing, the stored id makes StartRow put the message above the
// control's row and _PrintDialog set the focus there.
void LWebDialog::PopupControlDataInvalid(int id, const char* message) {
    m_invalidId = id;
    m_focusId = id;
    m_invalidMessage = message ? message : "";
    AnswerPrintf("LPopupControlMessage('%d', '%V');window.scroll(0,0);\n", id,
                 m_invalidMessage.c_str());
}

void LWebDialog::PopupBoxError(const char* message) {
    m_boxError = message ? message : "";
    AnswerPrintf("LPopupBoxError('%V');\n", m_boxError.c_str());
}

void LWebDialog::Redirect(const char* location) {
    char target[kLFixedBufferSize];
    // The location is often onok or oncancel as posted by the browser, so it is passed through
    // WLSafeRedirectTarget here even though the hidden fields were filled through it too.
    WLSafeRedirectTarget(location, target);
    // Set only in a submit, where it stops Submit from adding its default redirect. Outside one
    // the flag stays as it was, so a Redirect from InitDialog does not by itself keep Run from
    // drawing the dialog.
    if (m_bSubmitted)
        m_bAnswered = true;
    AnswerPrintf("window.location = '%V';\n", target);
}

// ---- enable rules

void LWebDialog::EnableControlRangeOnCheck(int first, int last, int checkBox) {
    for (int id = first; id <= last; ++id)
        m_enable.tsprintfappend("if (!document.getElementById('%d').disabled) "
                                "{document.getElementById('%d').disabled = "
                                "!document.getElementById('%d').checked;} else "
                                "{document.getElementById('%d').disabled = true;};",
                                checkBox, id, checkBox, id);
}

// A radio button has the same checked and disabled properties, so the check box rule fits. Each
// button of the group needs runsEnableScript, because the one that loses its mark gets no click.
void LWebDialog::EnableControlOnRadioCheck(int control, int radio) {
    EnableControlRangeOnCheck(control, control, radio);
}

void LWebDialog::DisableControlOnCheck(int control, int checkBox) {
    m_enable.tsprintfappend("if (document.getElementById('%d').disabled) "
                            "document.getElementById('%d').disabled = true;else "
                            "document.getElementById('%d').disabled = "
                            "document.getElementById('%d').checked;\n",
                            checkBox, control, control, checkBox);
}

// Both arrays hold zero-based list positions, end with -1 and may be null. With {1, -1} enabling
// and {0, 2, -1} disabling, entry 1 frees the control and entries 0 and 2 lock it; an entry in
// neither leaves it unchanged. The disabling rules come last and win if an entry is in both.
// AddPullDownList writes no change handler, so one that calls enablectls has to come through its
// attributes.
void LWebDialog::EnableControlOnSelectChange(int control, int list, const int* enabling,
                                             const int* disabling) {
    for (; enabling && *enabling != -1; ++enabling)
        m_enable.tsprintfappend("if (document.getElementById('%d').disabled == false && "
                                "document.getElementById('%d').selectedIndex == %d) { "
                                "document.getElementById('%d').disabled = false; }\n",
                                list, list, *enabling, control);
    for (; disabling && *disabling != -1; ++disabling)
        m_enable.tsprintfappend("if ( document.getElementById('%d').disabled == true || "
                                "document.getElementById('%d').selectedIndex == %d) { "
                                "document.getElementById('%d').disabled = true; }\n",
                                list, list, *disabling, control);
}

// ---- controls

void LWebDialog::StartRow(int id, bool span, int height) {
    if (id == m_invalidId) {
        wfprintf(m_form,
                 "<tr class=invalidRow><td colspan=2><div style='color:#a00000'>%H</div></td></tr>",
                 m_invalidMessage.c_str());
        Put(m_form, span ? "<tr bgcolor=#ffe0e0><td colspan=2>" : "<tr><td>");
        return;
    }
    if (height <= 0)
        Put(m_form, span ? "<tr><td colspan=2>" : "<tr><td>");
    else
        wfprintf(m_form, span ? "<tr><td colspan=2 height=%d>" : "<tr><td height=%d>", height);
}

void LWebDialog::AddStatic(const char* text) {
    StartRow(-1, true);
    wfprintf(m_form, "%H</td></tr>", text);
}

void LWebDialog::AddStaticBold(const char* text) {
    StartRow(-1, true);
    wfprintf(m_form, "<b>%H</b></td></tr>", text);
}

void LWebDialog::AddStaticSmall(int id, const char* text) {
    StartRow(-1, true);
    wfprintf(m_form, "<span id=%d style='font-size:x-small'>%H</span></td></tr>", id, text);
}

// The number serves as both id and name, which is how the posted value is found by
// GetControlValue. The attributes go into the tag unescaped, so they must be markup from the code,
// never typed text.
void LWebDialog::AddInput(int id, const char* label, int size, const char* attributes) {
    StartRow(id, false);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' size=%d "
             "title='%H' %s></td></tr>",
             id, label, id, id, GetControlValue(id), size, GetToolTipText(id),
             attributes ? attributes : "");
}

// The readonly mark only stops typing in the browser. The posted value can still differ from the
// one written here, so it proves nothing about the original.
void LWebDialog::AddInputReadOnly(int id, const char* label, int size) {
    StartRow(id, false);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input id=%d name=%d type=text value='%H' readonly "
             "size=%d style='background-color:#cccccc;' title='%H'></td></tr>",
             id, label, id, id, GetControlValue(id), size, GetToolTipText(id));
}

void LWebDialog::AddInputEmailAddress(int id, const char* label, int size) {
    StartRow(id, false);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input id=%d name=%d type=email value='%H' size=%d "
             "title='%H'></td></tr>",
             id, label, id, id, GetControlValue(id), size, GetToolTipText(id));
}

void LWebDialog::AddInputPassword(int id, const char* label, int size) {
    // A password is never written back into the page.
    StartRow(id, false);
    wfprintf(m_form,
             "<label for=%d>%H</label></td><td><input id=%d name=%d type=password value='' size=%d "
             "title='%H' autocomplete=off></td></tr>",
             id, label, id, id, size, GetToolTipText(id));
}

void LWebDialog::AddCheckBox(int id, const char* text, bool runsEnableScript) {
    StartRow(id, true);
    AddCheckBoxSimple(id, text, runsEnableScript);
    Put(m_form, "</td></tr>");
}

void LWebDialog::AddCheckBoxSimple(int id, const char* text, bool runsEnableScript) {
    // Any non-empty value draws the box checked, even "0" from SetInt(id, 0). To clear the box,
    // set an empty text.
    wfprintf(m_form, "<label><input type=checkbox title='%H' id=%d name=%d%s%s>%H</label>",
             GetToolTipText(id), id, id, *GetControlValue(id) ? " checked" : "",
             runsEnableScript ? " onclick='enablectls()'" : "", text);
}

void LWebDialog::AddRadioButton(int id, const char* text, bool runsEnableScript, bool disabled,
                                bool ownRow) {
    // Without a row of its own the button goes into a cell that the caller has opened and must
    // close.
    if (ownRow)
        StartRow(id, true);
    wfprintf(m_form,
             "<label><input type=radio title='%H' name=rbg%d id=%d value=%d%s%s%s>%H</label>",
             GetToolTipText(id), id / 100, id, id, GetRadioCheck(id) ? " checked" : "",
             runsEnableScript ? " onclick='enablectls()'" : "", disabled ? " disabled" : "", text);
    if (ownRow)
        Put(m_form, "</td></tr>");
}

// Each option is posted as "index$value", with the text standing in where values is shorter than
// texts. With values "jp" and "en", a parameter "$EN" selects entry 1, which comes back as "1$en".
// A missing or empty label makes the list span both columns.
void LWebDialog::AddPullDownList(int id, const char* label, const std::vector<std::string>& texts,
                                 const std::vector<std::string>& values, bool ownRow,
                                 const char* attributes) {
    const bool withLabel = label && *label;
    if (ownRow)
        StartRow(id, !withLabel);
    if (withLabel)
        wfprintf(m_form, "<label for=%d>%H</label></td><td>", id, label);
    wfprintf(m_form, "<select id=%d name=%d title='%H' %s>", id, id, GetToolTipText(id),
             attributes ? attributes : "");
    // "$text" selects by value text (ignoring case), "%d$text" by index; an index out of
    // range selects nothing.
    const char* current = GetControlValue(id);
    long selected = -1;
    if (*current == '$') {
        // The first match wins when two values differ only in case.
        for (size_t i = 0; i < values.size(); ++i)
            if (strcasecmp(values[i].c_str(), current + 1) == 0) {
                selected = static_cast<long>(i);
                break;
            }
    } else {
        selected = PullDownIndex(current);
    }
    for (size_t i = 0; i < texts.size(); ++i)
        wfprintf(m_form, "<option value='%d$%H'%s>%H</option>", static_cast<int>(i),
                 i < values.size() ? values[i].c_str() : texts[i].c_str(),
                 static_cast<long>(i) == selected ? " selected" : "", texts[i].c_str());
    Put(m_form, "</select>");
    if (ownRow)
        Put(m_form, "</td></tr>");
}

void LWebDialog::AddEdit(int id, const char* label, int rows, int columns) {
    StartRow(id, false);
    wfprintf(m_form, "<label for=%d>%H</label></td><td><textarea name=%d id=%d rows=%d title='%H'",
             id, label, id, id, rows, GetToolTipText(id));
    if (columns > 0)
        wfprintf(m_form, " cols=%d", columns);
    Put(m_form, " style='overflow-y:auto'>");
    PutTextAreaText(m_form, GetControlValue(id));
    Put(m_form, "</textarea></td></tr>");
}

void LWebDialog::AddEditReadOnly(int id, int rows, int columns) {
    StartRow(id, true);
    wfprintf(m_form,
             "<textarea style='%sbackground-color:lightgrey;overflow-y:auto' readonly "
             "id=%d name=%d rows=%d",
             columns > 0 ? "max-width:100%;" : "width:100%;", id, id, rows);
    if (columns > 0)
        wfprintf(m_form, " cols=%d", columns);
    wfprintf(m_form, " title='%H'>", GetToolTipText(id));
    PutTextAreaText(m_form, GetControlValue(id));
    Put(m_form, "</textarea></td></tr>");
}

void LWebDialog::AddHyperLinkSpanRightSmall(int id, const char* link, const char* text,
                                            bool newWindow) {
    Put(m_form, "<tr><td></td><td>");
    wfprintf(m_form,
             "<span style='font-size:x-small'><a id=%d name=%d href='%H' "
             "title='%H'%s>%H</a></span></td></tr>",
             id, id, link, GetToolTipText(id), newWindow ? " target=t2" : "", text);
}

void LWebDialog::AddList(LHtmlList& list, int width, int id, bool topAligned) {
    StartRow(id, true);
    IncludeScriptFile("table.js");
    list.Write(m_form, width, -1, topAligned);
    Put(m_form, "</td></tr>");
}

// The two-argument overload hides the base class's function of the same name, so this one passes
// the call on to keep it reachable. It opens and closes no row.
void LWebDialog::AddDateInput(int id, const char* label, const char* value, const char* tip) {
    LWebPage::AddDateInput(id, label, value, tip);
}

void LWebDialog::AddDateInput(int id, const char* label) {
    StartRow(id, false);
    LWebPage::AddDateInput(id, label, GetControlValue(id), GetToolTipText(id));
    Put(m_form, "</td></tr>");
}

// One line counts as 16 pixels, so 2 gives a gap of 32.
void LWebDialog::AddVerticalSpace(int lines) {
    wfprintf(m_form, "<tr><td colspan=2 style='height:%dpx'></td></tr>", lines * 16);
}

// Leaves the label cell empty and the right cell open; the caller writes its content and closes it
// with "</td></tr>".
void LWebDialog::StartRowSpanRight(int id) {
    StartRow(id, false);
    Put(m_form, "</td><td>");
}

// Opens a table inside the row, so rows added afterwards land in the box. Each call needs its
// EndGroupBox, or the rest of the dialog ends up inside it.
void LWebDialog::StartGroupBox(const char* title) {
    wfprintf(m_form, "<tr><td colspan=2><fieldset><legend>&nbsp;%H&nbsp;</legend><table>", title);
}

void LWebDialog::EndGroupBox() {
    Put(m_form, "</table></fieldset></td></tr>");
}

// The field sits in a table row because it is written among the dialog's rows; call it where a row
// may stand, as in Generate.
void LWebDialog::AddHiddenField(const char* name, const char* text) {
    wfprintf(
        m_form,
        "<tr><td style='padding:0px'><input name='%H' id='%H' type=hidden value='%H'></td></tr>",
        name, name, text);
}

void LWebDialog::AddHiddenField(const char* name, int number) {
    wfprintf(m_form,
             "<tr><td style='padding:0px'><input name='%H' id='%H' type=hidden value=%d></td></tr>",
             name, name, number);
}

// The browser fills gmtzone on load with UTC minus local time in minutes, so UTC+9 gives -540; it
// stays empty if the script does not run. The dialog must be the first form on the page, because
// the script addresses forms[0].
void LWebDialog::DateTimeInit() {
    LWebPage::DateTimeInit();
    AddHiddenField("gmtzone", "");
    AddJScriptText("LAddEventListener(window, 'onload', function() "
                   "{document.forms[0].gmtzone.value=(new Date).getTimezoneOffset();});");
}

// ---- the cycle

bool LWebDialog::IsSubmitAllowed() const {
    // Must choose the same kind of token that _PrintDialog wrote into csrftoken; both ask
    // UsesFormToken, so its result may not change between drawing and posting.
    return UsesFormToken() ? LWebletIsFormTokenValid(m_form) : LWebletIsSessionTokenValid(m_form);
}

void LWebDialog::Run() {
    if (!Authenticate())
        return;
    if (SendAJAXCommands())
        return;
    // CmSubmit sends an empty "submit" when no button was recorded. The hidden submitdef then
    // supplies the OK text, so such a post counts as OK instead of a first visit.
    const char* pressed = m_form.GetParm("submit");
    if (!*pressed)
        pressed = m_form.GetParm("submitdef");
    if (!*pressed) {
        // The token has to be in m_formToken before _PrintDialog writes it into the form.
        if (UsesFormToken())
            LWebletSetFormToken(m_form, m_formToken);
        InitDialog();
        // An InitDialog that answered with a page of its own leaves no dialog to draw.
        if (!m_bAnswered)
            _PrintDialog();
        return;
    }
    // Checked before any handler, so a refused post reaches neither CmOk nor CmCancel. The length
    // is sizeof minus 1 because the array also holds the closing zero: 12 bytes, 11 sent.
    if (!IsSubmitAllowed()) {
        static constexpr char kRefused[] = "// refused\n";
        WLWriteAnswerHead(m_form, "403 Forbidden", "text/plain; charset=utf-8",
                          sizeof kRefused - 1);
        Put(m_form, kRefused);
        return;
    }
    // Must be set before Submit, so that Emit collects into m_answer. InitDialog does not run on
    // this path; CmOk has to work from the posted parameters and what the constructor set up.
    m_bSubmitted = true;
    {
        // What the submit wrote is on the disk before the answer tells it was done.
        const LFileSyncBatch batch;
        Submit(pressed);
    }
    WLWritePlainAnswer(m_form, m_answer.c_str(), m_answer.GetLength());
}

// The button is known by its caption, compared exactly for OK and cancel and without regard to
// case for special submits. Captions must therefore differ: a special submit named like the OK
// button would take the OK branch and its page would not be used. A caption that matches nothing
// leaves the answer empty.
void LWebDialog::Submit(const char* pressed) {
    if (m_bHasOk && m_okText == pressed) {
        // A true result leads to onok unless CmOk redirected by itself. After false the user stays
        // on the page, and the buttons that CmSubmit disabled must be enabled for another try.
        const bool ok = CmOk();
        if (ok && !m_bAnswered)
            Redirect(m_form.GetParm("onok"));
        else if (!ok && !m_bAnswered)
            Emit("DisableSubmits(false);\n");
    } else if (m_bHasCancel && m_cancelText == pressed) {
        CmCancel();
        if (!m_bAnswered)
            Redirect(m_form.GetParm("oncancel"));
    } else {
        for (const LSpecialSubmit& special : m_specialSubmits) {
            if (strcasecmp(special.text.c_str(), pressed) != 0)
                continue;
            const bool ok = CmOk();
            if (!ok && !m_bAnswered)
                Emit("DisableSubmits(false);\n");
            else if (ok && !m_bAnswered) {
                char referer[kLFixedBufferSize];
                WLRefererTarget(m_form, referer);
                Redirect(!special.page.empty() ? special.page.c_str() : referer);
            }
            break;
        }
    }
}

// The bottom call writes a whole row; the top call writes just a cell, because _PrintDialog has
// opened that row, perhaps with the title in it. Special submits and the check box appear only at
// the bottom.
void LWebDialog::PrintSubmitButtons(bool bottom) {
    const bool special = bottom && !m_specialSubmits.empty();
    const bool checkBox = bottom && m_checkBoxId != 0;
    if (bottom)
        Put(m_form, "<tr>");
    auto putCheckBox = [&]() {
        // The element id gets the suffix "bottom", for example "201bottom", but the name stays
        // 201, so the value is still read with GetControlValue(201).
        wfprintf(
            m_form,
            "<label style='vertical-align: middle;'><input type=checkbox title='%H' id=%dbottom "
            "name=%d%s%s style='vertical-align: middle;'/>%H</label>",
            GetToolTipText(m_checkBoxId), m_checkBoxId, m_checkBoxId,
            *GetControlValue(m_checkBoxId) ? " checked" : "",
            m_bCheckBoxEnables ? " onclick='enablectls()'" : "", m_checkBoxText.c_str());
    };
    if (m_bHasOk || m_bHasCancel) {
        if (special) {
            Put(m_form,
                "<td colspan=2 style='padding:0px'><table class=submittable><tr "
                "style='vertical-align:bottom'><td></td><td rowspan=2 style='text-align:right;'>");
            if (checkBox) {
                Put(m_form, "<div style='font-size:x-small;'>");
                putCheckBox();
                Put(m_form, "</div>&nbsp;");
            }
        } else if (checkBox) {
            Put(m_form, "<td style='font-size:x-small;'>");
            putCheckBox();
            Put(m_form, "</td><td style='text-align:right;'>");
        } else {
            wfprintf(m_form, "<td %sstyle='text-align:right;'>", bottom ? "colspan=2 " : "");
        }
        if (m_bHasOk) {
            // The click stores the caption in document.pressed, from where CmSubmit sends it as
            // "submit".
            wfprintf(m_form,
                     "<input type=submit name=submit value='%H' id=%d "
                     "onclick='document.pressed=this.value' style='%s'>",
                     m_okText.c_str(), bottom ? kOkBottomId : kOkTopId, kButtonStyle);
            // Written with the bottom row only, so that the field occurs once even when the
            // buttons are also at the top.
            if (bottom)
                wfprintf(m_form, "<input type=hidden name=submitdef value='%H'>", m_okText.c_str());
        }
        if (m_bHasCancel)
            wfprintf(m_form,
                     "&nbsp;<input type=submit name=submit value='%H' id=%d "
                     "onclick='document.pressed=this.value' style='%s'>",
                     m_cancelText.c_str(), bottom ? kCancelBottomId : kCancelTopId, kButtonStyle);
        if (special)
            Put(m_form, "</td></tr><tr><td style='text-align:left;'>");
    } else {
        Put(m_form, "<td style='text-align:left;'>");
    }
    if (special) {
        for (const LSpecialSubmit& submit : m_specialSubmits) {
            LStringLongTemplate<char> click("document.pressed=this.value;");
            // Answering no makes the click return false, and the browser does not submit. The
            // question is escaped twice, with %V for the script string here and with %H below when
            // the script becomes an attribute.
            if (!submit.question.empty())
                click.tsprintfappend("return window.confirm('%V');", submit.question.c_str());
            wfprintf(m_form, "<input type=submit name=submit value='%H' onclick='%H' style='%s'>",
                     submit.text.c_str(), click.c_str(), kButtonStyle);
        }
        Put(m_form, "&nbsp;</td><td style='text-align:right;'>");
        Put(m_form, "</td></tr></table></td></tr><tr><td>");
    }
    Put(m_form, bottom ? "</td></tr>" : "</td>");
}

void LWebDialog::_PrintDialog() {
    const bool mobile = m_form.bMobile;
    PrintHeader();
    IncludeScriptFile("ajax.js");
    IncludeScriptFile("popup.js");
    EnableControls();
    if (!m_boxError.empty())
        wfprintf(m_form,
                 "<div%s id=errorTag style='color:#a00000; font-weight:bold; padding:0px "
                 "12px;'>%H</div><br>",
                 m_bCentred ? " class=centerwrapper" : "", m_boxError.c_str());
    if (m_bCentred)
        Put(m_form, "<div class=centerwrapper>");
    // Mobile pages get a div in place of the outer table, so the closing tags near the end must
    // test the same flag.
    if (mobile)
        wfprintf(m_form, "<div id=dialogcontainer%s>", m_bCentred ? " style='width:100%;'" : "");
    else
        wfprintf(m_form, "<table id=dialogcontainer border=0%s><tr><td>",
                 m_bCentred ? " style='margin:auto; text-align:left'" : "");
    // CmSubmit runs only if validatedata returns true. m_validation is tested here, before
    // Generate: if it is still empty at this point, the call is left out even when checks are
    // added later.
    wfprintf(m_form,
             "<form id=dialogform action='%H' method=post style='width:100%%' onsubmit='return "
             "(%sCmSubmit())'>",
             m_form.szScriptPath, m_validation.IsEmpty() ? "" : "validatedata() && ");
    // The token that lets the post run.
    wfprintf(m_form, "<input type=hidden name=csrftoken value='%H'>",
             UsesFormToken() ? m_formToken
                             : (LWebletHasSession(m_form) ? m_form.pSession->GetCsrfToken() : ""));
    const bool titleRow = !mobile && !m_title.empty();
    if (mobile) {
        Put(m_form, "<table id=controltable style='border:0px;'>");
    } else {
        char width[16];
        if (m_width > 0)
            tplsnprintf(width, sizeof width, "%d%%", m_width);
        else
            tplsnprintf(width, sizeof width, "auto");
        wfprintf(m_form, "<table id=controltable style='border:#bbbbbb 1px solid; width:%s'>",
                 width);
        if (titleRow)
            wfprintf(m_form, "<tr class=dc><td%s>%H</td>", m_bButtonsAtTop ? "" : " colspan=2",
                     m_title.c_str());
    }
    // The top buttons share the title's row when there is one; otherwise the row is opened here.
    // The title cell spans both columns only if no buttons follow it.
    if (m_bButtonsAtTop) {
        if (!titleRow)
            Put(m_form, "<tr>");
        PrintSubmitButtons(false);
        Put(m_form, "</tr>");
    } else if (titleRow) {
        Put(m_form, "</tr>");
    }
    wfprintf(
        m_form,
        "<tr style='background-color:#fbfbfb;'><td colspan=2 style='%sborder-bottom: 1px solid "
        "#bbbbbb;'><table border=0>",
        m_bButtonsAtTop && m_title.empty() ? "border-top: 1px solid #bbbbbb; " : "");
    Generate();
    Put(m_form, "</table></td></tr>");
    PrintSubmitButtons(true);
    // The return targets are fixed while the dialog is drawn, since the referer of the later post
    // would be the dialog itself. Null as default separates a missing parameter from an empty one:
    // only a missing onok falls back to the referer, and a missing oncancel to the OK target.
    // Opened from a list page with neither given, both lead back to that list.
    const char* onok = m_form.GetParm("onok", nullptr);
    char okTarget[kLFixedBufferSize];
    char referer[kLFixedBufferSize];
    WLRefererTarget(m_form, referer);
    WLSafeRedirectTarget(onok ? onok : referer, okTarget);
    const char* oncancel = m_form.GetParm("oncancel", nullptr);
    char cancelTarget[kLFixedBufferSize];
    WLSafeRedirectTarget(oncancel ? oncancel : okTarget, cancelTarget);
    wfprintf(m_form, "<input type=hidden name=onok value='%H'>", okTarget);
    wfprintf(m_form, "<input type=hidden name=oncancel value='%H'>", cancelTarget);
    Put(m_form, "</table></form>");
    Put(m_form, mobile ? "</div>" : "</td>");
    if (m_infoPaneWidth > 0 && !mobile) {
        wfprintf(m_form, "<td style='vertical-align:top; width:%d%%;'>", m_infoPaneWidth);
        GenerateInfoPane();
        Put(m_form, "</td>");
    }
    if (!mobile)
        Put(m_form, "</tr></table>");
    if (m_bCentred)
        Put(m_form, "</div>");
    // All rules become one function, run on load so that the first state fits the drawn values,
    // and again on clicks. Without rules the function is not written, so a control with
    // runsEnableScript needs at least one.
    if (!m_enable.IsEmpty())
        AddJScriptFunctionPrintf(
            "function enablectls() {%s\n}\nLAddEventListener(window, 'onload', enablectls);",
            m_enable.c_str());
    if (!m_validation.IsEmpty())
        AddJScriptFunctionPrintf("function validatedata() {%s\nreturn true;}\n",
                                 m_validation.c_str());
    // The id 0 means no focus is wanted. The script tests for the element, as the control may not
    // have been drawn.
    if (m_focusId)
        AddJScriptFunctionPrintf(
            "LAddEventListener(window, 'onload', function() {setTimeout(function() "
            "{var c = document.getElementById('%d'); if (c) c.focus();}, 1)});",
            m_focusId);
    IncludeAJAXJScript();
    // Writes the script gathered so far, so everything that adds script, Generate included, has to
    // come before it.
    PrintJScript();
    WLStandardFooter(m_form);
}
