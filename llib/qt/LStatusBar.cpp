/*
 * Keeps the parts of a window's status strip, paints them and reacts to the pointer. The setters
 * write into m_parts and mostly ask for a repaint; the painter reads the same array in Paint and
 * finds the part under the pointer with PartAt. StatusBarInit must come first, since it binds the
 * painter to its control and stores the bar's address as a property of the content widget. Through
 * that property the static layout functions find the bar again and learn whether it is shown.
 */
#include "llib/qt/LStatusBar.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LMacWindow.h"

#include <QPalette>
#include <QVariant>

#include <algorithm>
#include <cstring>

namespace {

// The property of a content widget that holds its status bar.
constexpr const char* kAssociatedStatusBarKey = "LStatusBar";
constexpr int kDropDownIconResource = 339;

const LGuiColorAlpha kBackground(200, 200, 200, 255);
// The frame line of a disabled window.
const LGuiColorAlpha kDisabledFrame(170, 170, 170, 255);

int Round(double value) {
    return int(value + 0.5);
}

LGuiColorAlpha FromPalette(const QWidget* widget, QPalette::ColorRole role) {
    QColor colour = widget->palette().color(role);
    return LGuiColorAlpha(uint8_t(colour.red()), uint8_t(colour.green()), uint8_t(colour.blue()),
                          255);
}

// Taking the array by reference keeps its type, so sizeof gives the whole buffer and not the size
// of a pointer.
void CopyText(char (&out)[kLFixedBufferSize], const char* text) {
    LCharsetsCopyCut(out, sizeof out, text, strlen(text));
}

} // namespace

// LStatusBarPainter

QWidget* LStatusBarPainter::GetPainterParent() const {
    return window ? window->hWindow : nullptr;
}

void LStatusBarPainter::CreateFont() {
    font.CreateFromDialog(PaintView(), 0, false, false);
}

void LStatusBarPainter::EvMouseOut() {
    if (m_bar.m_bTooltipShown && view) {
        view->setToolTip(QString());
        m_bar.m_bTooltipShown = false;
    }
}

void LStatusBarPainter::EvMouseMove(int x, int) {
    if (!view)
        return;
    // Past the last part the index is -1, which counts as an empty tip and removes the one shown.
    int index = m_bar.PartAt(x);
    const char* tip = index < 0 ? "" : m_bar.m_parts[index].tipText;
    // A part without a tip does not keep its neighbour's.
    if (!tip[0]) {
        EvMouseOut();
        return;
    }
    view->setToolTip(QString::fromUtf8(tip));
    m_bar.m_bTooltipShown = true;
}

// The command goes out on release; the button press is ignored. Only x matters, as the parts span
// the full height of the strip.
void LStatusBarPainter::EvLButtonUp(int x, int) {
    int index = m_bar.PartAt(x);
    if (index < 0 || !window)
        return;
    int command = m_bar.m_parts[index].command;
    if (command != -1)
        window->Command(command, 0);
}

void LStatusBarPainter::EvSize() {
    CreateFont();
}

void LStatusBarPainter::EvDisplayScaleFactorChanged(double) {
    CreateFont();
}

void LStatusBarPainter::Paint(LPaintContext& context) {
    int left = int(context.clientX), top = int(context.clientY);
    int right = left + int(context.clientWidth), bottom = top + int(context.clientHeight);
    // Without a window the bar counts as enabled. The Update below does not repeat forever,
    // because a repaint that starts at x 0 does not ask for another.
    bool enabled = !window || window->IsWindowEnabled();
    // Part contents shift with the text widths, so a partial repaint paints everything.
    if (enabled && left != 0)
        Update();
    // A null window also gives a null control, so the return below protects the later uses of
    // window.
    QWidget* control = window ? window->GetControl(kIdStatusBar) : nullptr;
    if (!control || !control->parentWidget() || control->isHidden())
        return;

    LPaintSurface::FillRect(context, LGuiSolidBrush(kBackground), float(left), float(top),
                            float(right - left), float(bottom - top));
    if (top == 0) {
        LGuiColorAlpha frame = enabled ? FromPalette(control, QPalette::Dark) : kDisabledFrame;
        LPaintSurface::SetPen(context, LGuiSolidPen(false, frame, 1));
        LPaintSurface::DrawLine(context, left, 0, right, 0);
    }
    context.textColor = FromPalette(control, QPalette::WindowText);
    // The font is swapped for the bar's own and put back after the loop, so the loop must be left
    // with break and not with return.
    context.previousFont = context.font;
    context.font = font;

    double cw = window->fCharWidthPixels, ch = window->fCharHeightPixels;
    // With characters 8 wide and 16 high, the inset is 10, the icon gap 6 and the content starts 7
    // pixels down.
    int inset = Round(1.25 * cw);
    int iconSize = int(16 * scale);
    int contentTop = Round(0.42 * ch);
    int iconGap = Round(0.7 * cw);
    int x = 0;
    for (int i = 0; i < m_bar.m_partCount; ++i) {
        const LStatusBarPart& part = m_bar.m_parts[i];
        int partWidth = int(part.width);
        int contentLeft = x + inset;
        // Parts run from left to right, so once one starts beyond the repaint area the later ones
        // do too.
        if (contentLeft > right)
            break;
        if (contentLeft + partWidth >= left) {
            if (part.icon.image.HasImage()) {
                LPaintSurface::DrawImage(context, part.icon, float(contentLeft), float(contentTop),
                                         float(iconSize), float(iconSize), 1.0f,
                                         kLImageInterpolationDefault);
                contentLeft += iconSize + iconGap;
            }
            // A part no wider than the inset draws no text.
            int textWidth = partWidth - inset;
            if (textWidth > 0)
                LPaintSurface::DrawText(context, part.text, contentLeft, contentTop, textWidth,
                                        height, kLAlignLeft, kLAlignTop, kLTextNoWrapping,
                                        kLTextTrimEllipsis);
        }
        // Advances for skipped parts as well, by the same whole widths that PartAt adds up, so
        // clicks and tips match what is painted.
        x += partWidth;
    }
    context.font = context.previousFont;
}

// LStatusBar

LStatusBar::LStatusBar() : painter(*this) {
    m_dropDownIcon.LoadFromResource(kDropDownIconResource);
}

LStatusBar::~LStatusBar() {
    // The property holds a plain address, so it must go before the bar does or FromView would
    // return a dead pointer. It stays if another bar has since been bound to the same widget.
    if (m_pOwnerView && FromView(m_pOwnerView) == this)
        m_pOwnerView->setProperty(kAssociatedStatusBarKey, QVariant());
    painter.DestroyPaintControl();
}

void LStatusBar::StatusBarInit(QWidget* contentView, int) {
    LMacWindow* window = LMacWindow::FromWidget(contentView);
    if (!window || !window->hWindow)
        return;
    // The control must exist before the painter is bound to its id, and m_pOwnerView must be set
    // before StatusBarSetParts, which returns early without it.
    window->AddPaintControl(kIdStatusBar);
    painter.Init(*window, kIdStatusBar);
    painter.CreateFont();
    m_pOwnerView = contentView;
    int width = 0, height = 0;
    window->GetClientSizeMinusToolbarMinusStatusBar(width, height);
    StatusBarSetParts(1, &width);
    if (!IsActive())
        return;
    contentView->setProperty(kAssociatedStatusBarKey,
                             QVariant::fromValue(reinterpret_cast<quintptr>(this)));
    // The client size is read afresh for the layout. Only the placing of the control matters here;
    // the reduced height is dropped.
    window->GetClientSize(width, height);
    StatusBarLayout(contentView, width, height);
}

void LStatusBar::StatusBarSetParts(int count, const int* rightEdges) {
    if (!IsActive() || !m_pOwnerView || count < 1 || !rightEdges)
        return;
    m_partCount = std::min(count, kStatusBarMaxParts);
    int available = int(m_pOwnerView->width() * painter.scale);
    int used = 0;
    for (int i = 0; i < m_partCount; ++i) {
        // Turns right edges into widths. Edges 100, 250 and -1 on a 600 pixel bar give 100, 150
        // and the remaining 350. An edge left of the previous one gives width 0.
        int width = rightEdges[i] == -1 ? available : std::max(rightEdges[i] - used, 0);
        m_parts[i].width = unsigned(width);
        used += width;
        available -= width;
    }
    Repaint();
}

void LStatusBar::StatusBarSetText(const char* text, int index) {
    if (!text || index < 0 || index >= kStatusBarMaxParts || !painter.view)
        return;
    CopyText(m_parts[index].text, text);
    // Parts added this way keep the width they already have, 2000 unless it was set. Text for
    // index 3 on a bar with one part makes four parts.
    m_partCount = std::max(m_partCount, index + 1);
    Repaint();
}

void LStatusBar::StatusBarSetIcon(const LGuiIcon& icon, int index) {
    // Unlike a text, an icon does not raise the part count, so the part must exist already.
    if (index < 0 || index >= m_partCount)
        return;
    LGuiIcon& own = m_parts[index].icon;
    own.Release();
    own.image.CreateFromCGImage(icon.image.GetPlatformImage(), nullptr);
    own.width = icon.width;
    Repaint();
}

// Needs no repaint: the next pointer move over the part reads the new tip.
void LStatusBar::StatusBarSetTipText(const char* text, int index) {
    if (text && index >= 0 && index < kStatusBarMaxParts)
        CopyText(m_parts[index].tipText, text);
}

void LStatusBar::StatusBarSetCommand(int command, int index) {
    if (index >= 0 && index < kStatusBarMaxParts)
        m_parts[index].command = command;
}

void LStatusBar::StatusBarHandleDropDown(LMacWindow*, int index, int command) {
    // If the icon did not load, the command is not set either.
    if (!m_dropDownIcon.image.HasImage() || index < 0 || index >= kStatusBarMaxParts)
        return;
    StatusBarSetIcon(m_dropDownIcon, index);
    m_parts[index].command = command;
}

void LStatusBar::StatusBarShow(bool show) {
    // The flag is kept even without a view, and the layout functions read it. The window is not
    // laid out again from here.
    m_bVisible = show;
    if (painter.view)
        LMacWindow::_ShowControl(painter.view, show);
}

// Compares x with running right edges, each belonging to the next part. For widths 100 and 150, x
// 99 is part 0, x 100 is part 1 and x 250 gives -1.
int LStatusBar::PartAt(int x) const {
    int edge = 0;
    for (int i = 0; i < m_partCount; ++i) {
        edge += int(m_parts[i].width);
        if (edge > x)
            return i;
    }
    return -1;
}

void LStatusBar::Repaint() {
    painter.Update();
}

LStatusBar* LStatusBar::FromView(QWidget* view) {
    if (!view)
        return nullptr;
    // A widget without the property yields 0, which becomes a null pointer.
    return reinterpret_cast<LStatusBar*>(view->property(kAssociatedStatusBarKey).value<quintptr>());
}

int LStatusBar::GetHeightPixels(QWidget* view) {
    if (!LMacWindow::GetControlHandle(view, kIdStatusBar))
        return 0;
    // A control with no associated bar still counts with its full height: 30 points at scale 2 are
    // 60 pixels.
    if (LStatusBar* bar = FromView(view); bar && (!bar->IsActive() || !bar->m_bVisible))
        return 0;
    return int(kStatusBarHeightPoints * LMacWindow::GetBackingScaleFactor(view));
}

void LStatusBar::StatusBarLayout(QWidget* view, int& width, int& height) {
    LMacWindow* window = LMacWindow::FromWidget(view);
    if (!window || !window->GetControl(kIdStatusBar))
        return;
    int clientWidth = 0, clientHeight = 0;
    window->GetClientSize(clientWidth, clientHeight);
    int barHeight = LMacWindow::GetControlHandle(view, kIdStatusBar)
                        ? int(kStatusBarHeightPoints * window->GetBackingScaleFactor())
                        : 0;
    // The place comes from the window's own client height, not from the height passed in. With a
    // client height of 600 at scale 1 the bar goes to y 570 and height falls by 30; a hidden or
    // unbound bar gets the 30 added back below.
    window->MoveControlPixels(kIdStatusBar, 0, clientHeight - barHeight, width, barHeight);
    height -= barHeight;
    LStatusBar* bar = FromView(view);
    if (bar && (!bar->IsActive() || !bar->m_bVisible))
        height += barHeight;
}
