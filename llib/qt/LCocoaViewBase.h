#pragma once
// The base of the framework's own views: the window object the view belongs to and the
// key handler registered with it. The view's mouse and keyboard input build on it.

#include <QWidget>

class LKeyHandler;
class LMacWindow;

class LCocoaViewBase : public QWidget {
public:
    LCocoaViewBase(QWidget* parent, LMacWindow* window);

    LMacWindow* GetLlibWindow() const { return pWindow; }
    void SetLlibWindow(LMacWindow* window) { pWindow = window; }
    LKeyHandler* GetKeyHandler() const { return m_pKeyHandler; }
    // Null unregisters.
    void SetKeyHandler(LKeyHandler* handler);

protected:
    LMacWindow* pWindow;

private:
    LKeyHandler* m_pKeyHandler = nullptr;
};
