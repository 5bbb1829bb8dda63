/*
 * Runs a dialog that shows one of several pages, chosen in a tree. A selection goes through
 * CmTVSelChange and SetPage to SetPageAtIndex, which puts the old page away, makes the new page's
 * window if needed and lays the sheet out again. currentPage is an index into pages, while
 * pCurrentTreeItem is the tree's side of the same choice and is null after Back, when the tree is
 * to show alone. OK and Cancel go only to pages whose window has been made. The single-page dialog
 * reuses the page handling without the tree.
 */
#include "llib/qt/LEmbeddedSheet.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LWriteFailureWatch.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LControlParking.h"
#include "llib/qt/LStatusBar.h"
#include "llib/qt/LToolBar.h"

#include <algorithm>
#include <string>

namespace {

// Posted after Help was passed to a page: whatever the page posted back came first.
constexpr double kDetailScale = 0.3;
constexpr double kControlHeightChars = 1.23;

} // namespace

LEmbeddedSheet::~LEmbeddedSheet() {
    LIOSEventHandler::Remove(this);
}

// The id is the page's index at the time of adding. The layout record is only stored here;
// SetPageAtIndex uses it when the page is first shown.
void LEmbeddedSheet::AddPage(LEmbeddedPage* page, const LDialogGenData& gen, const char* title) {
    if (!page)
        return;
    page->genData = gen;
    page->pageId = int32_t(pages.GetSize());
    utf8strlcpy(page->szTitle, title ? title : "", sizeof page->szTitle);
    pages.Add(page);
}

void LEmbeddedSheet::AddPageAsChild(LEmbeddedPage* parent, LEmbeddedPage* child,
                                    const LDialogGenData& gen, const char* title) {
    if (!child)
        return;
    child->genData = gen;
    // The child's id is the index it is about to get: with three pages listed, it becomes 3.
    AddPageAsChild(parent, child, int(pages.GetSize()), title);
}

// Ids should differ between pages, since AddChildren finds children by their parent's id. With an
// unlisted parent the child gets its id and title but does not enter the list.
void LEmbeddedSheet::AddPageAsChild(LEmbeddedPage* parent, LEmbeddedPage* child, int id,
                                    const char* title) {
    if (!parent || !child)
        return;
    child->pageId = id;
    utf8strlcpy(child->szTitle, title ? title : "", sizeof child->szTitle);
    for (LEmbeddedPage* page : PageList()) {
        if (page != parent || page->pageId != parent->pageId)
            continue;
        page->bHasChildren = true;
        page->childPages.Add(child);
        child->bIsChild = true;
        child->parentId = page->pageId;
        pages.Add(child);
        // Must leave the loop here: Add may move the array that the loop's span points into.
        return;
    }
}

void LEmbeddedSheet::InitDialog() {
    SetCaption("Tallionの環境設定");
    AddTreeView(kIdTree, LTreeFlags(0));
    TVInit(kIdTree);
    FillTreeList();
    AddOkCancelHelp();
    HandleTVSelChange(kIdTree, kCmTreeSelChange);

    currentPage = IsPageIndex(initialPage) ? initialPage : 0;
    if (pages.GetSize() == 0) {
        // Makes CurrentPage null, which turns paging and LayoutControls into no-ops for an empty
        // sheet.
        currentPage = -1;
        return;
    }
    AddPushButton(kIdBack, "戻る", kLParkingX, kLParkingY, kLParkingWidth, kLParkingHeight);
    AddStatic(kIdTitle, pages[size_t(currentPage)]->szTitle);
    BuildLayout();
    Relayout();
    // Asked after BuildLayout, since IsCollapsed is false until pMasterDetail exists. A collapsed
    // sheet with no particular first page opens on the tree; otherwise the first page is selected
    // and shown.
    if (!(IsCollapsed() && initialPage == 0))
        SelectTreeItem(pages[size_t(currentPage)]->pTreeItem);
}

// Nests the layout from the outside in: side margins, then the master-detail cell with the tree in
// one half and the Back row above the page area in the other, and the button row below. The tables
// hold the controls by id, so the controls can be made separately.
void LEmbeddedSheet::BuildLayout() {
    LGUILayoutTable& root = layoutTable;
    LLayoutWindow& w = layoutWindow;
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    auto wide = [cw](double k) { return LLayoutCharsToPixels(cw, k); };
    auto high = [ch](double k) { return LLayoutCharsToPixels(ch, k); };
    root.StartTable(w);

    auto* master = new LGUILayoutTable(&w);
    master->StartTable(w);
    master->StartRow();
    master->AddCell(
        new LGUILayoutControl(kIdTree, LGUILayoutAttributes(wide(20), high(10), 20, 100, 1, 1)));
    // Keeps the page's labels off the tree.
    master->AddHSpaceVElastic(wide(1.25), 100);
    master->EndTable(w);

    auto* detail = new LGUILayoutTable(&w);
    detail->StartTable(w);
    detail->StartRow();
    auto* backRow = detail->AddAutoShowHideCell(kDetailScale, 0.0, true);
    // Hidden, the row must not hold the page's column to its minimum width.
    backRow->hiddenElasticH = 100;
    auto* box = new LGUILayoutHBox(&w);
    const int controlHeight = high(kControlHeightChars);
    box->AddCell(
        new LGUILayoutControl(kIdBack, LGUILayoutAttributes(wide(10), controlHeight, 0, 0, 0, 1)));
    box->AddHVSpace(wide(1.25), 0);
    box->AddCell(new LGUILayoutControl(
        kIdTitle, LGUILayoutAttributes(wide(10), controlHeight, 100, 0, 0, 1)));
    backRow->SetChild(box);
    detail->StartRow();
    pPageArea = detail->AddTabArea();
    // A page is never narrower than its layout: where the tree and the widest page do not
    // fit side by side, the sheet shows the page alone with its way back to the tree.
    const double scale = GetBackingScaleFactor();
    // Cells are added in the order of pages, so that an index into pages is also the tab number
    // that SetPageAtIndex passes to ShowTab.
    for (LEmbeddedPage* page : PageList()) {
        // The record's width is scaled to pixels before comparing: a width of 200 at scale 2 asks
        // for 400, which wins where 35 characters take 280.
        const int pageWidth = std::max(wide(35), int(page->genData.width * scale));
        pPageArea->AddCell(new LGUILayoutEmbeddedWindow(
            page, LGUILayoutAttributes(pageWidth, high(5), 100, 100, 0, 0)));
    }
    detail->EndTable(w);

    pMasterDetail = new LGUILayoutMasterDetailCell(&w, kDetailScale);
    pMasterDetail->SetMasterCell(master);
    pMasterDetail->SetDetailCell(detail);
    // The button row brings its own margins; the tree and the pages get the same sides.
    root.StartRow();
    auto* framed = new LGUILayoutTable(&w);
    root.AddCell(framed);
    LGUILayoutTable* sides = framed->ApplyMargins(w, wide(2), 0, wide(2), 0);
    sides->AddCell(pMasterDetail);
    sides->EndTable(w);
    root.EndRow();
    root.AddOkCancelHelp(true, true, true);
    root.EndTable(w);
}

void LEmbeddedSheet::FillTreeList() {
    for (LEmbeddedPage* page : PageList()) {
        // A child without children of its own is left out here because its parent's AddChildren
        // call adds it.
        if (page->bIsChild && !page->bHasChildren)
            continue;
        page->pTreeItem =
            TVAddItem(kIdTree, page->szTitle, 0, (unsigned long)page->pageId, nullptr, nullptr);
        if (page->bHasChildren)
            AddChildren(page);
    }
}

// The parent's tree item must exist already, as the children are hung under it.
void LEmbeddedSheet::AddChildren(LEmbeddedPage* parent) {
    for (LEmbeddedPage* page : PageList()) {
        if (!page->bIsChild || page->parentId != parent->pageId)
            continue;
        page->pTreeItem = TVAddItemFirst(kIdTree, page->szTitle, 0, (unsigned long)page->pageId,
                                         parent->pTreeItem);
        page->pParentTreeItem = parent->pTreeItem;
    }
}

LEmbeddedPage* LEmbeddedSheet::CurrentPage() const {
    return IsPageIndex(currentPage) ? pages[size_t(currentPage)] : nullptr;
}

bool LEmbeddedSheet::IsCollapsed() const {
    return pMasterDetail && pMasterDetail->narrowActive;
}

// An item that belongs to no page leaves the current page as it is.
void LEmbeddedSheet::SetPage(LCocoaOutlineViewNode* item) {
    if (!item)
        return;
    for (size_t i = 0; i < pages.GetSize(); ++i)
        if (pages[i] && pages[i]->pTreeItem == item) {
            SetPageAtIndex(int(i));
            return;
        }
}

// Needs a valid currentPage beforehand. On first showing, the callers have set it to the page
// wanted, so previous and page are the same and, having no window yet, nothing is put away.
void LEmbeddedSheet::SetPageAtIndex(int index) {
    LEmbeddedPage* previous = CurrentPage();
    if (!previous)
        return;
    if (previous->bInitialised) {
        previous->Deactivate();
        // Shrinks the old page to nothing instead of destroying it, so its controls keep what was
        // entered until OK or Cancel.
        previous->MovePixels(0, 0, 0, 0);
    }
    currentPage = index;
    LEmbeddedPage* page = CurrentPage();
    if (!page)
        return;
    if (!page->bInitialised) {
        page->Init(*this, page->genData);
        page->bInitialised = true;
    }
    // In a narrow sheet the page side shows only while the tree has a selection.
    if (IsCollapsed()) {
        const bool selected = TVGetSel(kIdTree) != nullptr;
        if (pMasterDetail->detailVisible != selected)
            pMasterDetail->SetDetailVisible(selected);
    }
    if (pPageArea)
        pPageArea->ShowTab(size_t(index), layoutWindow);
    page->Activate();
    // Set before Relayout, because LayoutControls shows or hides the page side according to this
    // item.
    pCurrentTreeItem = page->pTreeItem;
    Relayout();
}

void LEmbeddedSheet::CmTVSelChange() {
    LCocoaOutlineViewNode* selected = TVGetSel(kIdTree);
    // Choosing the item already current does not switch pages again, and a lost selection keeps
    // the current page.
    if (selected != pCurrentTreeItem)
        SetPage(selected);
    // Covers the item that is already current while the tree shows alone: no page switch happens,
    // but the page side still has to appear.
    if (IsCollapsed() && selected && !pMasterDetail->detailVisible) {
        pMasterDetail->SetDetailVisible(true);
        Relayout();
    }
    if (LEmbeddedPage* page = CurrentPage())
        SetText(kIdTitle, page->szTitle);
}

// currentPage stays, so the sheet remembers the page. Clearing pCurrentTreeItem makes a new click
// on the same item count as a change and keeps LayoutControls from bringing the page side back
// while the sheet is collapsed.
void LEmbeddedSheet::CmDetailViewBack() {
    if (pMasterDetail)
        pMasterDetail->SetDetailVisible(false);
    TVSelectItem(kIdTree, nullptr);
    pCurrentTreeItem = nullptr;
    Relayout();
}

void LEmbeddedSheet::SelectTreeItem(LCocoaOutlineViewNode* item) {
    // Selecting from the program is silent: the sheet hears it as the user's choice.
    TVSelectItem(kIdTree, item);
    CmTVSelChange();
}

void LEmbeddedSheet::Relayout() {
    if (!IsWindowValid())
        return;
    if (IsReadyToCallLayoutControls()) {
        RelayoutControls(*this);
        return;
    }
    // While the window is being made: its size is known already.
    int w = 0, h = 0;
    GetClientSize(w, h);
    LayoutControls(w, h);
}

void LEmbeddedSheet::Command(int id, int detail) {
    // The relay sees commands first and may use them up; only the rest reach the sheet's own
    // cases.
    if (m_helpRelay.Command(id))
        return;
    switch (id) {
    case kIdBack:
        CmDetailViewBack();
        break;
    case kCmTreeSelChange:
        CmTVSelChange();
        break;
    default:
        LMacWindow::Command(id, detail);
        return;
    }
    if (IsWindowVisible())
        EnableControls();
}

bool LEmbeddedSheet::CmOk() {
    // Every page is checked before any saves, so that a refusal writes nothing; what must
    // come whole runs once every page saved.
    using Step = bool (LEmbeddedPage::*)();
    const Step steps[] = {&LEmbeddedPage::CmCheck, &LEmbeddedPage::CmOk,
                          &LEmbeddedPage::CmAfterSave};
    // Steps are the outer loop: with pages A and B the order is A check, B check, A save, B save,
    // then both after-save calls. Calls through the member pointers still reach the pages'
    // overrides.
    for (Step step : steps) {
        for (LEmbeddedPage* page : PageList()) {
            // A page that was never shown has no controls to read, so it takes no part.
            if (!page || !page->bInitialised)
                continue;
            page->BubbleTipHide();
            // A page that saved but could not write stops the save as a refusal does (the
            // last step's work tells its own failures).
            const LWriteFailureWatch writes;
            const bool done = (page->*step)();
            const bool writeFailed = step == &LEmbeddedPage::CmOk && writes.Count() != 0;
            if (done && !writeFailed)
                continue;
            // The page is brought to the front before the alert, so that the user sees which one
            // failed. Pages saved earlier in the same step stay saved.
            SelectTreeItem(page->pTreeItem);
            if (writeFailed)
                TellWriteFailed(writes.FirstError());
            // A page that refused while hidden shows its reason once it is in front.
            page->BubbleTipMove(page->bubbleTip);
            return false;
        }
    }
    return true;
}

void LEmbeddedSheet::TellWriteFailed(int error) {
    // A named string, so that the pointer given to the alert stays valid until _Run returns.
    const std::string text =
        std::string("設定を保存できませんでした。") + LWriteFailureCause(error);
    LAlert alert(hWindow, text.c_str(), "設定の保存");
    alert.iStyle = kLAlertStyleCritical;
    alert.SetButtonText(1, "OK");
    alert._Run();
}

// Pages before the one that refuses have already run their own CmCancel by then.
bool LEmbeddedSheet::CmCancel() {
    for (LEmbeddedPage* page : PageList())
        if (page && page->bInitialised && !page->CmCancel())
            return false;
    return true;
}

void LEmbeddedSheet::CmHelp() {
    LEmbeddedPage* page = CurrentPage();
    // A current page without a window is passed as null, so the relay is not handed a page that
    // cannot answer.
    m_helpRelay.Help(*this, page && page->bInitialised ? page : nullptr);
}

// Resets what hangs on the closing window but leaves the page objects and the list alone. With
// bInitialised cleared, a later opening makes the page windows anew.
void LEmbeddedSheet::DestroyDialog() {
    for (LEmbeddedPage* page : PageList()) {
        if (!page || !page->bInitialised)
            continue;
        page->Destroy();
        page->bInitialised = false;
    }
    for (LEmbeddedPage* page : PageList())
        if (page)
            page->pTreeItem = page->pParentTreeItem = nullptr;
    // The tree items and layout cells go with the window; null pointers here make IsCollapsed
    // false and LayoutControls stop early if it is still called.
    pCurrentTreeItem = nullptr;
    pMasterDetail = nullptr;
    pPageArea = nullptr;
    UnregisterKeyHandler();
    ResizableHandlerSet(nullptr);
    if (szSettingsName[0])
        WindowSizeSettingsStore(szSettingsName);
}

void LEmbeddedSheet::LayoutControls(int width, int height) {
    const int top = LToolBar::GetToolBarHeight(hWindow);
    LStatusBar::StatusBarLayout(hWindow, width, height);
    if (!CurrentPage() || !pMasterDetail)
        return;
    const int y = LLayoutCharsToPixels(fCharHeightPixels, 0.94);
    // Decided before the layout runs, so that the cells are placed for the side that is to show.
    pMasterDetail->SetDetailVisible(pCurrentTreeItem != nullptr);
    // The content starts below the toolbar and a margin: with a toolbar of 40, a margin of 15 and
    // a height of 600, it begins at 55 and is 545 high.
    LDialog::LayoutControls(0, top + y, width, height - top - y);
    if (IsCollapsed() || TVGetSel(kIdTree))
        return;
    // Reached when the sheet shows both sides but nothing is selected, as after Back and then
    // widening: the current page is chosen again so that its area is filled. This can lay the
    // sheet out once more from within; that inner call stops at the check above, as the tree then
    // has a selection.
    SelectTreeItem(pCurrentTreeItem ? pCurrentTreeItem : CurrentPage()->pTreeItem);
}

// --- One page alone ---

LSingleEmbeddedPageDialog::LSingleEmbeddedPageDialog(LEmbeddedPage* page, const LDialogGenData& gen,
                                                     const char* title) {
    AddPage(page, gen, title);
}

void LSingleEmbeddedPageDialog::InitDialog() {
    if (LEmbeddedPage* page = pages.GetSize() ? pages[0] : nullptr) {
        SetCaption(page->szTitle);
        // SetPageAtIndex does nothing without a valid current page, so the index is set first.
        // With no tree layout built, its steps for the collapsed sheet and the page area are
        // skipped.
        currentPage = 0;
        SetPageAtIndex(0);
    }
    AddOkCancelHelp();
}

// Places the page and buttons directly, without layout tables. With a height of 600, t of 15 and b
// of 20, the page is 518 high and ends at 533, and the buttons start at 565: the gap is b plus 12.
void LSingleEmbeddedPageDialog::LayoutControls(int width, int height) {
    const int m = LLayoutCharsToPixels(fCharWidthPixels, 2);
    const int t = LLayoutCharsToPixels(fCharHeightPixels, 0.94);
    const int b = LLayoutCharsToPixels(fCharHeightPixels, kControlHeightChars);
    LEmbeddedPage* page = CurrentPage();
    if (page && page->bInitialised)
        page->MovePixels(m, t, width - 2 * m, height - 2 * t - 2 * b - 12);
    LayoutOkCancelHelp(m, height - b - t, width - 2 * m, b);
}
