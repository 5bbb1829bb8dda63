/*
 * Makes a dialog's window, runs it modally and lays out its content. Opening creates the window
 * first and then goes through Run, which empties the layout table once the modal run is over.
 * Sizes arrive as points or character units and become pixels before the window is made. A filled
 * layout table sets a lower limit to the size of a window made from a record and places the
 * controls; the button row is placed separately.
 */
#include "llib/qt/LDialog.h"

#include "llib/gen/LCharsets.h"

#include <QWidget>

#include <algorithm>

namespace {

// The generated button row's sizes in points.
constexpr int kHelpButtonSide = 21;
constexpr int kPushButtonWidth = 100;
constexpr int kPushButtonHeight = 21;

} // namespace

LDialog::OpenGenData::OpenGenData(const char* caption, int w, int h, Builder b, bool close) {
    width = w;
    height = h;
    builder = b;
    closable = close;
    utf8strlcpy(this->caption, caption ? caption : "", sizeof this->caption);
}

LDialog::LDialog() : layoutWindow(*this), layoutTable(&layoutWindow) {
    bPanel = false;
}

LDialog::~LDialog() {
    if (bPanel && IsWindowValid())
        DestroyCommon();
}

bool LDialog::Open(QWidget* parentView, const LDialogGenData& gen) {
    CreateFromLXA(gen);
    return RunOverView(parentView);
}

bool LDialog::RunOverView(QWidget* parentView) {
    return Run(parentView ? FromWidget(parentView) : nullptr, kLDialogCenterOnScreen);
}

bool LDialog::OpenBlankNonResizable(QWidget* parentView, float width, float height) {
    CreateCocoaWindow(int(width * fCharWidthPixels + 0.5f), int(height * fCharHeightPixels + 0.5f),
                      kLWindowStyleTitled | kLWindowStyleClosable, bPanel, nullptr);
    return RunOverView(parentView);
}

bool LDialog::OpenBlankNonResizable(QWidget* parentView, int width, int height) {
    const double scale = GetBackingScaleFactor(nullptr);
    // Integer arguments choose this overload, where 200 at scale 2 makes 800 pixels; float
    // arguments are taken as character units.
    CreateCocoaWindow(int(2 * width * scale), int(2 * height * scale),
                      kLWindowStyleTitled | kLWindowStyleClosable, bPanel, nullptr);
    return RunOverView(parentView);
}

bool LDialog::CreateFromLXA(const LDialogGenData& gen) {
    // An existing window keeps its size, caption and controls: gen is not read.
    if (IsWindowValid()) {
        CenterToParent();
        ShowWindow(true);
        return true;
    }
    int minWidth = 0, minHeight = 0;
    MeasureLayoutMinimum(minWidth, minHeight);
    const int inset = GetBottomLayoutInset();
    const double scale = GetBackingScaleFactor(nullptr);
    // The record's size is in points and gives way to a larger table minimum: at scale 2 a width
    // of 300 becomes 600, but a table needing 700 gets 700. The inset is added to the table's
    // height, not to gen.height.
    const int width = std::max(minWidth, int(gen.width * scale));
    const int height = std::max(inset + minHeight, int(gen.height * scale));
    unsigned long style = kLWindowStyleTitled;
    if (gen.closable)
        style |= kLWindowStyleClosable;
    CreateCocoaWindow(width, height, style, bPanel, nullptr);
    bBuiltFromLayout = true;
    if (gen.builder)
        gen.builder(*this, 0, 0, true);
    SetCaption(gen.caption);
    // Comes after the builder because generated buttons are created at 0, 0 and get their place
    // here.
    LayoutOkCancelHelp(0, 0, width, height);
    return true;
}

bool LDialog::Run(LMacWindow* parent, LCocoaDialogCenterMode mode) {
    const bool ok = RunModal(parent, mode);
    layoutTable.Clear();
    return ok;
}

void LDialog::LayoutControls(int x, int y, int width, int height) {
    if (HasLayoutTable())
        layoutTable.Layout(layoutWindow, x, y, width, height);
}

void LDialog::MeasureLayoutMinimum(int& minWidth, int& minHeight) {
    minWidth = minHeight = 0;
    if (!HasLayoutTable())
        return;
    // The height depends on the width at which texts wrap, so the width is settled first.
    layoutTable.MeasureMinWidthResponsive(2.0);
    minWidth = layoutTable.minWidth;
    layoutTable.MeasureMinHeightForWidth(minWidth);
    minHeight = layoutTable.minHeight;
}

// Only the inner table is answered, and both are still open: the caller ends the inner one and
// then layoutTable, as LDialogMenu::BuildLayoutTable does.
LGUILayoutTable* LDialog::StartFramedLayoutTable() {
    const int marginH = LLayoutCharsToPixels(fCharWidthPixels, 2);
    const int marginV = LLayoutCharsToPixels(fCharHeightPixels, 0.94);
    layoutTable.StartTable(layoutWindow);
    auto* framed = new LGUILayoutTable(&layoutWindow);
    layoutTable.StartRow();
    layoutTable.AddCell(framed);
    layoutTable.EndRow();
    return framed->ApplyMargins(layoutWindow, marginH, marginV, marginH, marginV);
}

int LDialog::GetBottomLayoutInset() {
    // The two parts are converted separately, so the first equals the vertical margin of
    // StartFramedLayoutTable to the pixel.
    return LLayoutCharsToPixels(fCharHeightPixels, 0.94) +
           LLayoutCharsToPixels(fCharHeightPixels, 1.23);
}

void LDialog::AddGeneratedButtonRow(LDialog& dialog) {
    dialog.AddPushButton(kCmHelp, "", 0, 0, kHelpButtonSide, kHelpButtonSide);
    dialog.AddPushButton(kCmOk, "OK", 0, 0, kPushButtonWidth, kPushButtonHeight);
    dialog._SetButtonStyleOk(kCmOk);
    dialog.AddPushButton(kCmCancel, "キャンセル", 0, 0, kPushButtonWidth, kPushButtonHeight);
    dialog._SetButtonStyleCancel(kCmCancel);
}
