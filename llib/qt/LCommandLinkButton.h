#pragma once
// A command link: a large painted button with a title in a larger font, a smaller note
// under it and a round bullet before them, for dialogs that offer a short list of
// actions. A completed click posts the control's id to its window as a command.

#include "llib/qt/LPaintControl.h"

class LCommandLinkButton : public LPaintControl {
public:
    // Nothing when the window has no control of that id; otherwise both texts are
    // prepared for display (accelerators removed, at most 259 bytes) and the control is
    // bound.
    void Init(LMacWindow& window, int id, const char* titleText, const char* noteText);
    // The size the button needs in pixels; 0 x 0 when unbound.
    void MeasureCommandLinkButtonSizePixels(int& outWidth, int& outHeight) const;
    // The same for the control of that id; 0 x 0 unless it is a command link.
    static void MeasureCommandLinkButtonSizePixels(LMacWindow& window, int id, int& outWidth,
                                                   int& outHeight);

    void EvMouseIn() override;
    void EvMouseOut() override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void Paint(LPaintContext& context) override;

    bool bHover = false;
    bool bPressed = false;
    char title[260] = {};
    char note[260] = {};

private:
    // Pixel measurements from the window's character size and the two fonts.
    struct Metrics {
        int margin = 0;
        int sidePad = 0;
        int bullet = 0;
        int lineGap = 0;
        int noteIndent = 0;
        int noteCap = 0;
        int titleWidth = 0;
        int titleHeight = 0;
        int noteWidth = 0;
        int noteHeight = 0;
    };
    bool Measure(LPaintContext& context, Metrics& metrics) const;
};

// The command link's view; it owns its button and deletes it before it goes.
class LCocoaCommandLinkButton : public LCocoaPaintControlImpl {
public:
    LCocoaCommandLinkButton(const QRect& frame, int id, LMacWindow* window, QWidget* parent)
        : LCocoaPaintControlImpl(frame, id, window, parent) {}
    ~LCocoaCommandLinkButton() override;

    LCommandLinkButton* cmdLinkBtn() const { return m_pButton; }
    void setCmdLinkBtn(LCommandLinkButton* button) { m_pButton = button; }

private:
    LCommandLinkButton* m_pButton = nullptr;
};

// Makes a command link at (0, 0, 500, 30) in the window under the id; the caller places
// and sizes it.
LCocoaCommandLinkButton* AddCommandLink(LMacWindow& window, int id, const char* title,
                                        const char* note);
