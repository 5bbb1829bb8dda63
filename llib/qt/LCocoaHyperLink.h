#pragma once
// The hyperlink: a line of coloured, underlined text with a pointing-hand cursor. A click
// opens its address in the user's browser (only web addresses and the program's own help
// files are handed on); a link without an address sends its control id to the window.
// Disabling greys the link and makes it ignore clicks; enabling gives it the standard
// link colour back, even after another colour was set.

#include "llib/qt/LCocoaTextField.h"

#include <QColor>

class LCocoaHyperLinkImpl : public LCocoaTextStaticImpl {
public:
    LCocoaHyperLinkImpl(const QRect& rect, LMacWindow* window, QWidget* parent);

    // The standard link colour: red 0, green 0, blue 238.
    static QColor DefaultColor() { return QColor(0, 0, 238); }

    // The empty text clears the address.
    void setURL(const char* address);
    QString url() const { return m_url; }
    void setText(const char* text) override;
    void setColor(const QColor& color);
    QColor color() const { return m_urlColor; }
    // Takes effect at the next change of text or colour.
    void setUnderLine(bool underline) { m_bUnderLine = underline; }
    // Restyles the text: the link colour, underlined when asked.
    void updateText();
    // Restyles without the underline and without touching the colour.
    void updateTextNormal();
    bool isUnderlined() const { return font().underline(); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    LMacWindow* pWindow;
    QString m_url;
    QColor m_urlColor = DefaultColor();
    bool m_bUnderLine = true;
};
