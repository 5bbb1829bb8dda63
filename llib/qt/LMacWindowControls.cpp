/*
 * Finds a window's controls by id and answers for their visibility, enabled state and focus.
 * Registration stamps the id on the widget as a property and appends the widget to the window's
 * m_controls. Lookup by id reads that table when the container has a window object, and scans the
 * children's properties when it has none. Going the other way, the code climbs the parent chain to
 * get from a widget to its id or its window. Composites must be marked before their parts are
 * registered.
 */
#include "llib/qt/LMacWindow.h"

#include "llib/qt/LCocoaButton.h"
#include "llib/qt/LMacWindowManager.h"
#include "llib/qt/LScrollView.h"
#include "llib/qt/LWindowState.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// The widget property that carries a control's id, and the mark of a composite control.
constexpr const char* kControlIdProperty = "cid";
constexpr const char* kCompositeProperty = "lcomposite";

bool IsComposite(const QWidget* widget) {
    return widget && widget->property(kCompositeProperty).toBool();
}

// An unset property reads as 0 through toInt(), so without the validity test each unmarked widget
// would match id 0.
bool HasId(const QWidget* widget, int id) {
    QVariant value = widget->property(kControlIdProperty);
    return value.isValid() && value.toInt() == id;
}

// The search of an unregistered container: its direct children in order, and the
// children of a composite among them.
QWidget* ScanChildren(QWidget* container, int id) {
    // Goes one level into a composite, and at once: a part of an earlier composite wins over a
    // later direct child with the same id.
    const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (HasId(child, id))
            return child;
        if (IsComposite(child))
            for (QWidget* part : child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (HasId(part, id))
                    return part;
    }
    return nullptr;
}

// Tests the hidden flags up the chain instead of isVisible(), the top-level window included.
bool IsHiddenOrInHiddenAncestor(const QWidget* view) {
    for (const QWidget* w = view; w; w = w->parentWidget()) {
        if (w->isHidden())
            return true;
        // The parent of a top-level window is its owner, whose hidden state says nothing about
        // this view.
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

// Takes a direct child of the content or a part of a marked composite that itself sits directly in
// the content. Anything deeper is refused and gets no id.
bool LMacWindow::RegisterControl(QWidget* control, int id) {
    if (!control || !hWindow)
        return false;
    QWidget* parent = control->parentWidget();
    bool inContent = parent == hWindow;
    bool inComposite = parent && IsComposite(parent) && parent->parentWidget() == hWindow;
    if (!inContent && !inComposite)
        return false;
    control->setProperty(kControlIdProperty, id);
    // An id may be registered more than once; the widgets queue in order. With A and then B under
    // id 5, lookup gives A, and B once A is deleted.
    m_controls[id].append(control);
    return true;
}

// Climbs from the view, so a widget inside a control, such as an edit's viewport, yields the id of
// that control. The top-level window itself is not asked; -1 means no id was found.
int LMacWindow::GetControlId(const QWidget* view) {
    for (const QWidget* w = view; w && !w->isWindow(); w = w->parentWidget()) {
        QVariant value = w->property(kControlIdProperty);
        if (value.isValid())
            return value.toInt();
    }
    return -1;
}

void LMacWindow::MarkComposite(QWidget* control) {
    if (control)
        control->setProperty(kCompositeProperty, true);
}

// For a container with a window object the table alone decides: an id missing there is not
// searched among the children. Deleted widgets behind an alive first one stay in the list until
// they reach its front.
QWidget* LMacWindow::GetControlHandle(QWidget* container, int id) {
    if (!container)
        return nullptr;
    LMacWindow* window = GetThisProperty(container);
    if (!window)
        return ScanChildren(container, id);
    auto it = window->m_controls.find(id);
    if (it == window->m_controls.end())
        return nullptr;
    QList<QPointer<QWidget>>& widgets = it.value();
    // Widgets deleted since are dropped on the way; the first alive one wins.
    while (!widgets.isEmpty() && !widgets.first())
        widgets.removeFirst();
    if (widgets.isEmpty()) {
        window->m_controls.erase(it);
        return nullptr;
    }
    return widgets.first();
}

// An edit or a scrolling paint control is registered by its scroll view; this gives the widget
// carried inside, which holds the text or the painting.
QWidget* LMacWindow::ControlGetRealControlHandle(int id) const {
    QWidget* control = GetControl(id);
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(control))
        return scroll->widget();
    return control;
}

// Starts with the widget itself and does not stop at a top-level window, so a dialog without a
// window object of its own resolves to that of its owner.
LMacWindow* LMacWindow::FromWidget(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (LMacWindow* window = GetThisProperty(w))
            return window;
    return nullptr;
}

// Starts one level up, so for a view that is itself a window's content this gives the enclosing
// window, not its own.
LMacWindow* LMacWindow::GetControlParent(QWidget* view) {
    return view ? FromWidget(view->parentWidget()) : nullptr;
}

LMacWindow* LMacWindow::GetRealParent() const {
    if (!hWindow)
        return nullptr;
    QWidget* top = hWindow->window();
    auto* impl = dynamic_cast<LCocoaWindowImpl*>(top);
    LMacWindowManager* manager = impl ? impl->GetManager() : nullptr;
    return manager ? manager->GetLlibWindow() : nullptr;
}

// An embedded window answers for its pane. A real one needs its flag and, while the program is
// active, must also be the active window: a main window behind an activated dialog counts as
// disabled.
bool LMacWindow::IsWindowEnabled() const {
    if (!bRealWindow) {
        QWidget* pane = PaneView();
        if (auto* content = dynamic_cast<LCocoaWindowContentView*>(pane))
            return content->IsContentEnabled();
        return pane ? pane->isEnabled() : true;
    }
    if (!pCocoaWindow || !pCocoaWindow->IsEnabledFlag())
        return false;
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        return pCocoaWindow->isActiveWindow();
    // While the program is in the background: enabled unless it has windows of its own
    // open over it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != pCocoaWindow && top->isVisible() && top->parentWidget() == pCocoaWindow)
            return false;
    return true;
}

// An embedded window is judged by its pane, which must have a parent and no hidden ancestor; a
// real window, or one without a pane, by its top-level window.
bool LMacWindow::IsWindowVisible() const {
    if (bRealWindow || !m_pPane)
        return pCocoaWindow && pCocoaWindow->isVisible();
    QWidget* pane = PaneView();
    return pane && pane->parentWidget() && !IsHiddenOrInHiddenAncestor(pane);
}

bool LMacWindow::IsWindowVisible(QWidget* view) {
    LMacWindow* window = GetThisProperty(view);
    return window && window->IsWindowVisible();
}

bool LMacWindow::IsWindowReallyVisible(QWidget* view) {
    LMacWindow* window = GetThisProperty(view);
    if (!window)
        return false;
    // Occlusion is not known here: visible and not minimised.
    if (window->pCocoaWindow && window->pCocoaWindow->isMinimized())
        return false;
    return window->IsWindowVisible();
}

// No view counts as enabled, whereas the visibility tests answer false for it.
bool LMacWindow::IsControlEnabled(QWidget* view) {
    return view ? view->isEnabled() : true;
}

void LMacWindow::EnableControl(QWidget* view, bool enable) {
    if (!view)
        return;
    view->setEnabled(enable);
    view->update();
}

void LMacWindow::ShowControl(int id, bool show) {
    _ShowControl(GetControl(id), show);
}

// Both ends are included: 10 to 12 handles three ids. Ids without a control are passed over, as
// _ShowControl ignores null.
void LMacWindow::ShowControlRange(int firstId, int lastId, bool show) {
    for (int id = firstId; id <= lastId; ++id)
        ShowControl(id, show);
}

void LMacWindow::_ShowControl(QWidget* view, bool show) {
    if (!view)
        return;
    view->setVisible(show);
    view->update();
}

bool LMacWindow::_IsControlVisible(QWidget* view) {
    return view && view->parentWidget() && !IsHiddenOrInHiddenAncestor(view);
}

void LMacWindow::SetFocus(int id) {
    QWidget* control = GetControl(id);
    if (!control)
        return;
    // A cool button focused becomes the window's Return button: focus alone would leave
    // Return with the key handler, which does not press it.
    SetReturnButton(id);
    // For an edit made by AddEdit this is the scroll view, whose focus proxy passes the keyboard
    // on to the text view.
    control->setFocus(Qt::OtherFocusReason);
}

// Does nothing for other button types or under another kind of top-level window, so the earlier
// Return button stays in place there.
void LMacWindow::SetReturnButton(int id) {
    QWidget* control = GetControl(id);
    if (LCocoaButtonImpl* button = control ? LCocoaButtonImpl::From(control) : nullptr)
        if (button->isTypeCoolButton())
            if (auto* top = dynamic_cast<LCocoaWindowImpl*>(control->window()))
                top->SetReturnButton(button->Button());
}

QWidget* LMacWindow::GetFocus() {
    return QApplication::focusWidget();
}

// Focus on a descendant counts too, since a compound control may give the keyboard to an inner
// widget. A view that takes no focus itself answers false even then.
bool LMacWindow::_IsControlFocus(QWidget* view) const {
    if (!view || view->focusPolicy() == Qt::NoFocus)
        return false;
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == view || view->isAncestorOf(focus));
}

bool LMacWindow::IsControlFocus(int id) const {
    return _IsControlFocus(ControlGetRealControlHandle(id));
}

// A read-only field answers false. With no focus widget the casts all give null and the answer is
// false as well.
bool LMacWindow::IsEditControlFocus() {
    QWidget* focus = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(focus))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<QTextEdit*>(focus))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focus))
        return !plain->isReadOnly();
    return false;
}

// The flag is cleared before raising and activating: done afterwards, it would hide the window
// just brought forward.
void LMacWindow::SetWindowFocusNoTop(QWidget* view) {
    if (!view)
        return;
    QWidget* top = view->window();
    if (top->windowFlags() & Qt::WindowStaysOnTopHint) {
        // Changing the flags hides a shown window: it comes back at the normal level.
        bool shown = top->isVisible();
        top->setWindowFlag(Qt::WindowStaysOnTopHint, false);
        if (shown)
            top->show();
    }
    LRestoreFromMinimized(top);
    top->raise();
    top->activateWindow();
}

// Shows the window even if it was hidden and leaves its stay-on-top flag alone, unlike
// SetWindowFocusNoTop.
void LMacWindow::SetForegroundWindow(QWidget* view) {
    if (!view)
        return;
    QWidget* top = view->window();
    top->show();
    top->raise();
    top->activateWindow();
}
