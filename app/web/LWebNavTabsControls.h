#pragma once
// The list pages' base: a page with navigation tabs and, below them, a bar of filter
// controls (pull-downs, date inputs with the date picker, buttons) written inline in the
// page body; their values come from the request parameters named by the decimal ids.

#include "app/web/LAppWebPages.h"

#include <string>
#include <vector>

// A pull-down's options written once: "<option value="index$text">" (the text URI-encoded)
// and the text escaped, for each text; quoteAt[i] is where option i's value closes.
struct LWebPullDownOptions {
    std::string html;
    std::vector<size_t> quoteAt;
};
LWebPullDownOptions LWebMakePullDownOptions(const std::vector<std::string>& texts);

class LWebPageWithNavTabsControls : public LWebPageWithNavTabsEx {
public:
    using LWebPageWithNavTabsEx::LWebPageWithNavTabsEx;

    // The date picker's scripts and the browser's time-zone offset ("gmtzone"), at once.
    void DateTimeInit() override;
    // Options valued "index$text" (the text URI-encoded), the selected index chosen.
    void AddPullDownList(int id, const char* label, const std::vector<std::string>& texts,
                         const char* attributes, int selected);
    void AddPullDownList(int id, const char* label, const LWebPullDownOptions& options,
                         const char* attributes, int selected);
    void AddDateInput(int id, const char* label, const char* attributes, bool enabled, int size);
    void AddButton(int id, const char* text, const char* attributes);
    void EnableControl(int id, bool enable);
    // Every control of that name (the date-picker buttons "<id>_datepick").
    void EnableControl(const char* name, bool enable);
};
