/*
 * Works out where a tip goes beside a point or a control and shows it there as a small window cut
 * to its own outline. The free functions are pure geometry: a placement number gives the arrow
 * side, the side gives the size, and size and anchor give a frame that is tested against the
 * screen. The widget measures its text, hands the body size to them, and Place stores the chosen
 * placement and derives arrow side, geometry and mask from it. Set width and font first, then move
 * the tip, then call show. While shown, it watches the whole application for clicks.
 */
#include "llib/qt/LCocoaTooltip.h"
#include "llib/qt/LOwnPopupFocus.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kAutoHideMs = 10000;

bool Fits(const QRectF& frame, const QRectF& screen) {
    return screen.contains(frame);
}

} // namespace

// The arrow sits on the side facing the anchor, so a tip above and extending left (5) has it
// bottom-right (5), and one to the right (6) has it left middle (7). An unknown placement gets no
// arrow.
int LTooltipArrowSideFor(int place) {
    static const int sides[] = {3, 1, 2, 6, 4, 5, 7, 8};
    return place >= 0 && place < 8 ? sides[place] : 0;
}

// A corner arrow sticks out both ways, so it adds to width and height. A body of 100 x 20 with
// arrow 7 becomes 100 x 27 for side 1, 107 x 27 for side 3 and 107 x 20 for side 7. An empty body
// stays empty instead of growing to the size of an arrow.
QSizeF LTooltipSizeWithArrow(const QSizeF& body, int side, double arrow) {
    if (body.isEmpty())
        return QSizeF();
    switch (side) {
    case 1:
    case 4:
        return QSizeF(body.width(), body.height() + arrow);
    case 2:
    case 3:
    case 5:
    case 6:
        return QSizeF(body.width() + arrow, body.height() + arrow);
    case 7:
    case 8:
        return QSizeF(body.width() + arrow, body.height());
    default:
        return body;
    }
}

// The anchor is the point the arrow touches, and the offset leads from it to the top-left corner.
// Anchor (200, 100), placement 4, body 100 x 20 and arrow 7 give a size of 100 x 27 and an offset
// of (-50, -27), so the frame starts at (150, 73) and ends at y 100. Placement 0 and unknown ones
// need no offset.
QRectF LTooltipFrame(const QPointF& anchor, int place, const QSizeF& body, double arrow) {
    QSizeF size = LTooltipSizeWithArrow(body, LTooltipArrowSideFor(place), arrow);
    const float w = static_cast<float>(size.width());
    const float h = static_cast<float>(size.height());
    float dx = 0, dy = 0;
    switch (place) {
    case 1:
        dx = -w / 2;
        break;
    case 2:
        dx = -w;
        break;
    case 3:
        dy = -h;
        break;
    case 4:
        dx = -w / 2;
        dy = -h;
        break;
    case 5:
        dx = -w;
        dy = -h;
        break;
    case 6:
        dy = -h / 2;
        break;
    case 7:
        dx = -w;
        dy = -h / 2;
        break;
    default:
        break;
    }
    return QRectF(anchor + QPointF(dx, dy), size);
}

LTooltipPlacement LTooltipPlaceAtPoint(const QPointF& point, int currentPlace, const QSizeF& body,
                                       double arrow, const QRectF& screen) {
    LTooltipPlacement result{currentPlace, point, LTooltipFrame(point, currentPlace, body, arrow)};
    if (Fits(result.frame, screen))
        return result;
    for (int place = 0; place <= 5; ++place) {
        if (place == currentPlace)
            continue;
        QRectF frame = LTooltipFrame(point, place, body, arrow);
        if (Fits(frame, screen))
            return {place, point, frame};
    }
    // Nothing fits, and the frame is not clamped: it may run past the screen.
    return {0, point, LTooltipFrame(point, 0, body, arrow)};
}

LTooltipPlacement LTooltipPlaceAtControl(const QRectF& control, const QSizeF& body, double arrow,
                                         const QRectF& screen) {
    const double cx = control.x() + control.width() / 2;
    const double cy = control.y() + control.height() / 2;
    const LTooltipPlacement candidates[] = {
        {1, QPointF(cx, control.bottom()), {}},
        {4, QPointF(cx, control.top()), {}},
        {7, QPointF(control.left(), cy), {}},
        {6, QPointF(control.right(), cy), {}},
    };
    // Each candidate is a copy because its frame is filled in here. For a control at (100, 100) of
    // 80 x 20, the tip below is anchored at (140, 120), the middle of the lower edge.
    for (LTooltipPlacement candidate : candidates) {
        candidate.frame = LTooltipFrame(candidate.anchor, candidate.place, body, arrow);
        if (Fits(candidate.frame, screen))
            return candidate;
    }
    return LTooltipPlaceAtPoint(QPointF(cx, cy), 6, body, arrow, screen);
}

LCocoaTooltipImpl::LCocoaTooltipImpl(const QString& text, bool bubbleTip, QWidget* parentWindow)
    : QWidget(parentWindow, Qt::ToolTip | Qt::FramelessWindowHint), m_text(text),
      m_bBubbletip(bubbleTip), m_arrowSize(bubbleTip ? 7 : 0), m_textMargin(bubbleTip ? 5 : 2),
      m_cornerRadius(bubbleTip ? 3 : 0), m_arrowSide(bubbleTip ? 1 : 0) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Taking the activation would deactivate the parent window, which is itself a reason to hide
    // the tip.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFont(QToolTip::font());
    setParentWindow(parentWindow);
}

// A tip deleted while shown has not been through hide, so it is still installed on the
// application.
LCocoaTooltipImpl::~LCocoaTooltipImpl() {
    if (m_bWatchingClicks)
        qApp->removeEventFilter(this);
}

// Any widget of a window will do, as its top-level window is looked up. The old window's filter
// goes first, so only one window is watched. The Qt parent given to the constructor does not
// change.
void LCocoaTooltipImpl::setParentWindow(QWidget* window) {
    if (m_pParentWindow)
        m_pParentWindow->removeEventFilter(this);
    m_pParentWindow = window ? window->window() : nullptr;
    if (m_pParentWindow)
        m_pParentWindow->installEventFilter(this);
}

void LCocoaTooltipImpl::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    QSizeF size = getSize();
    // A tip not yet placed has neither control nor anchor and only stores the text. An empty text
    // has an invalid size and leaves the tip where it was.
    if (size.width() >= 1 && size.height() >= 1 && (m_pControl || !m_anchor.isNull()))
        Place(m_pControl ? LTooltipPlaceAtControl(
                               QRectF(m_pControl->mapToGlobal(QPoint(0, 0)), m_pControl->size()),
                               sizeTextContainer(), m_arrowSize, ScreenFrame())
                         : LTooltipPlaceAtPoint(m_anchor, m_tooltipPlace, sizeTextContainer(),
                                                m_arrowSize, ScreenFrame()));
    update();
}

int LCocoaTooltipImpl::TextFlags() const {
    if (m_pControl && m_pControl->property(kLTooltipSizedToText).toBool()) {
        // The margin and the arrow are taken off on both sides: a screen 1920 wide with margin 5
        // and arrow 7 leaves room for 1896.
        const double room = ScreenFrame().width() - 2 * (m_textMargin + m_arrowSize);
        if (QFontMetricsF(font()).boundingRect(QRectF(), Qt::AlignLeft, m_text).width() <= room)
            return Qt::AlignLeft;
    }
    return Qt::AlignLeft | Qt::TextWordWrap;
}

// Measured in a box of the wrap width. Rounding up keeps the box used for drawing from being
// narrower than the text, which could wrap a line once more.
QSizeF LCocoaTooltipImpl::TextSize() const {
    if (m_text.isEmpty())
        return QSizeF();
    QFontMetricsF metrics(font());
    QRectF used = metrics.boundingRect(QRectF(0, 0, m_textWrapWidth, 1000), TextFlags(), m_text);
    return QSizeF(std::ceil(used.width()), std::ceil(used.height()));
}

QSizeF LCocoaTooltipImpl::sizeTextContainer() const {
    QSizeF text = TextSize();
    // Without this check the invalid size (-1, -1) plus margins of 5 would come out as 9 x 9 and
    // pass for a real body.
    if (text.isEmpty())
        return QSizeF();
    return text + QSizeF(2 * m_textMargin, 2 * m_textMargin);
}

QSizeF LCocoaTooltipImpl::getSize() const {
    return LTooltipSizeWithArrow(sizeTextContainer(), m_arrowSide, m_arrowSize);
}

// The width includes both margins but not the arrow: 200 with margin 5 wraps the text at 190. A
// width that leaves no room for text is ignored. The window keeps its geometry until it is placed
// again, and the same holds for setFontSizePts.
void LCocoaTooltipImpl::setMaxWidthPts(double width) {
    if (width > 2 * m_textMargin)
        m_textWrapWidth = width - 2 * m_textMargin;
}

void LCocoaTooltipImpl::setFontSizePts(double size) {
    if (size <= 0)
        return;
    QFont tipFont = QToolTip::font();
    // Fractions are cut off, so 12.9 gives 12 pixels, and 0.5 is raised to 1 because a pixel size
    // of 0 is not valid.
    tipFont.setPixelSize(std::max(1, static_cast<int>(size)));
    setFont(tipFont);
}

QRectF LCocoaTooltipImpl::ScreenFrame() const {
    // Fitted to the screen of the active window (the main screen of the platform).
    QWidget* active = QApplication::activeWindow();
    QScreen* screen =
        active ? active->screen() : (m_pParentWindow ? m_pParentWindow->screen() : nullptr);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The full screen counts, including parts taken by panels. With no screen the rectangle is
    // null, no frame fits it, and the fallback placements apply.
    return screen ? QRectF(screen->geometry()) : QRectF();
}

// The order matters: BubblePath reads the arrow side and the widget's rectangle, so both must be
// set before the mask is made. The placement found replaces the preferred one, so a tip that had
// to flip above its point stays above on the next move while it fits there.
void LCocoaTooltipImpl::Place(const LTooltipPlacement& placement) {
    m_tooltipPlace = placement.place;
    m_anchor = placement.anchor;
    m_arrowSide = m_bBubbletip ? LTooltipArrowSideFor(placement.place) : 0;
    QRect frame = placement.frame.toAlignedRect();
    setGeometry(frame);
    // The shape cuts the window itself, so no compositing manager is needed.
    const QPolygon shape = BubblePath().toFillPolygon().toPolygon();
    // A region made from a polygon leaves out the pixels on its right and lower edges. The copies
    // shifted by one pixel bring them back, so the outline is not cut off there.
    setMask(QRegion(shape) + QRegion(shape.translated(1, 0)) + QRegion(shape.translated(0, 1)) +
            QRegion(shape.translated(1, 1)));
    update();
}

void LCocoaTooltipImpl::moveToScreenPoint(const QPointF& point) {
    if (m_text.isEmpty())
        return;
    Place(LTooltipPlaceAtPoint(point, m_tooltipPlace, sizeTextContainer(), m_arrowSize,
                               ScreenFrame()));
}

void LCocoaTooltipImpl::moveToControl(QWidget* control) {
    if (m_text.isEmpty() || !control)
        return;
    // Set before measuring, because TextFlags asks this control whether the text may stay
    // unwrapped.
    m_pControl = control;
    QRectF rect(control->mapToGlobal(QPoint(0, 0)), control->size());
    Place(LTooltipPlaceAtControl(rect, sizeTextContainer(), m_arrowSize, ScreenFrame()));
}

void LCocoaTooltipImpl::moveToPoint(const QPointF& point, QWidget* control) {
    if (!control)
        return;
    m_pControl = control;
    moveToScreenPoint(control->mapToGlobal(point));
}

void LCocoaTooltipImpl::show() {
    if (!m_pParentWindow || !m_pParentWindow->isVisible())
        return;
    QWidget* modal = QApplication::activeModalWidget();
    bool floatingPanel = m_pParentWindow->windowType() == Qt::Tool;
    // A modal window blocks the tips of other windows, except those whose parent is a tool window.
    if (modal && modal != m_pParentWindow && !floatingPanel)
        return;
    // Starting again restarts the full 10 seconds, so each show prolongs the tip.
    m_timer.start(kAutoHideMs, this);
    if (!m_bWatchingClicks) {
        qApp->installEventFilter(this);
        m_bWatchingClicks = true;
    }
    QWidget::show();
    m_bIsShown = true;
}

void LCocoaTooltipImpl::hide() {
    m_bIsShown = false;
    m_timer.stop();
    QWidget::hide();
    if (m_bWatchingClicks) {
        qApp->removeEventFilter(this);
        m_bWatchingClicks = false;
    }
}

void LCocoaTooltipImpl::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_timer.timerId())
        hide();
    else
        QWidget::timerEvent(event);
}

// As a filter on the application this sees the events of all its objects, so it returns false to
// let every click reach its target. Qt delivers a press to the native window object as well as to
// the widget, and only the widget's counts. On deactivation the tip stays if LFocusInOwnPopup
// returns true for the parent window.
bool LCocoaTooltipImpl::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
        if (m_bIsShown && watched->isWidgetType())
            hide();
        break;
    case QEvent::WindowDeactivate:
        if (m_bIsShown && watched == m_pParentWindow && !LFocusInOwnPopup(m_pParentWindow.data()))
            hide();
        break;
    default:
        break;
    }
    return false;
}

// An arrow at the top pushes the body down and one at the left pushes it right, so with arrow 7
// side 3 starts the body at (7, 7). For the other sides the arrow lies beyond the body, which
// stays at the origin.
QRectF LCocoaTooltipImpl::BodyRect() const {
    const double a = m_arrowSize;
    QPointF origin;
    switch (m_arrowSide) {
    case 1:
    case 2:
        origin = QPointF(0, a);
        break;
    case 3:
        origin = QPointF(a, a);
        break;
    case 6:
    case 7:
        origin = QPointF(a, 0);
        break;
    default:
        break;
    }
    return QRectF(origin, sizeTextContainer());
}

QPainterPath LCocoaTooltipImpl::BubblePath() const {
    const double a = m_arrowSize;
    // Half a pixel inwards puts the one-pixel outline on whole pixels and inside the widget.
    const QRectF outline = BodyRect().adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(outline, m_cornerRadius, m_cornerRadius);
    if (!m_bBubbletip || m_arrowSide <= 0)
        return path;
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double l = outline.left(), r = outline.right(), t = outline.top(), b = outline.bottom(),
                 cx = outline.center().x(), cy = outline.center().y();
    // The middle point is the tip of the arrow, on the widget's edge, and the other two lie on the
    // body's outline. A body of 100 x 20 with arrow 7 on side 1 gives (43, 7.5), (50, 0.5) and
    // (57, 7.5).
    QPolygonF arrow;
    switch (m_arrowSide) {
    case 1:
        arrow << QPointF(cx - a, t) << QPointF(cx, all.top()) << QPointF(cx + a, t);
        break;
    case 2:
        arrow << QPointF(r - a, t) << QPointF(all.right(), all.top()) << QPointF(r, t + a);
        break;
    case 3:
        arrow << QPointF(l, t + a) << QPointF(all.left(), all.top()) << QPointF(l + a, t);
        break;
    case 4:
        arrow << QPointF(cx - a, b) << QPointF(cx, all.bottom()) << QPointF(cx + a, b);
        break;
    case 5:
        arrow << QPointF(r, b - a) << QPointF(all.right(), all.bottom()) << QPointF(r - a, b);
        break;
    case 6:
        arrow << QPointF(l + a, b) << QPointF(all.left(), all.bottom()) << QPointF(l, b - a);
        break;
    case 7:
        arrow << QPointF(l, cy - a) << QPointF(all.left(), cy) << QPointF(l, cy + a);
        break;
    case 8:
        arrow << QPointF(r, cy - a) << QPointF(all.right(), cy) << QPointF(r, cy + a);
        break;
    }
    QPainterPath arrowPath;
    arrowPath.addPolygon(arrow);
    arrowPath.closeSubpath();
    // Uniting the shapes removes the edge between them, so no line is drawn across the arrow's
    // base.
    return path.united(arrowPath);
}

void LCocoaTooltipImpl::paintEvent(QPaintEvent*) {
    if (m_text.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = BubblePath();
    painter.fillPath(path, QColor(235, 235, 235));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(path);
    painter.setPen(QColor(0, 0, 0));
    // The box without margins is the measured text size, and the flags are those used for
    // measuring, so the lines break where they did then.
    painter.drawText(BodyRect().adjusted(m_textMargin, m_textMargin, -m_textMargin, -m_textMargin),
                     TextFlags(), m_text);
}
