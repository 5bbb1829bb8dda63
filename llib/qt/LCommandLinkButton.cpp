/*
 * Lays out, paints and tracks a button made of a bullet, a title and a wrapped note. Measure is
 * the one source of the layout: the size calculation and Paint both start from it, so a changed
 * proportion reaches both. The mouse handlers only set the hover and pressed flags and request a
 * repaint; Paint turns those flags into colours and the underline. The view owns the button, and
 * AddCommandLink joins the two in the order that binding needs.
 */
#include "llib/qt/LCommandLinkButton.h"

#include "llib/gen/LStringFunctions.h"
#include "llib/qt/LMacWindow.h"

#include <QPalette>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// These lengths are in character units. Measure multiplies them by the window's character width,
// kLineGapChars alone by the character height, so the layout scales with the window's font.
constexpr float kMarginChars = 0.25f;
constexpr float kSidePadChars = 1.25f;
constexpr float kBulletChars = 1.2f;
constexpr float kLineGapChars = 0.59f;
constexpr float kNoteIndentChars = 1.5f;
constexpr float kNoteCapChars = 62;
// Wide and high enough to leave a text unbounded.
constexpr float kUnbounded = 100000;
constexpr uint8_t kHoverGrey = 225;
constexpr uint8_t kPressedGrey = 200;
constexpr uint8_t kBulletGrey = 64;
// Segments of each rounded corner of the border.
constexpr int kCornerSegments = 6;

// Rounds halves up for the non-negative lengths used here, since the cast truncates: 8.75 becomes
// 9 and 9.44 stays 9.
int Round(float value) {
    return int(value + 0.5f);
}

// A platform colour as the program's colour: component x 255, truncated.
LGuiColor FromPalette(QPalette::ColorRole role, const QWidget* view) {
    QColor colour = (view ? view->palette() : QPalette()).color(role).toRgb();
    return LGuiColor(uint8_t(colour.redF() * 255), uint8_t(colour.greenF() * 255),
                     uint8_t(colour.blueF() * 255));
}

// The outline of a rounded box as a closed polyline.
std::vector<LPointTemplate<float>> RoundedOutline(float left, float top, float right, float bottom,
                                                  float radius) {
    struct Corner {
        float cx, cy, start;
    };
    const float quarter = float(M_PI / 2);
    // With y growing downwards, the angles run clockwise on screen from the top of the right upper
    // corner. Each corner starts where a straight edge ends, so joining consecutive corners draws
    // the edges without points of their own.
    const Corner corners[] = {{right - radius, top + radius, -quarter},
                              {right - radius, bottom - radius, 0},
                              {left + radius, bottom - radius, quarter},
                              {left + radius, top + radius, 2 * quarter}};
    std::vector<LPointTemplate<float>> points;
    for (const Corner& corner : corners)
        for (int i = 0; i <= kCornerSegments; ++i) {
            float angle = corner.start + quarter * float(i) / kCornerSegments;
            points.push_back(
                {corner.cx + radius * std::cos(angle), corner.cy + radius * std::sin(angle)});
        }
    // Repeating the first point closes the line: four corners of 7 points each and this one make
    // 29.
    points.push_back(points.front());
    return points;
}

float MeasureWidth(const LPaintContext& context, const char* text) {
    float w = 0, h = 0;
    LPaintSurface::MeasureText(context, w, h, text, LBoundingBox2T<float>(), LDrawTextFormat());
    return w;
}

// Wraps the text at the given width and leaves the height unbounded, so the result covers all its
// lines.
float MeasureHeightIn(const LPaintContext& context, const char* text, int width) {
    float w = 0, h = 0;
    LPaintSurface::MeasureText(
        context, w, h, text, LBoundingBox2T<float>(0, 0, float(width), kUnbounded),
        LDrawTextFormat(kLAlignLeft, kLAlignTop, kLTextWrap, kLTextTrimClip));
    return h;
}

} // namespace

void LCommandLinkButton::Init(LMacWindow& owner, int id, const char* titleText,
                              const char* noteText) {
    if (!owner.GetControl(id))
        return;
    LPrepareForDisplay(title, titleText ? titleText : "");
    LPrepareForDisplay(note, noteText ? noteText : "");
    LPaintControl::Init(owner, id);
}

// Fails without a window or view and leaves the metrics untouched. For characters 8 wide and 16
// high, margin is 2, sidePad 10, bullet 10, lineGap 9, noteIndent 12 and noteCap 496.
bool LCommandLinkButton::Measure(LPaintContext& context, Metrics& metrics) const {
    if (!window || !PaintView())
        return false;
    float cw = window->fCharWidthPixels, ch = window->fCharHeightPixels;
    metrics.margin = Round(kMarginChars * cw);
    metrics.sidePad = Round(kSidePadChars * cw);
    metrics.bullet = Round(kBulletChars * cw);
    metrics.lineGap = Round(kLineGapChars * ch);
    metrics.noteIndent = Round(kNoteIndentChars * cw);
    metrics.noteCap = Round(kNoteCapChars * cw);
    // The font is put back at the end because the two SetFontSize calls work on the caller's
    // context, which Paint goes on drawing with.
    LGuiFont kept = context.font;
    SetFontSize(context, true);
    // Rounding up keeps the wrapping width used for the height from falling below the measured
    // title width.
    metrics.titleWidth = int(std::ceil(MeasureWidth(context, title)));
    metrics.titleHeight = int(std::ceil(MeasureHeightIn(context, title, metrics.titleWidth)));
    SetFontSize(context, false);
    int natural = int(std::ceil(MeasureWidth(context, note))) + metrics.noteIndent;
    // A short note keeps its natural width; one of 600 pixels with a cap of 496 gets 496 and
    // wraps, which the height measured next takes into account.
    metrics.noteWidth = std::min(natural, metrics.noteCap);
    metrics.noteHeight = int(std::ceil(MeasureHeightIn(context, note, metrics.noteWidth)));
    context.font = kept;
    return true;
}

void LCommandLinkButton::MeasureCommandLinkButtonSizePixels(int& outWidth, int& outHeight) const {
    outWidth = outHeight = 0;
    // A context that holds only the view is enough for measuring, so this can be called outside a
    // paint.
    LPaintContext context;
    context.pView = PaintView();
    Metrics m;
    if (!Measure(context, m))
        return;
    // The wider text decides, with the same allowance on both sides. With the metrics for 8 x 16
    // characters, a title of 200 and a note of 300 give 300 + 2 * (2 + 10 + 10) = 344.
    outWidth = std::max(m.noteWidth, m.titleWidth) + 2 * (m.margin + m.bullet + m.sidePad);
    outHeight = m.titleHeight + m.noteHeight + 2 * m.margin + 3 * m.lineGap;
}

void LCommandLinkButton::MeasureCommandLinkButtonSizePixels(LMacWindow& owner, int id,
                                                            int& outWidth, int& outHeight) {
    outWidth = outHeight = 0;
    auto* link = dynamic_cast<LCocoaCommandLinkButton*>(owner.GetControl(id));
    if (link && link->cmdLinkBtn())
        link->cmdLinkBtn()->MeasureCommandLinkButtonSizePixels(outWidth, outHeight);
}

void LCommandLinkButton::EvMouseIn() {
    bHover = true;
    Update();
}

void LCommandLinkButton::EvMouseOut() {
    // Leaving also cancels the press, so a release that follows it posts nothing.
    bHover = bPressed = false;
    Update();
}

void LCommandLinkButton::EvLButtonDown(int, int) {
    bPressed = true;
    Update();
}

void LCommandLinkButton::EvLButtonUp(int x, int y) {
    // Qt tells of leaving only after the release, so the point must lie inside as well.
    bool inside = x >= 0 && y >= 0 && x < width && y < height;
    // The command is posted, not sent, so its handler runs on a later turn of the main loop and
    // not inside this mouse handler. The view's tag serves as the command id.
    if (bPressed && inside && window && PaintView())
        window->PostCommand(PaintView()->tag());
    bPressed = false;
    Update();
}

// Draws from back to front: the hover fill first, then border, bullet and texts, since the opaque
// fill would cover whatever was drawn before it.
void LCommandLinkButton::Paint(LPaintContext& context) {
    Metrics m;
    if (!Measure(context, m))
        return;
    const float w = float(width), h = float(height);
    const int top = m.margin + m.lineGap;
    const bool active = bHover || bPressed;
    if (bHover) {
        uint8_t grey = bPressed ? kPressedGrey : kHoverGrey;
        FillRect(context, LGuiSolidBrush(LGuiColorAlpha(grey, grey, grey, 255)), float(m.margin),
                 float(m.margin), w - 2 * m.margin, h - 2 * m.margin);
    }
    LGuiColor border = active ? FromPalette(QPalette::Dark, PaintView()) : LGuiColor(192, 192, 192);
    auto outline = RoundedOutline(0.5f, 0.5f, w - 1.5f, h - 1.5f, float(m.margin));
    DrawLinesAA(context, border, outline.data(), outline.size(), 1);
    // The bullet is centred on the title's height: with top 11, title height 20 and bullet 10, it
    // starts at y = 16.
    FillEllipse(context, float(m.sidePad + m.margin),
                float(top) + float(m.titleHeight - m.bullet) / 2, float(m.bullet), float(m.bullet),
                LGuiSolidBrush(LGuiColorAlpha(kBulletGrey, kBulletGrey, kBulletGrey, 255)));
    // Counts the margin, a pad, the bullet and a second pad: 2 + 10 + 10 + 10 = 32 in the 8 x 16
    // example.
    const int titleX = m.margin + 2 * m.sidePad + m.bullet;
    context.textColor = LGuiColorAlpha(0, 0, 0, 255);
    SetFontSize(context, true);
    _DrawText(context, title, float(titleX), float(top), kUnbounded, kUnbounded, kLAlignLeft,
              kLAlignTop, kLTextNoWrapping, kLTextTrimClip, true);
    context.font = context.previousFont;
    if (active) {
        SetPen(context,
               LGuiSolidPen(
                   false, LGuiColorAlpha(FromPalette(QPalette::ButtonText, PaintView()), 255), 1));
        // The underline is a separate line at the title's lower edge, as long as the measured
        // title.
        DrawLine(context, titleX, top + m.titleHeight, titleX + m.titleWidth, top + m.titleHeight);
    }
    SetFontSize(context, false);
    _DrawText(context, note, float(titleX + m.noteIndent), float(top + m.titleHeight + m.lineGap),
              float(m.noteWidth), float(m.noteHeight), kLAlignLeft, kLAlignTop, kLTextWrap,
              kLTextTrimClip, true);
    context.font = context.previousFont;
}

LCocoaCommandLinkButton::~LCocoaCommandLinkButton() {
    // This runs before the base destructors, so the button goes while the view's base parts still
    // exist. A view without a button deletes null, which does nothing.
    delete m_pButton;
}

LCocoaCommandLinkButton* AddCommandLink(LMacWindow& window, int id, const char* title,
                                        const char* note) {
    auto* view = new LCocoaCommandLinkButton(QRect(0, 0, 500, 30), id, &window, window.hWindow);
    // Registration has to come before the button's Init, which looks the control up by id and
    // binds nothing when it finds none.
    window.RegisterControl(view, id);
    view->show();
    auto* button = new LCommandLinkButton;
    // Handing the button over before Init gives it an owner even if Init returns early.
    view->setCmdLinkBtn(button);
    button->Init(window, id, title, note);
    return view;
}
