// Image drawing of LPaintSurface.
#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/LCairoSupport.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaintView.h"

#include <cairo.h>

// The corner and the extents are truncated separately, so x 1.6 with width 3.8 covers 1 to 4, not
// 1 to 5. The interpolation mode is not used, and the source box is passed empty.
void LPaintSurface::DrawImage(LPaintContext& context, const LGuiIcon& icon, float x, float y,
                              float width, float height, float alpha, LImageInterpolationMode) {
    int left = int(x), top = int(y);
    icon.image.Draw(context.pPlatformContext,
                    LBoundingBox2T<float>(left, top, left + int(width), top + int(height)),
                    LBoundingBox2T<float>(), alpha);
}

void LPaintSurface::DrawImage(LPaintContext& context, const LGuiImage& image, int x, int y) {
    int width, height;
    if (!image.GetSize(width, height))
        return;
    // Without a view the factor is 1, not the main screen's, so printed and bitmap output keeps
    // the image's natural size.
    double factor = context.pView ? LPaintViewGetBackingScaleFactor(context.pView) : 1;
    if (image.image.GetRepresentationCount() >= 2 && factor > 1) {
        // The factor is cut to a whole number: at 2 a 16 x 16 image is drawn 32 x 32, at 1.5 it
        // stays 16 x 16.
        int s = int(factor);
        image.Draw(context.pPlatformContext, x, y, width * s, height * s);
        return;
    }
    image.Draw(context.pPlatformContext, x, y);
}

void LPaintSurface::DrawImage(LPaintContext& context, const LImageBuffer& image, float x, float y,
                              float width, float height, float alpha, LImageInterpolationMode) {
    cairo_t* cr = context.pPlatformContext;
    // A zero extent would give a scale that cannot be inverted, which puts a cairo context into a
    // lasting error state.
    if (!cr || width == 0 || height == 0)
        return;
    cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(image, false);
    if (!surface)
        return;
    LCairoSupport::Save(cr);
    cairo_new_path(cr);
    // The clip is set in the caller's units, before the translate and scale below. It bounds the
    // paint, which would otherwise spread the padded edge pixels over the whole surface.
    cairo_rectangle(cr, x, y, width, height);
    LCairoSupport::Clip(cr);
    cairo_translate(cr, x, y);
    // Maps buffer pixels onto the rectangle: a buffer 100 wide drawn 50 wide gets a scale of 0.5.
    cairo_scale(cr, width / image.GetFormat().width, height / image.GetFormat().height);
    cairo_set_source_surface(cr, surface, 0, 0);
    // Repeats the border pixels outwards, so that a scaled image does not blend with transparency
    // along its edges.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    LCairoSupport::PaintWithAlpha(cr, alpha);
    LCairoSupport::Restore(cr);
    // Gives up the reference made here; cairo holds its own for as long as the surface is a
    // source.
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
    LCairoSupport::Save(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, width, height);
    LCairoSupport::Clip(cr);
    // Places the buffer's origin so that its pixel (sourceX, sourceY) falls on (x, y): with x 100
    // and sourceX 30 the buffer starts at 70, and the clip hides what lies left of 100.
    cairo_set_source_surface(cr, surface, x - sourceX, y - sourceY);
    // The opacity comes from the context here, as this operation has no alpha parameter.
    LCairoSupport::PaintWithAlpha(cr, context.alpha);
    LCairoSupport::Restore(cr);
    cairo_surface_destroy(surface);
}
