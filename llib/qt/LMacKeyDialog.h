#pragma once
// A dialog that also hears the keys of its content view and maps them to commands
// through its key map. The handler is registered with the view when the dialog runs
// (or earlier by RegisterKeyHandler) and unregistered when the dialog goes.

#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LMacWindow.h"

#include <QPointer>

#include <cstddef>

template <class TDialog>
class LMacKeyDialog : public TDialog, public LKeyHandler {
public:
    LMacKeyDialog() = default;
    ~LMacKeyDialog() override { UnregisterKeyHandler(); }

    // The rows keys are looked up in; without rows only the standard keys apply.
    void SetKeyMap(const LKeyToCommandMap* map, size_t count) {
        pKeyMap = map;
        keyMapCount = count;
    }

    bool EvKeyDown(LKey key) override {
        return LKeyHandler::MapKeyToCommand(*this, key, pKeyMap, keyMapCount);
    }

    bool Run(LMacWindow* parent, LCocoaDialogCenterMode mode) override {
        RegisterKeyHandler();
        const bool ok = TDialog::Run(parent, mode);
        UnregisterKeyHandler();
        return ok;
    }

    // Registers the handler with the dialog's content view once it exists.
    void RegisterKeyHandler() {
        auto* view = dynamic_cast<LCocoaViewBase*>(this->hWindow);
        if (!view || m_pRegisteredView == view)
            return;
        view->SetKeyHandler(this);
        if (view->GetKeyHandler() != this)
            return;
        LKeyHandler::pOwnerWindow = this;
        m_pRegisteredView = view;
    }

    void UnregisterKeyHandler() {
        // The view may be gone already: the window's widgets are deleted later.
        if (m_pRegisteredView)
            DestroyKeyHandler();
        LKeyHandler::pOwnerWindow = nullptr;
        pKeyView = nullptr;
        m_pRegisteredView = nullptr;
    }

    const LKeyToCommandMap* pKeyMap = nullptr;
    size_t keyMapCount = 0;

private:
    QPointer<QWidget> m_pRegisteredView;
};
