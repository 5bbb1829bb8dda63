#pragma once
// The resize handler of a window the user may resize: lays the controls out again for
// each new client size, keeps the window's minimum size, and can turn zoom and
// miniaturise into commands or let the window correct a sizing rectangle.
//
// The window's manager calls RelayoutControls and EvWindowDidResize; the handler follows
// the window's frame itself between resizes (so it knows which edges a resize moved) and
// its maximise and minimise changes, which Qt reports only after they happened: a refused
// zoom is undone at once.
//
// LResizableDialog is a modal dialog with such a handler, a key map, a saved size and
// position, and room for a tool bar and a status bar.

#include "llib/qt/LDialog.h"
#include "llib/qt/LMacKeyDialog.h"

#include <QPointer>
#include <QRect>

class LResizable {
public:
    // Which edges a resize moved, as the sizing event reports it.
    enum EdgeCode : int {
        kEdgeNone = 0,
        kEdgeLeft = 1,
        kEdgeRight = 2,
        kEdgeTop = 3,
        kEdgeTopLeft = 4,
        kEdgeTopRight = 5,
        kEdgeBottom = 6,
        kEdgeBottomLeft = 7,
        kEdgeBottomRight = 8,
    };

    explicit LResizable(LWindow* served = nullptr) : window(served) {}
    virtual ~LResizable();
    LResizable(const LResizable&) = delete;
    LResizable& operator=(const LResizable&) = delete;

    // Lays the controls out in a client area of that size (pixels).
    virtual void LayoutControls(int width, int height) = 0;
    virtual void EvBoundsChanged() {}
    virtual void GetMinSizePixels(int& w, int& h) const {
        w = minWidthPixels;
        h = minHeightPixels;
    }

    // Serves the window from now on: registers with its manager and follows its frame.
    void Register(LWindow& served);
    // Lays the window out again in its current client size, once it is ready for layout.
    void RelayoutControls(LWindow& served);
    // The window was resized from oldFrame (its geometry before, in screen pixels); the
    // sizing event gets the new frame.
    void EvWindowDidResize(QWidget* topLevel, const QRect& oldFrame);
    // The same from the geometry the handler saw last.
    void EvWindowDidResize(QWidget* topLevel);
    // Whether the platform may zoom (or un-zoom) the window now; otherwise the zoom or
    // un-zoom command went to the window.
    bool EvWindowShouldZoom(QWidget* topLevel, const QRect& frame);
    void EvWindowWillMiniaturize(QWidget* topLevel);

    // The edges that moved from oldFrame to newFrame (y downward).
    static int GetEdgeCode(const QRect& oldFrame, const QRect& newFrame);

    LWindow* window;
    int lastWidth = 0;
    int lastHeight = 0;
    // When 0 or more: the event sent to the window during a resize, with the edge code
    // and the address of the new frame as an LRectangle it may change.
    int sizingEventId = -1;
    // Sent instead of zooming or un-zooming (below 1: the platform zooms).
    int zoomCommand = -1;
    int unzoomCommand = -1;
    // Sent before the window miniaturises (when above 0).
    int miniaturizeCommand = -1;
    int minWidthPixels = 0;
    int minHeightPixels = 0;

private:
    friend class LResizableFrameWatcher;
    bool Serves(QWidget* topLevel) const;
    bool ZoomAllowed(bool zoomed);
    void SetFrame(const QRect& frame);

    QPointer<QObject> m_pWatcher;
    QRect m_lastFrame;
    bool m_bInSizingEvent = false;
};

class LResizableDialog : public LMacKeyDialog<LDialog>, public LResizable {
public:
    LResizableDialog() : LResizable(this) {}
    ~LResizableDialog() override = default;

    // Sizes in characters (width in character widths, height in character heights); the
    // last two are not used. Restores the size saved under name, runs modally and
    // answers true when closed with OK; false at once when the window exists already
    // (it is only shown).
    bool Open(QWidget* parentView, const char* name, int width, int height, int minWidth,
              int minHeight, int = 0, int = 0);

    using LMacKeyDialog<LDialog>::Close;
    // OK for a panel, else Cancel.
    void Close() override;
    // Saves the size and position under the dialog's name before it closes.
    void Close(int code) override;
    // Below the tool-bar band and above the status bar.
    void LayoutControls(int width, int height) override;
    void LayoutControls(int x, int y, int width, int height) override;

    char szSettingsName[kLFixedBufferSize] = {};
};
