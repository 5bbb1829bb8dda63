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

void LWebPageWithNavTabsControls::AddPullDownList(int id, const char* label,
                                                  const std::vector<std::string>& texts,
                                                  const char* attributes, int selected) {
    wfprintf(m_form, "%H&nbsp;<select id=%d name=%d %s>", label, id, id, attributes);
    // Written directly: the customers' pull-down has an option for each customer.
    std::string option;
    for (size_t i = 0; i < texts.size(); ++i) {
        option.assign("<option value=\"");
        option += std::to_string(i);
        option += '$';
        LURIEncodeAppend(option, texts[i].c_str());
        option += static_cast<int>(i) == selected ? "\" selected>" : "\">";
        LHtmlAppendEscaped(option, texts[i].c_str());
        option += "</option>";
        m_form.Write(option.data(), option.size());
    }
    wfprintf(m_form, "%s", "</select>");
}

void LWebPageWithNavTabsControls::AddDateInput(int id, const char* label, const char* attributes,
                                               bool enabled, int size) {
    char name[16];
    snprintf(name, sizeof name, "%d", id);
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

void LWebPageWithNavTabsControls::EnableControl(int id, bool enable) {
    wfprintf(m_form,
             "<script type=\"text/javascript\">\ndocument.getElementById(\"%d\").disabled = "
             "%s;\n</script>\n",
             id, enable ? "false" : "true");
}

void LWebPageWithNavTabsControls::EnableControl(const char* name, bool enable) {
    wfprintf(m_form,
             "<script type=\"text/javascript\">\nvar dateButton = "
             "document.getElementsByName(\"%V\");\nfor (var i = 0; i < dateButton.length; i++) "
             "dateButton[i].disabled = %s;\n</script>\n",
             name, enable ? "false" : "true");
}
