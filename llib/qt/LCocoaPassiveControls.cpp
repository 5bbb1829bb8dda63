/*
 * Shows an image, a titled box and a separator line as Qt widgets. The image control keeps the
 * unscaled image it was given and makes a fresh pixmap from it on each resize, so repeated
 * resizing does not blur it. The setters by ID and by name both end in the setter that takes an
 * image.
 */
#include "llib/qt/LCocoaPassiveControls.h"

#include "llib/qt/LQtImage.h"
#include "llib/qt/LQtText.h"

#include <QPixmap>

#include <cstdio>

LCocoaImageControlImpl::LCocoaImageControlImpl(const QRect& rect, QWidget* parent)
    : QLabel(parent) {
    setGeometry(rect);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::NoFrame);
}

void LCocoaImageControlImpl::setImageWithResourceID(int id) {
    char name[32];
    snprintf(name, sizeof name, "%d", id);
    setImageWithResourceName(name);
}

void LCocoaImageControlImpl::setImageWithResourceName(const char* name) {
    QImage image = LQtLoadResourceImage(name);
    if (!image.isNull())
        setImageWithResourceImage(image);
}

void LCocoaImageControlImpl::setImageWithResourceImage(const QImage& image) {
    m_image = image;
    // One zero side is enough for the control to take both sides from the image.
    if (width() == 0 || height() == 0)
        resize(image.size());
    ShowScaled();
}

void LCocoaImageControlImpl::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    ShowScaled();
}

void LCocoaImageControlImpl::ShowScaled() {
    if (m_image.isNull() || width() == 0 || height() == 0)
        return;
    // A 200x100 image in a 100x100 control becomes 100x50.
    setPixmap(
        QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

LCocoaGroupImpl::LCocoaGroupImpl(const QRect& rect, const char* title, QWidget* parent)
    : QGroupBox(parent) {
    setGeometry(rect);
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setTitle(title);
    // Sibling controls placed inside the box must stay above it to be seen and clicked.
    lower();
}

void LCocoaGroupImpl::setTitle(const char* title) {
    // QGroupBox reads an ampersand as a shortcut mark, so it is escaped to show as text.
    QGroupBox::setTitle(LQtEscapeMnemonic(LQtString(title)));
}

LCocoaSeparatorImpl::LCocoaSeparatorImpl(const QRect& rect, QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
    setGeometry(rect.x(), rect.y(), rect.width(), 1);
}
