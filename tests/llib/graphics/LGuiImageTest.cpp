/*
 * Tests how images are found, drawn and replaced, by loading generated files or pixel buffers and
 * looking at the pixels that land in an offscreen target. Resource tests give each candidate file
 * its own size, so the size of the loaded image tells which file was chosen. Drawing tests use a
 * picture that is red on the left and blue on the right, which shows scaling, cropping and
 * placement through a few sampled pixels. Failed loads are checked as well, since they empty an
 * image that held a picture before.
 */
#include "llib/graphics/LGuiImage.h"

#include "llib/gen/LString.h"
#include "llib/graphics/LCairoImageBridge.h"
#include "llib/graphics/LPaintSurface.h"
#include "llib/graphics/LPaintView.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"
#include "tests/llib/graphics/ResourceImagesFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

using paint_test::ImageTarget;
using paint_test::NearColour;
using paint_test::Rgba;
using resource_test::ResourceImagesFolder;

namespace {

class LGuiImageTest : public tallion_test::TestWithTemporaryHome {};

// Width and height start at -1, so the check also proves that GetSize writes both of them for an
// empty image, where it returns false and gives 0 by 0.
void ExpectSize(const LGuiImage& image, int width, int height) {
    int w = -1, h = -1;
    EXPECT_EQ(image.GetSize(w, h), width > 0);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

// A picture of two colours side by side.
void MakeTwoColours(LImageBuffer& buffer, int width, int height) {
    buffer.AllocateNewBuffer(LImageFormat(kLPixelFormatB8G8R8A8, width, height, false));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The split is at width / 2: for width 4, columns 0 and 1 are red, 2 and 3 blue.
            LPixelColour c = x < width / 2 ? Rgba(255, 0, 0, 255) : Rgba(0, 0, 255, 255);
            // Rows are found through the format's stride, not 4 * width. The copy relies on
            // LPixelColour having the byte layout of a B8G8R8A8 pixel.
            memcpy(buffer.GetData() + y * buffer.GetFormat().stride + 4 * x, &c, 4);
        }
}

// A view whose backing scale is the one value the drawing tests vary; the other overrides are
// fixed answers needed to make the class concrete.
class FixedScaleView : public LPaintView {
public:
    explicit FixedScaleView(double scale) : m_scale(scale) {}
    void GetBoundsSize(double& width, double& height) const override { width = height = 100; }
    double GetBackingScaleFactor() const override { return m_scale; }
    void SetNeedsDisplay() override {}
    bool GetControlFont(LGuiFont&) const override { return false; }

private:
    double m_scale;
};

TEST_F(LGuiImageTest, ResourceImagesAreFoundByTypeInOrder) {
    ResourceImagesFolder resources;
    resources.Add("tiff", "7", 3, 3);
    resources.Add("png", "7", 5, 5);
    resources.Add("jpg", "logo", 6, 4);
    resources.Add("png", "both", 9, 9);
    // Both files exist for this name, and the 16-pixel result below shows that the cursor file is
    // tried before the PNG.
    resources.Add("cur", "both", 16, 16);

    LGuiIcon icon(7);
    ExpectSize(icon, 3, 3);
    EXPECT_EQ(icon.width, 3) << "a TIFF comes before a PNG";
    LGuiJPG picture;
    EXPECT_TRUE(picture.LoadFromResource("logo")) << "a JPEG is the last type tried";
    ExpectSize(picture, 6, 4);
    EXPECT_FALSE(icon.image.LoadFromResource("logo")) << "icons are not read from JPEG files";
    EXPECT_TRUE(picture.LoadFromResource("both"));
    ExpectSize(picture, 16, 16);

    // With the 3-pixel TIFF gone, the same number now finds the 5-pixel PNG. A load is a fresh
    // search, not a stored answer.
    resources.Remove("tiff", "7");
    EXPECT_TRUE(icon.LoadFromResource(7));
    EXPECT_EQ(icon.width, 5);
    EXPECT_FALSE(icon.LoadFromResource(8));
    // The public width must follow the failed load down to 0, together with the size GetSize
    // reports.
    EXPECT_EQ(icon.width, 0);
    ExpectSize(icon, 0, 0);
    EXPECT_FALSE(picture.LoadFromResource("none"));
    ExpectSize(picture, 0, 0);
}

// No ResourceImagesFolder is made here, so the image has to come from the program's own folder.
TEST_F(LGuiImageTest, ProgramShipsItsWaitCursorImage) {
    char folder[kLFixedBufferSize];
    LGuiGetImageResourcesFolder(folder);
    EXPECT_NE(std::string(folder).find("/images"), std::string::npos) << folder;
    LGuiJPG waitCursor;
    ASSERT_TRUE(waitCursor.LoadFromResource("338")) << folder;
    ExpectSize(waitCursor, 32, 32);
}

TEST_F(LGuiImageTest, ImagesDrawScaledAndInParts) {
    LImageBuffer buffer;
    MakeTwoColours(buffer, 4, 2);
    LGuiImage image;
    ASSERT_TRUE(image.SetFromImageBuffer(buffer, false));
    ExpectSize(image, 4, 2);

    ImageTarget whole(20, 10);
    // The 16 by 6 rectangle covers columns 2 to 17 and rows 2 to 7. Each source column becomes 4
    // pixels wide, so red fills columns 2 to 9 and blue 10 to 17. The samples lie near opposite
    // corners, and the blank checks cover the rows above and the columns to the right.
    image.Draw(whole.context.pPlatformContext, 2, 2, 16, 6);
    EXPECT_EQ(whole.Pixel(3, 3), Rgba(255, 0, 0, 255));
    EXPECT_EQ(whole.Pixel(16, 7), Rgba(0, 0, 255, 255));
    EXPECT_FALSE(whole.AnyInk(0, 0, 20, 2));
    EXPECT_FALSE(whole.AnyInk(18, 0, 2, 10));

    // The right half alone, stretched over the rectangle.
    ImageTarget part(20, 10);
    // The target rectangle comes first, then the source rectangle. At ten times the size, target
    // pixel 1 falls at about source column 2.15, so smoothing that reached into red column 1 would
    // tint the pixel sampled below.
    image.DrawSubImage(part.context.pPlatformContext, 0, 0, 20, 10, 2, 0, 2, 2);
    EXPECT_EQ(part.Pixel(1, 1), Rgba(0, 0, 255, 255));
    EXPECT_EQ(part.CountPixels(Rgba(255, 0, 0, 255)), 0);

    // At its own size, and as an icon at an opacity.
    ImageTarget natural(10, 10);
    LPaintSurface::DrawImage(natural.context, image, 1, 1);
    EXPECT_TRUE(natural.AnyInk(1, 1, 4, 2));
    EXPECT_FALSE(natural.AnyInk(5, 0, 5, 10));
    LGuiIcon icon;
    icon.SetFromImageBuffer(buffer, false);
    ImageTarget faint(10, 10);
    // The 4.9 by 2.9 rectangle becomes 4 by 2, so column 4 stays blank. An opacity of 0.5 gives an
    // alpha near 128, with a tolerance of 2 for rounding.
    LPaintSurface::DrawImage(faint.context, icon, 0, 0, 4.9f, 2.9f, 0.5f,
                             kLImageInterpolationDefault);
    EXPECT_TRUE(NearColour(faint.Pixel(0, 0), Rgba(255, 0, 0, 128), 2));
    EXPECT_FALSE(faint.AnyInk(4, 0, 6, 10)) << "the rectangle is cut to whole pixels";
    // The opacity applies to that one drawing and must not stay behind in the context.
    EXPECT_EQ(faint.context.alpha, 1.0f);
}

TEST_F(LGuiImageTest, ImageWithASecondRepresentationDrawsLargerOnAFineScreen) {
    LImageBuffer small, large;
    MakeTwoColours(small, 4, 2);
    MakeTwoColours(large, 8, 4);
    cairo_surface_t* smallSurface = LCairoImageBridge::CreateSurfaceFromImageBuffer(small, false);
    cairo_surface_t* largeSurface = LCairoImageBridge::CreateSurfaceFromImageBuffer(large, false);
    LGuiImage image;
    image.image.CreateFromCGImage(smallSurface, largeSurface);
    // The test gives up its own references before drawing, so the image must hold on to what it
    // needs.
    cairo_surface_destroy(smallSurface);
    cairo_surface_destroy(largeSurface);
    EXPECT_EQ(image.image.GetRepresentationCount(), 2);
    ExpectSize(image, 4, 2);

    // At a scale of 2.5 the second representation is drawn at its own 8 by 4 pixels: there is ink
    // at column 7 and none from column 8. Stretching the picture to 4 * 2.5 = 10 columns would
    // fail here.
    FixedScaleView fine(2.5);
    ImageTarget target(20, 10);
    target.context.pView = &fine;
    LPaintSurface::DrawImage(target.context, image, 0, 0);
    EXPECT_TRUE(target.AnyInk(7, 3, 1, 1));
    EXPECT_FALSE(target.AnyInk(8, 0, 12, 10));

    // At scale 1 the first representation is used, 4 pixels wide.
    FixedScaleView plain(1);
    ImageTarget natural(20, 10);
    natural.context.pView = &plain;
    LPaintSurface::DrawImage(natural.context, image, 0, 0);
    EXPECT_FALSE(natural.AnyInk(4, 0, 16, 10));

    image.image.CreateFromCGImage(nullptr, nullptr);
    EXPECT_EQ(image.image.GetRepresentationCount(), 2) << "no image changes nothing";
    image.Release();
    ExpectSize(image, 0, 0);
}

TEST_F(LGuiImageTest, LogoFilesBecomePicturesFlattenedOntoWhite) {
    // The first pixel is red but fully transparent, the second opaque blue. Flattening must turn
    // the first into pure white, with no trace of the hidden red.
    image_test::Bytes rgba = {255, 0, 0, 0, 0, 0, 255, 255};
    std::string path = image_test::MagickWrite(rgba, 2, 1, {}, "png:logo.png");
    LGuiJPG logo;
    ASSERT_TRUE(LLogoImageFileLoad(logo, path.c_str()));
    ImageTarget target(2, 1);
    logo.Draw(target.context.pPlatformContext, 0, 0);
    EXPECT_EQ(target.Pixel(0, 0), Rgba(255, 255, 255, 255));
    EXPECT_EQ(target.Pixel(1, 0), Rgba(0, 0, 255, 255));
    // The logo still holds the earlier picture at this point; a failed load must empty it instead
    // of leaving the old one.
    EXPECT_FALSE(LLogoImageFileLoad(logo, (path + ".missing").c_str()));
    ExpectSize(logo, 0, 0);
}

} // namespace
