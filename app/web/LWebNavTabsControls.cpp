/*
 * Writes a list page's filter controls straight into the form's output, in the order the methods
 * are called. A control's number serves as its id and its name, so the browser posts its value
 * under that number, and AddDateInput and AddButton read the same parameter back to show it again.
 * Pull-downs take two steps: the options are built once as a string with the places where a
 * selection can go, then written with one of them marked. The EnableControl scripts run where they
 * stand in the page, so they must follow the controls they change.
 */
#include "app/web/LWebNavTabsControls.h"

#include "llib/gen/LEscape.h"
#include "llib/web/LHtmlList.h"
#include "llib/web/LWebletScripts.h"

#include <string>

void LWebPageWithNavTabsControls::DateTimeInit() {
    InsertJSGetOffset();
    wfprintf(m_form,
             "<script type=\"text/javascript\" src=\"popup.js\"></script><script "
             "type=\"text/javascript\" src=\"datetime.js\"></script><script "
             "type=\"text/javascript\">%s</script><script type=\"text/javascript\" "
             "src=\"datepicker.js\"></script><input name=gmtzone type=hidden value=\"\"><script "
             "type=\"text/javascript\">document.getElementsByName(\"gmtzone\")[0].value=(new "
             "Date).getTimezoneOffset();</script>",
             kWLDatePickerNames);
}

// With the single text "AB" the option's opening takes 15 characters and the value "0$AB" four
// more, so quoteAt[0] is 19, the offset of the closing quote.
LWebPullDownOptions LWebMakePullDownOptions(const std::vector<std::string>& texts) {
    LWebPullDownOptions options;
    options.quoteAt.reserve(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        options.html += "<option value=\"";
        options.html += std::to_string(i);
        options.html += '$';
        LURIEncodeAppend(options.html, texts[i].c_str());
        // Taken before the quote is appended, so the offset points at the quote itself;
        // AddPullDownList cuts the string there.
        options.quoteAt.push_back(options.html.size());
        options.html += "\">";
        LHtmlAppendEscaped(options.html, texts[i].c_str());
        options.html += "</option>";
    }
    return options;
}

void LWebPageWithNavTabsControls::AddPullDownList(int id, const char* label,
                                                  const std::vector<std::string>& texts,
                                                  const char* attributes, int selected) {
    AddPullDownList(id, label, LWebMakePullDownOptions(texts), attributes, selected);
}

void LWebPageWithNavTabsControls::AddPullDownList(int id, const char* label,
                                                  const LWebPullDownOptions& options,
                                                  const char* attributes, int selected) {
    wfprintf(m_form, "%H&nbsp;<select id=%d name=%d %s>", label, id, id, attributes);
    // Written directly: the customers' pull-down has an option for each customer.
    const std::string& html = options.html;
    // A negative index, or one past the last option, marks nothing, and the browser then shows the
    // first option.
    if (selected >= 0 && static_cast<size_t>(selected) < options.quoteAt.size()) {
        const size_t quote = options.quoteAt[static_cast<size_t>(selected)];
        static constexpr char kSelected[] = "\" selected>";
        m_form.Write(html.data(), quote);
        m_form.Write(kSelected, sizeof kSelected - 1);
        // Skips the two characters of the option's plain ending, which kSelected has just
        // replaced; in the example above writing resumes at 21.
        m_form.Write(html.data() + quote + 2, html.size() - quote - 2);
    } else {
        m_form.Write(html.data(), html.size());
    }
    wfprintf(m_form, "%s", "</select>");
}

void LWebPageWithNavTabsControls::AddDateInput(int id, const char* label, const char* attributes,
                                               bool enabled, int size) {
    char name[16];
    // Sixteen bytes hold the longest int, eleven characters with its sign, and the terminator.
    snprintf(name, sizeof name, "%d", id);
    // Goes into the input and its calendar button alike, so that a disabled date can't be changed
    // through the picker.
    const char* disabled = enabled ? "" : " disabled=\"disabled\"";
    wfprintf(m_form,
             "%H&nbsp;<input type=text %s name=%d id=%d value=\"%H\" maxlength=15 size=%d "
             "style=\"font-family: Arial,sans-serif; font-size: 10pt;\"%s>&nbsp;<button "
             "name=%d_datepick type=button style=\"position: relative; bottom: -4px;\" "
             "onclick=\"NewCalendar(event, '%d')\"%s><img src=\"cal.gif\" width=16 height=16 "
             "border=0 alt=\"%H\" title=\"%H\"></button>",
             label, attributes, id, id, m_form.GetParm(name), size, disabled, id, id, disabled,
             "クリックして日付を選択", "クリックして日付を選択");
}

void LWebPageWithNavTabsControls::AddButton(int id, const char* text, const char* attributes) {
    char name[16];
    snprintf(name, sizeof name, "%d", id);
    wfprintf(m_form, "&nbsp;<button id=\"%d\" name=\"%d\" value=\"%H\" type=button %s>%H</button>",
             id, id, m_form.GetParm(name), attributes, text);
}

// The script looks the element up at once and has no test for a missing one, so the control must
// already be on the page.
void LWebPageWithNavTabsControls::EnableControl(int id, bool enable) {
    wfprintf(m_form,
             "<script type=\"text/javascript\">\ndocument.getElementById(\"%d\").disabled = "
             "%s;\n</script>\n",
             id, enable ? "false" : "true");
}

// Works on the date picker's buttons, which carry a name but no id. A name that matches nothing
// leaves the loop without a pass.
void LWebPageWithNavTabsControls::EnableControl(const char* name, bool enable) {
    wfprintf(m_form,
             "<script type=\"text/javascript\">\nvar dateButton = "
             "document.getElementsByName(\"%V\");\nfor (var i = 0; i < dateButton.length; i++) "
             "dateButton[i].disabled = %s;\n</script>\n",
             name, enable ? "false" : "true");
}
