#pragma once
// The server-side pages every browser page is built from: a handler builds one page on
// its stack for the request, calls Open and destroys it. Open authenticates, writes the
// answer's head (with the headers every page carries: no caching, no framing, the
// content policy), the HTML head and page header, the page's body, the collected
// script and the footer, straight to the connection.
//
// Redirect targets are only relative paths of registered scripts or web-root files with
// an optional query; anything else becomes "main".

#include "llib/gen/LPrintf.h"
#include "llib/gen/LSettingsFile.h"
#include "llib/gen/LString.h"
#include "llib/web/LWebKeptBodies.h"
#include "llib/web/LWebletForm.h"
#include "llib/web/LWebletScripts.h"

#include <memory>
#include <string>
#include <vector>

// The content policy of every page, dialog and AJAX answer, beside the private answer
// headers. Scripts come only from this server; the pages' own style attributes are allowed
// (they run nothing), and images written into a page (a document's logo) as well as the
// server's.
inline constexpr const char* kWLContentPolicyHeader =
    "Content-Security-Policy: default-src 'self'; script-src 'self' 'unsafe-inline' "
    "'unsafe-eval'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; object-src 'none'; "
    "base-uri 'none'; frame-ancestors 'none'; form-action 'self'\r\n";

// Every page fits a phone's screen at its own width, without zooming.
inline constexpr const char* kWLViewportMeta =
    "<meta name='viewport' content='width=device-width, initial-scale=1'>";

// The month and weekday names and captions of the date picker (a script).
inline constexpr const char* kWLDatePickerNames =
    "var aMonthNames = [\"1月\", \"2月\",\"3月\",\"4月\",\"5月\",\"6月\",\"7月\","
    "\"8月\",\"9月\",\"10月\",\"11月\",\"12月\"];var aWeekDayNames = [\"月\", \"火\", "
    "\"水\", \"木\", \"金\", \"土\", \"日\"];var aSelectDate = \"日付を選択\";var aTodayIs "
    "= \"今日の日付\";";

// "HTTP/1.1 <status>", the security headers, the request's own answer headers (cookies),
// the type and, when known, the length.
void WLWriteAnswerHead(LWebletForm& form, const char* status, const char* contentType,
                       long long contentLength = -1);
// A whole plain-text answer with its length (AJAX and dialog answers).
void WLWritePlainAnswer(LWebletForm& form, const char* text, size_t length);

// Whether target may be sent to the browser as a place to go (see above).
bool WLIsSafeRedirectTarget(const char* target);
// target when it is safe, else "main" (kLFixedBufferSize bytes out).
void WLSafeRedirectTarget(const char* target, char* out);
// The Referer header's path and query when it names a page of this server (else empty;
// kLFixedBufferSize bytes out).
void WLRefererTarget(const LWebletForm& form, char* out);

void WLStandardHeader(LWebletForm& form, const char* navLinks, const char* title, const char* user,
                      const char* style);
void WLRedirectHeader(LWebletForm& form, const char* navLinks, const char* title, const char* user);
void WLStandardFooter(LWebletForm& form);
void WLStandardPageFooter(LWebletForm& form);
// The "ログオフ" link as the small form that posts the log-off with the session's token.
void WLAppendLogOffForm(LStringLongTemplate<char>& out, const LWebletForm& form);
// 302 to a safe target.
void WLRedirect(LWebletForm& form, const char* location);
// 302 to "logon", carrying the path and query of a GET (never a POST's fields).
void WLRedirectLogon(LWebletForm& form);

class LPlainWebPage {
public:
    explicit LPlainWebPage(LWebletForm& form) : m_form(form) {}
    virtual ~LPlainWebPage() = default;
    LPlainWebPage(const LPlainWebPage&) = delete;
    LPlainWebPage& operator=(const LPlainWebPage&) = delete;

    virtual void Open();
    // True with a session; otherwise redirects to the log-on page.
    virtual bool Authenticate();
    virtual void Generate() = 0;

    void PrintJScript(bool bare = false);
    void InsertJSGetOffset();
    // Appends the formatted text to the script unless it is there already.
    template <class... A>
    void AddJScriptFunctionPrintf(const char* format, const A&... args) {
        LStringLongTemplate<char> text;
        text.sprintf(format, args...);
        AddJScriptText(text.c_str());
    }
    void AddJScriptText(const char* text);
    // Writes the script element of file once per page.
    void IncludeScriptFile(const char* file);
    const char* GetStyleCSS() const { return m_style.c_str(); }
    void SetStyleCSS(const char* style) { m_style = style ? style : ""; }
    void SetTitle(const char* title);
    const char* GetTitle() const { return m_szTitle; }
    int GetInfoPaneWidth() const { return m_infoPaneWidth; }
    void SetInfoPaneWidth(int percent) { m_infoPaneWidth = percent; }
    LWebletForm& GetForm() { return m_form; }
    const char* GetScriptText() const { return m_script.c_str(); }

protected:
    // A body kept while what it shows is unchanged (LWebKeptBodies): what the page writes from
    // BeginKeepingBody on is copied into body until EndKeepingBody, false when it cannot be
    // kept (the answer failed). The script and script files the page had before its body are
    // part of the body's key (AppendBodyStateKey); WriteKeptBody writes a body in its place.
    void BeginKeepingBody(LWebKeptBody& body);
    bool EndKeepingBody(LWebKeptBody& body);
    void AppendBodyStateKey(std::string& key) const;
    void WriteKeptBody(const std::shared_ptr<const LWebKeptBody>& body);

    LWebletForm& m_form;
    LStringLongTemplate<char> m_script;
    std::vector<std::string> m_includedFiles;
    size_t m_keptScriptStart = 0;
    size_t m_keptFilesStart = 0;
    std::string m_style;
    int m_infoPaneWidth = 0;
    char m_szTitle[kLFixedBufferSize] = {};
};

class LWebPage : public LPlainWebPage {
public:
    struct LNavLinkData {
        const char* pLink;
        const char* pText;
        bool bNewWindow;
    };

    explicit LWebPage(LWebletForm& form) : LPlainWebPage(form) {}

    void Open() override;
    virtual void CommandAJAX(int id, const char* idText);
    virtual void CommandJScript(LStringLongTemplate<char>& script, int id, const char* idText);
    virtual void GenerateInfoPane() {}
    virtual void DateTimeInit();
    virtual void _AddDatePicker(int id);
    virtual void AddDateInput(int id, const char* label, const char* value, const char* tip);
    virtual void Redirect(const char* location);
    virtual void PrintHeader();

    // The AJAX answer of a page when the request asks for one ("isComAJAX" and
    // "MainControlId"); true when it answered.
    bool SendAJAXCommands();
    void PrintBody();
    void SetNavLinks(const LNavLinkData* table);
    const char* GetNavLinks() const { return m_navLinks.c_str(); }
    // Calls the page's CommandAJAX when event fires on control id, with the values of
    // the argument controls.
    void RegisterAJAXControl(const char* id, const char* event, std::vector<std::string> arguments);
    void IncludeAJAXJScript();

protected:
    struct AJAXControl {
        std::string id;
        std::string event;
        std::vector<std::string> arguments;
    };
    LStringLongTemplate<char> m_navLinks;
    std::vector<AJAXControl> m_ajaxControls;
};

class LWebNavTabs {
public:
    struct Tab {
        const char* pLink;
        const char* pText;
        bool bActive;
    };
    struct SubLink {
        const char* pLink;
        const char* pText;
    };
    LWebNavTabs(const Tab* tabs = nullptr, const SubLink* subLinks = nullptr)
        : m_pTabs(tabs), m_pSubLinks(subLinks) {}
    void PrintNavTabs(LWebletForm& form);

private:
    const Tab* m_pTabs;
    const SubLink* m_pSubLinks;
};

class LWebPageWithNavTabs : public LWebPage {
public:
    LWebPageWithNavTabs(LWebletForm& form, const LWebNavTabs& tabs)
        : LWebPage(form), m_tabs(tabs) {}
    void Open() override;

protected:
    LWebNavTabs m_tabs;
};

class LWebPageMain : public LWebPage {
public:
    struct Task {
        const char* pLink;
        const char* pText;
        const char* pDescription;
        const char* pSmallImage;
        const char* pAttributes;
        const char* pLargeImage;
    };
    struct CommonTask {
        const char* pLink;
        const char* pText;
    };
    LWebPageMain(LWebletForm& form, const Task* tasks, const CommonTask* commonTasks,
                 const char* sideImage = "")
        : LWebPage(form), m_pTasks(tasks), m_pCommonTasks(commonTasks), m_sideImage(sideImage) {}
    void Open() override;
    void Generate() override {}

protected:
    const Task* m_pTasks;
    const CommonTask* m_pCommonTasks;
    std::string m_sideImage;
};

// Starts a download after "downloadTime" seconds and goes to "redirect" after
// "redirectTime" milliseconds, with a progress bar.
class LWebPageDownloadAndRedirect : public LWebPage {
public:
    explicit LWebPageDownloadAndRedirect(LWebletForm& form);
    void Open() override;
    void Generate() override;

private:
    char m_szDownload[kLFixedBufferSize] = {};
    char m_szRedirect[kLFixedBufferSize] = {};
    int m_downloadTime = 0;
    int m_redirectTime = 0;
};

// The runners: build the page on the stack for the request, run it, destroy it.
template <class Page>
void WLWebPageRun(LWebletForm& form) {
    // A page looks at the settings file once, however many of its parts read settings.
    LSettingsReadScope settingsReadings;
    Page page(form);
    page.Open();
}
