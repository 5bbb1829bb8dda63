#include "tests/llib/graphics/PaintTestSupport.h"

#include "llib/graphics/LCairoImageBridge.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <sstream>

// Font matching in fontconfig and Pango keeps caches for the life of the process that
// the leak checker cannot see being reachable.
// Weak: a test program of windows brings its own list, which covers these too.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\n";
}

std::ostream& operator<<(std::ostream& out, const LPixelColour& c) {
    return out << "rgba(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ", "
               << int(c.alpha) << ")";
}

namespace paint_test {

ImageTarget::ImageTarget(int width, int height)
    : m_pSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    context.pPlatformContext = cairo_create(m_pSurface);
    context.clientWidth = width;
    context.clientHeight = height;
}

ImageTarget::~ImageTarget() {
    cairo_destroy(context.pPlatformContext);
    cairo_surface_destroy(m_pSurface);
}

void ImageTarget::Snapshot() {
    EXPECT_EQ(cairo_status(context.pPlatformContext), CAIRO_STATUS_SUCCESS);
    ASSERT_TRUE(LCairoImageBridge::GetImageBufferFromSurface(m_pixels, m_pSurface));
}

LPixelColour ImageTarget::Pixel(int x, int y) {
    Snapshot();
    const LImageFormat& format = m_pixels.GetFormat();
    if (x < 0 || y < 0 || x >= format.width || y >= format.height)
        return LPixelColour();
    const unsigned char* p = m_pixels.GetData() + uint64_t(y) * format.stride + 4 * x;
    return LPixelColour(p[0], p[1], p[2], p[3]);
}

bool ImageTarget::AnyInk(int x, int y, int width, int height) {
    Snapshot();
    const LImageFormat& format = m_pixels.GetFormat();
    for (int row = std::max(y, 0); row < std::min(y + height, format.height); ++row)
        for (int column = std::max(x, 0); column < std::min(x + width, format.width); ++column)
            if (m_pixels.GetData()[uint64_t(row) * format.stride + 4 * column + 3] > 0)
                return true;
    return false;
}

int ImageTarget::CountPixels(const LPixelColour& colour) {
    Snapshot();
    const LImageFormat& format = m_pixels.GetFormat();
    int count = 0;
    for (int y = 0; y < format.height; ++y) {
        const unsigned char* row = m_pixels.GetData() + uint64_t(y) * format.stride;
        for (int x = 0; x < format.width; ++x)
            count +=
                LPixelColour(row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]) == colour;
    }
    return count;
}

void ImageTarget::InkRows(int& first, int& end) {
    Snapshot();
    const LImageFormat& format = m_pixels.GetFormat();
    first = end = 0;
    bool found = false;
    for (int y = 0; y < format.height; ++y) {
        const unsigned char* row = m_pixels.GetData() + uint64_t(y) * format.stride;
        for (int x = 0; x < format.width; ++x) {
            if (row[4 * x + 3] > 0) {
                if (!found)
                    first = y;
                found = true;
                end = y + 1;
                break;
            }
        }
    }
}

void ImageTarget::InkColumns(int& first, int& end) {
    Snapshot();
    const LImageFormat& format = m_pixels.GetFormat();
    first = format.width;
    end = 0;
    for (int y = 0; y < format.height; ++y) {
        const unsigned char* row = m_pixels.GetData() + uint64_t(y) * format.stride;
        for (int x = 0; x < format.width; ++x) {
            if (row[4 * x + 3] > 0) {
                first = std::min(first, x);
                end = std::max(end, x + 1);
            }
        }
    }
    if (end == 0)
        first = 0;
}

::testing::AssertionResult NearColour(const LPixelColour& actual, const LPixelColour& expected,
                                      int tolerance) {
    auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.red, expected.red) || off(actual.green, expected.green) ||
        off(actual.blue, expected.blue) || off(actual.alpha, expected.alpha))
        return ::testing::AssertionFailure()
               << actual << " is not within " << tolerance << " of " << expected;
    return ::testing::AssertionSuccess();
}

std::string ToolOutput(const std::vector<std::string>& argv) {
    image_test::Bytes output;
    if (!image_test::RunTool(argv, &output))
        return std::string();
    return std::string(output.begin(), output.end());
}

std::string PdfInfo(const std::string& path, const std::string& key) {
    std::istringstream lines(ToolOutput({"pdfinfo", path}));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, key.size() + 1, key + ":") == 0) {
            size_t start = line.find_first_not_of(' ', key.size() + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return std::string();
}

} // namespace paint_test
