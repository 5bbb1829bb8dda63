#include "llib/qt/LCocoaViewBase.h"

#include "llib/qt/LKeyHandler.h"

LCocoaViewBase::LCocoaViewBase(QWidget* parent, LMacWindow* window)
    : QWidget(parent), pWindow(window) {}

void LCocoaViewBase::SetKeyHandler(LKeyHandler* handler) {
    m_pKeyHandler = handler;
    if (handler)
        handler->pKeyView = this;
}
