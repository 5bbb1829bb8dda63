#pragma once
// A dialog that stays open beside its parent without a modal run: a floating panel, or,
// with auto close on, a transient panel (a picker) that closes with Cancel as soon as it
// loses the focus or its parent starts to close, minimise or resize. Its window is always
// a panel. Run returns at once; the owner destroys the object, which closes a window that
// is still open with OK.
//
// The parent is watched on its top-level widget: Qt reports a resize after each change of
// size (a program's resize counts too), not at the start of a live resize, and a
// minimise once it happened.

#include "llib/qt/LDialog.h"

#include <QPointer>

#include <functional>

class LModelessParentWatch;

class LModelessDialog : public LDialog {
public:
    LModelessDialog();
    ~LModelessDialog() override;

    // Shows the window beside the parent; false when it did not survive its InitDialog.
    bool Run(LMacWindow* parent, LCocoaDialogCenterMode mode) override;
    // Nothing for a window never made or already closed.
    void Close(int code) override;
    void Close() override { Close(kCmCancel); }
    // With auto close on: hides the window and sends itself Cancel.
    void EvDeactivate() override;

    // Applied at once to a shown window: on raises it above other windows (the pop-up
    // level), off puts back the level it had before.
    void SetAutoCloseOnFocusLost(bool on);
    bool IsAutoCloseOnFocusLost() const { return bAutoCloseOnFocusLost; }

    // The parent's top-level widget reports closing, minimising or resizing.
    void ParentWillClose();
    void ParentWillMiniaturizeOrResize();
    // The parent's top-level widget is being destroyed.
    void ParentGone();

    bool bShowOnRun = true;
    // Called after the window closed, with the code it closed with; the owner of a panel
    // learns there how it ended (the destructor's OK included).
    std::function<void(int code)> fnClosed;

private:
    void ApplyAutoCloseOnFocusLost();
    void WatchParent(LMacWindow* parent);
    void DropParentWatch();

    bool bAutoCloseOnFocusLost = false;
    // The stays-on-top state the window had before auto close raised it.
    bool m_bRaised = false;
    bool m_bWasOnTop = false;
    QPointer<LModelessParentWatch> m_pParentWatch;
};
