// The button operations by id: captions, check states, disclosure, the OK and Cancel
// styles and images of buttons and image views. Program-set states send no command.
#include "llib/qt/LMacWindow.h"

#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LCocoaPassiveControls.h"
#include "llib/qt/LQtImage.h"

#include <QKeyEvent>
#include <QPointer>

namespace {

// The key a button answers to at window level, as its key-equivalent text.
constexpr char kKeyEquivalentProperty[] = "lkeyequivalent";
constexpr char kReturnKeyEquivalent[] = "\r";
constexpr char kEscapeKeyEquivalent[] = "\x1b";
constexpr char kReturnWatcherProperty[] = "lreturnkeywatched";

LCocoaButtonImpl* FindButton(const LMacWindow& window, int id) {
    return LCocoaButtonImpl::From(window.GetControl(id));
}

// Return and Enter that no control took reach the top-level window: they click the
// window's enabled, visible button whose key equivalent is Return. A multi-line edit
// keeps its Return, as a text view does.
class LReturnKeyEquivalentWatcher : public QObject {
public:
    LReturnKeyEquivalentWatcher(QWidget* topLevel, LMacWindow& window)
        : QObject(window.hWindow), m_pContent(window.hWindow) {
        topLevel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !m_pContent)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        for (QAbstractButton* button : m_pContent->findChildren<QAbstractButton*>()) {
            if (button->property(kKeyEquivalentProperty).toString() != kReturnKeyEquivalent ||
                !button->isEnabled() || !button->isVisibleTo(m_pContent))
                continue;
            button->click();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_pContent;
};

void SetKeyEquivalent(LMacWindow& window, int id, const char* key) {
    LCocoaButtonImpl* button = FindButton(window, id);
    if (!button)
        return;
    button->setTypePushButton();
    button->Button()->setProperty(kKeyEquivalentProperty, QString::fromLatin1(key));
    // One watcher per content: an embedded window shares its top level with others.
    QWidget* content = window.hWindow;
    if (key[0] != kReturnKeyEquivalent[0] || !content ||
        content->property(kReturnWatcherProperty).toBool())
        return;
    new LReturnKeyEquivalentWatcher(content->window(), window);
    content->setProperty(kReturnWatcherProperty, true);
}

} // namespace

void LMacWindow::SetButtonText(int id, const char* text) {
    if (LCocoaButtonImpl* button = FindButton(*this, id))
        button->setText(text);
}

void LMacWindow::GetButtonText(int id, char* buf) {
    if (!buf)
        return;
    if (LCocoaButtonImpl* button = FindButton(*this, id))
        button->getText(buf);
    else
        buf[0] = '\0';
}

void LMacWindow::SetGroupboxText(int id, const char* text) {
    if (auto* box = dynamic_cast<LCocoaGroupImpl*>(GetControl(id)))
        box->setTitle(text);
}

// --- Check states ---

void LMacWindow::SetCheck(int id, bool on) {
    LCocoaButtonImpl* button = FindButton(*this, id);
    if (!button)
        return;
    if (button->isTypeRadioButton()) {
        SetRadioCheck(id, on);
        return;
    }
    button->setState(on ? 1 : 0);
    if (button->isTypeCheckButton())
        button->updateCheckTypeTextColor();
}

bool LMacWindow::GetCheck(int id) {
    LCocoaButtonImpl* button = FindButton(*this, id);
    return button && button->state() == 1;
}

void LMacWindow::SetRadioCheck(int id, bool on) {
    LCocoaButtonImpl* button = FindButton(*this, id);
    if (!button)
        return;
    // An exclusive group keeps its checked button: it lets go for the program's off.
    QButtonGroup* group = button->Button()->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive && !on)
        group->setExclusive(false);
    button->setState(on ? 1 : 0);
    if (exclusive && !on)
        group->setExclusive(true);
}

void LMacWindow::DisclosureTriangleSetOpen(int id, bool open) {
    if (LCocoaButtonImpl* button = FindButton(*this, id))
        button->setState(open ? 1 : 0);
}

bool LMacWindow::DisclosureTriangleIsOpen(int id) {
    LCocoaButtonImpl* button = FindButton(*this, id);
    return button && button->state() != 0;
}

// --- OK and Cancel ---

void LMacWindow::_SetButtonStyleOk(int id) {
    SetKeyEquivalent(*this, id, kReturnKeyEquivalent);
}

void LMacWindow::_SetButtonStyleCancel(int id) {
    // Escape itself is the window's: it sends Cancel after the key handler saw it.
    SetKeyEquivalent(*this, id, kEscapeKeyEquivalent);
}

// --- Images ---

void LMacWindow::SetButtonImage(int id, int imageId) {
    if (LCocoaButtonImpl* button = FindButton(*this, id))
        button->setImageWithResourceID(imageId);
}

void LMacWindow::SetButtonImage(int id, const LGuiJPG& jpg) {
    LCocoaButtonImpl* button = FindButton(*this, id);
    if (!button)
        return;
    QImage image = LQtImageFromPlatformImage(jpg.image.GetPlatformImage());
    button->setImage(image);
    const QSize room = button->Button()->size();
    if (!image.isNull() && !room.isEmpty() &&
        (image.width() > room.width() || image.height() > room.height()))
        button->Button()->setIconSize(image.size().scaled(room, Qt::KeepAspectRatio));
}

void LMacWindow::SetIconIcon(int id, const LGuiIcon& icon) {
    if (auto* view = dynamic_cast<LCocoaImageControlImpl*>(GetControl(id)))
        view->setImageWithResourceImage(LQtImageFromPlatformImage(icon.image.GetPlatformImage()));
}

void LMacWindow::SetPictureImageTransparent(int id, int imageId) {
    if (auto* view = dynamic_cast<LCocoaImageControlImpl*>(GetControl(id)))
        view->setImageWithResourceID(imageId);
}
