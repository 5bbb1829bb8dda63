// Soft shadows of LPaintSurface: the blurred shadow of a rounded box, shadow bands and
// corners, and the box shadow built from them.
#include "llib/graphics/LShadow.h"

#include "llib/graphics/LCairoSupport.h"
#include "llib/graphics/LPaintSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace LCairoSupport;

namespace {

// The shadow's blur as a standard deviation: half the blur.
constexpr double kBlurToSigma = 0.5;
// A mask larger than this on a side is not made; the box is drawn without a shadow.
constexpr int kMaxMaskSide = 16384;

// How far the blur reaches on each side: three standard deviations, at least a pixel.
int KernelRadius(double sigma) {
    return std::max(1, int(std::ceil(3 * sigma)));
}

std::vector<double> GaussianKernel(double sigma, int& radius) {
    radius = KernelRadius(sigma);
    std::vector<double> kernel(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[i + radius] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& k : kernel)
        k /= sum;
    return kernel;
}

// One pass over count values step bytes apart.
void BlurLine(unsigned char* line, int count, int step, const std::vector<double>& kernel,
              int radius, std::vector<double>& scratch) {
    scratch.assign(count, 0);
    for (int i = 0; i < count; ++i) {
        double value = line[i * step];
        if (value == 0)
            continue;
        for (int k = -radius; k <= radius; ++k) {
            int j = i + k;
            if (j >= 0 && j < count)
                scratch[j] += value * kernel[k + radius];
        }
    }
    for (int i = 0; i < count; ++i)
        line[i * step] = static_cast<unsigned char>(std::min(255L, std::lround(scratch[i])));
}

// The device rectangle that the current path covers, in whole pixels.
bool DevicePathExtents(cairo_t* cr, int& left, int& top, int& right, int& bottom) {
    double x1, y1, x2, y2;
    cairo_fill_extents(cr, &x1, &y1, &x2, &y2);
    if (x1 >= x2 || y1 >= y2)
        return false;
    double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
    double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        minX = std::min(minX, xs[i]), maxX = std::max(maxX, xs[i]);
        minY = std::min(minY, ys[i]), maxY = std::max(maxY, ys[i]);
    }
    left = int(std::floor(minX)), top = int(std::floor(minY));
    right = int(std::ceil(maxX)), bottom = int(std::ceil(maxY));
    return true;
}

// Paints the colour through the blurred coverage of the path, moved by offset device
// pixels right and down.
void PaintPathShadow(LPaintContext& context, const LGraphicsPath& path, LGuiColorRef colour,
                     double offset, double sigma) {
    cairo_t* cr = context.pPlatformContext;
    cairo_new_path(cr);
    AppendPath(cr, path);
    int left, top, right, bottom;
    bool covered = DevicePathExtents(cr, left, top, right, bottom);
    cairo_new_path(cr);
    if (!covered)
        return;
    int radius = KernelRadius(sigma);
    int maskLeft = left - radius, maskTop = top - radius;
    int maskWidth = right - left + 2 * radius, maskHeight = bottom - top + 2 * radius;
    if (maskWidth > kMaxMaskSide || maskHeight > kMaxMaskSide)
        return;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, maskWidth, maskHeight);
    if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mask);
        return;
    }
    // The coverage, drawn with the context's transform into the mask's pixels.
    cairo_t* maskContext = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    matrix.x0 -= maskLeft;
    matrix.y0 -= maskTop;
    cairo_set_matrix(maskContext, &matrix);
    AppendPath(maskContext, path);
    cairo_set_fill_rule(maskContext,
                        path.bWindingFill ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(maskContext);
    cairo_destroy(maskContext);
    cairo_surface_flush(mask);
    LShadowBlurAlphaMask(cairo_image_surface_get_data(mask), maskWidth, maskHeight,
                         cairo_image_surface_get_stride(mask), sigma);
    cairo_surface_mark_dirty(mask);
    // The colour through the mask, in device space.
    cairo_save(cr);
    cairo_identity_matrix(cr);
    SetSourceColour(context, colour, 1.0);
    cairo_mask_surface(cr, mask, maskLeft + offset, maskTop + offset);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

LGuiColorAlpha Opaque(LGuiColorRef colour) {
    return LGuiColorAlpha(colour, 255);
}

const LGuiColorAlpha kTransparentBlack(0, 0, 0, 0);

} // namespace

void LShadowBlurAlphaMask(unsigned char* data, int width, int height, int stride, double sigma) {
    if (!data || width <= 0 || height <= 0 || sigma <= 0)
        return;
    int radius;
    std::vector<double> kernel = GaussianKernel(sigma, radius);
    std::vector<double> scratch;
    for (int y = 0; y < height; ++y)
        BlurLine(data + size_t(y) * stride, width, 1, kernel, radius, scratch);
    for (int x = 0; x < width; ++x)
        BlurLine(data + x, height, stride, kernel, radius, scratch);
}

void LPaintSurface::DrawRoundedBoxShadow(LPaintContext& context, LGuiColorRef colour, int x, int y,
                                         int width, int height, int offset, int radius) {
    if (!context.pPlatformContext)
        return;
    LGraphicsPath path;
    GetRoundedBoxPath(path, x, y, width, height, radius, true, true, true, true);
    PaintPathShadow(context, path, colour, offset * context.deviceScale,
                    kLShadowBlur * kBlurToSigma * context.deviceScale);
    FillPath(context, LGuiSolidBrush(colour, 255), path);
}

void LPaintSurface::FillRectShadowHorizontal(LPaintContext& context, LGuiColorRef colour, float x,
                                             float y, float width, float height, bool fade) {
    LGuiBrushGradientLinear brush(x, y, x + width, y);
    brush.stops.AddStop(fade ? Opaque(colour) : kTransparentBlack, 0);
    brush.stops.AddStop(fade ? kTransparentBlack : Opaque(colour), 1);
    FillRect(context, brush, x, y, width, height);
}

void LPaintSurface::FillRectShadowVertical(LPaintContext& context, LGuiColorRef colour, float x,
                                           float y, float width, float height, bool fade) {
    LGuiBrushGradientLinear brush(x, y, x, y + height);
    brush.stops.AddStop(fade ? Opaque(colour) : kTransparentBlack, 0);
    brush.stops.AddStop(fade ? kTransparentBlack : Opaque(colour), 1);
    FillRect(context, brush, x, y, width, height);
}

void LPaintSurface::FillRectCornerShadow(LPaintContext& context, LGuiColorRef colour, int corner,
                                         int x, int y, int size) {
    float centreX = 0, centreY = 0;
    switch (corner) {
    case CORNER_TOP_LEFT:
        centreX = x, centreY = y;
        break;
    case CORNER_TOP_RIGHT:
        centreX = x + size, centreY = y;
        break;
    case CORNER_BOTTOM_LEFT:
        centreX = x, centreY = y + size;
        break;
    case CORNER_BOTTOM_RIGHT:
        centreX = x + size, centreY = y + size;
        break;
    default:
        break;
    }
    LGuiBrushGradientRadial brush(centreX, centreY, size, size);
    brush.stops.AddStop(kTransparentBlack, 0);
    brush.stops.AddStop(Opaque(colour), 1);
    FillRect(context, brush, x, y, size, size);
}

void LPaintSurface::DrawBoxShadow(LPaintContext& context, LGuiColorRef colour, int x, int y,
                                  int width, int height, int size) {
    // Under the bottom edge; 2. right of the right edge.
    FillRectShadowVertical(context, colour, x + size, y + height, width - size, size, true);
    FillRectShadowHorizontal(context, colour, x + width, y + size, size, height - size, true);
    // Beyond the bottom-right corner; 4. the start of the bottom band; 5. the start of
    // the right band.
    FillRectCornerShadow(context, colour, CORNER_TOP_LEFT, x + width, y + height, size);
    FillRectCornerShadow(context, colour, CORNER_TOP_RIGHT, x, y + height, size);
    FillRectCornerShadow(context, colour, CORNER_BOTTOM_LEFT, x + width, y, size);
}
