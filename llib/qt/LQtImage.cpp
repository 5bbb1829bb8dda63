/*
 * Turns cairo surfaces into Qt images and lets cairo draw into a Qt image. Resource images pass
 * through the same conversion as loaded ones, which takes only 32-bit ARGB image surfaces and
 * answers others with a null image.
 */
#include "llib/qt/LQtImage.h"

#include "llib/graphics/LGuiImage.h"

#include <cairo.h>

QImage LQtLoadResourceImage(const char* name) {
    LGuiCocoaImage image;
    if (!name || !image.LoadFromResource(name))
        return QImage();
    return LQtImageFromPlatformImage(image.GetPlatformImage());
}

QImage LQtImageFromPlatformImage(cairo_surface_t* surface) {
    if (!surface)
        return QImage();
    // Cairo may hold back drawing; the flush completes the pixels before they are read directly.
    cairo_surface_flush(surface);
    if (cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return QImage();
    // Both are premultiplied 32-bit ARGB in native byte order; the copy outlives the
    // surface.
    return QImage(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                  cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                  QImage::Format_ARGB32_Premultiplied)
        .copy();
}

QImage LQtPaintImage(const QSize& size, double ratio, const std::function<void(cairo_t*)>& paint) {
    // A logical 10 by 10 at ratio 1.5 becomes 15 by 15 device pixels.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    // A new QImage has undefined pixels.
    image.fill(Qt::transparent);
    // The surface borrows the image's memory, so it is finished and destroyed before the image is
    // returned.
    cairo_surface_t* surface =
        cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, image.width(),
                                            image.height(), int(image.bytesPerLine()));
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS)
        paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    image.setDevicePixelRatio(ratio);
    return image;
}
