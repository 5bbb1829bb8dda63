#pragma once
// Wizards: a modal dialog that leads through pages with Back, Next, Finish, Cancel and
// Help. Pages are embedded windows stacked without tabs, each under a bold title and a
// smaller subtitle; a page is made when it is first shown, chooses through its flags
// which buttons it shows, and may declare itself not valid (Next and Back skip it).
// Construct the wizard, AddPage each page, Open; the owner owns the pages and reads
// them after the run.

#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LScreens.h"

#include <QPointer>
#include <QStackedWidget>

#include <memory>
#include <vector>

class LWizard;
class LWizardPageViewItemImpl;

// The lines under the title area and above the buttons.
inline constexpr int kIdWizardTitleLine = 76;
inline constexpr int kIdWizardButtonLine = 77;

class LWizardPage : public LEmbeddedWindow {
public:
    LWizardPage();
    ~LWizardPage() override;

    virtual void Activate() {}
    virtual void Deactivate() {}
    virtual bool IsPageValid() const { return true; }
    // (0, 0, client area width, client area height).
    virtual void GetClientRect(LRectangle& rect) const;
    virtual bool IsProcessPage() { return false; }
    // Posts Cancel to the open wizard.
    void Close() override;
    using LEmbeddedWindow::Close;
    // Opens the help page "index".
    void CmHelp() override;

    void CreateCocoaWizardPage(const LDialogGenData& gen, bool showHelp);
    // Makes the page's window in the wizard unless it has one.
    void InitCocoaWizardPage();

    // Each does nothing unless the wizard's window is open and not closing.
    void ShowNextButton(bool show);
    void ShowFinishButton(bool show);
    void ShowAndEnableCancelButton(bool show);
    // Back as asked; Next enabled.
    void EnableGoBack(bool enable);
    // Back enabled; Next as asked.
    void EnableChangePage(bool enable);
    void EnableFinishOnly();
    // Back, Next and Finish shown as the flags say, and disabled.
    void DisableAllButtons();
    void NextOrFinish();
    void CallNextIfPending();

    LWizard* pWizard = nullptr;
    // Next is to run as soon as the page has been shown.
    bool bNextPending = false;
    bool bShowBack = false;
    bool bShowNext = true;
    bool bShowFinish = false;
    bool bShowHelp = false;
    // Pixels for the size form, the record's points for the record form.
    int iPageWidth = 0;
    int iPageHeight = 0;
    std::unique_ptr<LDialogGenData> pLayoutRecord;
    // Carries the title, the subtitle and the page's view; released with the page.
    QPointer<LWizardPageViewItemImpl> pViewItem;

private:
    bool IsWizardOpen() const;
};

// The stack of the wizard's pages: one item per page, one shown at a time.
class LWizardTabViewImpl : public QStackedWidget {
public:
    LWizardTabViewImpl(LWizard& wizard, QWidget* parent);

    void setWizardDialog(LWizard* wizard) { m_pWizard = wizard; }
    void addItem(LWizardPageViewItemImpl* item);
    // Asks the wizard, then selects with its will-select and did-select steps.
    void selectTab(int index);
    // -1 before the first selection.
    int getCurrentTab() const { return m_current; }

private:
    LWizard* m_pWizard;
    int m_current = -1;
};

// A page's item: the title, the subtitle and, once made, the page's view.
class LWizardPageViewItemImpl : public QWidget {
public:
    LWizardPageViewItemImpl(LWizardPage& page, const char* title, const char* subtitle);

    // Makes the page and places the title, subtitle and page's view.
    void initWizardPage();
    LWizardPage& Page() const { return m_page; }
    QWidget* TitleView() const { return m_pTitle; }
    QWidget* SubtitleView() const { return m_pSubtitle; }

private:
    LWizardPage& m_page;
    QWidget* m_pTitle;
    QWidget* m_pSubtitle;
};

class LWizard : public LDialog {
public:
    LWizard();
    ~LWizard() override;

    // width x height in points, twice over; pixels after the scale.
    void AddPage(LWizardPage& page, const char* title, const char* subtitle, int width, int height,
                 bool showHelp);
    void AddPage(LWizardPage& page, const LDialogGenData& gen, const char* title,
                 const char* subtitle, bool showHelp);
    // Sizes the window to the largest page and runs it: true when it closed with OK
    // (Next or Finish on the last page).
    bool Open(QWidget* parentView, const char* caption);

    void InitDialog() override;
    void EvWindowReady() override;
    void Command(int id, int detail) override;
    bool CmCancel() override;
    void CmHelp() override;
    void EnableControls() override;
    void DestroyDialog() override;

    void Next();
    void Finish();
    void Back();
    void LayoutButtons(int x, int y, int width, int height);

    // The page shown, null before the first.
    LWizardPage* GetCurrentPage() const;
    int GetCurrentPageIndex() const;
    int GetPageCount() const { return int(m_pages.size()); }

    // The tab view's delegate.
    bool ShouldSelectPage() const;
    void WillSelectPage(int index);
    void DidSelectPage(int index);
    // Forgets a page that goes before the wizard.
    void RemovePage(LWizardPage& page);

    int iHeight = 0;
    int iWidth = 0;
    QPointer<LWizardTabViewImpl> pTabView;
    char szCaption[260] = {};
    int iLargestPageWidth = 0;
    int iLargestPageHeight = 0;

private:
    void AddItem(LWizardPage& page, const char* title, const char* subtitle);
    // Deactivates the current page and ends a process page's session.
    void LeaveCurrentPage();
    void FocusFirstControlOf(LWizardPage& page);

    // In the order added; not owned.
    std::vector<LWizardPage*> m_pages;
};
