/*
 * Runs a modal dialog over a stack of embedded pages. Button commands reach LWizard::Command,
 * which calls Next, Finish or Back; Next and Back look for a valid page and hand its index to the
 * tab view's selectTab. That calls back into the wizard twice, to prepare buttons and page window
 * before the index changes and to activate the page after it. The page list and the stack share
 * one index order, and the flags of a page decide which buttons it starts with. Pages must be
 * added before Open, which computes the window size from the largest of them.
 */
#include "llib/qt/LWizard.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LCocoaTextField.h"
#include "llib/qt/LControlFont.h"
#include "llib/qt/LMacProcessInterfaceModal.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kNextCaption[] = "次に進む";
constexpr char kFinishCaption[] = "完了";
constexpr char kBackCaption[] = "戻る";
constexpr char kCancelCaption[] = "キャンセル";

// The title area and the margins, in character units.
constexpr double kMarginChars = 2;
constexpr double kGapChars = 0.94;
constexpr double kTitleAreaChars = 3.13;
constexpr double kButtonHeightChars = 1.23;
constexpr double kButtonGapChars = 1.25;
constexpr double kButtonMinWidthChars = 12;
constexpr double kLineHeightChars = 0.11;
constexpr double kTitleLeftChars = 2.5;
constexpr double kTitleTopChars = 0.5;
constexpr double kSubtitleLeftChars = 5;
constexpr double kSubtitleTopChars = 1.67;
constexpr double kTitleHeightChars = 1.17;
// Points between the title area and the page.
constexpr int kPageTopExtraPoints = 16;
constexpr int kCancelMinWidthPoints = 96;
// The small system font against the system font.
constexpr double kSmallFontRatio = 11.0 / 13.0;
// Titles start off view until the page is placed.
constexpr int kTitleParkWidth = 8;
constexpr int kTitleParkY = -300;

// Rounds to the nearest pixel, for factors and units that are not negative: 1.23 characters of 16
// pixels are 19.68 and give 20.
int Chars(float unit, double k) {
    return int(k * unit + 0.5);
}

QFont SmallSystemFont() {
    QFont font = LLabelFont();
    // Qt returns -1 as the pixel size of a font set in points, so the font is scaled in whichever
    // unit it carries; 13 pixels become 11.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * kSmallFontRatio))));
    else
        font.setPointSizeF(font.pointSizeF() * kSmallFontRatio);
    return font;
}

// The interface is not a base of LWizardPage, so only a dynamic_cast across the complete object
// can reach it. A null or ordinary page gives null, which callers take as "no session to handle".
LMacProcessInterfaceModal* ProcessPart(LWizardPage* page) {
    return page && page->IsProcessPage() ? dynamic_cast<LMacProcessInterfaceModal*>(page) : nullptr;
}

} // namespace

// --- LWizardPage ---

LWizardPage::LWizardPage() : LEmbeddedWindow(false, false, false) {}

// The derived part of the page is already gone here, so virtual calls made during Destroy no
// longer reach its overrides. pWizard is null if the wizard died first. The view item is a
// QPointer, which is null if the stack has already deleted the item as its child, so it is not
// deleted twice.
LWizardPage::~LWizardPage() {
    Destroy();
    if (pWizard)
        pWizard->RemovePage(*this);
    delete pViewItem.data();
}

void LWizardPage::GetClientRect(LRectangle& rect) const {
    rect.left = 0;
    rect.top = 0;
    rect.right = GetClientAreaWidth();
    rect.bottom = GetClientAreaHeight();
}

void LWizardPage::Close() {
    if (IsWizardOpen())
        pWizard->PostCommand(kCmCancel);
}

void LWizardPage::CmHelp() {
    LMacWindow::CmHelp();
}

bool LWizardPage::IsWizardOpen() const {
    return pWizard && pWizard->IsWindowValid();
}

void LWizardPage::CreateCocoaWizardPage(const LDialogGenData& gen, bool showHelp) {
    // The window is made only when the page is first selected, so the page keeps its own copy of
    // the record until then.
    pLayoutRecord = std::make_unique<LDialogGenData>(gen);
    bShowHelp = showHelp;
    bShowBack = true;
    bShowNext = true;
    iPageWidth = gen.width;
    iPageHeight = gen.height;
}

// The test of hWindow makes this a one-time step: going back to a page finds the same window
// again. The record, if there is one, takes precedence over the plain size.
void LWizardPage::InitCocoaWizardPage() {
    if (hWindow || !pWizard)
        return;
    if (pLayoutRecord)
        Init(*pWizard, *pLayoutRecord);
    else
        Init(*pWizard, iPageWidth, iPageHeight);
}

void LWizardPage::ShowNextButton(bool show) {
    if (!IsWizardOpen())
        return;
    pWizard->ShowControl(kCmOk, show);
    pWizard->LayoutButtons(0, 0, pWizard->iWidth, pWizard->iHeight);
}

void LWizardPage::ShowFinishButton(bool show) {
    if (!IsWizardOpen())
        return;
    pWizard->ShowControl(kCmFinish, show);
    pWizard->LayoutButtons(0, 0, pWizard->iWidth, pWizard->iHeight);
}

void LWizardPage::ShowAndEnableCancelButton(bool show) {
    if (!IsWizardOpen())
        return;
    pWizard->ShowControl(kCmCancel, show);
    pWizard->LayoutButtons(0, 0, pWizard->iWidth, pWizard->iHeight);
}

// Next is enabled whatever the argument is, so a page that wants both buttons off cannot get that
// from this call.
void LWizardPage::EnableGoBack(bool enable) {
    if (!IsWizardOpen())
        return;
    pWizard->EnableControl(kCmBack, enable);
    pWizard->EnableControl(kCmOk, true);
}

void LWizardPage::EnableChangePage(bool enable) {
    if (!IsWizardOpen())
        return;
    pWizard->EnableControl(kCmBack, true);
    pWizard->EnableControl(kCmOk, enable);
}

void LWizardPage::EnableFinishOnly() {
    if (!IsWizardOpen())
        return;
    pWizard->ShowControl(kCmFinish, true);
    pWizard->EnableControl(kCmFinish, true);
    pWizard->ShowControl(kCmBack, false);
    pWizard->ShowControl(kCmOk, false);
    pWizard->LayoutButtons(0, 0, pWizard->iWidth, pWizard->iHeight);
}

void LWizardPage::DisableAllButtons() {
    if (!IsWizardOpen())
        return;
    // Cancel and Help are not in the table and stay as they are. A button whose flag is off is
    // hidden, and its enabled state is left alone.
    const struct {
        int id;
        bool shown;
    } buttons[] = {{kCmBack, bShowBack}, {kCmOk, bShowNext}, {kCmFinish, bShowFinish}};
    for (const auto& button : buttons) {
        pWizard->ShowControl(button.id, button.shown);
        if (button.shown)
            pWizard->EnableControl(button.id, false);
    }
    pWizard->LayoutButtons(0, 0, pWizard->iWidth, pWizard->iHeight);
}

void LWizardPage::NextOrFinish() {
    if (!pWizard)
        return;
    // The flags decide, not what ShowNextButton or EnableFinishOnly last did to the controls. With
    // both flags set, Next wins.
    if (bShowNext)
        pWizard->Next();
    else if (bShowFinish)
        pWizard->Finish();
}

void LWizardPage::CallNextIfPending() {
    if (!bNextPending)
        return;
    // Cleared before the call because Next can select another page and run its DidSelectPage
    // before returning; one request must give one step. The request is also dropped if the tests
    // below fail.
    bNextPending = false;
    if (hWindow && IsReadyToCallLayoutControls() && IsWizardOpen())
        pWizard->Next();
}

// --- LWizardTabViewImpl ---

LWizardTabViewImpl::LWizardTabViewImpl(LWizard& wizard, QWidget* parent)
    : QStackedWidget(parent), m_pWizard(&wizard) {
    setFrameShape(QFrame::NoFrame);
}

void LWizardTabViewImpl::addItem(LWizardPageViewItemImpl* item) {
    addWidget(item);
}

// The order matters: while WillSelectPage runs, m_current still names the old page, which is how
// the wizard finds the item to hide. DidSelectPage must already see the new index, since Activate
// and EnableControls may ask for the current page or move on from it. A refused or out-of-range
// index changes nothing.
void LWizardTabViewImpl::selectTab(int index) {
    if (!m_pWizard || index < 0 || index >= count() || !m_pWizard->ShouldSelectPage())
        return;
    m_pWizard->WillSelectPage(index);
    m_current = index;
    setCurrentIndex(index);
    m_pWizard->DidSelectPage(index);
}

// --- LWizardPageViewItemImpl ---

LWizardPageViewItemImpl::LWizardPageViewItemImpl(LWizardPage& page, const char* title,
                                                 const char* subtitle)
    : m_page(page) {
    const QRect parked(0, kTitleParkY, kTitleParkWidth, kTitleParkWidth);
    auto* titleView = new LCocoaTextStaticImpl(parked, nullptr, this);
    titleView->setText(title ? title : "");
    QFont bold = LLabelFont();
    bold.setBold(true);
    titleView->setFont(bold);
    auto* subtitleView = new LCocoaTextStaticImpl(parked, nullptr, this);
    subtitleView->setText(subtitle ? subtitle : "");
    subtitleView->setFont(SmallSystemFont());
    m_pTitle = titleView;
    m_pSubtitle = subtitleView;
}

void LWizardPageViewItemImpl::initWizardPage() {
    // A page that has its window was placed on an earlier selection, so its position and contents
    // are kept.
    if (m_page.hWindow)
        return;
    m_page.InitCocoaWizardPage();
    QWidget* view = m_page.hWindow;
    LWizard* wizard = m_page.pWizard;
    if (!view || !wizard)
        return;
    // Chars works in backing pixels while Qt geometry is in logical units, hence each division by
    // the scale.
    const double scale = LMacWindow::GetBackingScaleFactor(this);
    const float cw = wizard->fCharWidthPixels, ch = wizard->fCharHeightPixels;
    const int width = int(view->width());
    const int height = int(Chars(ch, kTitleHeightChars) / scale);
    m_pTitle->setGeometry(int(Chars(cw, kTitleLeftChars) / scale),
                          int(Chars(ch, kTitleTopChars) / scale), width, height);
    m_pSubtitle->setGeometry(int(Chars(cw, kSubtitleLeftChars) / scale),
                             int(Chars(ch, kSubtitleTopChars) / scale), width, height);
    // setParent hides a widget in Qt, so the view needs the explicit show below.
    view->setParent(this);
    // With 32-pixel characters and scale 2, the title area is 100 pixels or 50 units, which puts
    // the page at 66.
    view->move(0, int(Chars(ch, kTitleAreaChars) / scale + kPageTopExtraPoints));
    view->show();
}

// --- LWizard ---

LWizard::LWizard() {
    // The size is a placeholder until Open sets the real one. The stack is made here so that
    // AddItem can fill it before the dialog runs.
    CreateCocoaWindow(1, 1, kLWindowStyleTitled | kLWindowStyleClosable, false, nullptr);
    pTabView = new LWizardTabViewImpl(*this, hWindow);
    pTabView->setWizardDialog(this);
    pTabView->hide();
}

LWizard::~LWizard() {
    if (hWindow)
        DestroyCommon();
    // The owner's pages may outlive the wizard; without this their destructors would call
    // RemovePage on a dead object.
    for (LWizardPage* page : m_pages)
        page->pWizard = nullptr;
}

// Later pages move down one index. The page's destructor then deletes its view item, which takes
// it out of the stack too, so list and stack stay in step.
void LWizard::RemovePage(LWizardPage& page) {
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), &page), m_pages.end());
}

// Both AddPage forms end up here. Back and Next are switched on whatever the page had set before,
// so an owner who wants other flags on a middle page sets them after adding it. The list and the
// stack must be filled in the same order, since one index addresses both.
void LWizard::AddItem(LWizardPage& page, const char* title, const char* subtitle) {
    page.pWizard = this;
    page.bShowBack = true;
    page.bShowNext = true;
    delete page.pViewItem.data();
    page.pViewItem = new LWizardPageViewItemImpl(page, title, subtitle);
    m_pages.push_back(&page);
    if (pTabView)
        pTabView->addItem(page.pViewItem);
}

void LWizard::AddPage(LWizardPage& page, const char* title, const char* subtitle, int width,
                      int height, bool showHelp) {
    const double scale = GetBackingScaleFactor();
    // At scale 2 a width of 200 becomes 800 pixels.
    page.iPageWidth = int(scale * 2 * width);
    page.iPageHeight = int(scale * 2 * height);
    page.bShowHelp = showHelp;
    AddItem(page, title, subtitle);
    iLargestPageWidth = std::max(iLargestPageWidth, page.iPageWidth);
    iLargestPageHeight = std::max(iLargestPageHeight, page.iPageHeight);
}

void LWizard::AddPage(LWizardPage& page, const LDialogGenData& gen, const char* title,
                      const char* subtitle, bool showHelp) {
    page.CreateCocoaWizardPage(gen, showHelp);
    AddItem(page, title, subtitle);
    const double scale = GetBackingScaleFactor();
    // The record's size is scaled once, without the doubling of the other form: 400 at scale 2
    // counts as 800 pixels. The page's own iPageWidth stays unscaled.
    iLargestPageWidth = std::max(iLargestPageWidth, int(gen.width * scale));
    iLargestPageHeight = std::max(iLargestPageHeight, int(gen.height * scale));
}

bool LWizard::Open(QWidget* parentView, const char* caption) {
    utf8strlcpy(szCaption, caption ? caption : "", sizeof szCaption);
    if (!hWindow)
        return false;
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    iWidth = 2 * Chars(cw, kMarginChars) + iLargestPageWidth;
    // The six gaps are one above the title area, three between the page height and the button
    // line, one from that line to the buttons and one below them. InitDialog and LayoutButtons
    // rely on this sum. With 32-pixel characters and a page of 600 the height is 39 + 600 + 100 +
    // 180 = 919, the line lies at 820 and the buttons run from 850 to 889.
    iHeight = Chars(ch, kButtonHeightChars) + iLargestPageHeight + Chars(ch, kTitleAreaChars) +
              6 * Chars(ch, kGapChars);
    SizeDialogPixels(iWidth, iHeight);
    return Run(parentView ? FromWidget(parentView) : nullptr, kLDialogCenterOnScreen);
}

void LWizard::InitDialog() {
    const int count = GetPageCount();
    // Overrides whatever flags the first and last page had, while pages between them keep their
    // own. The first page is changed only when there are several, so a single page keeps Finish
    // and shows neither Back nor Next.
    if (count > 0) {
        LWizardPage* last = m_pages.back();
        last->bShowBack = count > 1;
        last->bShowNext = false;
        last->bShowFinish = true;
        if (count > 1) {
            LWizardPage* first = m_pages.front();
            first->bShowBack = false;
            first->bShowNext = true;
            first->bShowFinish = false;
        }
    }

    SetCaption(szCaption);
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    const int c = Chars(ch, kGapChars);
    const int c3 = Chars(ch, kTitleAreaChars);
    if (pTabView) {
        MoveControlPixels(pTabView, Chars(cw, kMarginChars), c, iLargestPageWidth,
                          c3 + iLargestPageHeight + c);
        pTabView->show();
    }
    const int lineHeight = Chars(ch, kLineHeightChars);
    AddHLine(kIdWizardTitleLine);
    MoveControlPixels(kIdWizardTitleLine, 0, c3 + c, iWidth, lineHeight);
    AddHLine(kIdWizardButtonLine);
    MoveControlPixels(kIdWizardButtonLine, 0, c3 + iLargestPageHeight + c + 3 * c, iWidth,
                      lineHeight);

    const int bh = Chars(ch, kButtonHeightChars);
    // The buttons start without position or width; LayoutButtons measures their captions, so it
    // has to come after all of them.
    AddPushButton(kCmOk, kNextCaption, 0, 0, 0, bh);
    _SetButtonStyleOk(kCmOk);
    AddPushButton(kCmFinish, kFinishCaption, 0, 0, 0, bh);
    _SetButtonStyleOk(kCmFinish);
    AddPushButton(kCmBack, kBackCaption, 0, 0, 0, bh);
    ShowControl(kCmBack, false);
    AddPushButton(kCmCancel, kCancelCaption, 0, 0, 0, bh);
    _SetButtonStyleCancel(kCmCancel);
    AddButton(kCmHelp, "", LButtonFlags(), 0, 0, bh, bh);
    LayoutButtons(0, 0, iWidth, iHeight);
}

// Fills the row from the right: Next and Finish in one shared slot, then Back, then Cancel. A
// hidden button keeps its slot, so the others do not shift from page to page. For a width of 1000,
// 10-pixel characters, scale 1 and short captions, the row ends at 980, Next starts at 860, Back
// at 727 and Cancel at 618.
void LWizard::LayoutButtons(int x, int y, int width, int height) {
    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    const int bh = Chars(ch, kButtonHeightChars);
    const int m = Chars(cw, kMarginChars);
    const int gap = Chars(cw, kButtonGapChars);
    const int top = y + height - bh - Chars(ch, kGapChars);
    const int minWidth = Chars(cw, kButtonMinWidthChars);

    int rowLeft = x + m;
    int rowWidth = width - 2 * m;
    // Taking the same amount from the left edge and the width leaves the right end where it was,
    // so Help does not move the other buttons.
    if (GetControl(kCmHelp)) {
        MoveControlPixels(kCmHelp, x + m, top, bh, bh);
        rowLeft += bh;
        rowWidth -= bh;
    }
    int right = rowLeft + rowWidth;
    // The slot takes the wider of the two captions, so exchanging Next for Finish keeps both edges
    // in place.
    const int nextWidth =
        std::max({MeasureButtonWidthPixels(kCmOk), MeasureButtonWidthPixels(kCmFinish), minWidth});
    right -= nextWidth;
    MoveControlPixels(kCmOk, right, top, nextWidth, bh);
    MoveControlPixels(kCmFinish, right, top, nextWidth, bh);
    const int backWidth = std::max(MeasureButtonWidthPixels(kCmBack), minWidth);
    right -= gap + backWidth;
    MoveControlPixels(kCmBack, right, top, backWidth, bh);
    const int cancelWidth = std::max(MeasureButtonWidthPixels(kCmCancel),
                                     int(kCancelMinWidthPoints * GetBackingScaleFactor()));
    right -= gap + cancelWidth;
    MoveControlPixels(kCmCancel, right, top, cancelWidth, bh);
}

// The first selection waits for this event because ShouldSelectPage refuses until layout calls are
// allowed. Page 0 is shown without asking IsPageValid; with no pages, selectTab does nothing.
void LWizard::EvWindowReady() {
    if (pTabView)
        pTabView->selectTab(0);
}

void LWizard::Command(int id, int detail) {
    switch (id) {
    case kCmBack:
        Back();
        break;
    case kCmFinish:
        Finish();
        break;
    case kCmOk:
        Next();
        break;
    default:
        LMacWindow::Command(id, detail);
        return;
    }
    // Next or Finish may just have closed the dialog, so the controls are refreshed only while the
    // window is still there.
    if (IsWindowValid() && IsWindowVisible())
        EnableControls();
}

LWizardPage* LWizard::GetCurrentPage() const {
    const int index = GetCurrentPageIndex();
    // The upper bound matters because RemovePage can shorten the list without changing the tab
    // view's index.
    return index >= 0 && index < GetPageCount() ? m_pages[size_t(index)] : nullptr;
}

int LWizard::GetCurrentPageIndex() const {
    return pTabView ? pTabView->getCurrentTab() : -1;
}

// The page can refuse by returning false, and then its session goes on. Once it agrees, a process
// page's session is ended before the wizard reports that it may close.
bool LWizard::CmCancel() {
    LWizardPage* page = GetCurrentPage();
    if (!page)
        return true;
    if (!page->CmCancel())
        return false;
    if (LMacProcessInterfaceModal* process = ProcessPart(page))
        process->ModalSessionStop();
    return true;
}

void LWizard::CmHelp() {
    if (LWizardPage* page = GetCurrentPage())
        page->CmHelp();
}

void LWizard::EnableControls() {
    if (LWizardPage* page = GetCurrentPage())
        page->EnableControls();
}

// Destroys only the windows; the page objects belong to their owner, who can still read them. A
// page already closing is skipped so that its Destroy is not entered again.
void LWizard::DestroyDialog() {
    for (LWizardPage* page : m_pages)
        if (page->hWindow && !page->bClosing)
            page->Destroy();
}

// A page based on LWizardProcessBase has its session stopped twice, since its Deactivate does so
// too; ModalSessionStop therefore has to accept a repeated call. The one here covers process pages
// whose Deactivate leaves the session running.
void LWizard::LeaveCurrentPage() {
    LWizardPage* page = GetCurrentPage();
    if (!page)
        return;
    page->Deactivate();
    if (LMacProcessInterfaceModal* process = ProcessPart(page))
        process->ModalSessionStop();
}

// A page that refuses in CmOk stays current and active. IsPageValid is asked only after CmOk, so
// what the page has just accepted can decide the route. From page 1 of 0 to 3, with page 2 not
// valid, page 3 is selected; if that is not valid either, the wizard closes with OK.
void LWizard::Next() {
    LWizardPage* page = GetCurrentPage();
    if (!page || !page->CmOk())
        return;
    LeaveCurrentPage();
    for (int index = GetCurrentPageIndex() + 1; index < GetPageCount(); ++index)
        if (m_pages[size_t(index)]->IsPageValid()) {
            pTabView->selectTab(index);
            return;
        }
    Close(kCmOk);
}

// Goes straight to closing with OK, without looking for later valid pages.
void LWizard::Finish() {
    LWizardPage* page = GetCurrentPage();
    if (!page || !page->CmOk())
        return;
    LeaveCurrentPage();
    Close(kCmOk);
}

// CmOk is not asked, so incomplete input does not keep the user from going back.
void LWizard::Back() {
    LeaveCurrentPage();
    for (int index = GetCurrentPageIndex() - 1; index >= 0; --index)
        if (m_pages[size_t(index)]->IsPageValid()) {
            pTabView->selectTab(index);
            return;
        }
}

bool LWizard::ShouldSelectPage() const {
    return IsReadyToCallLayoutControls() && IsWindowValid();
}

void LWizard::WillSelectPage(int index) {
    // The index has not changed yet, so this is the page being left, or null on the first
    // selection.
    if (LWizardPage* current = GetCurrentPage())
        if (current->pViewItem)
            current->pViewItem->hide();
    LWizardPage* page = m_pages[size_t(index)];
    const struct {
        int id;
        bool shown;
    } buttons[] = {
        {kCmBack, page->bShowBack}, {kCmOk, page->bShowNext}, {kCmFinish, page->bShowFinish}};
    // Showing and enabling both start afresh from the flags, so a Next button disabled by the
    // previous page does not stay disabled. Cancel is not in the table, and its state carries
    // over.
    for (const auto& button : buttons) {
        ShowControl(button.id, button.shown);
        EnableControl(button.id, button.shown);
    }
    ShowControl(kCmHelp, page->bShowHelp);
    if (page->pViewItem) {
        // The page's window must exist before Activate, which in a process page returns at once
        // without one.
        page->pViewItem->initWizardPage();
        page->pViewItem->show();
    }
}

void LWizard::DidSelectPage(int index) {
    LWizardPage* page = m_pages[size_t(index)];
    // The session's first pass would run the job the page's Activate arms inside this
    // selection; begun first, the job starts on the next turn of the loop.
    if (LMacProcessInterfaceModal* process = ProcessPart(page))
        process->ModalSessionBegin();
    page->Activate();
    // Comes after Activate so that the page judges its buttons by the state it has just set up.
    EnableControls();
    // On a page with Finish, a Back button that cannot be used is hidden instead of shown
    // disabled.
    if (page->bShowFinish && !IsControlEnabled(GetControl(kCmBack)))
        ShowControl(kCmBack, false);
    page->RelayoutWindow();
    ShowWindow(true);
    FocusFirstControlOf(*page);
    // Must stay last: it may call Next, which selects another page and runs this method again for
    // it before returning.
    page->CallNextIfPending();
}

void LWizard::FocusFirstControlOf(LWizardPage& page) {
    // Keys go to the page that is shown, not to a button left focused on the last one.
    QWidget* view = page.hWindow;
    if (!view)
        return;
    QWidget* focus = QApplication::focusWidget();
    // Focus that the page has already given to one of its own controls is left there.
    if (focus && view->isAncestorOf(focus))
        return;
    // Qt's focus chain is a ring through the whole window, so coming back to the view ends the
    // search, and widgets outside the page are passed over.
    for (QWidget* next = view->nextInFocusChain(); next && next != view;
         next = next->nextInFocusChain()) {
        if (!view->isAncestorOf(next))
            continue;
        // isVisibleTo asks whether the control would show once the page does, so a control hidden
        // within the page is skipped whatever the state of the window.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(view)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}
