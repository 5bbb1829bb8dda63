#pragma once
// Embedded windows: a dialog without a window of its own, living as a content widget
// inside another window's content (pages of sheets and wizards, panes of larger
// windows). It has its own controls by id, InitDialog, Command and layout table. A
// scrolling one sits in a scroll area and its content grows past the visible area when
// the layout's minimum does not fit. The host owns the object and destroys it before
// its own window goes; Close and the modal run belong to the host.

#include "llib/gen/LVector.h"
#include "llib/gui/LLayoutWindow.h"
#include "llib/qt/LDialog.h"
#include "llib/qt/LScrollView.h"

#include <QPointer>

struct LCocoaOutlineViewNode;

class LEmbeddedWindow : public LDialog, public LScrollView, public LLayoutEmbeddedPage {
public:
    // thirdFlag is stored only.
    LEmbeddedWindow(bool horizontalScrolling, bool verticalScrolling, bool thirdFlag);
    ~LEmbeddedWindow() override;

    void InitDialog() override = 0;
    // Posts Help to the host, which opens the help of the sheet or wizard.
    void CmHelp() override;
    void EvScrollX(int) override {}
    void EvScrollY(int) override {}
    // Lays the table out and grows the content to what it needs, taking the room of a
    // scroller that the growth brings.
    void LayoutControls(int x, int y, int width, int height) override;
    virtual void EnableWindow(bool enable);
    // A host that runs modally ends its run with the code; otherwise the page goes.
    void Close(int code) override;
    void Close() override { Close(kCmCancel); }

    // Each Init does nothing on a page that has its view already.
    void Init(LWindow& parent);
    // Sized in pixels before and after InitDialog.
    void Init(LWindow& parent, int width, int height);
    // Built by the record's builder without a button row, at least its minimum size.
    void Init(LWindow& parent, const LDialogGenData& gen);
    // Creates the view in the parent and binds it; false when the page stays half made
    // (no scroll area of the framework, no window around the parent).
    bool EmbeddedWindowInitCommon(LWindow& parent);

    // In the parent's pixels.
    void MovePixels(int x, int y, int width, int height) override;
    void ShowPage(bool show) override;
    bool IsPageShown() const override;
    void RelayoutWindow();
    // 0 stands for the host's client width or height.
    void SetContentSize(int width, int height);
    void GetContentSize(int& width, int& height) const;
    int GetClientAreaWidth() const;
    int GetClientAreaHeight() const;
    // Removes the view; the object can be initialised again.
    void Destroy();
    // The host took the view with it: the page forgets it and can be initialised again.
    void WindowWidgetsDestroyed() override;

    bool IsScrolling() const { return bHorizontalScrolling || bVerticalScrolling; }
    // The thickness of a scroller, in pixels.
    int ScrollerWidthPixels() const;

    LWindow* parentWindow = nullptr;
    bool bHorizontalScrolling;
    bool bVerticalScrolling;
    bool bThirdFlag;
    bool bOpaque = true;

private:
    // Whether the view was made and the Init goes on.
    bool BeginInit(LWindow& parent);
    void SettleScrollers();
    void ResetScrollPart();

    // The view is not owned here; the host's destruction may take it first.
    QPointer<QWidget> m_pView;
    // The host's window manager: shared, never deleted here.
    LMacWindowManager* m_pSharedManager = nullptr;
};

// A page of the settings sheet.
class LEmbeddedPage : public LEmbeddedWindow {
public:
    using LEmbeddedWindow::LEmbeddedWindow;

    // Pages override it and call it.
    void InitDialog() override { bInitialised = true; }
    virtual void Activate() {}
    virtual void Deactivate() {}
    // What CmOk would refuse, asked of every page before any page saves: false (the page
    // showing why) stops the save before anything is written. Writes nothing.
    virtual bool CmCheck() { return true; }
    // Runs once every page saved: work the page was asked for that must come whole and
    // last (a conversion of stored data), all or nothing of its own. False (the page
    // showing why) fails the save; the sheet's owner puts back what the pages wrote.
    virtual bool CmAfterSave() { return true; }

    bool bInitialised = false;
    // The sheet's bookkeeping: the pages under this one (not owned) and its tree item.
    LVector<LEmbeddedPage*> childPages;
    LCocoaOutlineViewNode* pTreeItem = nullptr;
    bool bIsChild = false;
    bool bHasChildren = false;
    int32_t pageId = 0;
    int32_t parentId = -1;
    LCocoaOutlineViewNode* pParentTreeItem = nullptr;
    char szTitle[kLDialogCaptionSize] = {};
    LDialogGenData genData;
};
