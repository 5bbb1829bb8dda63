#pragma once
// Fonts of controls and the measuring of text in them. A control is measured in its own
// font; the framework's own views (painted controls, window contents) have none and are
// measured in the label font, the system font at the system size. Qt pixel sizes stand
// for the platform's points. Multi-line text is measured by the paragraph rule that
// static texts draw with: line spacing floor(size / 3) and line height the size.

#include <QFont>
#include <QString>

class LGuiFont;
class QWidget;

// The label font: the system font at the system size.
QFont LLabelFont();
// The size of a Qt font in the platform's points (Qt pixels).
double LQtFontPointSize(const QFont& font);
// The control's own view: the document of a scroll view, else the view.
QWidget* LControlFontView(QWidget* view);
// Whether the control (after LControlFontView) has a font of its own.
bool LViewHasFontProperty(const QWidget* view);
// The font a control is measured in: its own, else the label font.
QFont LMeasuringFont(QWidget* view);
// The control's own text: a button's title, a label's or field's string, an edit's text;
// false when it offers none.
bool LControlOwnText(QWidget* view, QString& text);

// Fills font from the view's font (the label font for a view without one): family,
// bold, italic, underline, strike-out and size times the backing scale.
bool LGetControlFont(QWidget* view, LGuiFont& font);
// Gives the view the font (its size divided by the backing scale) with its underline
// and strike-out; nothing for a font without platform font or a view without a font.
void LSetControlFont(QWidget* view, const LGuiFont& font);

// The height in pixels of text wrapped at width pixels: 0 for text without glyphs,
// else ceil(scale x (n x size + (n + 1) x floor(size / 3))) for n lines.
int LMeasureTextHeight(const QFont& font, const QString& text, int width, double scale);
