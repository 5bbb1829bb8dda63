#pragma once
// Drawing targets for the paint tests: a real cairo image surface whose pixels are read
// back one by one, and the output of poppler's tools on real PDF files.

#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LPaintContext.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

namespace paint_test {

// An ARGB image surface of the given size, cleared to transparent, with a paint context
// drawing into it (client rectangle: the whole surface).
class ImageTarget {
public:
    ImageTarget(int width, int height);
    ~ImageTarget();
    ImageTarget(const ImageTarget&) = delete;
    ImageTarget& operator=(const ImageTarget&) = delete;

    // The pixel in straight alpha.
    LPixelColour Pixel(int x, int y);
    // Whether any pixel inside the rectangle has alpha above 0.
    bool AnyInk(int x, int y, int width, int height);
    // How many pixels have exactly this colour.
    int CountPixels(const LPixelColour& colour);
    // The rows that hold ink (alpha above 0): first and one past the last; 0, 0 for none.
    void InkRows(int& first, int& end);
    void InkColumns(int& first, int& end);
    cairo_surface_t* Surface() const { return m_pSurface; }

    LPaintContext context;

private:
    void Snapshot();

    cairo_surface_t* m_pSurface;
    LImageBuffer m_pixels;
};

::testing::AssertionResult NearColour(const LPixelColour& actual, const LPixelColour& expected,
                                      int tolerance);

inline LPixelColour Rgba(int r, int g, int b, int a) {
    return LPixelColour(uint8_t(b), uint8_t(g), uint8_t(r), uint8_t(a));
}

// The standard output of a program run without a shell; empty when it failed.
std::string ToolOutput(const std::vector<std::string>& argv);
// A value of pdfinfo's output ("Title", "Pages", "Page size", ...); empty when missing.
std::string PdfInfo(const std::string& path, const std::string& key);

} // namespace paint_test
