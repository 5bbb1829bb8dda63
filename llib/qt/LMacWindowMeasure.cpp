#include "llib/qt/LButtonRow.h"
#include "llib/qt/LControlFont.h"
#include "llib/qt/LMacWindow.h"
#include "llib/qt/LQtText.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Added to a button's natural width.
constexpr double kButtonContentExtraPoints = 4.0;
constexpr float kCheckBoxExtraChars = 3.0f;
constexpr float kDateTimePickerChars = 24.0f;

int CeilPixels(double scale, double points) {
    return int(std::ceil(scale * points));
}

} // namespace

int LMacWindow::MeasureTextWidth(int id, const char* text) const {
    QFont font = LLabelFont();
    if (id >= 1) {
        QWidget* control = GetControl(id);
        if (!control || !LViewHasFontProperty(LControlFontView(control)))
            return 0;
        font = LMeasuringFont(control);
    }
    return CeilPixels(GetBackingScaleFactor(),
                      QFontMetricsF(font).horizontalAdvance(LQtString(text)));
}

int LMacWindow::MeasureTextWidth(int id) const {
    QString text;
    QWidget* control = GetControl(id);
    if (!control || !LControlOwnText(control, text))
        return 0;
    return MeasureTextWidth(id, text.toUtf8().constData());
}

int LMacWindow::MeasureStaticTextWidthPixels(const char* text) const {
    return CeilPixels(GetBackingScaleFactor(),
                      QFontMetricsF(LLabelFont()).horizontalAdvance(LQtString(text)));
}

int LMacWindow::MeasureStaticTextWidthPixels(int id) const {
    QString text;
    QWidget* control = GetControl(id);
    if (!control || !LControlOwnText(control, text))
        return 0;
    return MeasureTextWidth(id, text.toUtf8().constData());
}

int LMacWindow::MeasureTextHeight(int id, int width) const {
    QString text;
    QWidget* control = GetControl(id);
    if (!control || !LControlOwnText(control, text))
        return 0;
    return LMeasureTextHeight(LMeasuringFont(control), text, width, GetBackingScaleFactor());
}

int LMacWindow::MeasureTextHeight(int id, const char* text, int width) const {
    QFont font = LLabelFont();
    if (id >= 1) {
        QWidget* control = GetControl(id);
        if (!control)
            return 0;
        font = LMeasuringFont(control);
    }
    return LMeasureTextHeight(font, LQtString(text), width, GetBackingScaleFactor());
}

int LMacWindow::MeasureTextHeight(const char* text, int width) const {
    return LMeasureTextHeight(LLabelFont(), LQtString(text), width, GetBackingScaleFactor());
}

void LMacWindow::GetTextMetricsPixels(int id, int& ascent, int& descent) const {
    ascent = descent = 0;
    QFont font = LLabelFont();
    if (id >= 1) {
        QWidget* control = GetControl(id);
        if (!control || !LViewHasFontProperty(LControlFontView(control)))
            return;
        font = LMeasuringFont(control);
    }
    QFontMetricsF metrics(font);
    double scale = GetBackingScaleFactor();
    ascent = CeilPixels(scale, std::fabs(metrics.ascent()));
    descent = CeilPixels(scale, std::fabs(metrics.descent()));
}

int LMacWindow::MeasureButtonWidthPixels(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(GetControl(id));
    if (!button)
        return 0;
    double natural = button->sizeHint().width();
    return int(GetBackingScaleFactor() * int(natural + kButtonContentExtraPoints));
}

int LMacWindow::MeasureButtonWidthPixels(const char* text) const {
    QPushButton button(LQtEscapeMnemonic(LQtString(text)));
    double natural = button.sizeHint().width();
    return int(GetBackingScaleFactor() * int(natural + 0.5));
}

int LMacWindow::MeasureCancelButtonWidthPixels() const {
    LButtonRowMetrics metrics{fCharWidthPixels, fCharHeightPixels, GetBackingScaleFactor()};
    return std::max(MeasureButtonWidthPixels(kCmCancel), LButtonRowMinimumButtonWidth(metrics));
}

int LMacWindow::MeasureCheckBoxWidthPixels(int id) const {
    auto* button = qobject_cast<QAbstractButton*>(GetControl(id));
    if (!button)
        return 0;
    QString caption = LQtUnescapeMnemonic(button->text());
    // Never narrower than the style draws its box, the gap and the caption in.
    return std::max(MeasureStaticTextWidthPixels(caption.toUtf8().constData()) +
                        int(kCheckBoxExtraChars * fCharWidthPixels + 0.5f),
                    button->sizeHint().width());
}

int LMacWindow::GetScrollBarWidthPixels() const {
    QStyle* style = hWindow ? hWindow->style() : nullptr;
    int extent = style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    return int(GetBackingScaleFactor() * extent + 0.5);
}

int LMacWindow::GetDateTimePickerWidthPixels() const {
    return int(kDateTimePickerChars * fCharWidthPixels + 0.5f);
}

void LMacWindow::LayoutOkCancelHelp(int x, int y, int width, int height) {
    LayoutOkCancelHelpSpecial(0, x, y, width, height);
}

void LMacWindow::LayoutOkCancelHelpSpecial(int specialId, int x, int y, int width, int height) {
    LButtonRowMetrics metrics{fCharWidthPixels, fCharHeightPixels, GetBackingScaleFactor()};
    LButtonRowInput in;
    in.x = x;
    in.y = y;
    in.width = width;
    in.height = height;
    in.hasSeparator = GetControl(kIdButtonRowSeparator) != nullptr;
    in.hasHelp = GetControl(kCmHelp) != nullptr;
    in.hasOk = GetControl(kCmOk) != nullptr;
    in.hasCancel = GetControl(kCmCancel) != nullptr;
    in.okWidth = in.hasOk ? MeasureButtonWidthPixels(kCmOk) : 0;
    in.cancelWidth = in.hasCancel ? MeasureButtonWidthPixels(kCmCancel) : 0;
    in.special = specialId != 0;
    if (auto* button = qobject_cast<QAbstractButton*>(GetControl(specialId))) {
        in.hasSpecial = true;
        in.specialWidth = qobject_cast<QCheckBox*>(button) ? MeasureCheckBoxWidthPixels(specialId)
                                                           : MeasureButtonWidthPixels(specialId);
    }
    const LButtonRowLayout row = LLayoutButtonRow(metrics, in);
    auto move = [this](int id, const LButtonRowRect& r) {
        if (r.placed)
            MoveControlPixels(id, r.x, r.y, r.width, r.height);
    };
    move(kIdButtonRowSeparator, row.separator);
    move(kCmHelp, row.help);
    move(kCmOk, row.ok);
    move(kCmCancel, row.cancel);
    move(specialId, row.special);
}
