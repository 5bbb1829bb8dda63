#pragma once
// Images of the program's resources for Qt widgets.

#include <QImage>

#include <functional>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The resource image of that name (see LGuiCocoaImage::LoadFromResource); a null image
// when there is none.
QImage LQtLoadResourceImage(const char* name);
// A copy of a loaded image (LGuiImage, LGuiCocoaImage); null without one.
QImage LQtImageFromPlatformImage(cairo_surface_t* image);
// A transparent image of a logical size at a device pixel ratio, drawn by paint on a
// cairo context in device pixels; null when the size is empty or the image cannot be made.
QImage LQtPaintImage(const QSize& size, double ratio, const std::function<void(cairo_t*)>& paint);
