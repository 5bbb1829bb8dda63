#pragma once
// Bubble and plain tips: a frameless top-level widget over the window that shows a
// short text, in the bubble shape with an arrow touching the point or control it is
// about. It never takes the mouse or the activation, hides itself after 10 seconds, at
// any mouse click in the program and when its parent window is deactivated, and is not
// shown while another window of the program runs modally.

#include <QBasicTimer>
#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>

// Arrow sides: 0 none, 1 top centre, 2 top-right, 3 top-left, 4 bottom centre,
// 5 bottom-right, 6 bottom-left, 7 left middle, 8 right middle.
// Placements 0-7 (screen y down): 0-2 below the point (extending right, centred, left),
// 3-5 above it (the same), 6 right of it and 7 left of it, vertically centred.
int LTooltipArrowSideFor(int place);
// The tip's size with the arrow of side for a body (text with margins) of size body.
QSizeF LTooltipSizeWithArrow(const QSizeF& body, int side, double arrow);
// The tip's frame for anchor and placement.
QRectF LTooltipFrame(const QPointF& anchor, int place, const QSizeF& body, double arrow);

struct LTooltipPlacement {
    int place = 0;
    QPointF anchor;
    QRectF frame;
};
// At a point: the current placement when it fits on screen, else the first of 0-5 that
// fits, else 0.
LTooltipPlacement LTooltipPlaceAtPoint(const QPointF& point, int currentPlace, const QSizeF& body,
                                       double arrow, const QRectF& screen);
// At a control (global rectangle): below, above, left, right of it, the first that fits;
// else at its centre as at a point, trying the right side first.
LTooltipPlacement LTooltipPlaceAtControl(const QRectF& control, const QSizeF& body, double arrow,
                                         const QRectF& screen);

// A control with this property true has its tips sized to their text: drawn on their own
// lines, unwrapped, while they fit the screen, so that a sentence without blanks never
// breaks inside a word.
inline constexpr char kLTooltipSizedToText[] = "tallionTipSizedToText";

class LCocoaTooltipImpl : public QWidget {
public:
    // Bubble shape: arrow 7, margin 5, corner 3; plain: no arrow, margin 2, square.
    LCocoaTooltipImpl(const QString& text, bool bubbleTip, QWidget* parentWindow);
    ~LCocoaTooltipImpl() override;

    // The top-level window whose deactivation hides the tip (null: none).
    void setParentWindow(QWidget* window);
    QWidget* parentWindow() const { return m_pParentWindow; }
    // The same text again changes nothing; otherwise the tip is placed again.
    void setText(const QString& text);
    QString text() const { return m_text; }
    void moveToScreenPoint(const QPointF& point);
    // Screen pixels are Qt's global logical pixels.
    void moveToScreenPixel(int x, int y) { moveToScreenPoint(QPointF(x, y)); }
    void moveToControl(QWidget* control);
    void moveToPoint(const QPointF& point, QWidget* control);
    QWidget* control() const { return m_pControl; }
    void setTooltipPlace(int place) { m_tooltipPlace = place; }
    int tooltipPlace() const { return m_tooltipPlace; }
    int arrowSide() const { return m_arrowSide; }
    QPointF anchor() const { return m_anchor; }
    // The body size (text and margins) and the whole size with the current arrow.
    QSizeF sizeTextContainer() const;
    QSizeF getSize() const;
    void setMaxWidthPts(double width);
    void setFontSizePts(double size);

    void show();
    void hide();
    bool isShown() const { return m_bIsShown; }
    void invalidateTimer() { m_timer.stop(); }
    // The 10-second auto-hide timer (for a test to fire it).
    int AutoHideTimerId() const { return m_timer.timerId(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Place(const LTooltipPlacement& placement);
    QRectF BodyRect() const;
    QPainterPath BubblePath() const;
    QSizeF TextSize() const;
    // The layout flags the text is measured and drawn with.
    int TextFlags() const;
    QRectF ScreenFrame() const;

    QString m_text;
    bool m_bBubbletip;
    double m_arrowSize;
    double m_textMargin;
    double m_cornerRadius;
    double m_textWrapWidth = 290;
    int m_arrowSide;
    int m_tooltipPlace = 0;
    QPointF m_anchor;
    bool m_bIsShown = false;
    bool m_bWatchingClicks = false;
    QBasicTimer m_timer;
    QPointer<QWidget> m_pParentWindow;
    QPointer<QWidget> m_pControl;
};
