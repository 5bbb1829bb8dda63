#pragma once
// Images of the program's resources for Qt widgets.

#include <QImage>

typedef struct _cairo_surface cairo_surface_t;

// The resource image of that name (see LGuiCocoaImage::LoadFromResource); a null image
// when there is none.
QImage LQtLoadResourceImage(const char* name);
// A copy of a loaded image (LGuiImage, LGuiCocoaImage); null without one.
QImage LQtImageFromPlatformImage(cairo_surface_t* image);
