#pragma once
// What the layout engine needs of a window: its character size and the control
// operations it places through. The desktop window implements it (LLayoutWindowQt);
// the engine itself knows no toolkit.

struct LVColDynamicGlobal;

class LLayoutWindow {
public:
    virtual ~LLayoutWindow() = default;
    // Average character width and height of the window font, in pixels.
    virtual float CharWidthPixels() const = 0;
    virtual float CharHeightPixels() const = 0;
    virtual void MoveControlPixels(int id, int x, int y, int w, int h) = 0;
    virtual void ShowControl(int id, bool show) = 0;
    virtual bool IsControlVisible(int id) const = 0;
    virtual void LVShowColumn(int id, int column, bool show) = 0;
    // settingsName null: the move without saved column widths.
    virtual void LVMovePixels(int id, const LVColDynamicGlobal* columns, int x, int y, int w, int h,
                              const char* settingsName) = 0;
};

// An embedded page a layout cell places (implemented by the embedded windows).
class LLayoutEmbeddedPage {
public:
    virtual ~LLayoutEmbeddedPage() = default;
    virtual void MovePixels(int x, int y, int w, int h) = 0;
    virtual void ShowPage(bool show) = 0;
    // The page's view is in a parent view and shown.
    virtual bool IsPageShown() const = 0;
};

// k character widths (or heights) in pixels, rounded half up.
inline int LLayoutCharsToPixels(float charSize, double k) {
    return int(k * charSize + 0.5);
}

// The control ids of the standard button row.
inline constexpr int kLLayoutIdOk = 0x6F6B2020;     // 'ok  '
inline constexpr int kLLayoutIdCancel = 0x6E6F7421; // 'not!'
inline constexpr int kLLayoutIdHelp = 0x61686C70;   // 'ahlp'
