/*
 * Runs a working window from Open to Close. Open creates the window, attaches the bars and the key
 * handler, restores the saved size and then stays in Run until the window closes. Menu items and
 * mapped keys arrive in Command, which opens pages, shows the about box, or hands the rest to
 * LDialog. Page addresses come from the user settings or from gHooks, which all frame windows
 * share, so the hooks have to be set before they are needed. Resizing goes through LayoutBase,
 * which takes the bars off before the controls are placed.
 */
#include "llib/qt/LFrameWindow.h"

#include "llib/gen/LEscape.h"
#include "llib/gen/LPrintf.h"
#include "llib/gen/LProductInfo.h"
#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LAppQuitRequest.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LMacWindowManager.h"

#include <QAction>
#include <QMenu>

#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr int kBarsExtraCharHeights = 10;
constexpr const char* kProductLanguage = "jp";
constexpr size_t kMaxPageAddress = 8193;
// The help row the tool bar adds: Ctrl+Shift+/.
constexpr uint32_t kHelpKey = 0x3002F;

// Ctrl+W, which the lists' key handling takes as Cancel.
constexpr uint32_t kCloseKey = 0x10057;
// Ctrl+Q, which quits the program from every window.
constexpr uint32_t kQuitKey = 0x10051;

// The shortcuts LMenuAdd gets for the help menu. The Ctrl+Q chord is not in this table because its
// item receives the key directly in AddStandardMenuItems.
const LKeyToCommandMap kStandardKeys[] = {
    {LKey(kCloseKey, false), kCmFrameClose},
    {LKey(kHelpKey, false), kCmHelp},
};

// The first row must stay the menu's caption: AddStandardMenuItems uses kHelpMenu[0].szCaption to
// find the submenu again after adding it.
const LMenuItem kHelpMenu[] = {
    {-1, "ヘルプ", -1},
    {kCmHelp, "Tallion 請求書作成ソフト ヘルプ", -1},
    {0, nullptr, -1},
    {kCmFrameHomePage, "Tallion ホームページ", -1},
    {kCmFrameSupportPage, "テクニカルサポートのページ", -1},
    {kCmFrameSuggestionsPage, "改善の提案またはフィードバックを送信", -1},
    {kCmFrameBugReportPage, "バグレポートを送信", -1},
    {kCmFrameForumPage, "ユーザーフォーラム", -1},
    {0, nullptr, -1},
    {kCmFrameAbout, "Tallion 情報", -1},
    {-1, nullptr, -1},
};

LFrameWindowHooks gHooks;

// Gives the settings key of a maker's page, and null for other commands. Callers use the null as a
// test for "not a page from the settings". kCmFrameIndexPage is absent because its address comes
// from a hook.
const char* MakerPageKey(int command) {
    switch (command) {
    case kCmFrameHomePage:
        return "Home";
    case kCmFrameSupportPage:
        return "Support";
    case kCmFrameSuggestionsPage:
        return "Suggestions";
    case kCmFrameBugReportPage:
        return "BugReport";
    case kCmFrameForumPage:
        return "Forum";
    default:
        return nullptr;
    }
}

// Only the value is encoded, so name must already be fit for a URL. The first value added to
// "page" gives "page?software=..." and the next one "&version=..."; a base that already holds a
// '?', such as "page?x=1", gets '&' from the start.
void AddQueryValue(std::string& address, const char* name, const char* value) {
    address += address.find('?') == std::string::npos ? '?' : '&';
    address += name;
    address += '=';
    LStringLongTemplate<char> encoded;
    LStringLongTemplateAppender<char> writer(encoded);
    LURIEncodeToWriter(writer, value);
    writer.Terminate();
    address += encoded.c_str();
}

// A hook that is not set gives an empty text, so the query still carries the name with an empty
// value, as in "data=".
std::string HookText(void (*hook)(LStringLongTemplate<char>&)) {
    if (!hook)
        return {};
    LStringLongTemplate<char> text;
    hook(text);
    return text.c_str();
}

// The maker's pages without an address are not offered: they would open nothing.
void OfferOnlyPagesWithAddresses(QMenu* help) {
    for (QAction* item : help->actions()) {
        const int command = LCocoaMenuImpl::itemCommand(item);
        // Separators, the help item and the about item have no page key and keep their visibility.
        if (!MakerPageKey(command))
            continue;
        LStringLongTemplate<char> address;
        // This builds the complete address, so once a bug report address is set, the machine data
        // and fault hooks also run here, each time the menu opens and not just when the item is
        // chosen.
        LFrameWindowMakerPageAddress(command, address);
        item->setVisible(address.c_str()[0] != 0);
    }
}

} // namespace

void LFrameWindowSetHooks(const LFrameWindowHooks& hooks) {
    // Replaces the whole set: a hook left null in the new struct is switched off, even if it was
    // set before.
    gHooks = hooks;
}

const LFrameWindowHooks& LFrameWindowGetHooks() {
    return gHooks;
}

void LFrameWindowMakerPageAddress(int command, LStringLongTemplate<char>& out) {
    // Cleared first, so each early return below leaves an empty address, which callers read as "no
    // page".
    out = "";
    if (command == kCmFrameIndexPage) {
        char page[kLFixedBufferSize] = {};
        if (gHooks.getWebPageURL && gHooks.getWebPageURL(page, "+jp/index"))
            out = page;
        return;
    }
    const char* key = MakerPageKey(command);
    if (!key)
        return;
    char base[kLWebAddressSize] = {};
    // The default is empty too, so a missing setting and an empty one both end at the next test.
    _LUserSettingGetString(kLMakerPagesSection, key, "", base);
    if (!base[0])
        return;
    std::string address = base;
    if (command == kCmFrameSuggestionsPage) {
        AddQueryValue(address, "software", kLProductShortName);
        AddQueryValue(address, "version", kLProductVersion);
    } else if (command == kCmFrameBugReportPage) {
        char iid[kLFixedBufferSize] = {};
        // Unlike the page addresses, this value comes from the "Software" section; when it is
        // missing, an empty iid is sent.
        _LUserSettingGetString("Software", "IID", "", iid);
        AddQueryValue(address, "software", kLProductShortName);
        AddQueryValue(address, "version", kLProductVersion);
        AddQueryValue(address, "lang", kProductLanguage);
        AddQueryValue(address, "iid", iid);
        AddQueryValue(address, "data", HookText(gHooks.getMachineData).c_str());
        AddQueryValue(address, "rdf", HookText(gHooks.getLatestFault).c_str());
    }
    // Percent-encoded: every byte is a whole character.
    if (address.size() > kMaxPageAddress)
        address.resize(kMaxPageAddress);
    out = address.c_str();
}

LFrameWindow::LFrameWindow() : LResizable(this), infoBar(*this) {}

// m_pKeyView is a QPointer and turns null when Qt deletes the view, so the key handler is taken
// down only while its view still exists.
LFrameWindow::~LFrameWindow() {
    if (m_pKeyView)
        DestroyKeyHandler();
}

void LFrameWindow::Open(QWidget* parentView, const char* name, int width, int height, int minWidth,
                        int minHeight, int) {
    if (IsWindowValid())
        return;
    // Ten character heights more for the bars.
    const int defaultW = int(fCharWidthPixels * width + 0.5f);
    // Adding 0.5 before the cut to int rounds to the nearest pixel. With a height of 20 and 16.3
    // pixels a character, (20 + 10) * 16.3 = 489 pixels.
    const int defaultH = int(fCharHeightPixels * (height + kBarsExtraCharHeights) + 0.5f);
    const int minW = int(fCharWidthPixels * minWidth + 0.5f);
    const int minH = int(fCharHeightPixels * (minHeight + kBarsExtraCharHeights) + 0.5f);
    CreateCocoaWindow(defaultW, defaultH,
                      kLWindowStyleTitled | kLWindowStyleClosable | kLWindowStyleResizable, bPanel,
                      nullptr);
    // The name is also the key under which the size is saved. With a null or empty name, the size
    // is neither restored here nor stored in Close.
    SetToolBarName(name ? name : "");
    if (hWindow) {
        Register(*this);
        minWidthPixels = minW;
        minHeightPixels = minH;
        MinimumSizeSet(minW, minH);
    }
    StatusBarInit(hWindow, kIdStatusBar);
    // The status bar and the info bar are set up before the sizes are restored, because the status
    // bar's height is needed for that.
    infoBar.Init();
    // The saved sizes leave the bars out, and so do the defaults.
    const int bars = GetStatusBarHeightPixels(hWindow);
    // With a default height of 600 and a status bar of 22, 578 is passed as the default. Passing
    // 600 would count the bar twice.
    if (szToolBarName[0])
        WindowSizeSettingsRestore(szToolBarName, defaultW, defaultH - bars, minW, minH - bars,
                                  false);
    if (auto* view = dynamic_cast<LCocoaViewBase*>(hWindow)) {
        view->SetKeyHandler(this);
        // The window becomes the owner of the key handling only if the view really took this
        // handler; otherwise m_pKeyView stays null and the destructor has nothing to take down.
        if (view->GetKeyHandler() == this) {
            LKeyHandler::pOwnerWindow = this;
            m_pKeyView = view;
        }
        view->SetHandleMouseEventsDirectly(true);
    }
    // Nothing after this line would run before the window has closed, so all setup has to come
    // earlier.
    Run(parentView ? FromWidget(parentView) : nullptr, kLDialogCenterNone);
}

void LFrameWindow::SetToolBar(LWindow& window, const ToolBarItem* items, size_t count,
                              const LKeyToCommandMap* keys, size_t keyCount) {
    // The frame is read before the tool bar goes in and put back afterwards, so that adding the
    // bar does not leave the window with another size or position.
    const QRect frame = pCocoaWindow ? pCocoaWindow->geometry() : QRect();
    SetToolBarWithHelp(window, items, count, keys, keyCount);
    if (pCocoaWindow && count)
        pCocoaWindow->setGeometry(frame);
    // The map is replaced, not extended, on each call. Null keys give an empty range whatever
    // keyCount says, and then the help chord added below is the only entry.
    m_keyMap.assign(keys, keys + (keys ? keyCount : 0));
    m_keyMap.push_back({LKey(kHelpKey, false), kCmHelp});
}

void LFrameWindow::SetMenu(const LMenuItem* items, size_t count, const LKeyToCommandMap* keys,
                           size_t keyCount) {
    const QRect frame = pCocoaWindow ? pCocoaWindow->geometry() : QRect();
    windowMenu.SetMenu(*this, items, count, keys, keyCount);
    // Must follow windowMenu.SetMenu, since the standard items are added to the menus that call
    // has built.
    AddStandardMenuItems();
    if (pCocoaWindow)
        pCocoaWindow->setGeometry(frame);
}

void LFrameWindow::AddStandardMenuItems() {
    if (!windowMenu.pNSMenu)
        return;
    const QList<QAction*> menus = windowMenu.pNSMenu->actions();
    if (QMenu* first = menus.isEmpty() ? nullptr : menus.first()->menu()) {
        // The separator sets the standard items apart from the table's own; an empty first menu
        // needs none.
        if (!first->actions().isEmpty())
            LCocoaMenuImpl::addSeparator(first);
        LCocoaMenuImpl::addItem(first, kCmFrameClose, "ウインドウを閉じる", LKey(kCloseKey, false));
        LCocoaMenuImpl::addItem(first, kLCmAppQuit, "Tallion を終了", LKey(kQuitKey, false));
    }
    LMenuAdd(windowMenu, kHelpMenu, 0, std::size(kHelpMenu), kStandardKeys,
             std::size(kStandardKeys));
    // The settings can change while the window is open: looked at each time the menu opens.
    if (QMenu* help = LCocoaMenuImpl::getSubmenu(windowMenu.pNSMenu, kHelpMenu[0].szCaption)) {
        // The menu is also the context object, so the connection ends when the menu is destroyed
        // and the lambda cannot run with a dangling pointer.
        QObject::connect(help, &QMenu::aboutToShow, help,
                         [help] { OfferOnlyPagesWithAddresses(help); });
        // Run once now as well, so the items are already right before the menu is first opened.
        OfferOnlyPagesWithAddresses(help);
    }
}

void LFrameWindow::LayoutControls(int width, int height) {
    int x = 0, y = 0;
    // Turns the full client size into the controls' area in place. The call reaches the virtual
    // _LayoutBase, so a derived window can reserve more room there.
    LayoutBase(x, y, width, height);
    LayoutControls(x, y, width, height);
}

void LFrameWindow::LayoutControls(int x, int y, int width, int height) {
    LDialog::LayoutControls(x, y, width, height);
}

// Overwrites x and y and shrinks width and height as the bars claim their space. The order
// matters: the bars are laid out against the full height, and the tool bar band comes off last.
// With a band of 40 and 560 left after the bars, the controls get 520.
void LFrameWindow::_LayoutBase(int& x, int& y, int& width, int& height) {
    x = 0;
    y = LToolBar::GetToolBarHeight(hWindow);
    StatusBarLayout(hWindow, width, height);
    infoBar.Layout(x, y, width, height);
    // Height counts from the top of the tool-bar band.
    height -= y;
}

void LFrameWindow::Close(int code) {
    // The size has to be read while the window still exists, so it is stored before the base class
    // closes it. A further call on a closed window stores nothing.
    if (szToolBarName[0] && IsWindowValid())
        WindowSizeSettingsStore(szToolBarName);
    LMacWindow::Close(code);
}

void LFrameWindow::CmHelpAbout() {
    if (gHooks.openAboutBox)
        gHooks.openAboutBox(hWindow);
}

bool LFrameWindow::EvKeyDown(LKey key) {
    // m_keyMap is filled by SetToolBar; until then it holds no chords, not even the one for help.
    return LKeyHandler::MapKeyToCommand(*this, key, m_keyMap.data(), m_keyMap.size());
}

void LFrameWindow::OpenMakerPage(int command) {
    LStringLongTemplate<char> address;
    LFrameWindowMakerPageAddress(command, address);
    if (address.c_str()[0])
        LOpenWebPage(address.c_str());
}

void LFrameWindow::Command(int id, int detail) {
    switch (id) {
    case kCmFrameClose:
        // Posted as Cancel instead of calling Close, so a window that handles kCmCancel in its own
        // way also does so when closed from the menu.
        PostCommand(kCmCancel);
        break;
    case kCmFrameHomePage:
    case kCmFrameSupportPage:
    case kCmFrameSuggestionsPage:
    case kCmFrameBugReportPage:
    case kCmFrameIndexPage:
    case kCmFrameForumPage:
        OpenMakerPage(id);
        break;
    case kCmFrameAbout:
        CmHelpAbout();
        break;
    default:
        // kCmHelp has no case of its own and reaches LDialog here, like every other command not
        // listed above.
        LDialog::Command(id, detail);
        break;
    }
}
