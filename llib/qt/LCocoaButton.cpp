/*
 * Builds buttons of several kinds on top of Qt's push, check, radio and tool buttons, and turns
 * their use into commands for the owning window. LCocoaButtonImpl holds what the kinds share and
 * reaches the Qt widget through Button(); the widget constructors call Bind, which installs a
 * mouse tracker and a click handler. When a down command is set, the tracker sends it at the press
 * and the up command at the release; otherwise the click sends the up command. Grouped radio
 * buttons sit in a view that spans the window's content but is masked to its buttons.
 */
#include "llib/qt/LCocoaButton.h"

#include "llib/gen/LString.h"

#include "llib/qt/LControlParking.h"
#include "llib/qt/LQtImage.h"
#include "llib/qt/LQtText.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <cmath>
#include <cstdio>

namespace {

const QRect kOutsideRect = LParkingRect();
constexpr char kCurrentGroupProperty[] = "lradiogroup";
constexpr int kDropDownZone = 20;

} // namespace

// --- LCocoaButtonImpl ---

LCocoaButtonImpl* LCocoaButtonImpl::Create(LButtonKind kind, const QRect& rect, LMacWindow* window,
                                           QWidget* parent) {
    // The kind is set after construction, because these constructors only place and bind the
    // widget. Four kinds share the tool button class and differ by the type and bezel recorded in
    // it. The parent widget, when given, owns the button.
    LCocoaButtonImpl* button = nullptr;
    switch (kind) {
    case LButtonKind::Push:
        button = new LCocoaPushButtonImpl(rect, window, parent);
        button->setTypePushButton();
        break;
    case LButtonKind::CheckBox:
        button = new LCocoaCheckBoxImpl(rect, window, parent);
        button->setTypeCheckBox();
        break;
    case LButtonKind::RadioButton:
        button = new LCocoaRadioButtonImpl(rect, window, parent);
        button->setTypeRadioButton();
        break;
    case LButtonKind::CheckButton:
    case LButtonKind::CoolButton:
    case LButtonKind::HelpButton:
    case LButtonKind::DisclosureTriangle:
        button = new LCocoaToolButtonImpl(rect, window, parent);
        if (kind == LButtonKind::CheckButton)
            button->setTypeCheckButton();
        else if (kind == LButtonKind::CoolButton)
            button->setTypeCoolButton();
        else if (kind == LButtonKind::HelpButton)
            button->setTypeHelpButton();
        else
            button->setTypeDisclosureTriangle();
        break;
    }
    return button;
}

LCocoaButtonImpl* LCocoaButtonImpl::coolButtonWithID(int id, LMacWindow* window, QWidget* parent) {
    LCocoaButtonImpl* button = Create(LButtonKind::CoolButton, kOutsideRect, window, parent);
    button->setID(id);
    return button;
}

LCocoaButtonImpl* LCocoaButtonImpl::checkButtonWithID(int id, LMacWindow* window, QWidget* parent) {
    LCocoaButtonImpl* button = Create(LButtonKind::CheckButton, kOutsideRect, window, parent);
    button->setID(id);
    return button;
}

LCocoaButtonImpl* LCocoaButtonImpl::radioButtonWithID(int id, const QRect& rect, LMacWindow* window,
                                                      const char* text,
                                                      LCocoaRadioButtonGroupImpl* group) {
    // The group is both the parent view of the button and, through its button group, what keeps
    // one button checked at a time. Without a group the button has no parent.
    LCocoaButtonImpl* button = Create(LButtonKind::RadioButton, rect, window, group);
    button->setID(id);
    button->setText(text);
    button->setRadioButtonGroup(group);
    if (group)
        group->Group()->addButton(button->Button());
    return button;
}

LCocoaButtonImpl* LCocoaButtonImpl::From(QWidget* widget) {
    return dynamic_cast<LCocoaButtonImpl*>(widget);
}

namespace {

// Sees the mouse before the button does: the down command goes out at the press, and
// with a down command the up command at the release wherever it happens.
class LButtonMouseTracker : public QObject {
public:
    // The button is the tracker's QObject parent and deletes it.
    LButtonMouseTracker(LCocoaButtonImpl* button) : QObject(button->Button()), m_pButton(button) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress &&
            event->type() != QEvent::MouseButtonRelease)
            return false;
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            m_bTracking = true;
            m_pButton->sendCommandDown();
        } else if (m_bTracking) {
            m_bTracking = false;
            // Qt delivers the release to the widget that took the press, so this runs even with
            // the pointer outside. Without a down command the click handler sends the up command,
            // and sending it here as well would double it.
            if (m_pButton->commandDown() != -1)
                m_pButton->sendCommandUp();
        }
        // The button still has to handle the event itself, or it would neither go down nor click.
        return false;
    }

private:
    LCocoaButtonImpl* m_pButton;
    bool m_bTracking = false;
};

} // namespace

void LCocoaButtonImpl::Bind(LMacWindow* window) {
    pWindow = window;
    QAbstractButton* button = Button();
    button->installEventFilter(new LButtonMouseTracker(this));
    QObject::connect(button, &QAbstractButton::clicked, button, [this] {
        // For a mouse click only one path sends the up command: this one when commandDown() is -1,
        // the tracker otherwise. A check button already has its new state when clicked is raised,
        // so its text colour can follow.
        if (commandDown() == -1)
            sendCommandUp();
        if (isTypeCheckButton())
            updateCheckTypeTextColor();
    });
}

// The id is kept twice, as the tag and as the up command; setCommandUp can later change the second
// alone.
void LCocoaButtonImpl::setID(int id) {
    m_tag = id;
    setCommandUp(id);
}

void LCocoaButtonImpl::setCommandUp(int command) {
    // A value of -1 clears the up command only while a down command is set; otherwise the call
    // changes nothing.
    if (command == -1 && commandDown() == -1)
        return;
    LSetCommandId(Button(), keyCmdCoolButtonCommandUp, command);
}

void LCocoaButtonImpl::setCommandDown(int command) {
    LSetCommandId(Button(), keyCmdCoolButtonCommandDown, command);
}

int LCocoaButtonImpl::commandUp() const {
    return LGetCommandId(Button(), keyCmdCoolButtonCommandUp);
}

int LCocoaButtonImpl::commandDown() const {
    return LGetCommandId(Button(), keyCmdCoolButtonCommandDown);
}

void LCocoaButtonImpl::sendCommandUp() {
    QAbstractButton* button = Button();
    if (!button->isEnabled())
        return;
    LSendCommandWithKey(button, keyCmdCoolButtonCommandUp, pWindow);
    // The tag goes out too when neither command equals it: after setID(100) and setCommandUp(200)
    // a click sends 200 and then 100, while after setID(100) alone it sends 100 once.
    if (m_tag != commandUp() && m_tag != commandDown())
        LSendCommand(button, m_tag, 0, pWindow);
}

void LCocoaButtonImpl::sendCommandDown() {
    QAbstractButton* button = Button();
    if (button->isEnabled())
        LSendCommandWithKey(button, keyCmdCoolButtonCommandDown, pWindow);
}

void LCocoaButtonImpl::setText(const char* text) {
    // Qt reads a single & in a title as a shortcut marker, so the text is escaped here and
    // unescaped again in getText.
    Button()->setText(LQtEscapeMnemonic(LQtString(text)));
}

void LCocoaButtonImpl::getText(char* buffer) const {
    // The caller's buffer has to hold kLFixedBufferSize characters.
    LQtCopyText(LQtUnescapeMnemonic(Button()->text()), buffer, kLFixedBufferSize);
}

void LCocoaButtonImpl::setTextColor(const QColor& color) {
    QAbstractButton* button = Button();
    QPalette colours = button->palette();
    // Push and tool buttons draw their title with ButtonText, check boxes and radio buttons with
    // WindowText, so both are set.
    colours.setColor(QPalette::ButtonText, color);
    colours.setColor(QPalette::WindowText, color);
    button->setPalette(colours);
}

void LCocoaButtonImpl::setTextAlignmentLeft() {
    if (auto* push = dynamic_cast<QPushButton*>(Button()))
        push->setStyleSheet(QStringLiteral("text-align: left"));
}

void LCocoaButtonImpl::setTextBelowImage() {
    if (auto* tool = dynamic_cast<QToolButton*>(Button()))
        tool->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void LCocoaButtonImpl::setTextLeftOfImage() {
    // Qt places the title beside the image; the image goes to the right in a
    // right-to-left button.
    if (auto* tool = dynamic_cast<QToolButton*>(Button())) {
        tool->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool->setLayoutDirection(Qt::RightToLeft);
    }
}

void LCocoaButtonImpl::setImageWithResourceID(int id) {
    char name[32];
    snprintf(name, sizeof name, "%d", id);
    setImageWithResourceName(name);
}

void LCocoaButtonImpl::setImageWithResourceName(const char* name) {
    QImage image = LQtLoadResourceImage(name);
    // An image that does not load leaves the present icon in place.
    if (!image.isNull())
        setImage(image);
}

void LCocoaButtonImpl::setImage(const QImage& image) {
    QAbstractButton* button = Button();
    // A null image clears the icon but keeps the former icon size.
    button->setIcon(QIcon(QPixmap::fromImage(image)));
    if (!image.isNull())
        button->setIconSize(image.size());
}

void LCocoaButtonImpl::setTypePushButton() {
    m_buttonType = kLButtonTypeMomentaryLight;
    m_bezelStyle = kLBezelPush;
    ApplyKind();
}

void LCocoaButtonImpl::setTypeCheckBox() {
    m_buttonType = kLButtonTypeSwitch;
    ApplyKind();
}

void LCocoaButtonImpl::setTypeCheckButton() {
    m_buttonType = kLButtonTypePushOnPushOff;
    m_bezelStyle = kLBezelSquare;
    ApplyKind();
}

void LCocoaButtonImpl::setTypeCoolButton() {
    m_buttonType = kLButtonTypeMomentaryPushIn;
    m_bezelStyle = kLBezelSquare;
    ApplyKind();
}

void LCocoaButtonImpl::setTypeRadioButton() {
    m_buttonType = kLButtonTypeRadio;
    ApplyKind();
}

void LCocoaButtonImpl::setTypeHelpButton() {
    // Push and help buttons share this button type, so the bezel tells them apart.
    m_buttonType = kLButtonTypeMomentaryLight;
    m_bezelStyle = kLBezelHelp;
    ApplyKind();
}

void LCocoaButtonImpl::setTypeDisclosureTriangle() {
    m_buttonType = kLButtonTypeOnOff;
    m_bezelStyle = kLBezelDisclosure;
    ApplyKind();
}

bool LCocoaButtonImpl::isTypePushButton() const {
    return m_buttonType == kLButtonTypeMomentaryLight && m_bezelStyle == kLBezelPush;
}

bool LCocoaButtonImpl::isTypeCheckBox() const {
    return m_buttonType == kLButtonTypeSwitch;
}

bool LCocoaButtonImpl::isTypeCheckButton() const {
    return m_buttonType == kLButtonTypePushOnPushOff;
}

bool LCocoaButtonImpl::isTypeCoolButton() const {
    return m_buttonType == kLButtonTypeMomentaryPushIn;
}

bool LCocoaButtonImpl::isTypeRadioButton() const {
    return m_buttonType == kLButtonTypeRadio;
}

bool LCocoaButtonImpl::isTypeHelpButton() const {
    // A help button counts as one only with the id kCmHelp; with another id neither this test nor
    // isTypePushButton holds.
    return m_buttonType == kLButtonTypeMomentaryLight && m_bezelStyle == kLBezelHelp &&
           m_tag == kCmHelp;
}

bool LCocoaButtonImpl::isTypeDisclosureTriangle() const {
    return m_buttonType == kLButtonTypeOnOff && m_bezelStyle == kLBezelDisclosure;
}

void LCocoaButtonImpl::setState(int state) {
    QAbstractButton* button = Button();
    // setChecked does not raise clicked, so no command is sent, and the text colour of a check
    // button stays as it was until updateCheckTypeTextColor runs.
    if (button->isCheckable())
        button->setChecked(state != 0);
    // Sets the arrow even when the checked state did not change and toggled was not raised.
    if (isTypeDisclosureTriangle())
        ApplyKind();
}

int LCocoaButtonImpl::state() const {
    return Button()->isChecked() ? 1 : 0;
}

void LCocoaButtonImpl::updateCheckTypeTextColor() {
    QAbstractButton* button = Button();
    // The unchecked colour comes from the application palette, since the button's own may still
    // hold the blue set earlier.
    setTextColor(state() == 1 ? QColor(Qt::blue)
                              : QApplication::palette(button).color(QPalette::ButtonText));
}

// --- The Qt buttons ---

LCocoaPushButtonImpl::LCocoaPushButtonImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QPushButton(parent) {
    setGeometry(rect);
    // Return and Enter belong to the window's key handling, not to a default button.
    setAutoDefault(false);
    Bind(window);
}

LCocoaCheckBoxImpl::LCocoaCheckBoxImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QCheckBox(parent) {
    setGeometry(rect);
    Bind(window);
}

LCocoaRadioButtonImpl::LCocoaRadioButtonImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QRadioButton(parent) {
    setGeometry(rect);
    Bind(window);
}

LCocoaToolButtonImpl::LCocoaToolButtonImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : QToolButton(parent) {
    setGeometry(rect);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    Bind(window);
    // The toggled signal covers clicks and setState alike. The kind is tested when the signal
    // arrives, because it is not yet set while this constructor runs.
    QObject::connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        if (isTypeDisclosureTriangle())
            setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    });
}

void LCocoaToolButtonImpl::ApplyKind() {
    setCheckable(isTypeCheckButton() || isTypeDisclosureTriangle());
    if (isTypeDisclosureTriangle()) {
        setAutoRaise(true);
        setArrowType(isChecked() ? Qt::DownArrow : Qt::RightArrow);
    } else {
        setArrowType(Qt::NoArrow);
    }
    // A help button that has a title keeps it. The class name picks Qt's setText over the one in
    // LCocoaButtonImpl.
    if (bezelStyle() == kLBezelHelp && text().isEmpty())
        QToolButton::setText(QStringLiteral("?"));
}

// --- LCocoaButtonDropDownImpl ---

LCocoaButtonDropDownImpl::LCocoaButtonDropDownImpl(const QRect& rect, LMacWindow* window,
                                                   QWidget* parent)
    : LCocoaToolButtonImpl(rect, window, parent) {
    setTypeCoolButton();
}

LCocoaButtonDropDownImpl*
LCocoaButtonDropDownImpl::coolButtonDropDownWithID(int id, LMacWindow* window, QWidget* parent) {
    auto* button = new LCocoaButtonDropDownImpl(kOutsideRect, window, parent);
    button->setID(id);
    button->setDropDownCommand(-1);
    return button;
}

void LCocoaButtonDropDownImpl::setDropDownCommand(int command) {
    iDropDownCommand = command;
    // With the down command cleared, the up command is sent by the click and not by the tracker at
    // the release, so the main part acts as a plain button.
    LCocoaButtonImpl::setCommandDown(-1);
}

void LCocoaButtonDropDownImpl::mousePressEvent(QMouseEvent* event) {
    // In a button 80 wide the arrow zone starts at x 60; left of it, and for other mouse buttons,
    // the normal press handling runs.
    const double zone = std::trunc(width() - kDropDownZone);
    if (event->button() != Qt::LeftButton || event->position().x() < zone) {
        LCocoaToolButtonImpl::mousePressEvent(event);
        return;
    }
    event->accept();
    if (!isEnabled())
        return;
    // The pressed arrow is drawn at once with repaint, since update would wait for the event loop
    // and the command runs first. The button has to outlive the command, as its fields are written
    // afterwards.
    bArrowClicked = true;
    setDown(true);
    repaint();
    // The editors show their menu under the button while this runs.
    LSendCommand(this, iDropDownCommand, 0, pWindow);
    bArrowClicked = false;
    setDown(false);
    update();
}

void LCocoaButtonDropDownImpl::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const QString title = option.text;
    const QIcon icon = option.icon;
    // The style draws only the frame; title and icon are taken out of the option and drawn below,
    // in the room left of the arrow.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const int w = width(), h = height();
    // At 100 by 24 the arrow spans x 86 to 94 and y 8.5 to 15.5, the content area is 82 wide and
    // the dividing line stands at x 81.
    const double arrowLeft = w - 14;
    const double arrowTop = (h - 7) * 0.5;
    QRect content(0, 0, w - 18, h);
    if (!icon.isNull()) {
        QSize size = iconSize();
        QRect iconRect(6, (h - size.height()) / 2, size.width(), size.height());
        icon.paint(&painter, iconRect, Qt::AlignCenter,
                   isEnabled() ? QIcon::Normal : QIcon::Disabled);
        // QRect's right() is the last column inside the rectangle: an icon 16 wide covers 6 to 21,
        // and the title area starts at 25.
        content.setLeft(iconRect.right() + 4);
    }
    if (content.width() > 0)
        style()->drawItemText(&painter, content, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), title, QPalette::ButtonText);
    const int lineX = static_cast<int>(arrowLeft - 5);
    if (!bArrowClicked) {
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(lineX, 3, lineX, h - 3);
    } else {
        painter.fillRect(QRect(lineX + 1, 6, 16, h - 12), QColor(Qt::lightGray));
    }
    QPolygonF arrow;
    arrow << QPointF(arrowLeft, arrowTop) << QPointF(arrowLeft + 8, arrowTop)
          << QPointF(arrowLeft + 4, arrowTop + 7);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? palette().color(QPalette::Shadow) : QColor(Qt::gray));
    painter.drawPolygon(arrow);
}

// --- LCocoaRadioButtonGroupImpl ---

LCocoaRadioButtonGroupImpl::LCocoaRadioButtonGroupImpl(QWidget* content) : QWidget(content) {
    LMacWindow::MarkComposite(this);
    m_group.setExclusive(true);
    if (content) {
        setGeometry(content->rect());
        content->installEventFilter(this);
    }
    UpdateMask();
}

LCocoaRadioButtonGroupImpl* LCocoaRadioButtonGroupImpl::CurrentGroup(LMacWindow& window,
                                                                     bool create) {
    if (!window.hWindow)
        return nullptr;
    // The window's widget remembers the open group in a property, so repeated calls return the
    // same group until EndCurrentGroup.
    QObject* current = window.hWindow->property(kCurrentGroupProperty).value<QObject*>();
    auto* group = dynamic_cast<LCocoaRadioButtonGroupImpl*>(current);
    if (!group && create) {
        group = new LCocoaRadioButtonGroupImpl(window.hWindow);
        // A child added to a window already on screen stays hidden until it is shown.
        group->show();
        window.hWindow->setProperty(kCurrentGroupProperty, QVariant::fromValue<QObject*>(group));
    }
    return group;
}

// Only the property is cleared: the group and its buttons live on, and the next CurrentGroup call
// with create starts a new one.
void LCocoaRadioButtonGroupImpl::EndCurrentGroup(LMacWindow& window) {
    if (window.hWindow)
        window.hWindow->setProperty(kCurrentGroupProperty, QVariant());
}

void LCocoaRadioButtonGroupImpl::childEvent(QChildEvent* event) {
    if (event->child()->isWidgetType()) {
        // A button is watched from its arrival, so its later moves, resizes, shows and hides
        // update the mask.
        if (event->added())
            event->child()->installEventFilter(this);
        UpdateMask();
    }
    QWidget::childEvent(event);
}

bool LCocoaRadioButtonGroupImpl::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == parentWidget()) {
        if (type == QEvent::Resize)
            setGeometry(parentWidget()->rect());
    } else if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show ||
               type == QEvent::Hide) {
        UpdateMask();
    }
    return false;
}

void LCocoaRadioButtonGroupImpl::UpdateMask() {
    // The view covers the content; clicks outside its buttons reach what lies below.
    QRegion region;
    // Unlike isVisible, isHidden does not count a button as gone merely because its window is not
    // on screen.
    for (QObject* child : children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
            region += widget->geometry();
    // With no button shown there is nothing to mask to, so the view as a whole lets the mouse
    // through instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, region.isEmpty());
    if (!region.isEmpty())
        setMask(region);
}

// --- LCoolButtonContainer ---

void LCoolButtonContainer::CoolButtonInit(int id, bool borderOnlyWhileMouseInside, bool) {
    if (!m_pWindow)
        return;
    // Both casts have to succeed, so a plain QToolButton or a missing control is left alone.
    // Auto-raise makes Qt draw the raised border only while the mouse is over the button.
    if (auto* button = dynamic_cast<QToolButton*>(m_pWindow->GetControl(id));
        button && LCocoaButtonImpl::From(button))
        button->setAutoRaise(borderOnlyWhileMouseInside);
}

void LCoolButtonContainer::CoolButtonInitDropDown(int id, int dropDownCommand,
                                                  bool borderOnlyWhileMouseInside) {
    if (!m_pWindow)
        return;
    // Any other kind of control under that id is left as it is.
    if (auto* button = dynamic_cast<LCocoaButtonDropDownImpl*>(m_pWindow->GetControl(id))) {
        button->setAutoRaise(borderOnlyWhileMouseInside);
        button->setDropDownCommand(dropDownCommand);
    }
}
