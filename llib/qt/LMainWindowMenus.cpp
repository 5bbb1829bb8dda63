// The main window's menu bar, its standard menus, the menu operations by command, the
// tool bar and the commands every main window shares.
#include "llib/qt/LMainWindow.h"

#include "llib/gen/LUserSettings.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LGuiIconQt.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LUserNotificationManager.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <cstring>
#include <string>

namespace {

// Each caption names what choosing the item will do next, so the text that offers hiding belongs
// to a visible tool bar.
constexpr const char* kToolBarShownCaption = "ツールバー隠す";
constexpr const char* kToolBarHiddenCaption = "ツールバー表示";
// Counted in bytes after percent-encoding, so it limits the finished address and not the readable
// text.
constexpr size_t kMaxNewsletterAddress = 259;
constexpr int kFacebookImage = 305;
constexpr int kTwitterImage = 306;

// Keys of the standard menu items; the application's key map comes first.
const LKeyToCommandMap kStandardKeys[] = {
    {LKey(0x10057, false), kCmMainClose},       // Ctrl+W
    {LKey(0x10051, false), kCmMainQuit},        // Ctrl+Q
    {LKey(0x1004D, false), kCmMainMinimize},    // Ctrl+M
    {LKey(0x9004D, false), kCmMainMinimizeAll}, // Ctrl+Alt+M
    {LKey(0x10048, false), kCmMainHide},        // Ctrl+H
    {LKey(0x3002F, false), kCmMainProductHelp}, // Ctrl+?
};

// Gate for both Command and OfferOnlyPagesWithAddresses: a command listed here is opened as a web
// page and its menu item is hidden while its address is empty. A new entry therefore needs its own
// address in MakerPageAddress or MakerPageKey, or its item will stay hidden. kCmMainFeedback is
// not listed, so it keeps its menu item and goes to the base class.
bool IsMakerPageCommand(int command) {
    switch (command) {
    case kCmMainProductHomePage:
    case kCmMainSupportPage:
    case kCmMainForumPage:
    case kCmMainNewsletter:
    case kCmMainBugReport:
    case kCmMainMakerHomePage:
    case kCmMainFacebookPage:
    case kCmMainTwitterPage:
    case kCmMainMobileAppPage:
        return true;
    default:
        return false;
    }
}

// The maker's pages this window opens, by their "MakerPages" key.
const char* MakerPageKey(int command) {
    // Null means the command has no key of its own; MakerPageAddress then leaves the address as it
    // was.
    switch (command) {
    case kCmMainFacebookPage:
        return "Facebook";
    case kCmMainTwitterPage:
        return "Twitter";
    case kCmMainMobileAppPage:
        return "MobileApp";
    default:
        return nullptr;
    }
}

// Percent-encodes byte by byte, so a character of three UTF-8 bytes becomes nine: 請 (E8 AB 8B)
// gives "%E8%AB%8B" and a space gives "%20". The bytes are read as unsigned because a negative
// value would index outside kHex. strchr would also match a zero byte, but the loop ends before it
// gets there.
void AppendEncoded(std::string& out, const char* text) {
    static const char kHex[] = "0123456789ABCDEF";
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ||
            strchr("-._~", *p)) {
            out += char(*p);
        } else {
            out += '%';
            out += kHex[*p >> 4];
            out += kHex[*p & 15];
        }
    }
}

// The new menu is in no bar yet; the caller attaches it with addSubmenu or insertMenu.
QMenu* NewMenu(LMacWindow* window, const char* caption) {
    QMenu* menu = LCocoaMenuImpl::createMenu(caption);
    LCocoaMenuImpl::setMenuWindow(menu, window);
    return menu;
}

} // namespace

// The result is emptied first, so the early return leaves an empty string, which the callers take
// as "no such page".
void LMainWindowNewsletterAddress(LStringLongTemplate<char>& out) {
    out = "";
    char base[kLWebAddressSize] = {};
    _LUserSettingGetString(kLMakerPagesSection, "Newsletter", "", base);
    if (!base[0])
        return;
    std::string address = base;
    // The configured address may already carry a query: "page" continues with "?software=",
    // "page?x=1" with "&software=".
    address += address.find('?') == std::string::npos ? '?' : '&';
    address += "software=Tallion&appname=";
    AppendEncoded(address, "Tallion 請求書作成ソフト");
    // No e-mail address is known on this desktop: the query ends with the language.
    address += "&version=10.24MAC&lang=ja";
    // The added query takes 133 bytes, 82 of them the encoded product name. A configured address
    // of up to 126 bytes therefore fits whole, and a longer one loses bytes from the end of the
    // query.
    if (address.size() > kMaxNewsletterAddress)
        address.resize(kMaxNewsletterAddress);
    out = address.c_str();
}

// --- Menu bar ---

void LMainWindow::AddApplicationMenuItems() {
    // Must run before SetMenu and once the platform window exists. Without that window m_pMenuBar
    // stays null, and SetMenu, MenuDeleteItems and AddStandardMenuItems then return without doing
    // anything.
    if (!pCocoaWindow)
        return;
    m_pMenuBar = new QMenuBar();
    pCocoaWindow->SetMenuBarWidget(m_pMenuBar);
    LMainMenu::SetMainMenu(m_pMenuBar, this);
}

void LMainWindow::SetMenu(const LMenuItem* items, size_t count, const LKeyToCommandMap* keys,
                          size_t keyCount) {
    if (!m_pMenuBar)
        return;
    LMainMenu& bar = LMainMenu::theMainMenu;
    // The bar is given the pointer to the caller's key table, so the table has to stay valid as
    // long as the bar uses it.
    bar.pKeyMap = keys;
    bar.nKeyMapCount = keyCount;
    // LMenuAdd returns the index at which the next call goes on, so the loop has no step of its
    // own. A null items adds no application menus, but the standard ones are still built.
    for (size_t index = 0; items && index < count;)
        index = LMenuAdd(bar, items, index, count, keys, keyCount);
    // Removing the Window and Help menus before adding them again keeps them behind the menus just
    // added, and keeps a repeated SetMenu from leaving two of each.
    MenuDeleteItems();
    AddStandardMenuItems();
}

void LMainWindow::MenuDeleteItems() {
    if (!m_pMenuBar)
        return;
    // Repeats until the caption is no longer found, so duplicates go as well. removeAction has to
    // come before the next lookup: deleteLater leaves the menu alive until the event loop runs,
    // and the loop would otherwise find the same one forever.
    for (const char* caption : {kLMainWindowMenuCaption, kLMainHelpMenuCaption})
        while (QMenu* menu = LCocoaMenuImpl::getSubmenu(m_pMenuBar, caption)) {
            m_pMenuBar->removeAction(menu->menuAction());
            menu->deleteLater();
        }
}

// Looks for the File menu by caption, then for the first menu that is neither Window nor Help, and
// creates one only if both fail. Needs the menu bar; AddStandardMenuItems checks for it before
// calling.
QMenu* LMainWindow::FileMenu() {
    if (QMenu* file = LCocoaMenuImpl::getSubmenu(m_pMenuBar, kLMainFileMenuCaption))
        return file;
    // No application menu here: the first menu of the bar takes the close and quit items.
    for (QAction* action : m_pMenuBar->actions())
        if (QMenu* menu = action->menu())
            if (menu->title() != QString::fromUtf8(kLMainWindowMenuCaption) &&
                menu->title() != QString::fromUtf8(kLMainHelpMenuCaption))
                return menu;
    QMenu* file = NewMenu(this, kLMainFileMenuCaption);
    QList<QAction*> actions = m_pMenuBar->actions();
    // insertMenu does not take ownership, so the bar is made the parent here. The window flags are
    // passed along because setParent would otherwise reset them and the menu would no longer be a
    // popup.
    file->setParent(m_pMenuBar, file->windowFlags());
    // A null position appends, which for an empty bar is the same as placing the menu first.
    m_pMenuBar->insertMenu(actions.isEmpty() ? nullptr : actions.first(), file);
    return file;
}

void LMainWindow::AddStandardMenuItems() {
    if (!m_pMenuBar)
        return;
    QMenu* file = FileMenu();
    // MenuDeleteItems leaves the File menu alone, so on a second SetMenu these items can already
    // be there. The Close item stands for both: where it is found, Quit is not added either.
    if (!LCocoaMenuImpl::findFirstItem(file, kCmMainClose)) {
        if (!file->actions().isEmpty())
            LCocoaMenuImpl::addSeparator(file);
        LCocoaMenuImpl::addItem(file, kCmMainClose, "ウインドウを閉じる", LKey(0x10057, false));
        LCocoaMenuImpl::addItem(file, kCmMainQuit, "Tallion を終了", LKey(0x10051, false));
    }

    QMenu* window = NewMenu(this, kLMainWindowMenuCaption);
    LCocoaMenuImpl::addItem(window, kCmMainMaximize, "最大化");
    LCocoaMenuImpl::addItem(window, kCmMainMinimize, "最小化", LKey(0x1004D, false));
    LCocoaMenuImpl::addItem(window, kCmMainMinimizeAll, "全てを最小化", LKey(0x9004D, false));
    LCocoaMenuImpl::addSeparator(window);
    // The caption is chosen from the bar's present state; after a toggle UpdateToolBarMenuCaption
    // keeps it current.
    LCocoaMenuImpl::addItem(window, kCmToggleToolbar,
                            IsToolBarVisible() ? kToolBarShownCaption : kToolBarHiddenCaption);
    LCocoaMenuImpl::addSubmenu(m_pMenuBar, kLMainWindowMenuCaption, window);

    QMenu* help = LCocoaMenuImpl::getSubmenu(m_pMenuBar, kLMainHelpMenuCaption);
    // Remembers that the Help menu is new and not in the bar yet; one that was found there must
    // not be attached a second time below.
    const bool added = !help;
    if (!help)
        help = NewMenu(this, kLMainHelpMenuCaption);
    // Counted before the standard items are added. A single item is taken to be the application's
    // own help entry and only gets the shortcut, an empty menu gets the entry itself, and a menu
    // with two or more items keeps them unchanged.
    const qsizetype items = help->actions().size();
    if (items == 1)
        LCocoaMenuImpl::setItemShortcut(help, kCmMainProductHelp, LKey(0x3002F, false));
    else if (items == 0)
        LCocoaMenuImpl::addItem(help, kCmMainProductHelp, "Tallion 請求書作成ソフト ヘルプ",
                                LKey(0x3002F, false));
    LCocoaMenuImpl::addSeparator(help);
    LCocoaMenuImpl::addItem(help, kCmMainProductHomePage, "Tallion ホームページ");
    LCocoaMenuImpl::addItem(help, kCmMainSupportPage, "テクニカルサポートのページ");
    LCocoaMenuImpl::addItem(help, kCmMainFeedback, "改善の提案またはフィードバックを送信");
    LCocoaMenuImpl::addItem(help, kCmMainBugReport, "バグレポートを送信");
    LCocoaMenuImpl::addItem(help, kCmMainNewsletter, "ニュースレターを購読");
    LCocoaMenuImpl::addSeparator(help);
    if (QAction* item = LCocoaMenuImpl::addItem(help, kCmMainFacebookPage,
                                                "FacebookでTEVソフトウェアに「いいね！」する"))
        item->setIcon(LGuiIconFromResource(kFacebookImage));
    if (QAction* item = LCocoaMenuImpl::addItem(help, kCmMainTwitterPage,
                                                "TwitterでTEVソフトウェアをフォローする"))
        item->setIcon(LGuiIconFromResource(kTwitterImage));
    QMenu* mobile = NewMenu(this, " Tallionを携帯電話/タブレットで入手");
    LCocoaMenuImpl::addItem(mobile, kCmMainMobileAppPage, "iOSで入手");
    LCocoaMenuImpl::addSubmenu(help, " Tallionを携帯電話/タブレットで入手", mobile);
    LCocoaMenuImpl::addSeparator(help);
    LCocoaMenuImpl::addItem(help, kCmMainMakerHomePage, "TEV Software ホームページ");
    LCocoaMenuImpl::addSeparator(help);
    LCocoaMenuImpl::addItem(help, kCmMainCheckForUpdate, "新バージョンを確認");
    LCocoaMenuImpl::addSeparator(help);
    LCocoaMenuImpl::addItem(help, kCmMainAbout, "Tallion 情報");
    if (added)
        LCocoaMenuImpl::addSubmenu(m_pMenuBar, kLMainHelpMenuCaption, help);
    // The settings can change while the program runs: looked at each time the menu opens.
    QObject::connect(help, &QMenu::aboutToShow, help,
                     [this, help] { OfferOnlyPagesWithAddresses(help); });
    // Also run once now, so that the items are right before the menu is opened for the first time.
    OfferOnlyPagesWithAddresses(help);
}

// --- Menu operations by command ---

void LMainWindow::EnableMenuItem(int command, bool enable) {
    LMainMenu::EnableMenuItem(command, enable);
}

void LMainWindow::EnableMenuItemList(const int* commands, bool enable) {
    LMainMenu::EnableMenuItemList(commands, enable);
}

void LMainWindow::EnableMenuItemRange(int first, int last, bool enable) {
    LMainMenu::EnableMenuItemRange(first, last, enable);
}

bool LMainWindow::IsMenuItemEnabled(int command) const {
    return LMainMenu::IsMenuItemEnabled(command);
}

void LMainWindow::CheckMenuItem(int command, bool check) {
    LCocoaMenuImpl::checkItem(m_pMenuBar, command, check);
}

void LMainWindow::CheckMenuItem(int command, int first, int last) {
    LMainMenu::CheckMenuItem(command, first, last);
}

void LMainWindow::CheckMenuRadioItem(int first, int last, int checked) {
    LMainMenu::CheckMenuRadioItem(first, last, checked);
}

void LMainWindow::SetMenuItemText(int command, const char* text) {
    LCocoaMenuImpl::setItemTitle(m_pMenuBar, command, text);
}

// The flags have no effect here; only the text is set.
void LMainWindow::SetMenuItemText(int command, const char* text, unsigned) {
    SetMenuItemText(command, text);
}

// The shortcut comes from the key table passed in, not from the one given to SetMenu.
void LMainWindow::SetMenuItemText(int command, const char* text, const LKeyToCommandMap* keys,
                                  unsigned long keyCount) {
    SetMenuItemText(command, text);
    LMainMenu::SetMenuShortcut(command, keys, keyCount);
}

// Reaches every item that carries the command, not just the first. A null text counts as empty,
// and Qt then shows the item's own text as its tip.
void LMainWindow::SetMenuItemToolTipText(int command, const char* text) {
    for (QAction* item : LCocoaMenuImpl::findItems(m_pMenuBar, command))
        item->setToolTip(QString::fromUtf8(text ? text : ""));
}

void LMainWindow::RemoveMenuItem(int command) {
    LCocoaMenuImpl::removeItem(m_pMenuBar, command);
}

// Nothing is inserted when beforeCommand is not in the bar. An action can belong to several
// objects, so the first owner that is a menu receives the new item. The flags are not used.
void LMainWindow::InsertMenuItem(int beforeCommand, int command, const char* text, unsigned) {
    QAction* before = LCocoaMenuImpl::findFirstItem(m_pMenuBar, beforeCommand);
    if (!before)
        return;
    for (QObject* owner : before->associatedObjects())
        if (auto* menu = qobject_cast<QMenu*>(owner)) {
            menu->insertAction(before, LCocoaMenuImpl::createItem(menu, command, text));
            return;
        }
}

// The two commands are handed on in the opposite order, because LMainMenu takes them the other way
// round. The flags are not used.
void LMainWindow::InsertMenuItemAfter(int first, int second, const char* text, unsigned) {
    LMainMenu::InsertMenuItemAfter(second, first, text);
}

void LMainWindow::InsertMenuItemSeparator(int command) {
    LCocoaMenuImpl::insertSeparatorBeforeCommand(m_pMenuBar, command);
}

void LMainWindow::InsertMenuItemSeparator(int command, int position) {
    LMainMenu::InsertMenuSeparator(command, position);
}

// --- Tool bar ---

void LMainWindow::SetToolBar(LMacWindow& window, const ToolBarItem* items, size_t count,
                             const LKeyToCommandMap* keys, size_t keyCount) {
    SetToolBarWithShareAndHelp(window, items, count, keys, keyCount);
}

// Makes the same call as SetToolBar, so a change to one belongs in the other too.
void LMainWindow::SetToolBarSmallIcons(LMacWindow& window, const ToolBarItem* items, size_t count,
                                       const LKeyToCommandMap* keys, size_t keyCount) {
    SetToolBarWithShareAndHelp(window, items, count, keys, keyCount);
}

// Opens the menu with the lower left corner of the Share item as its position, so that it drops
// from the button. An absent or empty menu shows nothing.
void LMainWindow::ShowShareLinkButtonMenu() {
    if (!menuShare.pNSMenu || menuShare.pNSMenu->actions().isEmpty())
        return;
    LBoundingBox2T<int> item;
    GetToolBarItemBounds(kCmToolBarShare, item);
    menuShare.ShowPopupMenu(*this, nullptr, QPoint(item.left, item.bottom), false);
}

// The visibility changes first, because the caption is worked out from IsToolBarVisible.
void LMainWindow::ToggleToolBar() {
    ShowToolBar(!IsToolBarVisible());
    UpdateToolBarMenuCaption();
}

void LMainWindow::UpdateToolBarMenuCaption() {
    SetMenuItemText(kCmToggleToolbar,
                    IsToolBarVisible() ? kToolBarShownCaption : kToolBarHiddenCaption);
}

// --- Keys and commands ---

bool LMainWindow::EvKeyDown(LKey key) {
    // The merged table is built on the first key and again when the application's map has another
    // address or length. m_mergedCount starts at size_t(-1), so even a null map triggers the first
    // build. Entries changed in place, with address and length unchanged, are not noticed.
    if (m_pMergedFrom != pKeyMap || m_mergedCount != keyMapCount) {
        // A null map counts as no entries, whatever keyMapCount says. An application map of 10
        // entries gives a table of 16, the six standard keys last.
        m_keyMap.assign(pKeyMap, pKeyMap + (pKeyMap ? keyMapCount : 0));
        m_keyMap.insert(m_keyMap.end(), std::begin(kStandardKeys), std::end(kStandardKeys));
        m_pMergedFrom = pKeyMap;
        m_mergedCount = keyMapCount;
    }
    return LKeyHandler::MapKeyToCommand(*this, key, m_keyMap.data(), m_keyMap.size());
}

// The info bar gets only the text; title and timeout are dropped. With neither a notification
// service nor a valid window the message is lost without an error.
void LMainWindow::NotifyTray(const char* text, const char* title, int timeoutSeconds) {
    if (m_pNotifications)
        m_pNotifications->sendNotification(text, title, "", timeoutSeconds);
    else if (IsWindowValid())
        infoBar.Show(text);
}

void LMainWindow::CmHelp() {
    LOpenHelpPage(hWindow, "index");
}

// Maps this window's commands to those of the frame window, which supplies most of the addresses.
// The newsletter builds its own, and the remaining pages are read straight from the settings. An
// unknown command leaves address untouched, so callers pass a fresh string.
void LMainWindow::MakerPageAddress(int command, LStringLongTemplate<char>& address) {
    switch (command) {
    case kCmMainProductHomePage:
        LFrameWindowMakerPageAddress(kCmFrameHomePage, address);
        break;
    case kCmMainSupportPage:
        LFrameWindowMakerPageAddress(kCmFrameSupportPage, address);
        break;
    case kCmMainForumPage:
        LFrameWindowMakerPageAddress(kCmFrameForumPage, address);
        break;
    case kCmMainNewsletter:
        LMainWindowNewsletterAddress(address);
        break;
    case kCmMainMakerHomePage:
        LFrameWindowMakerPageAddress(kCmFrameIndexPage, address);
        break;
    case kCmMainBugReport:
        LFrameWindowMakerPageAddress(kCmFrameBugReportPage, address);
        break;
    default:
        if (const char* key = MakerPageKey(command)) {
            char base[kLWebAddressSize] = {};
            _LUserSettingGetString(kLMakerPagesSection, key, "", base);
            address = base;
        }
        break;
    }
}

void LMainWindow::OpenMakerPage(int command) {
    LStringLongTemplate<char> address;
    MakerPageAddress(command, address);
    // A command can also arrive without its menu item, so an unset address is checked here too and
    // simply opens nothing.
    if (address.c_str()[0])
        LOpenWebPage(address.c_str());
}

// Submenus are handled before the item that holds them, because that item stays visible only if
// something other than a separator is left inside. With "MobileApp" unset the iOS item is hidden
// first, and then the whole mobile submenu.
void LMainWindow::OfferOnlyPagesWithAddresses(QMenu* help) {
    for (QAction* item : help->actions()) {
        if (QMenu* submenu = item->menu()) {
            OfferOnlyPagesWithAddresses(submenu);
            bool any = false;
            for (QAction* inner : submenu->actions())
                any = any || (inner->isVisible() && !inner->isSeparator());
            item->setVisible(any);
            continue;
        }
        const int command = LCocoaMenuImpl::itemCommand(item);
        // Items that open no maker's page, such as About or the update check, keep their
        // visibility.
        if (!IsMakerPageCommand(command))
            continue;
        LStringLongTemplate<char> address;
        MakerPageAddress(command, address);
        item->setVisible(address.c_str()[0] != 0);
    }
}

// Maker's pages are handled first, then the commands this window knows; the rest goes to the base
// class.
void LMainWindow::Command(int id, int detail) {
    if (IsMakerPageCommand(id)) {
        OpenMakerPage(id);
        return;
    }
    switch (id) {
    case kCmMainProductHelp:
    case kCmHelp:
        CmHelp();
        return;
    case kCmToggleToolbar:
        ToggleToolBar();
        return;
    case kCmToolBarShare:
        ShowShareLinkButtonMenu();
        return;
    // Unlike kCmMainClose, which only hides the window, this one calls the real Close.
    case kCmMainRetryClose:
        Close();
        return;
    case kCmMainAbout:
        // The box is created on first use and kept while its window is valid; later calls only
        // show it again.
        if (!aboutBox.IsWindowValid())
            aboutBox.Open(hWindow);
        aboutBox.ShowWindow(true);
        return;
    case kCmMainClose:
    case kCmCancel:
    case kCmMainHide:
        ShowWindow(false);
        return;
    case kCmMainMaximize:
        // Only a window already on screen is maximised; a hidden one is just shown.
        if (!pCocoaWindow || pCocoaWindow->isMaximized())
            return;
        if (pCocoaWindow->isMinimized())
            pCocoaWindow->showNormal();
        else if (pCocoaWindow->isVisible())
            pCocoaWindow->showMaximized();
        else
            ShowWindow(true);
        return;
    case kCmMainMinimize:
        if (pCocoaWindow && !pCocoaWindow->isMinimized())
            pCocoaWindow->showMinimized();
        return;
    case kCmMainMinimizeAll:
        // Hidden windows are skipped because showMinimized would bring them up in minimised form.
        // Open menus count as top-level widgets too and are left out.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->isWindow() && !qobject_cast<QMenu*>(top))
                top->showMinimized();
        return;
    case kCmMainSettings:
        CmSettings();
        return;
    // The answer of CmExit is not needed: if the quit is refused, the window simply stays.
    case kCmMainQuit:
        CmExit();
        return;
    // Feedback and the update check have menu items here but no case above, so they take this way.
    default:
        LMacKeyDialog<LDialog>::Command(id, detail);
        return;
    }
}
