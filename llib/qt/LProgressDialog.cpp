/*
 * Builds the progress window and runs it around a job. _Open settles the parent and creates the
 * window, OpenModalWindow begins the modal session, and CloseModalWindow ends it after the work.
 * Open does all of this around MainFunction, while DirectOpen leaves the work and the closing to
 * the caller. During a job Close only disables Cancel and sets bStop, which the job has to notice
 * for itself; the confirming variant puts a question before that.
 */
#include "llib/qt/LProgressDialog.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LAlert.h"
#include "llib/qt/LMacWindowManager.h"

#include <QApplication>
#include <QWidget>

namespace {

// Window and control geometry in character units.
constexpr double kWindowWidthChars = 55;
constexpr double kWindowHeightChars = 7.5;
constexpr double kMarginLeftChars = 2;
constexpr double kTopChars = 0.94;
constexpr double kTextGapChars = 1.25;
constexpr double kTextRightChars = 4;
constexpr double kLineHeightChars = 1.23;
constexpr double kBarGapChars = 0.59;
constexpr double kBarHeightChars = 0.35;
constexpr int kIconSidePoints = 64;
constexpr int kCancelWidthPoints = 100;

constexpr char kProductNotice[] = "Tallion 請求書作成ソフト";
constexpr char kCancelCaption[] = "キャンセル";
constexpr char kStopCaption[] = "中止する";
constexpr char kConfirmCancelCaption[] = "キャンセルを確認";

// The window object of the application's running modal window, if it is one of ours.
LMacWindow* RunningModalWindow() {
    // The cast gives null both when no modal widget is running and when it belongs to something
    // else, so both cases end in null.
    auto* modal = dynamic_cast<LCocoaWindowImpl*>(QApplication::activeModalWidget());
    LMacWindowManager* manager = modal ? modal->GetManager() : nullptr;
    return manager ? manager->GetLlibWindow() : nullptr;
}

} // namespace

// The process interface is the first base and is constructed before the window base, so its
// constructor may keep this reference but not use the window yet.
LProgressDialog::LProgressDialog(const char* caption)
    : LMacProcessInterfaceModal(*static_cast<LMacWindow*>(this)), szCaption(caption) {}

// Cleans up when the dialog goes away without CloseModalWindow having run.
LProgressDialog::~LProgressDialog() {
    if (hWindow)
        DestroyCommon();
    if (HasModalSession())
        ModalSessionStop();
}

bool LProgressDialog::Open(QWidget* parentView) {
    if (!_Open(parentView, false))
        return false;
    OpenModalWindow();
    // The call returns only when the job does, so a cancelled job also reaches CloseModalWindow
    // below.
    const bool ran = MainFunction();
    CloseModalWindow();
    return ran;
}

bool LProgressDialog::_Open(QWidget* parentView, bool extraLine) {
    bExtraLine = extraLine;
    pParentView = parentView;
    if (!parentView)
        if (LMacWindow* modal = RunningModalWindow())
            pParentView = modal->hWindow;

    pParentWindow = pParentView ? LMacWindow::FromWidget(pParentView) : nullptr;
    // The view may belong to an embedded window such as a page; the dialog then attaches to the
    // real window around it.
    if (pParentWindow && !pParentWindow->IsRealWindow())
        if (LMacWindow* real = pParentWindow->GetRealParent())
            pParentWindow = real;

    // Refused before CreateProgressDialog, so there is no window to take down again.
    if (pParentWindow && !pParentWindow->bOutsideRelayout)
        return false;
    CreateProgressDialog();
    return true;
}

void LProgressDialog::CreateProgressDialog() {
    QWidget* parentTop = pParentWindow ? pParentWindow->GetCocoaWindow() : nullptr;
    // The window starts at 1 by 1 and gets its real size below, computed from the character
    // metrics.
    CreateCocoaWindow(1, 1, kLWindowStyleTitled, false, parentTop);
    SetParent(pParentWindow);

    const float cw = fCharWidthPixels, ch = fCharHeightPixels;
    auto wide = [cw](double k) { return LLayoutCharsToPixels(cw, k); };
    auto high = [ch](double k) { return LLayoutCharsToPixels(ch, k); };
    const double scale = GetBackingScaleFactor();
    const int iconSide = int(kIconSidePoints * scale);
    const int lineHeight = high(kLineHeightChars);
    const int width = wide(kWindowWidthChars);
    int height = high(kWindowHeightChars);
    // Room for the gap and the line that the extra text takes below the bar.
    if (bExtraLine)
        height += high(kBarGapChars) + lineHeight;
    SizeDialogPixels(width, height);

    AddIcon(kIdProgressIcon, iIconId, wide(kMarginLeftChars), high(kTopChars), iconSide, iconSide);
    const int textLeft = wide(kMarginLeftChars) + iconSide + wide(kTextGapChars);
    // The left margin is not subtracted here, so the text ends at 2 + 55 - 4 = 53 of the 55
    // characters, leaving 2 free at the right.
    const int textWidth = width - wide(kTextGapChars) - iconSide - wide(kTextRightChars);
    int y = high(kTopChars);
    AddStatic(kIdProgressStatus0, "", LStaticFlags(), textLeft, y, textWidth, lineHeight);
    y += lineHeight;
    AddStatic(kIdProgressStatus1, "", LStaticFlags(), textLeft, y, textWidth, lineHeight);
    y += lineHeight + high(kBarGapChars);
    const int barHeight = high(kBarHeightChars);
    AddProgressBar(kIdProgressBar, textLeft, y, textWidth);
    // AddProgressBar takes no height, so the bar gets its thin one by this move.
    MoveControlPixels(kIdProgressBar, textLeft, y, textWidth, barHeight);
    if (bExtraLine) {
        y += barHeight + high(kBarGapChars);
        AddStatic(kIdProgressExtraLine, "", LStaticFlags(), textLeft, y, textWidth, lineHeight);
    }

    AddPushButton(kCmCancel, kCancelCaption, 0, 0, int(kCancelWidthPoints * scale),
                  GetStandardControlHeightPixels());
    _SetButtonStyleCancel(kCmCancel);
    // Cancel was added at 0, 0 and gets its place here. Its rectangle is read back only
    // afterwards, because the notice is centred on it: a 32 pixel button and a 20 pixel line put
    // the notice 6 pixels below the button's top.
    LayoutOkCancelHelp(0, 0, width, height);
    int bx = 0, by = 0, bw = 0, bh = 0;
    GetControlPixels(kCmCancel, bx, by, bw, bh);
    // Sized by the label's own font, which follows the desktop's font size.
    QWidget* notice = AddStatic(kIdProgressNotice, kProductNotice, LStaticFlags(), textLeft,
                                by + (bh - lineHeight) / 2, 0, lineHeight);
    if (notice)
        MoveControlPixels(notice, textLeft, by + (bh - lineHeight) / 2,
                          notice->sizeHint().width(), lineHeight);

    SetCaption(szCaption);
    // Qt applies a change of modality only when a window is next shown, so it is set ahead of
    // InitCommon.
    pCocoaWindow->setWindowModality(Qt::ApplicationModal);
    pWindowManager->SetCloseWindowByEsc(true);
    InitCommon(pParentWindow ? kLDialogCenterToParent : kLDialogCenterOnScreen, true);
}

bool LProgressDialog::DirectOpen(QWidget* parentView) {
    if (!_Open(parentView, false))
        return false;
    OpenModalWindow();
    return true;
}

void LProgressDialog::DirectClose(QWidget* view) {
    (void)view;
    // Also sets bStop, so work still testing the flag sees that the window has gone.
    CloseModalWindow();
    pParentWindow = nullptr;
}

void LProgressDialog::OpenModalWindow() {
    if (pParentWindow && pParentWindow->IsReadyToCallLayoutControls()) {
        QWidget* parentTop = pParentWindow->GetCocoaWindow();
        // A parent that is hidden or disabled is shown first, before the session begins over it.
        if (parentTop && (parentTop->isHidden() || !pParentWindow->IsWindowEnabled()))
            pParentWindow->ShowWindow(true);
    }
    ModalSessionBegin();
}

void LProgressDialog::CloseModalWindow() {
    // The session is stopped while its window still exists. Without a window the call only sets
    // the flag, so closing again does no harm.
    if (hWindow) {
        ModalSessionStop();
        DestroyCommon();
    }
    bStop = true;
}

void LProgressDialog::SetStatus(const char* text, int line) {
    if (line != 0 && line != 1)
        return;
    const int id = line == 0 ? kIdProgressStatus0 : kIdProgressStatus1;
    SetStaticText(id, text);
    EnableControl(id, true);
    // update only queues a repaint; the new text appears when the job next lets events run.
    if (QWidget* control = GetControl(id))
        control->update();
}

void LProgressDialog::SetProgress(double fraction) {
    PBSetProgress(kIdProgressBar, fraction);
}

void LProgressDialog::SetProgressIndeterminateOn() {
    PBSetProgressIndeterminateOn(kIdProgressBar);
}

void LProgressDialog::SetProgressIndeterminateOff() {
    PBSetProgressIndeterminateOff(kIdProgressBar);
}

void LProgressDialog::SetError(const char* text) {
    LAlert alert(hWindow, text, szErrorCaption ? szErrorCaption : szCaption);
    alert.SetButtonText(1, szErrorButton);
    alert.iStyle = kLAlertStyleCritical;
    // The job waits inside this call until the alert is answered. bStop is not touched, so an
    // error alone does not stop the job.
    alert._Run();
}

void LProgressDialog::Close() {
    // Disabling the button shows that the request was taken and prevents a second press while the
    // job winds down.
    if (QWidget* cancel = GetControl(kCmCancel)) {
        EnableControl(cancel, false);
        cancel->update();
    }
    bStop = true;
}

void LProgressDialog::Close(int code) {
    (void)code;
    // This is a virtual call: in LProcessDialogRunInterface it reaches the override that closes
    // the window at once.
    Close();
}

LProgressDialogConfirmCancel::LProgressDialogConfirmCancel(const char* caption,
                                                           const char* confirmation)
    : LProgressDialog(caption) {
    utf8strlcpy(szConfirmation, confirmation ? confirmation : "", sizeof szConfirmation);
}

// Only this form asks; a plain Close() stops without a question. Any answer but button 1 returns
// with bStop and the Cancel button unchanged, and the job goes on.
void LProgressDialogConfirmCancel::Close(int code) {
    (void)code;
    if (szConfirmation[0]) {
        LAlert alert(hWindow, szConfirmation, kConfirmCancelCaption);
        alert.SetButtonText(1, kStopCaption);
        alert.SetButtonText(2, kLProgressContinueCaption);
        alert.iStyle = kLAlertStyleWarning;
        if (alert._Run() != 1)
            return;
    }
    Close();
}
