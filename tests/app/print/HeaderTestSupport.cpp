/*
 * Puts one-colour PNG pictures where a test needs them, opens a business for each test, and checks
 * single recorded operations against an expected rectangle. The checks look at the kind of
 * operation first and then share one exact comparison of place and size. The business lives inside
 * the temporary home, so it is opened after the home is set up and closed before the home is torn
 * down.
 */
#include "tests/app/print/HeaderTestSupport.h"

#include "app/data/LOptionImages.h"
#include "llib/gen/LFile.h"
#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/LImageBuffer.h"

#include <cairo.h>

namespace print_test {

namespace {

// The comparison has no tolerance: a box recorded at 10.5 matches neither 10 nor 11. The message
// names both rectangles.
template <class Op>
::testing::AssertionResult RectangleAt(const Op& op, const char* what, int x, int y, int width,
                                       int height) {
    if (op.x == x && op.y == y && op.width == width && op.height == height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << what << " at (" << op.x << ", " << op.y << ", " << op.width << ", " << op.height
           << "), not (" << x << ", " << y << ", " << width << ", " << height << ")";
}

} // namespace

std::string WritePictureAt(const std::string& path, int width, int height, LGuiColor colour) {
    LImageBuffer buffer;
    buffer.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, width, height, false));
    // The components are passed blue first, to go with the B8G8R8A8 buffer, and with an alpha of
    // 255 for an opaque picture.
    buffer.Clear(LPixelColour(colour.GetBlue8(), colour.GetGreen8(), colour.GetRed8(), 255));
    cairo_surface_t* surface = LCairoImageBridge::CreateSurfaceFromImageBuffer(buffer, false);
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
    // The surface is released while the buffer it was made from still exists, which must stay so
    // if the two share pixels.
    cairo_surface_destroy(surface);
    return path;
}

std::string WriteImagesPicture(const std::string& name, int width, int height, LGuiColor colour) {
    char folder[kLFixedBufferSize];
    LOptionImagesGetFolder(folder);
    // The folder is created before writing, since a fresh home need not have it yet and cairo does
    // not create folders.
    LFile::CreateFolderTree(folder);
    return WritePictureAt(std::string(folder) + "/" + name, width, height, colour);
}

::testing::AssertionResult TextAt(const RecordedOp& op, const std::string& text, int x, int y,
                                  int width, int height) {
    if (op.kind != RecordedOp::kText)
        return ::testing::AssertionFailure() << "not a text";
    if (op.text != text)
        return ::testing::AssertionFailure()
               << "text \"" << op.text << "\", not \"" << text << "\"";
    return RectangleAt(op, op.text.c_str(), x, y, width, height);
}

::testing::AssertionResult ImageAt(const RecordedOp& op, int x, int y, int width, int height) {
    if (op.kind != RecordedOp::kImage)
        return ::testing::AssertionFailure() << "not an image";
    return RectangleAt(op, "image", x, y, width, height);
}

::testing::AssertionResult FillAt(const RecordedOp& op, int x, int y, int width, int height) {
    if (op.kind != RecordedOp::kFill)
        return ::testing::AssertionFailure() << "not a fill";
    return RectangleAt(op, "fill", x, y, width, height);
}

void BusinessTest::SetUp() {
    TestWithTemporaryHome::SetUp();
    m_pProfile = std::make_unique<LProfile>();
}

void BusinessTest::TearDown() {
    // The order is the reverse of SetUp: the profile goes while its files are still there.
    m_pProfile.reset();
    TestWithTemporaryHome::TearDown();
}

// Only builds the path, without looking whether the file exists; the key "Options" gives a path
// ending in "Misc/Options.dat".
std::string BusinessTest::MiscFile(const char* key) const {
    return Home().Path(std::string(".local/share/Tallion/Shared/Misc/") + key + ".dat");
}

} // namespace print_test
