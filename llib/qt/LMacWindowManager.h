#pragma once
// The widgets that carry a window object on screen and turn Qt's window events into
// calls on it: the top-level widget (a QDialog, whose Esc and reject paths go the same
// way as the close box), the content widget, and the manager that holds the window's
// state between them. Main thread only.
//
// Linux stand-ins: minimise and restore play the Dock; full screen changes state at once,
// so close, hide and resize act right after leaving it; window levels become stay-on-top
// and transient parents; occlusion is "visible and not minimised"; there are no field
// editors (widgets edit themselves).

#include "llib/gen/LKey.h"
#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LKeyHandler.h"

#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QPointer>

class LMacWindow;
class LResizable;

class LMacWindowManager {
public:
    LMacWindowManager(QWidget* window, LMacWindow* llibWindow);

    LMacWindow* GetLlibWindow() const { return pWindow; }
    LResizable* GetResizableHandler() const { return pResizableHandler; }
    void SetResizableHandler(LResizable* handler) { pResizableHandler = handler; }
    bool GetCloseWindowByEsc() const { return bCloseWindowByEsc; }
    // The modal and floating runners make Esc close as Cancel.
    void SetCloseWindowByEsc(bool on) { bCloseWindowByEsc = on; }
    void AddEmbeddedWindow(LMacWindow* window);
    void RemoveEmbeddedWindow(LMacWindow* window);
    // Copies the system font's character size into the window and its embedded windows.
    void UpdateCharacterSize();
    void RelayoutControls();
    // Unbinds the window object, then hides and releases the top-level widget.
    void CloseWindow();

    // Answers whether Qt may close the widget itself (only when unbound).
    bool WindowShouldClose();
    // Escape reached the top level: the key handler first, then Cancel when allowed.
    void Cancel();
    void WindowDidBecomeKey();
    void WindowDidResignKey();
    void WindowWillMiniaturize();
    void WindowDidDeminiaturize();
    void WindowDidResize();
    void ReleaseCaptureInWindow();

    float fCharWidthPixels = 8;
    float fCharHeightPixels = 17;
    float fCharWidthPoints = 8;
    float fCharHeightPoints = 17;

private:
    QWidget* m_pWindow;
    LMacWindow* pWindow;
    LResizable* pResizableHandler = nullptr;
    QList<LMacWindow*> arrEmbeddedWindows;
    bool bCloseWindowByEsc = false;
};

class LCocoaWindowImpl : public QDialog {
public:
    LCocoaWindowImpl(QWidget* parent, Qt::WindowFlags flags);
    ~LCocoaWindowImpl() override;

    LMacWindowManager* GetManager() const { return m_pManager; }
    void SetManager(LMacWindowManager* manager) { m_pManager = manager; }
    // The framework's own enable flag: a disabled window cannot become active.
    bool IsEnabledFlag() const { return m_bEnabled; }
    void SetEnabledFlag(bool on) { m_bEnabled = on; }

    void SetContent(QWidget* content) { m_pContent = content; }
    // Sizes the window and its content at once, shown or not. The height counts the
    // tool bar band; a menu bar comes on top of it.
    void ResizeClient(int width, int height);
    // The menu bar and the tool bar sit above the content, which keeps its size when
    // they come, go, show or hide.
    void SetMenuBarWidget(QWidget* menuBar);
    void SetToolBarWidget(QWidget* toolBar);
    QWidget* GetToolBarWidget() const { return m_pToolBar; }
    // The height of the visible tool bar (0 without one).
    int ToolBarHeight() const;
    void ShowToolBar(bool show);
    // The button Return presses when neither the focused control nor the key handler
    // took it; none by default.
    void SetReturnButton(QAbstractButton* button) { m_pReturnButton = button; }
    QAbstractButton* GetReturnButton() const { return m_pReturnButton; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    LMacWindowManager* m_pManager = nullptr;
    int MenuBarHeight() const;
    void LayoutBars();

    QPointer<QWidget> m_pContent;
    QPointer<QWidget> m_pMenuBar;
    QPointer<QWidget> m_pToolBar;
    QPointer<QAbstractButton> m_pReturnButton;
    bool m_bEnabled = true;
    bool m_bKey = false;
};

class LCocoaWindowContentView : public LCocoaViewBase {
public:
    LCocoaWindowContentView(QWidget* parent, LMacWindow* window, bool insideEmbeddedWindow);
    ~LCocoaWindowContentView() override;

    // Disabling keeps a record of the children that were already disabled, so enabling
    // again leaves them disabled.
    void SetContentEnabled(bool enable);
    bool IsContentEnabled() const;
    bool IsParentEmbeddedWindow() const { return m_bParentEmbeddedWindow; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QList<QPointer<QWidget>> arrDisabledChildren;
    bool m_bEnabled = true;
    bool m_bParentEmbeddedWindow;
};
