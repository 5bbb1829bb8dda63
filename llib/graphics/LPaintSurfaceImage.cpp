// Image drawing of LPaintSurface.
#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/LPaintSurface.h"

#include <cairo.h>

void LPaintSurface::DrawImage(LPaintContext& context, const LImageBuffer& image, float x, float y,
                              float width, float height, float alpha, LImageInterpolationMode) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr || width == 0 || height == 0)
        return;
    cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(image, false);
    if (!surface)
        return;
    float keptAlpha = context.alpha;
    context.alpha = alpha;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / image.GetFormat().width, height / image.GetFormat().height);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, context.alpha);
    cairo_restore(cr);
    context.alpha = keptAlpha;
    cairo_surface_destroy(surface);
}

void LPaintSurface::DrawImageNoTransform(LPaintContext& context, const LImageBuffer& image, int x,
                                         int y, int width, int height, int sourceX, int sourceY) {
    cairo_t* cr = context.pPlatformContext;
    if (!cr || width <= 0 || height <= 0)
        return;
    cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(image, false);
    if (!surface)
        return;
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    cairo_clip(cr);
    cairo_set_source_surface(cr, surface, x - sourceX, y - sourceY);
    cairo_paint_with_alpha(cr, context.alpha);
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}
