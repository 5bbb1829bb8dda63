#pragma once
// The yellow message strip a window shows above its status bar: a message, up to three
// command buttons and a close cross, painted on the paint view kIdInfoBar. A click on a
// button or on the cross hides the bar and then sends the element's command (when above
// 0) to the window. Sizes are framework pixels. Main thread only.
//
// LInfoBar<TOwner> ties the bar to its owner window: TOwner is an LMacWindow that lays
// itself out again with RelayoutControls(), calling Layout after the status bar took
// its strip.

#include "llib/graphics/LGuiFont.h"
#include "llib/qt/LPaintControl.h"

#include <string>

inline constexpr int kIdInfoBar = 9599;
inline constexpr int kInfoBarButtonCount = 3;

struct LInfoBarButton {
    char text[kLFixedBufferSize] = {};
    int command = -1;
    bool enabled = true;
    LRectangle rect;
};

struct LInfoBarCloseButton {
    int command = 0;
    LRectangle rect;
};

// The colours of the bar's elements.
struct LInfoBarPainter {
    LGuiColorAlpha buttonBorder = LGuiColorAlpha(155, 138, 50, 255);
    LGuiColorAlpha disabledButtonBorder = LGuiColorAlpha(185, 173, 111, 255);
    LGuiColorAlpha buttonText = LGuiColorAlpha(0, 0, 0, 255);
    LGuiColorAlpha disabledButtonText = LGuiColorAlpha(185, 173, 111, 255);
};

class LInfoBarBase : public LPaintControlPrePaint {
public:
    explicit LInfoBarBase(LMacWindow& owner) : m_owner(owner) {}

    // Adds the hidden paint view of the bar to the owner and binds to it.
    void Init();
    // The message, up to three buttons (a null text: none) and the cross's command (-1 is
    // stored as 0). A hidden bar shows and the owner lays out again.
    void Show(const char* message, const char* text1 = nullptr, int command1 = -1,
              const char* text2 = nullptr, int command2 = -1, const char* text3 = nullptr,
              int command3 = -1, int closeCommand = 0);
    // False when it was hidden already; otherwise hides it and lays the owner out again.
    bool Hide();
    bool IsVisible() const { return m_bVisible; }
    const char* GetMessageText() const { return m_message.c_str(); }
    // Places the shown bar along the bottom of width x height and takes its height off.
    void Layout(int& x, int& y, int& width, int& height);
    int MeasureCommandButtonWidth(const LPaintContext& context, const char* text) const;
    // The bar's height: 2.375 character heights.
    int GetBarHeightPixels() const;

    // The command of the element under (x, y) in the last painting, -1 for none.
    int ElementAt(int x, int y) const;
    const LInfoBarButton& GetButton(int index) const { return m_buttons[index]; }
    const LInfoBarCloseButton& GetCloseButton() const { return m_close; }
    int GetHoverElement() const { return m_hover; }
    int GetPressedElement() const { return m_pressed; }

    void EvMouseOut() override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int x, int y) override;
    void EvLButtonUp(int x, int y) override;
    void EvDisplayScaleFactorChanged(double scale) override;
    void Prepaint(LPaintContext& context) override;

protected:
    virtual void RelayoutOwner() = 0;

private:
    int Chars(double widths) const;
    int Lines(double heights) const;
    void DrawCloseButton(LPaintContext& context);
    void DrawButton(LPaintContext& context, LInfoBarButton& button, int x, int width);

    LMacWindow& m_owner;
    bool m_bVisible = false;
    // Whole, as a notice may be longer than a line; what the bar cannot show is in its tip.
    std::string m_message;
    LInfoBarButton m_buttons[kInfoBarButtonCount];
    LInfoBarCloseButton m_close;
    int m_hover = -1;
    int m_pressed = -1;
    LGuiSolidPen m_borderPen = LGuiSolidPen(false, LGuiColorAlpha(145, 145, 145, 255), 1);
    LGuiFont m_font;
    bool m_bFontMade = false;
    LInfoBarPainter m_painter;
};

template <class TOwner>
class LInfoBar : public LInfoBarBase {
public:
    explicit LInfoBar(TOwner& owner) : LInfoBarBase(owner), m_rOwner(owner) {}

protected:
    void RelayoutOwner() override { m_rOwner.RelayoutControls(); }

private:
    TOwner& m_rOwner;
};
