#include "llib/qt/LGuiIconQt.h"

#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LResourceIcons.h"

#include <QImage>
#include <QPixmap>

#include <cairo.h>

QIcon LGuiIconFromResource(int resource) {
    // The theme's icon keeps its drawing at every size a tool bar or menu asks for.
    QIcon themed = LResourceThemeIcon(resource);
    if (!themed.isNull())
        return themed;
    LGuiIcon icon;
    if (resource < 1 || !icon.LoadFromResource(resource))
        return QIcon();
    cairo_surface_t* surface = icon.image.GetPlatformImage();
    if (!surface || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return QIcon();
    cairo_surface_flush(surface);
    // Both are premultiplied 32-bit pixels in native byte order.
    QImage image(cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
                 cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
                 QImage::Format_ARGB32_Premultiplied);
    return QIcon(QPixmap::fromImage(image.copy()));
}
