#pragma once
// The painted status strip along the bottom of a window: up to eight parts side by side,
// each with a text, an optional icon drawn before it, an optional tooltip and an
// optional command that a click on the part sends to the window. The bar's control is
// the paint view kIdStatusBar; the window lets StatusBarLayout take the strip off its
// client height whenever it lays out. Sizes are framework pixels. Main thread only.
//
// Every operation before StatusBarInit, or after the window lost its view, does nothing.

#include "llib/gen/LString.h"
#include "llib/graphics/LGuiFont.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LPaintControl.h"

class LStatusBar;

inline constexpr int kStatusBarMaxParts = 8;
// The bar's height in points (times the backing scale in pixels).
inline constexpr int kStatusBarHeightPoints = 30;

struct LStatusBarPart {
    char text[kLFixedBufferSize] = {};
    char tipText[kLFixedBufferSize] = {};
    unsigned width = 2000;
    LGuiIcon icon;
    int command = -1;
};

class LStatusBarPainter : public LPaintControl {
public:
    explicit LStatusBarPainter(LStatusBar& bar) : m_bar(bar) {}

    void EvMouseOut() override;
    void EvMouseMove(int x, int y) override;
    void EvLButtonDown(int, int) override {}
    void EvLButtonUp(int x, int y) override;
    void EvSize() override;
    void EvDisplayScaleFactorChanged(double scale) override;
    void Paint(LPaintContext& context) override;

    // The content widget of the painter's window, or null.
    QWidget* GetPainterParent() const;
    void CreateFont();

    LGuiFont font;

private:
    LStatusBar& m_bar;
};

class LStatusBar {
public:
    LStatusBar();
    virtual ~LStatusBar();
    LStatusBar(const LStatusBar&) = delete;
    LStatusBar& operator=(const LStatusBar&) = delete;

    // Adds the bar's control to the window of the content widget with one part across
    // the client width, and lays it out. The bar's id is always kIdStatusBar.
    void StatusBarInit(QWidget* contentView, int id);
    // Parts by their right edges in pixels, -1 for the rest of the bar; at most eight.
    void StatusBarSetParts(int count, const int* rightEdges);
    // Part index 0-7; an index at or past the count raises the count.
    void StatusBarSetText(const char* text, int index);
    // The part's icon becomes a copy of the icon's image (none for an empty icon).
    void StatusBarSetIcon(const LGuiIcon& icon, int index);
    // The tooltip shown while the pointer is over the part (empty: none).
    void StatusBarSetTipText(const char* text, int index);
    // The command a click on the part sends, -1 for none.
    void StatusBarSetCommand(int command, int index);
    // The part gets the drop-down icon and the command, when the icon exists.
    void StatusBarHandleDropDown(LMacWindow* window, int index, int command);
    // A hidden bar keeps its place but gives its height back to the window's layout.
    void StatusBarShow(bool show);
    bool IsStatusBarVisible() const { return m_bVisible; }

    // Places the bar of the view's window along the bottom of width x height and takes
    // its height off height.
    static void StatusBarLayout(QWidget* view, int& width, int& height);
    // The bar associated with a content widget, or null.
    static LStatusBar* FromView(QWidget* view);
    // The strip the bar of the view's window takes: 0 without control kIdStatusBar, and
    // for a bar that is hidden or not bound.
    static int GetHeightPixels(QWidget* view);

    int GetPartCount() const { return m_partCount; }
    const LStatusBarPart& GetPart(int index) const { return m_parts[index]; }
    // The part under x (pixels from the bar's left), -1 past the last one.
    int PartAt(int x) const;
    // The bar is bound to its control and window.
    bool IsActive() const { return painter.view && painter.window; }

    LStatusBarPainter painter;

private:
    friend class LStatusBarPainter;
    void Repaint();

    QPointer<QWidget> m_pOwnerView;
    LStatusBarPart m_parts[kStatusBarMaxParts];
    int m_partCount = 1;
    LGuiIcon m_dropDownIcon;
    bool m_bTooltipShown = false;
    bool m_bVisible = true;
};
