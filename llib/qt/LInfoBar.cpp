/*
 * Paints a message with its buttons and close cross and turns clicks on them into commands for the
 * owner window. Painting also records the rectangle of each drawn element, and the mouse handlers
 * look the pointer up in those rectangles, so hit testing follows the last painting. Hover and
 * press are remembered as command numbers, with -1 for no element. Showing and hiding set the
 * visible flag before the owner lays out again, because Layout takes room only for a visible bar.
 */
#include "llib/qt/LInfoBar.h"

#include "llib/gen/LCharsets.h"
#include "llib/qt/LMacWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

const LGuiColorAlpha kGradientTop(255, 245, 131, 255);
const LGuiColorAlpha kGradientBottom(250, 235, 62, 255);
const LGuiColorAlpha kButtonFace(245, 245, 245, 255);
// A height no message reaches: measuring wraps in the width only.
constexpr float kUnboundedHeight = 1e6f;

void CopyText(char (&out)[kLFixedBufferSize], const char* text) {
    LCharsetsCopyCut(out, sizeof out, text ? text : "", text ? strlen(text) : 0);
}

bool Contains(const LRectangle& rect, int x, int y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

} // namespace

// Converts character widths to whole pixels, rounding to the nearest: at 7 pixels a character,
// 1.25 widths are 8.75 and give 9.
int LInfoBarBase::Chars(double widths) const {
    return int(widths * m_owner.fCharWidthPixels + 0.5);
}

int LInfoBarBase::Lines(double heights) const {
    return int(heights * m_owner.fCharHeightPixels + 0.5);
}

int LInfoBarBase::GetBarHeightPixels() const {
    return Lines(2.375);
}

void LInfoBarBase::Init() {
    if (!m_owner.hWindow)
        return;
    // The view has to exist before the control is initialised with its id, and it starts hidden to
    // agree with m_bVisible.
    QWidget* paintView = m_owner.AddPaintControl(kIdInfoBar);
    LPaintControl::Init(m_owner, kIdInfoBar);
    LMacWindow::_ShowControl(paintView, false);
}

void LInfoBarBase::Show(const char* message, const char* text1, int command1, const char* text2,
                        int command2, const char* text3, int command3, int closeCommand) {
    const char* texts[kInfoBarButtonCount] = {text1, text2, text3};
    const int commands[kInfoBarButtonCount] = {command1, command2, command3};
    for (int i = 0; i < kInfoBarButtonCount; ++i) {
        // Resetting each button first keeps one from an earlier message from surviving. An empty
        // text counts as no button in painting and hit testing.
        m_buttons[i] = LInfoBarButton();
        if (texts[i]) {
            CopyText(m_buttons[i].text, texts[i]);
            m_buttons[i].command = commands[i];
        }
    }
    m_message.assign(message ? message : "");
    // -1 means no element in ElementAt, so a cross with that command could not be clicked. With 0
    // it closes the bar and sends nothing.
    m_close.command = closeCommand == -1 ? 0 : closeCommand;
    if (view)
        view->setToolTip(QString::fromUtf8(m_message.c_str()));
    Update();
    // A bar already on screen keeps its place and is only repainted with the new contents.
    if (m_bVisible || !view)
        return;
    m_bVisible = true;
    LMacWindow::EnableControl(view, true);
    LMacWindow::_ShowControl(view, true);
    RelayoutOwner();
}

bool LInfoBarBase::Hide() {
    if (!m_bVisible)
        return false;
    m_bVisible = false;
    if (view) {
        LMacWindow::EnableControl(view, false);
        LMacWindow::_ShowControl(view, false);
    }
    RelayoutOwner();
    return true;
}

void LInfoBarBase::Layout(int& x, int&, int& width, int& height) {
    if (!m_bVisible)
        return;
    int barHeight = GetBarHeightPixels();
    // height is the room still free and shrinks by the bar: with 600 left and a bar of 38, the bar
    // goes to 562 and 562 remains for the other controls.
    m_owner.MoveControlPixels(kIdInfoBar, x, height - barHeight, width, barHeight);
    height -= barHeight;
}

int LInfoBarBase::MeasureCommandButtonWidth(const LPaintContext& context, const char* text) const {
    float width = 0, height = 0;
    LPaintSurface::MeasureText(context, width, height, text, LBoundingBox2T<float>(),
                               LDrawTextFormat());
    // Two characters of margin on each side, but at least 15 characters in all. At 7 pixels a
    // character, a text of 60 needs 88 and gets 105, while one of 90 gets 118.
    return std::max(Chars(15), int(std::ceil(width)) + 2 * Chars(2));
}

// Buttons are tried in order before the cross. A button whose command is -1 cannot be told from
// empty space and takes no clicks.
int LInfoBarBase::ElementAt(int x, int y) const {
    for (const LInfoBarButton& button : m_buttons)
        if (button.text[0] && Contains(button.rect, x, y))
            return button.command;
    return Contains(m_close.rect, x, y) ? m_close.command : -1;
}

void LInfoBarBase::EvMouseOut() {
    // Leaving the bar also drops the press, so returning and releasing the mouse button there is
    // no click.
    m_hover = m_pressed = -1;
}

void LInfoBarBase::EvMouseMove(int x, int y) {
    int element = ElementAt(x, y);
    if (element == m_hover)
        return;
    m_hover = element;
    Update();
}

void LInfoBarBase::EvLButtonDown(int x, int y) {
    m_hover = m_pressed = ElementAt(x, y);
    Update();
}

void LInfoBarBase::EvLButtonUp(int x, int y) {
    int element = ElementAt(x, y);
    // A click needs press and release on the same element; dragging off before the release cancels
    // it.
    bool clicked = m_pressed != -1 && element == m_pressed;
    // Cleared before the command runs, so that a bar it shows again does not start with a pressed
    // element.
    m_hover = m_pressed = -1;
    if (!clicked) {
        Update();
        return;
    }
    // The bar goes before the command runs, so that the command may show it again.
    Hide();
    if (element > 0)
        m_owner.SendCommand(element);
}

void LInfoBarBase::EvDisplayScaleFactorChanged(double) {
    // The font is made again at the next painting.
    m_bFontMade = false;
}

void LInfoBarBase::Prepaint(LPaintContext& context) {
    LPaintSurface::_FillRectGradient(context, kGradientTop, kGradientBottom, true,
                                     int(context.clientX), int(context.clientY),
                                     int(context.clientWidth), int(context.clientHeight));
    LPaintSurface::SetPen(context, m_borderPen);
    LPaintSurface::DrawLine(context, 0, 0, width, 0);
    LPaintSurface::SetPen(context, LGuiSolidPen());
    if (!m_bFontMade) {
        m_font.CreateFromDialog(PaintView(), 0, false, false);
        m_bFontMade = true;
    }
    context.previousFont = context.font;
    context.font = m_font;

    // Must come first: it sets the cross's rectangle, whose left edge limits the room for message
    // and buttons.
    DrawCloseButton(context);
    int buttonWidths[kInfoBarButtonCount] = {};
    int reserved = 0;
    bool anyButton = false;
    for (int i = 0; i < kInfoBarButtonCount; ++i) {
        if (!m_buttons[i].text[0])
            continue;
        buttonWidths[i] = MeasureCommandButtonWidth(context, m_buttons[i].text);
        // Each button needs its width and a gap, and all together a margin after the message. At 7
        // pixels a character, one button of 105 reserves 105 + 9 + 14 = 128.
        reserved += buttonWidths[i] + Chars(1.25);
        anyButton = true;
    }
    if (anyButton)
        reserved += Chars(2);

    int closeLeft = m_close.rect.left;
    int available = closeLeft - reserved - Chars(2);
    float oneLineWidth = 0, oneLineHeight = 0, wrappedWidth = 0, wrappedHeight = 0;
    // The message is measured on one line to decide whether it must wrap, and again within the
    // available width to get the size of its box.
    LPaintSurface::MeasureText(context, oneLineWidth, oneLineHeight, m_message.c_str(),
                               LBoundingBox2T<float>(), LDrawTextFormat());
    LPaintSurface::MeasureText(
        context, wrappedWidth, wrappedHeight, m_message.c_str(),
        LBoundingBox2T<float>(0, 0, float(available), kUnboundedHeight),
        LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
    int textWidth = int(std::ceil(wrappedWidth));
    // One pixel is left out for the border line along the top.
    int textHeight = std::min(int(std::ceil(wrappedHeight)), height - 1);
    // Message and buttons are centred as one block. With closeLeft 600, reserved 128 and a text of
    // 200, textX is 136 and the last button ends at 464, again 136 from the cross's area.
    int textX = (closeLeft - reserved - textWidth) / 2;
    int textY = (height - 1 - textHeight) / 2 + 1;
    bool wraps = int(std::ceil(oneLineWidth)) > available;
    LPaintSurface::DrawText(context, m_message.c_str(), textX, textY, textWidth, textHeight,
                            kLAlignLeft, kLAlignTop, wraps ? kLTextWrap : kLTextNoWrapping,
                            wraps ? kLTextTrimClip : kLTextTrimEllipsis);

    int x = textX + textWidth + (anyButton ? Chars(2) : 0);
    for (int i = 0; i < kInfoBarButtonCount; ++i) {
        if (!m_buttons[i].text[0])
            continue;
        x += Chars(1.25);
        DrawButton(context, m_buttons[i], x, buttonWidths[i]);
        x += buttonWidths[i];
    }
    context.font = context.previousFont;
}

void LInfoBarBase::DrawCloseButton(LPaintContext& context) {
    int g = Chars(1.5) / 6;
    int barHeight = GetBarHeightPixels();
    // 1 only while the pressed element is also under the pointer; the cross then moves one pixel
    // right and down, and moves back when the pointer is dragged off.
    int p = m_pressed != -1 && m_hover == m_close.command && m_pressed == m_close.command;
    int right = width - Chars(2) + p;
    int left = right - 8 * g;
    int middle = (barHeight - 1) / 2 + p;
    int o = middle + 1;
    LPaintSurface::SetPen(context, LGuiSolidPen(false, m_painter.buttonBorder, 1));
    // Each diagonal is made of three parallel lines, which gives the cross its thickness.
    LPaintSurface::DrawLine(context, left, o - 4 * g, right, middle + 4 * g + 1);
    LPaintSurface::DrawLine(context, right - 7 * g, o - 4 * g, right, o + 3 * g);
    LPaintSurface::DrawLine(context, left, o - 3 * g, right - g, middle + 4 * g + 1);
    LPaintSurface::DrawLine(context, left, o + 3 * g, right, o - 5 * g);
    LPaintSurface::DrawLine(context, left, middle + 2 * g + 1, right - g, o - 5 * g);
    LPaintSurface::DrawLine(context, right - 7 * g, o + 3 * g, right, o - 4 * g);
    LPaintSurface::SetPen(context, LGuiSolidPen());
    // The clickable area is wider than the cross by two characters on each side and as tall as the
    // bar.
    m_close.rect = LRectangle{left - Chars(2), 0, right + Chars(2), barHeight};
}

void LInfoBarBase::DrawButton(LPaintContext& context, LInfoBarButton& button, int x, int w) {
    int buttonHeight = std::min(Lines(1.23), Lines(1.9));
    int p = m_pressed != -1 && m_hover == button.command && m_pressed == button.command;
    int middle = (GetBarHeightPixels() - 1) / 2 + p;
    int half = buttonHeight / 2;
    int top = middle + 1 - half;
    int bottom = middle + 1 + half;
    // Shifts the pressed button right as middle shifted it down; the rectangle stored at the end
    // moves with it.
    x += p;
    LPaintSurface::FillRect(context, LGuiSolidBrush(kButtonFace), float(x + 1), float(top + 1),
                            float(w - 2), float(buttonHeight - 3));
    const LGuiColorAlpha& border =
        button.enabled ? m_painter.buttonBorder : m_painter.disabledButtonBorder;
    LPaintSurface::SetPen(context, LGuiSolidPen(false, border, 1));
    LPaintSurface::StrokeRect(context, x + 0.5f, top + 0.5f, float(w - 1), float(bottom - top - 1));
    LPaintSurface::SetPen(context, LGuiSolidPen());
    context.textColor = button.enabled ? m_painter.buttonText : m_painter.disabledButtonText;
    LPaintSurface::DrawText(context, button.text, x, top, w, buttonHeight - 1, kLAlignCentreX,
                            kLAlignCentreY, kLTextWrap, kLTextTrimCharacter);
    button.rect = LRectangle{x, top, x + w, bottom};
}
