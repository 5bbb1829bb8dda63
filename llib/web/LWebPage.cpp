/*
 * Writes the HTTP answer head and the HTML frame around a page, limits where redirects may lead,
 * and runs the page classes that fill the frame. A page's Open checks the session first, then
 * writes header, body and footer straight to the form, so a header added after WLWriteAnswerHead
 * has run misses that answer. Script text gathers in m_script while the body is written and goes
 * out near the end, when the elements it names exist, whereas script file tags go out at once. A
 * body can also be copied while it is written and replayed for a later request, together with the
 * script and files it added.
 */
#include "llib/web/LWebPage.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LEscape.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/web/LWebletSession.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The header is put together from these pieces in order, and several leave a tag open for a later
// piece to close. With the title "A" the first two give "Tallion - A".
constexpr char szWLHeader1[] = "<!DOCTYPE html><html><head><title>Tallion";
constexpr char szWLHeader1a[] = " - %H";
constexpr char szWLHeader1b[] =
    "</title><meta charset=utf-8><link href=s.css type='text/css' rel=stylesheet>"
    "<link href=print.css type='text/css' media=print rel=stylesheet>";
constexpr char szWLHeader1d[] = "<style type='text/css'>%s</style>";
// Opens the table that szWLHeader6 closes. The small variant opens no table, because the phone
// header is built from div elements.
constexpr char szWLHeader2[] = "</head><body><table class=headertable border=0>";
constexpr char szWLHeader2Small[] = "</head><body>";
constexpr char szWLHeader2a[] =
    "<tr class=headerrow1 style='height: %spx'><td class=headerapp style='font-size: %spt; "
    "cursor: pointer; cursor: hand' onclick=\"document.location='main'\" "
    "title='クリックしてメインページへ移動'>%H</td>";
constexpr char szWLHeader2c[] = "<td class=headertitle>%H</td>";
// The links go in by %s because they are ready markup, built by SetNavLinks with its texts already
// formatted; the plain texts of the other pieces use %H.
constexpr char szWLHeader3[] = "<td class=headernavlinks>%s</td>";
// A phone's header band: the page's title, leading to the main page, above the link bar.
constexpr char szWLHeader2Band[] = "<div class=headersmall><a href=main class=headerapp "
                                   "title='クリックしてメインページへ移動'>%H</a>";
constexpr char szWLHeader3Small[] = "<div class=headernavlinks style='font-size: 16pt; "
                                    "line-height: 44px; margin-top: 3px'>%s</div>";
constexpr char szWLHeader5[] = "<td class=headeruser>%s%H</td>";
constexpr char szWLHeader6[] = "</tr></table>";
constexpr char szWLHeader6a[] = "<br>";
constexpr char szWLPageFooter[] = "</body></html>";

// Accepts event names with or without "on", so 'onload' and 'load' register the same event, and
// handlers given as a function or as text to evaluate. It must stand in the page before any script
// that calls LAddEventListener.
constexpr char kEventListenerScript[] =
    "<script type='text/javascript'><!--\nfunction LAddEventListener(obj, evName, handler){if "
    "(!obj.addEventListener) obj.addEventListener = function(evtName, hand) { "
    "this.attachEvent('on' + evtName, hand); };\nif (evName.substring(0, 2) == 'on') evName = "
    "evName.substring(2);\nif (typeof handler == 'string') {obj.addEventListener(evName, "
    "function () { eval(handler); }, false);} else {obj.addEventListener(evName, function "
    "(e){if (!e) e = window.event;handler(e);}, false);}}\n//--></script>";

// Writes the text as it stands, without formatting, so a percent sign in a style or script needs
// no doubling.
void Put(LWebletForm& form, const char* text) {
    form.Write(text, strlen(text));
}

// Belongs between the status line and the blank line that ends the head; the redirects, which
// write their own heads, call it too.
void PutSecurityHeaders(LWebletForm& form) {
    Put(form, kLWebletPrivateAnswerHeaders);
    Put(form, kWLContentPolicyHeader);
}

// The session token for the page's scripts ("ajax.js" sends it with every POST).
void PutCsrfMeta(LWebletForm& form) {
    // Without a session, or with an empty token, no tag is written.
    if (LWebletHasSession(form) && *form.pSession->GetCsrfToken())
        wfprintf(form, "<meta name=csrf-token content='%H'>", form.pSession->GetCsrfToken());
}

// The version, then the maker's name linked to its home page when the settings name one.
void PutHeader4(LWebletForm& form) {
    // Closes the first header row and opens the second, which stays open for the user's cell
    // (szWLHeader5) and the closing szWLHeader6.
    wfprintf(form, "</tr><tr class=headerrow2><td colspan=2 class=headerversion>v&nbsp;%s&nbsp;",
             kLProductVersion);
    char name[kLFixedBufferSize] = {};
    char home[kLWebAddressSize] = {};
    _LUserSettingGetString(kLMakerPagesSection, "Name", "", name);
    _LUserSettingGetString(kLMakerPagesSection, "Home", "", home);
    if (name[0] && (strncmp(home, "https://", 8) == 0 || strncmp(home, "http://", 7) == 0))
        wfprintf(form, "<a href='%H' target=_blank rel=noopener>%H</a>", home, name);
    else if (name[0])
        wfprintf(form, "%H", name);
    Put(form, "</td>");
}

const char* SessionUser(const LWebletForm& form) {
    return LWebletHasSession(form) ? form.pSession->GetParm(kLWebletSessionUserKey) : "";
}

} // namespace

// A negative contentLength means that the length is unknown. An answer of known length is sent
// with "Connection: close", since keep needs chunked.
void WLWriteAnswerHead(LWebletForm& form, const char* status, const char* contentType,
                       long long contentLength) {
    // A page of unknown length goes in chunks to an HTTP/1.1 client (the whole head must
    // fit the output buffer for that), so the connection can stay when the client may keep
    // it, and a closing answer still tells where it ends.
    size_t room = 0;
    form.GetOutputRoom(room);
    // The 4096 bytes leave room for the fixed header lines, and the page's own headers are counted
    // on top.
    const bool chunked =
        contentLength < 0 && form.bHTTP11 && room >= 4096 + form.strAnswerHeaders.GetLength();
    const bool keep = chunked && form.bKeepAliveAllowed;
    wfprintf(form, "HTTP/1.1 %s\r\n%s%s", status, chunked ? "Transfer-Encoding: chunked\r\n" : "",
             keep ? "" : "Connection: close\r\n");
    PutSecurityHeaders(form);
    // The headers gathered by handlers, such as a cookie, go out here and are emptied, so they
    // cannot be written a second time.
    form.Write(form.strAnswerHeaders.c_str(), form.strAnswerHeaders.GetLength());
    form.strAnswerHeaders.Empty();
    wfprintf(form, "Content-Type: %s\r\n", contentType);
    if (contentLength >= 0)
        wfprintf(form, "Content-Length: %lld\r\n", contentLength);
    Put(form, "\r\n");
    // Comes after the blank line because what is written from here on is body and goes in chunks.
    // The connection is kept only if chunking really began and the client may keep it.
    if (chunked)
        form.bKeepAlive = form.BeginChunkedBody() && keep;
}

// The length is announced before the text is written, so it must be the exact number of bytes at
// text.
void WLWritePlainAnswer(LWebletForm& form, const char* text, size_t length) {
    WLWriteAnswerHead(form, "200 OK", "text/plain; charset=utf-8", static_cast<long long>(length));
    form.Write(text, length);
}

// Accepts a relative path to one of this server's scripts or web root files, with an optional
// query. A leading slash is refused, which covers "//host/page" as well as "/page"; so are an
// empty target, one that is only a query, and one too long for the fixed buffer.
bool WLIsSafeRedirectTarget(const char* target) {
    if (!target || !*target || strlen(target) >= kLFixedBufferSize || *target == '/' ||
        *target == '?')
        return false;
    const char* query = strchr(target, '?');
    const size_t pathLength = query ? static_cast<size_t>(query - target) : strlen(target);
    // Runs over the query too: a line break anywhere in the target would end the Location header
    // early.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(target); *p; ++p)
        if (*p < 0x20 || *p == 0x7F || *p == '\\')
            return false;
    std::string path(target, pathLength);
    if (path.find(':') != std::string::npos || path.find('%') != std::string::npos)
        return false;
    return LWebletIsScriptPath(path.c_str()) || LWebletIsWebRootFile(path.c_str());
}

void WLSafeRedirectTarget(const char* target, char* out) {
    // The buffer at out must hold kLFixedBufferSize bytes. An accepted target is shorter than
    // that, so it is copied whole.
    utf8strlcpy(out, WLIsSafeRedirectTarget(target) ? target : "main", kLFixedBufferSize);
}

void WLRefererTarget(const LWebletForm& form, char* out) {
    // Emptied first, so each refusal below leaves an empty text for the caller.
    out[0] = 0;
    const char* referer = form.GetHeader("Referer");
    const char* scheme = form.bTLS ? "https://" : "http://";
    const size_t schemeLength = strlen(scheme);
    const char* host = form.GetHeader("Host");
    const size_t hostLength = strlen(host);
    if (!*host || strncasecmp(referer, scheme, schemeLength) != 0 ||
        strncasecmp(referer + schemeLength, host, hostLength) != 0 ||
        referer[schemeLength + hostLength] != '/')
        return;
    utf8strlcpy(out, referer + schemeLength + hostLength + 1, kLFixedBufferSize);
}

// Writes the answer head itself, so headers for this answer must be in strAnswerHeaders before the
// call. It leaves body open for the page and WLStandardFooter.
void WLStandardHeader(LWebletForm& form, const char* navLinks, const char* title, const char* user,
                      const char* style) {
    const bool mobile = form.bMobile;
    WLWriteAnswerHead(form, "200 OK", "text/html; charset=utf-8");
    Put(form, szWLHeader1);
    if (title && *title)
        wfprintf(form, szWLHeader1a, title);
    Put(form, szWLHeader1b);
    Put(form, kWLViewportMeta);
    PutCsrfMeta(form);
    if (style && *style)
        wfprintf(form, szWLHeader1d, style);
    // The phone header ends here, without the version and the user. The link bar lies inside the
    // band's div, so one closing div follows whether or not there are links.
    if (mobile) {
        Put(form, szWLHeader2Small);
        // The title is a phone's way to the main page where a dialog leaves out its
        // "メイン" link.
        wfprintf(form, szWLHeader2Band, title && *title ? title : "Tallion");
        if (navLinks && *navLinks)
            wfprintf(form, szWLHeader3Small, navLinks);
        Put(form, "</div>");
        return;
    }
    Put(form, szWLHeader2);
    wfprintf(form, szWLHeader2a, "44", "16", "Tallion");
    wfprintf(form, szWLHeader2c, title ? title : "");
    if (navLinks && *navLinks)
        wfprintf(form, szWLHeader3, navLinks);
    // Must follow the title and link cells, since it closes their row.
    PutHeader4(form);
    // The user's cell closes the row even without a user.
    wfprintf(form, szWLHeader5, user && *user ? "ログイン " : "", user && *user ? user : "");
    Put(form, szWLHeader6);
    Put(form, szWLHeader6a);
}

// Writes a header table alone, with no answer head and no head element; the caller must already
// have opened the body.
void WLRedirectHeader(LWebletForm& form, const char* navLinks, const char* title,
                      const char* user) {
    Put(form, "<table class=headertable style='border-bottom: #bbbbbb 1px solid;'>");
    // A phone gets one cell that shows the title and leads to the main page, with no version or
    // user row.
    if (form.bMobile) {
        wfprintf(form, szWLHeader2a, "24", "10", title && *title ? title : "Tallion");
    } else {
        wfprintf(form, szWLHeader2a, "44", "16", "Tallion");
        wfprintf(form, szWLHeader2c, title ? title : "");
    }
    if (navLinks && *navLinks)
        wfprintf(form, szWLHeader3, navLinks);
    if (form.bMobile) {
        Put(form, szWLHeader6);
        return;
    }
    PutHeader4(form);
    wfprintf(form, szWLHeader5, user && *user ? "ログイン " : "", user && *user ? user : "");
    Put(form, szWLHeader6);
    Put(form, szWLHeader6a);
}

void WLStandardFooter(LWebletForm& form) {
    Put(form, szWLPageFooter);
}

void WLStandardPageFooter(LWebletForm& form) {
    Put(form, szWLPageFooter);
}

// Log-off is a form and not a link, so that it goes by POST and carries the session's token. Its
// text is styled to sit among the links; without a session the token is empty.
void WLAppendLogOffForm(LStringLongTemplate<char>& out, const LWebletForm& form) {
    out.tsprintfappend("<form method=post action=logoff class=logoffform style='display:inline; "
                       "margin:0px'><input type=hidden name=csrftoken value='%H'><button "
                       "type=submit class=toptext>ログオフ</button></form>&nbsp;&nbsp;",
                       LWebletHasSession(form) ? form.pSession->GetCsrfToken() : "");
}

// A location that fails the check leads to "main", so the caller need not test it first.
void WLRedirect(LWebletForm& form, const char* location) {
    char target[kLFixedBufferSize];
    WLSafeRedirectTarget(location, target);
    // The zero length tells the client where the answer ends, which lets the connection stay open
    // for the next request.
    wfprintf(form, "HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\n%s", target,
             form.bKeepAliveAllowed ? "" : "Connection: close\r\n");
    PutSecurityHeaders(form);
    form.Write(form.strAnswerHeaders.c_str(), form.strAnswerHeaders.GetLength());
    form.strAnswerHeaders.Empty();
    Put(form, "\r\n");
    // Has to agree with the Connection line written above, which depends on the same flag.
    form.bKeepAlive = form.bKeepAliveAllowed;
}

// Passes the page asked for to the log-on page as onok. The Location is built from this request's
// own script path and not passed through WLRedirect, whose length limit applies to the whole
// target and could turn a long one into "main".
void WLRedirectLogon(LWebletForm& form) {
    LStringLongTemplate<char> location("logon");
    if (!form.bPost) {
        LStringLongTemplate<char> query;
        form.parameters.SaveHTTPString(query);
        // Without a query onok is the path alone; with one it is path and query together, put
        // through %U as a single value so that its own "?" and "&" stay part of it. A query too
        // long for the fixed buffer leaves plain "logon" with no way back.
        if (query.IsEmpty()) {
            location.tsprintfappend("?onok=%U", form.szScriptPath);
        } else if (query.GetLength() < kLFixedBufferSize) {
            LStringLongTemplate<char> back;
            back.sprintf("%s?%s", form.szScriptPath, query.c_str());
            location.tsprintfappend("?onok=%U", back.c_str());
        }
    } else {
        // A post's fields stay out of the address.
        location.tsprintfappend("?onok=%U", form.szScriptPath);
    }
    wfprintf(form, "HTTP/1.1 302 Found\r\nLocation: %s\r\nContent-Length: 0\r\n%s",
             location.c_str(), form.bKeepAliveAllowed ? "" : "Connection: close\r\n");
    PutSecurityHeaders(form);
    Put(form, "\r\n");
    form.bKeepAlive = form.bKeepAliveAllowed;
}

// ---- LPlainWebPage

void LPlainWebPage::SetTitle(const char* title) {
    utf8strlcpy(m_szTitle, title ? title : "", sizeof m_szTitle);
}

// False means that the redirect to the log-on page has already been written, so the caller must
// return without writing anything more.
bool LPlainWebPage::Authenticate() {
    if (LWebletHasSession(m_form))
        return true;
    WLRedirectLogon(m_form);
    return false;
}

void LPlainWebPage::Open() {
    if (!Authenticate())
        return;
    WLWriteAnswerHead(m_form, "200 OK", "text/html; charset=utf-8");
    Put(m_form,
        "<!DOCTYPE html><html><head><title>Tallion 請求書作成ソフト</title><meta charset=utf-8>"
        "<link href=s.css type='text/css' rel=stylesheet><link href=print.css "
        "type='text/css' media=print rel=stylesheet>");
    Put(m_form, kWLViewportMeta);
    PutCsrfMeta(m_form);
    if (!m_style.empty())
        wfprintf(m_form, "<style type='text/css'>%s</style>", m_style.c_str());
    Put(m_form, "</head><body>");
    // Has to run before PrintJScript, because the page adds its script text while it generates the
    // body.
    Generate();
    PrintJScript();
    WLStandardPageFooter(m_form);
}

// With bare set, the text goes out without its script element, for a caller that supplies its own
// surroundings. An empty script writes nothing, not even the tags.
void LPlainWebPage::PrintJScript(bool bare) {
    if (m_script.IsEmpty())
        return;
    if (!bare)
        Put(m_form, "<script type='text/javascript'><!--\n");
    m_form.Write(m_script.c_str(), m_script.GetLength());
    if (!bare)
        Put(m_form, "\n//-->\n</script>");
}

void LPlainWebPage::InsertJSGetOffset() {
    AddJScriptText("function getOffset(element) {var x = 0;var y = 0;while (element && "
                   "!isNaN(element.offsetLeft) && !isNaN(element.offsetTop)) {x += "
                   "element.offsetLeft;y += element.offsetTop;element = "
                   "element.offsetParent;};return {top: y, left: x};}\n");
}

// Adding the same function twice leaves one copy. The test is a text search, so a piece that
// already occurs anywhere in the collected script counts as added.
void LPlainWebPage::AddJScriptText(const char* text) {
    if (!text || !*text || strstr(m_script.c_str(), text))
        return;
    m_script.Append(text);
}

// Writes the tag at the current place in the page, once per file name. The file is therefore
// referenced before the collected script that PrintJScript writes later and that may call it.
void LPlainWebPage::IncludeScriptFile(const char* file) {
    if (std::find(m_includedFiles.begin(), m_includedFiles.end(), file) != m_includedFiles.end())
        return;
    m_includedFiles.emplace_back(file);
    wfprintf(m_form, "<script type='text/javascript' src='%H'></script>", file);
}

// Remembers how long the script and the file list are now, so that EndKeepingBody can cut out what
// was added in between. The form holds a pointer to body.html until then, so body must stay alive
// and the two calls must be paired.
void LPlainWebPage::BeginKeepingBody(LWebKeptBody& body) {
    body.html.clear();
    m_keptScriptStart = m_script.GetLength();
    m_keptFilesStart = m_includedFiles.size();
    m_form.SetCopy(&body.html);
}

bool LPlainWebPage::EndKeepingBody(LWebKeptBody& body) {
    // Detached before any return, so the form does not go on writing into a body that the caller
    // may drop.
    m_form.SetCopy(nullptr);
    // False means the body must not be kept: sending failed, or the script or file list is shorter
    // than at the start, which leaves no added part to take.
    if (m_form.IsSendFailed() || m_script.GetLength() < m_keptScriptStart ||
        m_includedFiles.size() < m_keptFilesStart)
        return false;
    // If the script was 300 characters long at the start and is 420 now, the last 120 belong to
    // the body.
    body.script.assign(m_script.c_str() + m_keptScriptStart,
                       m_script.GetLength() - m_keptScriptStart);
    body.includedFiles.assign(m_includedFiles.begin() + static_cast<ptrdiff_t>(m_keptFilesStart),
                              m_includedFiles.end());
    return true;
}

// Must be called before the body is written, while script and files are still as the body will
// find them. Each text is preceded by its length, so different lists of files do not run together
// into the same key.
void LPlainWebPage::AppendBodyStateKey(std::string& key) const {
    // What the body added to them depends on what they held (each is added once).
    key += std::to_string(m_script.GetLength());
    key += ':';
    key.append(m_script.c_str(), m_script.GetLength());
    for (const std::string& file : m_includedFiles) {
        key += std::to_string(file.size());
        key += ':';
        key += file;
    }
    key += '\n';
}

void LPlainWebPage::WriteKeptBody(const std::shared_ptr<const LWebKeptBody>& body) {
    // The text is the kept body's own, held by the answer until it is sent.
    m_form.WriteShared(std::shared_ptr<const std::string>(body, &body->html));
    // Appended directly, without AddJScriptText's search: the kept script was already reduced
    // against the same starting state, which AppendBodyStateKey puts into the key. The file names
    // are just noted, because their tags are already part of the kept html.
    m_script.Append(body->script.data(), body->script.size());
    m_includedFiles.insert(m_includedFiles.end(), body->includedFiles.begin(),
                           body->includedFiles.end());
}

// ---- LWebPage

void LWebPage::Open() {
    if (!Authenticate())
        return;
    // Comes before the header because a script call gets a plain text answer with a head of its
    // own.
    if (SendAJAXCommands())
        return;
    PrintHeader();
    PrintBody();
    WLStandardFooter(m_form);
}

// By default a script call is answered with an empty body; a page that registers controls
// overrides this and writes its answer to the form.
void LWebPage::CommandAJAX(int, const char*) {}

// Leaving the script empty makes IncludeAJAXJScript omit the control's JScript function and the
// test of its result.
void LWebPage::CommandJScript(LStringLongTemplate<char>&, int, const char*) {}

// The listener script follows the header directly, so it is defined before the scripts of the
// body.
void LWebPage::PrintHeader() {
    WLStandardHeader(m_form, m_navLinks.c_str(), m_szTitle, SessionUser(m_form), m_style.c_str());
    Put(m_form, kEventListenerScript);
}

// True means that the request has been answered and the page must not be drawn. Both parameters
// are needed: isComAJAX beginning with "1" and a control id that is not empty.
bool LWebPage::SendAJAXCommands() {
    const char* ajax = m_form.GetParm("isComAJAX");
    const char* id = m_form.GetParm("MainControlId");
    if (ajax[0] != '1' || !*id)
        return false;
    // The pages' calls post with the session's token; nothing else gets an answer.
    if (!LWebletIsSessionTokenValid(m_form)) {
        // The caller's script gets a complete but empty answer, and CommandAJAX does not run.
        WLWritePlainAnswer(m_form, "", 0);
        return true;
    }
    WLWriteAnswerHead(m_form, "200 OK", "text/plain; charset=utf-8");
    // The id is passed as a number and as text, since atoi turns an id that is not numeric into 0.
    CommandAJAX(atoi(id), id);
    return true;
}

void LWebPage::PrintBody() {
    wfprintf(m_form, "<div class=contenttable%s%s>",
             strstr(m_form.GetHeader("User-Agent"), "MSIE") ? " style='width:100%;'" : "",
             m_form.bMobile ? " style='margin:0px'" : "");
    // The table is opened on phones too, so both branches after Generate must close it; a phone
    // leaves out the pane itself.
    if (m_infoPaneWidth > 0)
        Put(m_form, "<table border=0 style='border-spacing:0px'><tr><td valign=top>");
    Generate();
    if (m_infoPaneWidth > 0 && !m_form.bMobile) {
        wfprintf(m_form, "</td><td width=10></td><td width='%d%%' valign=top>", m_infoPaneWidth);
        GenerateInfoPane();
        Put(m_form, "</td></tr></table>");
    } else if (m_infoPaneWidth > 0) {
        Put(m_form, "</td></tr></table>");
    }
    Put(m_form, "</div>");
    // Must follow Generate, which may still register controls, and precede PrintJScript, which
    // writes the handlers made here.
    IncludeAJAXJScript();
    PrintJScript();
}

// Appends to m_navLinks, which PrintHeader writes, so it must be called before Open. The table
// ends at an entry with a null pText, and a null table adds nothing.
void LWebPage::SetNavLinks(const LNavLinkData* table) {
    for (; table && table->pText; ++table) {
        const char* link = table->pLink;
        if (strcmp(link, "logoff") == 0) {
            WLAppendLogOffForm(m_navLinks, m_form);
            continue;
        }
        // Declared outside the branch because link may point into it until the anchor is written
        // below.
        char help[kLWebAddressSize];
        if (strcmp(table->pText, "ヘルプ") == 0) {
            // The topic is the file name without folder and extension: "help/orders.htm" gives
            // "orders". When no address comes back for it, the table's own link stays.
            const char* slash = strrchr(link, '/');
            char topic[kLFixedBufferSize];
            utf8strlcpy(topic, slash ? slash + 1 : link, sizeof topic);
            if (char* dot = strrchr(topic, '.'))
                *dot = 0;
            LHelpGetOnlineHelpPageURL(help, topic, true);
            if (help[0])
                link = help;
        }
        m_navLinks.tsprintfappend("<a href='%H' class=toptext%s>%H</a>&nbsp;&nbsp;", link,
                                  table->bNewWindow ? " target=_blank" : "", table->pText);
    }
}

void LWebPage::RegisterAJAXControl(const char* id, const char* event,
                                   std::vector<std::string> arguments) {
    // Only notes the control; its handler is written by IncludeAJAXJScript at the end of the body.
    m_ajaxControls.push_back({id, event, std::move(arguments)});
}

void LWebPage::IncludeAJAXJScript() {
    if (m_ajaxControls.empty())
        return;
    IncludeScriptFile("ajax.js");
    for (const AJAXControl& control : m_ajaxControls) {
        // The page's own script for the control, if any, becomes a function named after the id,
        // such as JScript120 for "120". The id must therefore consist of characters allowed in a
        // JavaScript name.
        LStringLongTemplate<char> body;
        CommandJScript(body, atoi(control.id.c_str()), control.id.c_str());
        LStringLongTemplate<char> text;
        // This variable is reused for each control, so the handler identifies its element by the
        // event's target and not by it.
        text.sprintf("registeredControl = document.getElementById('%V');", control.id.c_str());
        if (!body.IsEmpty())
            text.tsprintfappend("function JScript%s(evt) {%s\nreturn true;}\n", control.id.c_str(),
                                body.c_str());
        text.tsprintfappend("LAddEventListener(registeredControl, '%V', function(evt) {if "
                            "(!evt.target) evt.target = evt.srcElement;\n",
                            control.event.c_str());
        // The page's script runs first and can stop the call by returning false; the appended
        // "return true" lets it pass otherwise.
        if (!body.IsEmpty())
            text.tsprintfappend("if (!JScript%s(evt)) return false;\n", control.id.c_str());
        text.Append("var ajaxArgs = '';var elementId = evt.target.id;var nextArg = '';");
        // The arguments are read when the event fires, so they carry the values then in the page.
        // Controls that yield an empty argument are left out.
        for (const std::string& argument : control.arguments)
            text.tsprintfappend("nextArg = GetArg(document.getElementById('%V'));if "
                                "(nextArg.length != 0) {ajaxArgs += '&' + nextArg;nextArg = '';}\n",
                                argument.c_str());
        // The call goes back to this page's own path, where SendAJAXCommands recognises it by
        // isComAJAX and MainControlId.
        text.tsprintfappend("ajaxArgs += '&MainControlId=' + elementId;SimpleAjaxCall('%V', "
                            "'isComAJAX=1&' + ajaxArgs, HandleAjaxJSReturn);",
                            m_form.szScriptPath);
        text.Append("});\n");
        AddJScriptText(text.c_str());
    }
}

// A page with date inputs needs this once. The file tags go out at the point of the call, while
// the offset function and the names wait for PrintJScript.
void LWebPage::DateTimeInit() {
    InsertJSGetOffset();
    IncludeScriptFile("popup.js");
    AddJScriptText(kWLDatePickerNames);
    IncludeScriptFile("datetime.js");
    IncludeScriptFile("datepicker.js");
}

// The number handed to NewCalendar is the id of the text input that the date goes with. With
// type=button a click does not submit a surrounding form.
void LWebPage::_AddDatePicker(int id) {
    wfprintf(m_form,
             "&nbsp;<button name=%d_datepick type=button style=\"position: relative; bottom: "
             "-3px;\" onclick='NewCalendar(event, %d)'><img src='cal.gif' width=16 height=16 "
             "border=0 alt='%H' title='%H'></button>",
             id, id, "クリックして日付を選択", "クリックして日付を選択");
}

// Starts inside a table cell opened by the caller, ends it after the label and leaves the second
// cell open for the caller to close.
void LWebPage::AddDateInput(int id, const char* label, const char* value, const char* tip) {
    wfprintf(m_form,
             "%H</td><td><input type=text name=%d id=%d value='%H' maxlength=15 size=15 "
             "style='font-family: Arial,sans-serif; font-size: 10pt;' title='%H'>",
             label, id, id, value, tip);
    _AddDatePicker(id);
}

void LWebPage::Redirect(const char* location) {
    WLRedirect(m_form, location);
}

// ---- tabs, main page, download page

void LWebNavTabs::PrintNavTabs(LWebletForm& form) {
    // Without tabs nothing is written, not even the sub links.
    if (!m_pTabs)
        return;
    const bool mobile = form.bMobile;
    Put(form, "<table id=navtable border=0 class=noprint><tr>");
    // Both formats take the same arguments in the same order, so a change to one must be made in
    // the other. The list ends at a null pLink.
    for (const Tab* tab = m_pTabs; tab->pLink; ++tab)
        wfprintf(form,
                 tab->bActive ? "<td class=activetab><div style='%s'><a href='%H' "
                                "%sclass=active>%H</a></div></td>"
                              : "<td class=inactivetab><div style='%s'><a href='%H' "
                                "%sclass=inactive>%H</a></div></td>",
                 mobile ? "line-height:44px; padding: 0px 2px;" : "padding: 2px 15px;", tab->pLink,
                 mobile ? "style='font-size:17pt' " : "", tab->pText);
    Put(form, "</tr></table><table id=sublinktable border=0><tr class=subnavrow>");
    // Without sub links an empty cell 10 pixels high keeps the row's place.
    if (m_pSubLinks && m_pSubLinks->pLink) {
        Put(form, "<td>");
        for (const SubLink* link = m_pSubLinks; link->pLink; ++link)
            wfprintf(form, "%s<a href='%H' class=subnavlink>%H</a>",
                     link == m_pSubLinks ? "" : "&nbsp;|&nbsp;", link->pLink, link->pText);
    } else {
        Put(form, "<td style='height: 10px'>");
    }
    Put(form, "</td></tr></table>");
}

void LWebPageWithNavTabs::Open() {
    if (!Authenticate())
        return;
    if (SendAJAXCommands())
        return;
    PrintHeader();
    m_tabs.PrintNavTabs(m_form);
    PrintBody();
    WLStandardFooter(m_form);
}

// Lays out the page itself instead of using PrintBody, so Generate, the info pane and the
// registered script calls play no part here.
void LWebPageMain::Open() {
    if (!Authenticate())
        return;
    PrintHeader();
    const bool mobile = m_form.bMobile;
    if (mobile) {
        Put(m_form,
            "<div align=center style='padding-bottom:3px; border-bottom: #bbbbbb 1px solid;'>");
    } else {
        Put(m_form, "<div class=centerwrapper><table class=maintable border=0><tr>");
        if (!m_sideImage.empty())
            wfprintf(m_form, "<td class=mainimage><img name=swap alt='' src='%H'></td>",
                     m_sideImage.c_str());
        // The task column takes 60 percent of the width on its own and 40 percent beside an image.
        wfprintf(m_form, "<td class=maintasks style='width:%d%%'>", m_sideImage.empty() ? 60 : 40);
    }
    if (m_pTasks) {
        Put(m_form, "<table class=tasktable border=0>");
        for (const Task* task = m_pTasks; task->pLink; ++task) {
            Put(m_form, "<tr class=taskrow>");
            // The image cell spans two rows because each task takes two: the link and, below it,
            // the description.
            if (task->pLargeImage && *task->pLargeImage)
                wfprintf(m_form, "<td rowspan=2><img src='%H'></td>", task->pLargeImage);
            // Attributes and description are inserted by %s as ready markup, so the task table
            // must supply valid HTML; link and text go through %H.
            wfprintf(m_form, "<td class=tasklink><a href='%H' %s>%H</a>", task->pLink,
                     task->pAttributes ? task->pAttributes : "", task->pText);
            if (!mobile && task->pSmallImage && *task->pSmallImage)
                wfprintf(m_form, "&nbsp;&nbsp;<img src='%H'>", task->pSmallImage);
            wfprintf(m_form, "</td></tr><tr><td>%s</td></tr>",
                     task->pDescription ? task->pDescription : "");
        }
        Put(m_form, "</table></div>");
    }
    Put(m_form,
        mobile
            ? "</div><div style='padding-top:9px;'>"
            : "</td><td class=mainseperator></td><td class=commontasks><div style='float:right'>");
    if (m_pCommonTasks) {
        Put(m_form, "<div class=commonheader>作業項目:</div>");
        for (const CommonTask* task = m_pCommonTasks; task->pLink; ++task)
            wfprintf(m_form, "<a href='%H'>%H</a><br>", task->pLink, task->pText);
    }
    char help[kLWebAddressSize];
    // An empty address means there is no help page to offer, and the link is left out.
    LHelpGetOnlineHelpPageURL(help, "index", true);
    if (help[0])
        wfprintf(m_form, "<br><a href='%H' target=help>ヘルプ</a><br>", help);
    for (const char* key : {"Home", "Support"}) {
        char address[kLWebAddressSize] = {};
        _LUserSettingGetString(kLMakerPagesSection, key, "", address);
        // The same test as for the maker's name in the header: a missing or otherwise formed
        // address gives no link.
        if (strncmp(address, "https://", 8) == 0 || strncmp(address, "http://", 7) == 0)
            wfprintf(m_form, "<a href='%H' target=_blank rel=noopener>%H</a><br>", address,
                     strcmp(key, "Home") == 0 ? "ホームページ" : "サポート");
    }
    Put(m_form, mobile ? "</div>" : "<p><br></div></td>");
    Put(m_form, "</tr></table></td></tr></table>");
    PrintJScript();
    WLStandardPageFooter(m_form);
}

// Both targets come from the request and become "main" when they are missing or refused.
LWebPageDownloadAndRedirect::LWebPageDownloadAndRedirect(LWebletForm& form) : LWebPage(form) {
    WLSafeRedirectTarget(form.GetParm("download"), m_szDownload);
    WLSafeRedirectTarget(form.GetParm("redirect"), m_szRedirect);
    // The download time is in seconds, for the refresh element, and the redirect time in
    // milliseconds, for setTimeout, so both limits are one hour. Negative or non-numeric values
    // become 0.
    m_downloadTime = std::clamp(atoi(form.GetParm("downloadTime", "0")), 0, 3600);
    m_redirectTime = std::clamp(atoi(form.GetParm("redirectTime", "0")), 0, 3600000);
}

void LWebPageDownloadAndRedirect::Open() {
    if (!Authenticate())
        return;
    WLWriteAnswerHead(m_form, "200 OK", "text/html; charset=utf-8");
    // The refresh starts the download after m_downloadTime seconds; moving on to the next page is
    // left to the script that Generate adds.
    wfprintf(m_form,
             "<!DOCTYPE html><html><head><meta http-equiv='refresh' content='%d; URL=%H'><meta "
             "charset=utf-8>%s"
             "<link href=s.css type='text/css' rel=stylesheet><link href=print.css "
             "type='text/css' media=print rel=stylesheet></head><body>",
             m_downloadTime, m_szDownload, kWLViewportMeta);
    Generate();
    PrintJScript();
    WLStandardPageFooter(m_form);
}

void LWebPageDownloadAndRedirect::Generate() {
    WLRedirectHeader(m_form, "", "報告書をダウンロード", "");
    // Written here because this page does not use PrintHeader, and the load handlers below need
    // LAddEventListener.
    Put(m_form, kEventListenerScript);
    AddJScriptText("function ProgressBar(parent) {this.box = document.createElement('div');"
                   "this.box.style.width = '500px';this.box.style.height = '20px';"
                   "this.box.style.border = '1px solid black';this.box.style.margin = 'auto';"
                   "this.bar = document.createElement('div');this.bar.style.height = '100%';"
                   "this.bar.style.width = '0px';this.bar.style.backgroundColor = 'green';"
                   "this.box.appendChild(this.bar);parent.appendChild(this.box);}\n");
    // The bar is 500 pixels wide, so each percent is 5 pixels: 40 percent gives 200. Values above
    // 100 are cut to keep it inside its box.
    AddJScriptText("ProgressBar.prototype.UpdateBar = function(percent) {percent = "
                   "Math.min(100, Math.round(percent));this.bar.style.width = (percent * 5) + "
                   "'px';};\n");
    AddJScriptFunctionPrintf("function Redirect() { window.location = '%V'; }\n", m_szRedirect);
    AddJScriptText("var nProgressPercent = 0;");
    // No time, no steps: the bar stays still and the page moves on at once.
    const int step = m_redirectTime > 0 ? 100000 / m_redirectTime : 0;
    // The function runs once a second and sets its own next call. A redirect time of 20000
    // milliseconds gives a step of 5, which fills the bar in 20 steps.
    AddJScriptFunctionPrintf("function UpdateProgressBar() {nProgressPercent += %d;"
                             "redirProgressBar.value = nProgressPercent;"
                             "tableProgressBar.UpdateBar(nProgressPercent);"
                             "setTimeout(UpdateProgressBar, 1000);}\n",
                             step);
    // Runs as the script is read, so it must come after the ProgressBar definitions; document.body
    // exists by then because PrintJScript writes inside the body.
    AddJScriptText("var redirProgressBar = document.createElement('progress');"
                   "redirProgressBar.value = 0;redirProgressBar.max = 100;"
                   "document.body.appendChild(redirProgressBar);"
                   "var tableProgressBar = new ProgressBar(document.body);");
    AddJScriptText("LAddEventListener(window, 'onload', function() { setTimeout(UpdateProgressBar, "
                   "1000); });");
    // Both timers start at the page's load event, so bar and redirect count from the same moment.
    AddJScriptFunctionPrintf(
        "LAddEventListener(window, 'onload', function() { setTimeout(Redirect, %d); });",
        m_redirectTime);
}
