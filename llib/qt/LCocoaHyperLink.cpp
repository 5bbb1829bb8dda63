/*
 * Shows a static text as a link: a left press opens the stored address or, without one, sends the
 * view's command to its window. Changes of text or colour end in updateText, which puts the link
 * colour and underline back on the label.
 */
#include "llib/qt/LCocoaHyperLink.h"

#include "llib/gen/LLog.h"
#include "llib/gen/LWebPage.h"
#include "llib/qt/LQtText.h"

#include <QApplication>
#include <QMouseEvent>

LCocoaHyperLinkImpl::LCocoaHyperLinkImpl(const QRect& rect, LMacWindow* window, QWidget* parent)
    : LCocoaTextStaticImpl(rect, window, parent), pWindow(window) {
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::PointingHandCursor);
    updateText();
}

void LCocoaHyperLinkImpl::setURL(const char* address) {
    m_url = LQtString(address);
}

void LCocoaHyperLinkImpl::setText(const char* text) {
    LCocoaTextStaticImpl::setText(text);
    updateText();
}

void LCocoaHyperLinkImpl::setColor(const QColor& color) {
    m_urlColor = color;
    updateText();
}

void LCocoaHyperLinkImpl::updateText() {
    setTextColor(m_urlColor);
    QFont face = font();
    face.setUnderline(m_bUnderLine);
    setFont(face);
}

// Takes the underline off the font but leaves m_bUnderLine alone, so the next updateText brings it
// back.
void LCocoaHyperLinkImpl::updateTextNormal() {
    QFont face = font();
    if (m_bUnderLine)
        face.setUnderline(false);
    setFont(face);
}

void LCocoaHyperLinkImpl::mousePressEvent(QMouseEvent* event) {
    // Other buttons and a disabled link get the base class handling.
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        LCocoaTextStaticImpl::mousePressEvent(event);
        return;
    }
    event->accept();
    if (m_url.isEmpty()) {
        LSendCommand(this, tag(), 0, pWindow);
        return;
    }
    // The local byte array keeps the UTF-8 text alive for both the call and the log line.
    QByteArray address = m_url.toUtf8();
    if (!LOpenWebPage(address.constData()))
        LOGWARNF("The link's address was not opened: %s", address.constData());
}

void LCocoaHyperLinkImpl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        // Goes through setColor so that m_urlColor changes too; otherwise the next setText would
        // restore the previous colour.
        setColor(isEnabled()
                     ? DefaultColor()
                     : QApplication::palette(this).color(QPalette::Disabled, QPalette::WindowText));
        setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    QLabel::changeEvent(event);
}
