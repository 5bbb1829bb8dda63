/*
 * Builds and edits trees of QMenu and QMenuBar by command number, and turns a triggered item into
 * a command sent to a window. Edits look their items up through findItems, which walks the
 * submenus and returns live actions. An item made here keeps its plain caption in a property, and
 * its shown text is rebuilt from that caption plus a shortcut after a tab. A trigger runs
 * handleItemClick, which takes the current pop-up window if one is set, else the window recorded
 * on the item's menu by setMenuWindow.
 */
#include "llib/qt/LCocoaMenuImpl.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"
#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LMacWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <cstring>

bool LCocoaMenuImpl::bAskingPopup = false;

namespace {

// Takes precedence over the window recorded on a menu. This raw pointer is dereferenced by
// handleItemClick, so the caller has to set it back to null before the window goes.
LMacWindow* gCurrentPopupMenuWindow = nullptr;

// Holds the prepared caption. Lookups and getItemTitle read this property, since the action's text
// has doubled ampersands and perhaps a shortcut.
constexpr const char* kTitleProperty = "llibTitle";
constexpr const char* kOwnerName = "llibMenuOwner";

// The window's content view recorded on a menu: a window gone leaves it null.
class MenuOwner : public QObject {
public:
    // Being the menu's child, the record dies with it. The class has no Q_OBJECT, so its type
    // looks like a plain QObject to findChild and the name tells it apart.
    explicit MenuOwner(QWidget* menu) : QObject(menu) { setObjectName(kOwnerName); }
    QPointer<QWidget> view;
};

QString Text(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

// Qt reads "&" as a mnemonic: the shown caption doubles it.
QString MenuText(const QString& caption) {
    QString text = caption;
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

QString PreparedCaption(const char* title) {
    char prepared[kLFixedBufferSize];
    LPrepareForMenuItem(prepared, title ? title : "");
    return Text(prepared);
}

QString ShortcutText(LKey key) {
    LStringLongTemplate<char> description;
    key.GetDescription(description);
    return Text(description.c_str());
}

// The caption and, after a tab, the shortcut.
void ApplyTitle(QAction* item, const QString& caption, const QString& shortcut) {
    item->setProperty(kTitleProperty, caption);
    item->setText(shortcut.isEmpty() ? MenuText(caption)
                                     : MenuText(caption) + QLatin1Char('\t') + shortcut);
}

QString ShortcutOf(const QAction* item) {
    // The first tab is the one ApplyTitle put in, because prepared captions are cut at theirs.
    // Without a tab there is no shortcut and the result is empty.
    int tab = static_cast<int>(item->text().indexOf(QLatin1Char('\t')));
    return tab < 0 ? QString() : item->text().mid(tab + 1);
}

void CopyOut(char* out, const QString& text) {
    QByteArray utf8 = text.toUtf8();
    LCharsetsCopyCut(out, kLFixedBufferSize, utf8.constData(), static_cast<size_t>(utf8.size()));
}

void CollectItems(QWidget* menu, int command, QList<QAction*>& found) {
    // Separators, submenu entries and items without a command all read as -1. A search for -1
    // would hit them all, and removeItem would then delete them.
    if (!menu || command == -1)
        return;
    for (QAction* item : menu->actions()) {
        if (LCocoaMenuImpl::itemCommand(item) == command)
            found.append(item);
        if (item->menu())
            CollectItems(item->menu(), command, found);
    }
}

// Relies on createItem making the menu the item's parent. The action a QMenu supplies for itself
// has that same QMenu as parent instead, but it reads as command -1 and so never comes out of
// findItems.
QWidget* MenuOfItem(QAction* item) {
    return qobject_cast<QWidget*>(item->parent());
}

QMenu* CopyMenu(QMenu* source, QWidget* parent) {
    auto* copy = new QMenu(source->title(), parent);
    copy->setProperty(kTitleProperty, source->property(kTitleProperty));
    LCocoaMenuImpl::setMenuWindow(copy, LCocoaMenuImpl::menuWindow(source));
    for (QAction* item : source->actions()) {
        if (item->isSeparator()) {
            copy->addSeparator();
            continue;
        }
        if (item->menu()) {
            QAction* added = copy->addMenu(CopyMenu(item->menu(), copy));
            added->setData(-1);
            added->setProperty(kTitleProperty, item->property(kTitleProperty));
            continue;
        }
        QAction* added = LCocoaMenuImpl::createItem(copy, LCocoaMenuImpl::itemCommand(item), "");
        added->setProperty(kTitleProperty, item->property(kTitleProperty));
        added->setText(item->text());
        added->setIcon(item->icon());
        added->setEnabled(item->isEnabled());
        added->setCheckable(item->isCheckable());
        added->setChecked(item->isChecked());
        copy->addAction(added);
    }
    return copy;
}

} // namespace

QMenu* LCocoaMenuImpl::copyMenu(QMenu* source, QWidget* parent) {
    return source ? CopyMenu(source, parent) : nullptr;
}

void LCocoaMenuImpl::setCurrentPopupMenuWindow(LMacWindow* window) {
    gCurrentPopupMenuWindow = window;
}

LMacWindow* LCocoaMenuImpl::currentPopupMenuWindow() {
    return gCurrentPopupMenuWindow;
}

void LCocoaMenuImpl::setMenuWindow(QWidget* menu, LMacWindow* window) {
    if (!menu)
        return;
    // Looks at direct children only: submenus are children of the menu too, and a deeper search
    // could return a submenu's record. A second call reuses the record, and a null window empties
    // it.
    auto* owner = menu->findChild<MenuOwner*>(kOwnerName, Qt::FindDirectChildrenOnly);
    if (!owner)
        owner = new MenuOwner(menu);
    owner->view = window ? window->hWindow : nullptr;
}

LMacWindow* LCocoaMenuImpl::menuWindow(QWidget* menu) {
    auto* owner =
        menu ? menu->findChild<MenuOwner*>(kOwnerName, Qt::FindDirectChildrenOnly) : nullptr;
    return owner && owner->view ? LMacWindow::GetThisProperty(owner->view) : nullptr;
}

int LCocoaMenuImpl::itemCommand(const QAction* item) {
    if (!item || item->isSeparator() || item->menu())
        return -1;
    bool ok = false;
    // Data that is missing or no number leaves ok false, which keeps such an action from passing
    // for command 0.
    int command = item->data().toInt(&ok);
    return ok ? command : -1;
}

QMenu* LCocoaMenuImpl::createMenu(const char* caption) {
    auto* menu = new QMenu();
    QString title = PreparedCaption(caption);
    menu->setProperty(kTitleProperty, title);
    menu->setTitle(MenuText(title));
    return menu;
}

QAction* LCocoaMenuImpl::createItem(QWidget* menu, int command, const char* title) {
    auto* item = new QAction(menu);
    ApplyTitle(item, PreparedCaption(title), QString());
    item->setData(command < 0 ? -1 : command);
    // Command 0 is connected like the positive ones. The flag is read at the moment of the
    // trigger, and with the item as context the connection ends with it.
    if (command >= 0)
        QObject::connect(item, &QAction::triggered, item, [item] {
            if (!bAskingPopup)
                handleItemClick(item);
        });
    return item;
}

QAction* LCocoaMenuImpl::addItem(QWidget* menu, int command, const char* title) {
    if (!menu)
        return nullptr;
    QAction* item = createItem(menu, command, title);
    menu->addAction(item);
    return item;
}

QAction* LCocoaMenuImpl::addItem(QWidget* menu, int command, const char* title, LKey shortcut) {
    QAction* item = addItem(menu, command, title);
    if (item)
        ApplyTitle(item, item->property(kTitleProperty).toString(), ShortcutText(shortcut));
    return item;
}

QAction* LCocoaMenuImpl::insertItemAfterCommand(QWidget* menu, int command, int afterCommand,
                                                const char* title) {
    QAction* found = findFirstItem(menu, afterCommand);
    QWidget* parentMenu = found ? MenuOfItem(found) : nullptr;
    if (!parentMenu)
        return nullptr;
    QList<QAction*> items = parentMenu->actions();
    // insertAction puts the new item before the one given, so the item after the found one is
    // needed. With the found item last of 3, at is 3, past the end, and null makes Qt append.
    qsizetype at = items.indexOf(found) + 1;
    QAction* item = createItem(parentMenu, command, title);
    parentMenu->insertAction(at < items.size() ? items[at] : nullptr, item);
    return found;
}

void LCocoaMenuImpl::addSeparator(QWidget* menu) {
    if (!menu)
        return;
    auto* separator = new QAction(menu);
    separator->setSeparator(true);
    menu->addAction(separator);
}

void LCocoaMenuImpl::insertSeparatorBeforeCommand(QWidget* menu, int command) {
    QAction* found = findFirstItem(menu, command);
    QWidget* parentMenu = found ? MenuOfItem(found) : nullptr;
    if (!parentMenu)
        return;
    auto* separator = new QAction(parentMenu);
    separator->setSeparator(true);
    parentMenu->insertAction(found, separator);
}

QAction* LCocoaMenuImpl::addSubmenu(QWidget* menu, const char* title, QMenu* submenu) {
    if (!menu || !submenu)
        return nullptr;
    QMenu* carried = submenu->parent() ? CopyMenu(submenu, menu) : submenu;
    // Passing the flags back in matters: the one-argument setParent resets the window flags, and
    // the menu would no longer be a pop-up.
    carried->setParent(menu, carried->windowFlags());
    QString caption = PreparedCaption(title);
    carried->setProperty(kTitleProperty, caption);
    carried->setTitle(MenuText(caption));
    QAction* item = carried->menuAction();
    item->setData(-1);
    item->setProperty(kTitleProperty, caption);
    menu->addAction(item);
    return item;
}

QAction* LCocoaMenuImpl::addSubmenuToCommand(QWidget* menu, int command, QMenu* submenu) {
    QAction* item = findFirstItem(menu, command);
    // Once it carries a submenu the item reads as command -1, so a later lookup of this command
    // passes it by. The returned pointer is a way to reach it afterwards.
    if (!item || !submenu)
        return nullptr;
    QWidget* parentMenu = MenuOfItem(item);
    QMenu* carried = submenu->parent() ? CopyMenu(submenu, parentMenu) : submenu;
    carried->setParent(parentMenu, carried->windowFlags());
    QString caption = item->property(kTitleProperty).toString();
    carried->setProperty(kTitleProperty, caption);
    carried->setTitle(MenuText(caption));
    // The item keeps its enabled state, so a menu bar disabled by a modal run stays so.
    item->setMenu(carried);
    return item;
}

bool LCocoaMenuImpl::removeItem(QWidget* menu, int command) {
    // The matches are collected before the first is removed, so the walk never runs over a list
    // that is changing. deleteLater leaves the action alive until control returns to the event
    // loop, so a command may remove the item that triggered it.
    QList<QAction*> items = findItems(menu, command);
    for (QAction* item : items) {
        if (QWidget* parentMenu = MenuOfItem(item))
            parentMenu->removeAction(item);
        item->deleteLater();
    }
    return !items.isEmpty();
}

void LCocoaMenuImpl::setItemTitle(QWidget* menu, int command, const char* title) {
    for (QAction* item : findItems(menu, command))
        ApplyTitle(item, PreparedCaption(title), ShortcutOf(item));
}

bool LCocoaMenuImpl::getItemTitle(QWidget* menu, int command, char* out) {
    QAction* item = findFirstItem(menu, command);
    if (!item)
        return false;
    CopyOut(out, item->property(kTitleProperty).toString());
    return true;
}

bool LCocoaMenuImpl::getItemTitle(QWidget* menu, size_t index, char* out) {
    // The index counts separators and submenu entries too. A separator has no stored caption and
    // yields an empty string with true; on false out is left untouched.
    if (!menu || index >= static_cast<size_t>(menu->actions().size()))
        return false;
    CopyOut(out,
            menu->actions()[static_cast<qsizetype>(index)]->property(kTitleProperty).toString());
    return true;
}

void LCocoaMenuImpl::setItemShortcut(QWidget* menu, int command, LKey key) {
    for (QAction* item : findItems(menu, command))
        ApplyTitle(item, item->property(kTitleProperty).toString(), ShortcutText(key));
}

void LCocoaMenuImpl::setItemImage(QWidget* menu, int command, const QIcon& image) {
    for (QAction* item : findItems(menu, command))
        item->setIcon(image);
}

void LCocoaMenuImpl::enableItem(QWidget* menu, int command, bool enable) {
    for (QAction* item : findItems(menu, command))
        item->setEnabled(enable);
}

bool LCocoaMenuImpl::isItemEnabled(QWidget* menu, int command) {
    QAction* item = findFirstItem(menu, command);
    return item && item->isEnabled();
}

void LCocoaMenuImpl::enableItems(QWidget* menu, bool enable) {
    if (!menu)
        return;
    // Touches the direct entries alone. Items inside submenus keep their own enabled state, which
    // counts again when the entries are enabled.
    for (QAction* item : menu->actions())
        item->setEnabled(enable);
}

void LCocoaMenuImpl::showItem(QWidget* menu, int command, bool visible) {
    for (QAction* item : findItems(menu, command))
        item->setVisible(visible);
}

void LCocoaMenuImpl::checkItem(QWidget* menu, int command, bool check) {
    // Of several items with the command just the first is checked. It becomes checkable even when
    // check is false, since QAction shows a check only on a checkable action.
    if (QAction* item = findFirstItem(menu, command)) {
        item->setCheckable(true);
        item->setChecked(check);
    }
}

QMenu* LCocoaMenuImpl::getSubmenu(QWidget* menu, const char* caption) {
    if (!menu)
        return nullptr;
    QString title = PreparedCaption(caption);
    for (QAction* item : menu->actions())
        if (item->menu() && item->property(kTitleProperty).toString() == title)
            return item->menu();
    return nullptr;
}

QList<QAction*> LCocoaMenuImpl::findItems(QWidget* menu, int command) {
    QList<QAction*> found;
    CollectItems(menu, command, found);
    return found;
}

QAction* LCocoaMenuImpl::findFirstItem(QWidget* menu, int command) {
    QList<QAction*> found = findItems(menu, command);
    return found.isEmpty() ? nullptr : found.first();
}

void LCocoaMenuImpl::handleItemClick(QAction* item) {
    LMacWindow* window = gCurrentPopupMenuWindow;
    if (!window)
        window = menuWindow(MenuOfItem(item));
    if (!window || !window->IsWindowValid())
        return;
    // A pending text edit ends before the command runs.
    if (LMacWindow::IsEditControlFocus())
        window->hWindow->setFocus(Qt::OtherFocusReason);
    // Comes last because the command's handler may close the window or change the menu.
    window->SendCommand(itemCommand(item));
}
