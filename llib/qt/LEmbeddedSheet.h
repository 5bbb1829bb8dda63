#pragma once
// The frame of the preferences window: a resizable dialog with a tree of pages on the
// left, the chosen page on the right and OK, Cancel and Help below. A page's window is
// made from its layout record when it is first shown and stays until the sheet closes.
// When the window is narrow the sheet collapses: only the tree, or only the page with a
// Back button and the page's title above it.
//
// LSingleEmbeddedPageDialog shows one such page alone as its own dialog.
//
// The page objects belong to the owner; the sheet only lists them.

#include "llib/gen/LVector.h"
#include "llib/gui/LGUILayout.h"
#include "llib/qt/LEmbeddedWindow.h"
#include "llib/qt/LResizable.h"
#include "llib/qt/LSheetHelpRelay.h"

#include <span>

struct LCocoaOutlineViewNode;

class LEmbeddedSheet : public LResizableDialog, public LInterWinMessageHandler {
public:
    static constexpr int kIdTree = 1000;
    static constexpr int kIdBack = 1001;
    static constexpr int kIdTitle = 1002;
    static constexpr int kCmTreeSelChange = 3000;

    LEmbeddedSheet() = default;
    ~LEmbeddedSheet() override;

    // The title is cut to 259 bytes at a whole character.
    void AddPage(LEmbeddedPage* page, const LDialogGenData& gen, const char* title);
    void AddPageAsChild(LEmbeddedPage* parent, LEmbeddedPage* child, const LDialogGenData& gen,
                        const char* title);
    // The child is listed only when a page with the parent's id was added before.
    void AddPageAsChild(LEmbeddedPage* parent, LEmbeddedPage* child, int id, const char* title);

    void InitDialog() override;
    void DestroyDialog() override;
    // Asks the pages that were shown, in order, to check, then to save, then to do what
    // must come whole and last; the first that refuses, or whose writes failed (said in
    // an alert with the cause), comes to the front, and a refusal in the checks leaves
    // every page unsaved.
    bool CmOk() override;
    // Asks the pages that were shown, in order; the first that refuses keeps the sheet open.
    bool CmCancel() override;
    void Command(int id, int detail) override;
    void CmHelp() override;
    using LResizableDialog::LayoutControls;
    void LayoutControls(int width, int height) override;
    void EvInterWinMessage(int, long, long) override {}

    void FillTreeList();
    void AddChildren(LEmbeddedPage* page);
    void SetPage(LCocoaOutlineViewNode* item);
    void SetPageAtIndex(int index);
    void CmTVSelChange();
    void CmDetailViewBack();
    // Only one side of the sheet shows.
    bool IsCollapsed() const;
    // The page shown now, or null.
    LEmbeddedPage* CurrentPage() const;

    LVector<LEmbeddedPage*> pages;

    std::span<LEmbeddedPage* const> PageList() const { return {pages.GetArray(), pages.GetSize()}; }
    int currentPage = -1;
    // Set by the owner before opening; out of range means the first page.
    int initialPage = 0;
    LCocoaOutlineViewNode* pCurrentTreeItem = nullptr;
    LGUILayoutMasterDetailCell* pMasterDetail = nullptr;
    LGUILayoutTabAreaCell* pPageArea = nullptr;

protected:
    // "設定を保存できませんでした。" with the cause of the failed write (an errno).
    void TellWriteFailed(int error);
    bool IsPageIndex(int index) const { return index >= 0 && size_t(index) < pages.GetSize(); }
    // The tree beside the page area, Back and the title above the pages, the button row.
    void BuildLayout();
    void SelectTreeItem(LCocoaOutlineViewNode* item);
    void Relayout();

private:
    LSheetHelpRelay m_helpRelay;
};

// One page alone as a dialog, 136 x 40 characters unless its opener says otherwise.
class LSingleEmbeddedPageDialog : public LEmbeddedSheet {
public:
    static constexpr int kDefaultWidthChars = 136;
    static constexpr int kDefaultHeightChars = 40;

    LSingleEmbeddedPageDialog(LEmbeddedPage* page, const LDialogGenData& gen, const char* title);

    using LResizableDialog::Open;
    // At the default and minimum sizes below, the size saved under name restored.
    bool Open(QWidget* parentView, const char* name) {
        return Open(parentView, name, defaultWidth, defaultHeight, minimumWidth, minimumHeight);
    }

    void InitDialog() override;
    using LEmbeddedSheet::LayoutControls;
    void LayoutControls(int width, int height) override;

    int defaultWidth = kDefaultWidthChars;
    int defaultHeight = kDefaultHeightChars;
    int minimumWidth = kDefaultWidthChars;
    int minimumHeight = kDefaultHeightChars;
};
