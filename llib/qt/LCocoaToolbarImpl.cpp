/*
 * Builds a tool bar from a table of item records and turns button clicks into window commands.
 * createItems discards the old items and makes a button or an expanding space per record; the
 * later calls find an item by its command id and change its button or action. A drop-down button
 * notes on each press whether the arrow was meant, and handleItemClick reads that note to choose
 * between the item's own command and its drop-down command. The records must outlive the items,
 * which keep pointers to them.
 */
#include "llib/qt/LCocoaToolbarImpl.h"

#include "llib/qt/LGuiIconQt.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LMacWindowManager.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>

#include <algorithm>

namespace {

// Button widths by kind and the label strip under the icon (pixels).
constexpr int kPlainWidth = 48;
constexpr int kWholeWidth = 58;
constexpr int kSplitWidth = 65;
// Together with the label strip each button is 42 + 14 = 56 pixels high.
constexpr int kButtonHeight = 42;
constexpr int kLabelHeight = 14;
constexpr int kLabelFontPixels = 11;
constexpr int kIconSize = 32;

bool IsSplitKind(int kind) {
    return kind == 3 || kind == 8 || kind == 11 || kind == 17;
}

bool IsWholeKind(int kind) {
    return kind == 9 || kind == 16 || kind == 18;
}

// Overlaps the two sets above: 17 is a split button that can be checked and 18 a whole drop-down
// that can, while 10 and 15 are plain buttons.
bool IsCheckLookKind(int kind) {
    return kind == 10 || kind == 15 || kind == 17 || kind == 18;
}

int MinimumWidth(int kind) {
    return IsWholeKind(kind) ? kWholeWidth : IsSplitKind(kind) ? kSplitWidth : kPlainWidth;
}

QString Text(const char* text) {
    return QString::fromUtf8(text ? text : "");
}

} // namespace

LCocoaDropDownButton::LCocoaDropDownButton(QWidget* parent, bool whole)
    : QToolButton(parent), bWholeType(whole) {
    // Tab reaches the button, but a mouse click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
}

void LCocoaDropDownButton::mousePressEvent(QMouseEvent* event) {
    // The drawing is 49 pixels wide and centred, with its divider at 36. In a button 65 wide that
    // is (65 - 49) / 2 + 36 = 44, so a press at x 44 or beyond means the arrow. The note is taken
    // before the base class acts, since painting and the later click both read it.
    int divider = (width() - 49) / 2 + 36;
    bSplitTypeArrowClicked = bWholeType || event->position().x() >= divider;
    QToolButton::mousePressEvent(event);
}

void LCocoaDropDownButton::keyPressEvent(QKeyEvent* event) {
    // Masked to these four because arrow keys can also carry the keypad modifier, which would
    // spoil the exact comparison below.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                              Qt::MetaModifier);
    const int key = event->key();
    const bool opensMenu = (modifiers == Qt::AltModifier &&
                            (key == Qt::Key_Down || key == Qt::Key_Up)) ||
                           (modifiers == Qt::NoModifier && key == Qt::Key_F4);
    if (opensMenu) {
        // The menu opens as a click on the arrow opens it.
        bSplitTypeArrowClicked = true;
        // Emits clicked at once, so handleItemClick sees the arrow noted just before.
        click();
        event->accept();
        return;
    }
    // Without this, Space on a split button would still act on the arrow after an earlier arrow
    // press.
    bSplitTypeArrowClicked = bWholeType;
    QToolButton::keyPressEvent(event);
}

void LCocoaDropDownButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double alpha = isEnabled() ? 1.0 : 0.55;
    QColor border = QColor::fromRgbF(130 / 255.0, 130 / 255.0, 130 / 255.0, alpha);
    QColor arrow = QColor::fromRgbF(25 / 255.0, 25 / 255.0, 25 / 255.0, alpha);
    QPainterPath triangle;
    if (bWholeType) {
        // At the width of 58 ix is 7, which puts the triangle between x 42 and 50 with its tip at
        // 46, 15.
        int ix = (width() - 50) / 2 + 3;
        triangle.moveTo(ix + 35, 11);
        triangle.lineTo(ix + 43, 11);
        triangle.lineTo(ix + 39, 15);
    } else {
        // The same offset as in mousePressEvent, so the drawn divider lies where the press test
        // divides. It is left out while the arrow is held down.
        int x0 = (width() - 49) / 2;
        if (!(isDown() && bSplitTypeArrowClicked)) {
            painter.setPen(border);
            painter.drawLine(x0 + 36, 4, x0 + 36, 33);
        }
        triangle.moveTo(x0 + 40, 27);
        triangle.lineTo(x0 + 48, 27);
        triangle.lineTo(x0 + 44, 31);
    }
    triangle.closeSubpath();
    painter.fillPath(triangle, arrow);
}

LCocoaToolbarImpl::LCocoaToolbarImpl(LMacWindow* window, const char* toolbarID)
    : pWindow(window), m_identifier(Text(toolbarID)) {
    tlbr = new QToolBar();
    tlbr->setObjectName(m_identifier);
    tlbr->setMovable(false);
    tlbr->setFloatable(false);
    // Also keeps a right click from going on to the parent's menu.
    tlbr->setContextMenuPolicy(Qt::PreventContextMenu);
    tlbr->setIconSize(QSize(kIconSize, kIconSize));
    tlbr->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

LCocoaToolbarImpl::~LCocoaToolbarImpl() {
    destroyToolbar();
}

QList<QToolButton*> LCocoaToolbarImpl::buttons() const {
    QList<QToolButton*> list;
    for (LCocoaToolbarItemImpl* item : arrItems)
        if (item->itemButton)
            list.append(item->itemButton);
    return list;
}

// Spaces have no button and are passed over, so callers may use itemButton without a test. If two
// items share a command, the first one answers.
LCocoaToolbarItemImpl* LCocoaToolbarImpl::Find(int command) const {
    for (LCocoaToolbarItemImpl* item : arrItems)
        if (item->itemButton && item->_commandID == command)
            return item;
    return nullptr;
}

void LCocoaToolbarImpl::createItems() {
    if (!pItems || !tlbr || !pWindow || !pWindow->IsWindowValid() || !pWindow->pCocoaWindow)
        return;
    if (pWindow->pCocoaWindow->GetToolBarWidget() != tlbr)
        pWindow->pCocoaWindow->SetToolBarWidget(tlbr);
    // Makes a repeated call rebuild the bar instead of adding the items twice.
    resetItems();
    for (size_t i = 0; i < pItems->GetSize(); ++i)
        if (LCocoaToolbarItemImpl* item = createItem(i))
            arrItems.append(item);
    // The content keeps its size while the band takes its new height.
    pWindow->pCocoaWindow->SetToolBarWidget(tlbr);
}

LCocoaToolbarItemImpl* LCocoaToolbarImpl::createItem(size_t index) {
    const LToolBar::ToolBarItem* record = (*pItems)[index];
    // Such a record yields no item, so positions in arrItems can differ from those in the table:
    // after one at index 2, record 3 is item 2.
    if (record->nType == 6)
        return nullptr;
    auto* item = new LCocoaToolbarItemImpl;
    // Kept, not copied: setItemString reads the kind from the record on later label changes too.
    item->pItem = record;
    if (record->nType == 5) {
        auto* space = new QWidget(tlbr);
        // Takes up the free width and so pushes the items after it towards the far end.
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        item->action = tlbr->addWidget(space);
        return item;
    }
    QToolButton* button;
    if (IsSplitKind(record->nType) || IsWholeKind(record->nType)) {
        auto* dropDown = new LCocoaDropDownButton(tlbr, IsWholeKind(record->nType));
        // Until the window names another, the arrow sends the item's own command, which
        // for a whole drop-down opens its menu.
        dropDown->setDropDownCommand(record->iCommand);
        button = dropDown;
    } else {
        button = new QToolButton(tlbr);
    }
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setAutoRaise(true);
    // The drop-downs take Tab, so that their menus open from the keyboard too.
    if (!dynamic_cast<LCocoaDropDownButton*>(button))
        button->setFocusPolicy(Qt::NoFocus);
    QFont font = button->font();
    font.setPixelSize(kLabelFontPixels);
    button->setFont(font);
    item->itemButton = button;
    item->_commandID = record->iCommand;
    if (record->iIconID) {
        item->_iconID = record->iIconID;
        button->setIcon(LGuiIconFromResource(record->iIconID));
    }
    // Must follow the assignment of pItem and itemButton, which it uses, and the font, which it
    // measures with.
    setItemString(*item, record->szLabel);
    button->setToolTip(Text(record->szTooltip));
    if (IsCheckLookKind(record->nType))
        button->setCheckable(true);
    // With the button as context the connection ends when the button does. The lambda also uses
    // this object, whose destructor removes the buttons.
    QObject::connect(button, &QToolButton::clicked, button,
                     [this, button] { handleItemClick(button); });
    item->action = tlbr->addWidget(button);
    return item;
}

void LCocoaToolbarImpl::setItemString(LCocoaToolbarItemImpl& item, const char* label) {
    QToolButton* button = item.itemButton;
    QString text = Text(label);
    // Qt reads "&" as a mnemonic.
    button->setText(QString(text).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Measured on the text without doubled ampersands, as it is shown. On a split button a label
    // of 70 pixels gives max(65, 78) = 78, and one of 30 stays at 65.
    int width = std::max(MinimumWidth(item.pItem->nType),
                         button->fontMetrics().horizontalAdvance(text) + 8);
    button->setFixedSize(width, kButtonHeight + kLabelHeight);
}

void LCocoaToolbarImpl::resetItems() {
    // Deleting an item's action takes it out of the tool bar with its widget.
    for (LCocoaToolbarItemImpl* item : arrItems) {
        delete item->action.data();
        delete item;
    }
    arrItems.clear();
}

void LCocoaToolbarImpl::destroyToolbar() {
    resetItems();
    if (tlbr) {
        // Detached before it is deleted, and only if the window still holds this bar; another one
        // put there since stays.
        if (pWindow && pWindow->pCocoaWindow && pWindow->pCocoaWindow->GetToolBarWidget() == tlbr)
            pWindow->pCocoaWindow->SetToolBarWidget(nullptr);
        delete tlbr.data();
    }
}

void LCocoaToolbarImpl::showToolbar(bool show) {
    if (tlbr && pWindow && pWindow->pCocoaWindow)
        pWindow->pCocoaWindow->ShowToolBar(show);
}

bool LCocoaToolbarImpl::isToolbarVisible() const {
    // isHidden asks for the bar's own state, so the answer can be true while the window itself is
    // not on screen. The parent test rules out a bar that nothing holds.
    return tlbr && !tlbr->isHidden() && tlbr->parentWidget();
}

void LCocoaToolbarImpl::enableItem(int command, bool enable) {
    if (LCocoaToolbarItemImpl* item = Find(command))
        item->itemButton->setEnabled(enable);
}

bool LCocoaToolbarImpl::isItemEnabled(int command) const {
    LCocoaToolbarItemImpl* item = Find(command);
    // Qt counts disabled parents too, so an enabled item answers false while its window is
    // disabled.
    return item && item->itemButton->isEnabled();
}

// Goes through the action, because a tool bar's layout governs the visibility of the widgets added
// to it.
void LCocoaToolbarImpl::showItem(int command, bool visible) {
    // Hidden items keep their place, so shown again they return in table order.
    if (LCocoaToolbarItemImpl* item = Find(command))
        item->action->setVisible(visible);
}

bool LCocoaToolbarImpl::isItemVisible(int command) const {
    LCocoaToolbarItemImpl* item = Find(command);
    return item && item->action->isVisible();
}

void LCocoaToolbarImpl::setItemLabel(int command, const char* label) {
    if (LCocoaToolbarItemImpl* item = Find(command))
        setItemString(*item, label);
}

void LCocoaToolbarImpl::setItemIcon(int command, int iconID) {
    LCocoaToolbarItemImpl* item = Find(command);
    // An icon id of 0 leaves the present icon in place.
    if (!item || iconID == 0)
        return;
    item->_iconID = iconID;
    item->itemButton->setIcon(LGuiIconFromResource(iconID));
}

void LCocoaToolbarImpl::setItemTooltip(int command, const char* tooltip) {
    if (LCocoaToolbarItemImpl* item = Find(command))
        item->itemButton->setToolTip(Text(tooltip));
}

void LCocoaToolbarImpl::selectItem(int command, bool selected) {
    if (LCocoaToolbarItemImpl* item = Find(command)) {
        // Qt ignores setChecked on a button that is not checkable, so this lets any kind of button
        // show as selected. Setting the state does not emit clicked, so no command is sent.
        item->itemButton->setCheckable(true);
        item->itemButton->setChecked(selected);
    }
}

bool LCocoaToolbarImpl::isItemSelected(int command) const {
    LCocoaToolbarItemImpl* item = Find(command);
    return item && item->itemButton->isChecked();
}

// Applies to split and whole drop-downs and does nothing for other buttons. The main part of a
// split button keeps sending the item's own command.
void LCocoaToolbarImpl::setDropDownCommand(int command, int dropDownCommand) {
    if (LCocoaToolbarItemImpl* item = Find(command))
        if (auto* button = dynamic_cast<LCocoaDropDownButton*>(item->itemButton.data()))
            button->setDropDownCommand(dropDownCommand);
}

QRect LCocoaToolbarImpl::getDropDownItemBounds(int command) const {
    LCocoaToolbarItemImpl* item = Find(command);
    if (!item || !pWindow || !pWindow->hWindow || !item->action->isVisible())
        return QRect();
    // Both corners are mapped to the common top-level widget, as the button need not lie inside
    // hWindow. A button at x 120 with hWindow at 10 gives 110; the rectangle starts at y 0 and
    // takes the height of the whole bar.
    QWidget* top = pWindow->hWindow->window();
    QPoint corner =
        item->itemButton->mapTo(top, QPoint(0, 0)) - pWindow->hWindow->mapTo(top, QPoint(0, 0));
    return QRect(corner.x(), 0, item->itemButton->width(), tlbr ? tlbr->height() : 0);
}

void LCocoaToolbarImpl::handleItemClick(QToolButton* sender) {
    if (!pWindow || !pWindow->IsWindowValid() || !sender || !sender->isEnabled())
        return;
    // A pending text edit ends before the command runs.
    pWindow->hWindow->setFocus(Qt::OtherFocusReason);
    int command = -1;
    for (LCocoaToolbarItemImpl* item : arrItems)
        if (item->itemButton.data() == sender)
            command = item->_commandID;
    auto* dropDown = dynamic_cast<LCocoaDropDownButton*>(sender);
    // For an item with command 20 and drop-down command 21, a press at x 50 of a 65 pixel split
    // button sends 21 and one at x 10 sends 20.
    if (dropDown && dropDown->isSplitTypeArrowClicked())
        command = dropDown->dropDownCommand();
    pWindow->SendCommand(command);
}
