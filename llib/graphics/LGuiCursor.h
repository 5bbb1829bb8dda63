#pragma once
// The mouse cursor. Cursors are made from resource images by number, once per number, and
// kept for the life of the process; their hot spot comes from the caller or from the
// cursor file of the resources. The window system makes and shows the cursors through
// the services it installs; without them (the background service, tests) nothing shows.

#include "llib/graphics/LGuiImage.h"

// A cursor of the window system.
class LGuiPlatformCursor {
public:
    virtual ~LGuiPlatformCursor() = default;
    virtual void Show() = 0;
};

class LGuiCursorServices {
public:
    virtual ~LGuiCursorServices() = default;
    // A new cursor (the caller keeps it) from the image with the hot spot; null when
    // none can be made.
    virtual LGuiPlatformCursor* CreateCursor(const LGuiCocoaImage& image, int hotSpotX,
                                             int hotSpotY) = 0;
    virtual void ShowArrowCursor() = 0;
    // Shows the cursor again after the program hid it.
    virtual void UnhideCursor() = 0;
};

// Installs the window system's services (null: none). They stay the caller's and must
// outlive their use.
void LGuiSetCursorServices(LGuiCursorServices* services);

// How long a cursor file's reader waits for its shared lock.
inline constexpr unsigned kLCursorFileLockTimeoutMs = 3000;

class LGuiCursor {
public:
    // Set while the program has hidden the cursor; whoever shows it again clears it.
    static bool bHidden;

    // Shows the cursor of resource number n, made on first use. A negative hot-spot
    // coordinate asks for the hot spot of the cursor file "cur/<n>.cur", and without one
    // for the image's centre.
    static void SetResource(int n, int hotSpotX, int hotSpotY);
    // Shows a hidden cursor again, then the arrow.
    static void Restore();
    // The hot spot of the first image of a cursor file; false when the file is missing,
    // cannot be read or is not a cursor file.
    static bool GetCursorFileHotspot(const char* path, int& x, int& y);
};
