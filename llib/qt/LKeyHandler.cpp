#include "llib/qt/LKeyHandler.h"

#include "llib/qt/LCocoaViewBase.h"

void LKeyHandler::DestroyKeyHandler() {
    if (auto* view = dynamic_cast<LCocoaViewBase*>(pKeyView))
        if (view->GetKeyHandler() == this)
            view->SetKeyHandler(nullptr);
    pOwnerWindow = nullptr;
    pKeyView = nullptr;
}
