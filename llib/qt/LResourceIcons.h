#pragma once
// The pictures of the program's resource numbers. Most come from the desktop icon theme the
// program installs with it (loaded through Qt's icon theme with its SVG plugin); the few no
// theme has are drawn files of the resource images folder (scripts/make-resource-images).
// One table names them all.

#include <QIcon>

#include <cstddef>

struct LResourceIconRow {
    int resource;
    // The theme's icon; null: a drawn file of the resource images folder.
    const char* themeName;
    // The size in pixels of the image painted controls and image buttons get.
    int pixels;
    // An icon of the theme drawn over the lower right quarter; null for none.
    const char* emblemName = nullptr;
    // The picture's opacity, 255 for a solid one.
    int alpha = 255;
};

// The icon theme the program's pictures come from.
inline constexpr const char* kLResourceIconTheme = "breeze";

// Every resource number the program asks for, in ascending order.
extern const LResourceIconRow kLResourceIcons[];
extern const size_t kLResourceIconCount;

// The row of the resource; null when the table has none.
const LResourceIconRow* LResourceIconFind(int resource);
// The theme's icon of the resource (with its emblem); null when the resource is drawn, is
// not in the table or the theme lacks it.
QIcon LResourceThemeIcon(int resource);
// Makes the theme the application's and lets the resource images that are no files come
// from it. After the application object exists.
void LQtInstallResourceIcons();
