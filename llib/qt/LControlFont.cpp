/*
 * Carries fonts between Qt widgets and the program's LGuiFont, and measures wrapped text. A scroll
 * view is first replaced by the document inside it. A view without a font of its own is read as
 * having the label font and is left alone when a font is set. Qt keeps sizes without the backing
 * scale while the LGuiFont sizes here include it, so reading multiplies by the scale and writing
 * divides by it.
 */
#include "llib/qt/LControlFont.h"

#include "llib/graphics/LGuiFont.h"
#include "llib/qt/LCocoaViewBase.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"
#include "llib/qt/LScrollView.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr size_t kFamilyBufferSize = 260;

} // namespace

QFont LLabelFont() {
    QFont font(QString::fromUtf8(kLSystemFontFamily));
    font.setPixelSize(int(kLSystemFontPointSize));
    return font;
}

double LQtFontPointSize(const QFont& font) {
    // Qt answers -1 for the unit a font was not set in, so a font set in points gets its pixel
    // size through QFontInfo.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    if (font.pointSizeF() > 0)
        return QFontInfo(font).pixelSize();
    return kLSystemFontPointSize;
}

QWidget* LControlFontView(QWidget* view) {
    if (auto* scroll = dynamic_cast<LCustomCocoaScrollView*>(view))
        return scroll->widget();
    return view;
}

bool LViewHasFontProperty(const QWidget* view) {
    // Null, such as the document of an empty scroll view, counts as having no font, which spares
    // the callers a check before view->font().
    return view && !dynamic_cast<const LCocoaViewBase*>(view) &&
           !dynamic_cast<const LCustomCocoaScrollView*>(view);
}

QFont LMeasuringFont(QWidget* view) {
    view = LControlFontView(view);
    return LViewHasFontProperty(view) ? view->font() : LLabelFont();
}

bool LControlOwnText(QWidget* view, QString& text) {
    view = LControlFontView(view);
    // Button captions are stored with mnemonic escapes and are unescaped; the other kinds are read
    // as they are. When no kind matches, text stays untouched.
    if (auto* button = qobject_cast<QAbstractButton*>(view))
        text = LQtUnescapeMnemonic(button->text());
    else if (auto* box = qobject_cast<QGroupBox*>(view))
        text = box->title();
    else if (auto* label = qobject_cast<QLabel*>(view))
        text = label->text();
    else if (auto* line = qobject_cast<QLineEdit*>(view))
        text = line->text();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(view))
        text = plain->toPlainText();
    else if (auto* rich = qobject_cast<QTextEdit*>(view))
        text = rich->toPlainText();
    else if (auto* combo = qobject_cast<QComboBox*>(view))
        text = combo->currentText();
    else
        return false;
    return true;
}

bool LGetControlFont(QWidget* view, LGuiFont& out) {
    // The view's font, else the label font.
    QWidget* fontView = LControlFontView(view);
    QFont font = LViewHasFontProperty(fontView) ? fontView->font() : LLabelFont();
    // Family and traits.
    char family[kFamilyBufferSize];
    LQtCopyText(QFontInfo(font).family(), family, sizeof family);
    bool bold = font.weight() >= QFont::DemiBold;
    bool italic = font.italic();
    // Underline and strike-out of the whole text.
    bool underline = font.underline();
    bool strikeout = font.strikeOut();
    // The size in program units, times the backing scale.
    float ratio = LMacFontSizeGetRatio();
    double p = LQtFontPointSize(font);
    // The size is rounded to whole units before scaling, and the scaled value is cut. With a ratio
    // of 10, 13 pixels and scale 2: 130 units, then 260, so the font is made at 26.
    int units = int(ratio * float(p) + 0.5f);
    double scale = LMacWindow::GetBackingScaleFactor(view);
    int s = int(float(scale * units));
    // The new font.
    LGuiFont made;
    made.CocoaFontCreate(family, float(s) / ratio, bold, italic, 0);
    made.bUnderline = underline;
    made.bStrikethrough = strikeout;
    out = made;
    return true;
}

void LSetControlFont(QWidget* view, const LGuiFont& font) {
    // A font, and a view that has one.
    if (!font.HasPlatformFont())
        return;
    view = LControlFontView(view);
    if (!LViewHasFontProperty(view))
        return;
    // The size from pixels to points.
    char family[kFamilyBufferSize];
    font.GetFamilyName(family);
    // Starting from the view's present font keeps its family when the new name is empty.
    QFont f = view->font();
    if (family[0])
        f.setFamilies({QString::fromUtf8(family)});
    // Undoes the scaling of LGetControlFont: 26 at scale 2 gives 13. Qt refuses pixel sizes of 0
    // or less, hence the minimum of 1.
    double scale = LMacWindow::GetBackingScaleFactor(view);
    f.setPixelSize(std::max(1, int(std::lround(font.GetPointSize() / scale))));
    f.setBold(font.IsBold());
    f.setItalic(font.IsItalic());
    // 3.-5. Underline and strike-out over the whole text.
    f.setUnderline(font.bUnderline);
    f.setStrikeOut(font.bStrikethrough);
    view->setFont(f);
}

int LMeasureTextHeight(const QFont& font, const QString& text, int width, double scale) {
    // Lay the text out at the width, line breaks kept.
    QString laid = text;
    // QTextLayout lays out a single paragraph and breaks it at LineSeparator, not at a newline
    // character.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // No glyphs, no height.
    if (laid.isEmpty())
        return 0;
    // The lines.
    int n = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(0.0, width / scale));
        ++n;
    }
    layout.endLayout();
    // The paragraph rule.
    double size = LQtFontPointSize(font);
    // Two lines at size 13 and scale 2: spacing 4, so 2 x (2 x 13 + 3 x 4) = 76 pixels. The font's
    // own ascent and descent play no part.
    double spacing = std::floor(size / 3);
    return int(std::ceil(scale * (n * size + (n + 1) * spacing)));
}
