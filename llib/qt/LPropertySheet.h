#pragma once
// A modal dialog whose pages are the tabs of a tab view, each an embedded window built
// from its layout record as it is added. The sheet sizes itself to the selected page and
// to the width of all tab labels, tells pages when they are shown and hidden, and on OK
// asks the pages that were shown.
//
// The sheet's window exists from construction, so pages are made inside it before it is
// opened. The owner keeps the pages and destroys the sheet before them.

#include "llib/gen/LVector.h"
#include "llib/qt/LCocoaTabView.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LSheetHelpRelay.h"

#include <QPointer>

#include <span>

class LPropertySheet;

class LPropertyPage : public LEmbeddedWindow {
public:
    LPropertyPage() : LEmbeddedWindow(false, false, false) {}
    ~LPropertyPage() override;

    void InitDialog() override {}
    // Closes the sheet with the code.
    void Close(int code) override;
    void Close() override { Close(kCmCancel); }
    virtual void Activate() {}
    virtual void Deactivate() {}

    // Builds the page in the sheet's window and takes its size in points: the record's,
    // or the layout's minimum when larger.
    void CreatePage(const LDialogGenData& gen, LPropertySheet* sheet);

    LPropertySheet* pSheet = nullptr;
    int pageWidth = 0;
    int pageHeight = 0;
    // Shown at least once.
    bool bVisited = false;
};

// The tab view of a sheet: it tells the sheet's pages of each change of tab.
class LPropertyTabViewImpl : public LCocoaTabViewImpl {
public:
    explicit LPropertyTabViewImpl(LPropertySheet& sheet);

    // A change of tab is taken only while the sheet's window is open and not closing.
    bool ShouldSelect() const;
    void WillSelect(int oldIndex, int newIndex);
    void DidSelect(int index);
    QWidget* getWindowHandleForCurrentPage() const;
    QWidget* getWindowHandleForPageAtIndex(int index) const;

    LPropertySheet& sheet;

private:
    void TabChanged(int index);
    int m_selected = -1;
};

class LPropertySheet : public LDialog {
public:
    LPropertySheet();
    ~LPropertySheet() override;

    // A null title takes the record's caption.
    void AddPage(LPropertyPage* page, const LDialogGenData& gen, const char* title);
    // Runs the sheet over the parent's window on the first tab asked; true when closed
    // with OK.
    bool Open(QWidget* parentView, const char* caption, int firstTab, int = 0);

    void InitDialog() override;
    void EvWindowReady() override;
    void DestroyDialog() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    // Sizes the tab view and the window to the page and the tab labels.
    void ResizeAndRelayout(LPropertyPage* page);
    // The page of a tab, or null.
    LPropertyPage* PageAtTab(int index) const;
    LPropertyPage* SelectedPage() const;

    QPointer<LPropertyTabViewImpl> pTabView;
    // Points, the largest of the added records.
    int largestPageWidth = 0;
    int largestPageHeight = 0;
    // Every tab at the size of the largest page: the sheet keeps its size as the tabs
    // change.
    bool bOneSize = false;
    char szCaption[kLDialogCaptionSize] = {};
    // In tab order.
    LVector<LPropertyPage*> pages;
    std::span<LPropertyPage* const> PageList() const { return {pages.GetArray(), pages.GetSize()}; }

private:
    LSheetHelpRelay m_helpRelay;
};
