#pragma once
// Controls that send nothing: an image, a titled group box and a separator line.

#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>

class LCocoaImageControlImpl : public QLabel {
public:
    LCocoaImageControlImpl(const QRect& rect, QWidget* parent);
    // A control without width or height takes the image's size; one with both keeps it
    // and shows the image scaled to fit, centred. A missing resource changes nothing.
    void setImageWithResourceID(int id);
    void setImageWithResourceName(const char* name);
    void setImageWithResourceImage(const QImage& image);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowScaled();
    QImage m_image;
};

// A titled box with a thin line; the title is bold. Made below the other controls.
class LCocoaGroupImpl : public QGroupBox {
public:
    LCocoaGroupImpl(const QRect& rect, const char* title, QWidget* parent);
    // An empty text removes the title.
    void setTitle(const char* title);
    void setTag(long long tag) { m_tag = tag; }
    long long tag() const { return m_tag; }

private:
    long long m_tag = 0;
};

class LCocoaSeparatorImpl : public QFrame {
public:
    LCocoaSeparatorImpl(const QRect& rect, QWidget* parent);
    void setTag(long long tag) { m_tag = tag; }
    long long tag() const { return m_tag; }

private:
    long long m_tag = 0;
};
