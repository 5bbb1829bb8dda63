/*
 * Checks image resizing, by nearest neighbour and by the smooth bicubic filter, against pixels
 * worked out by hand or by ImageMagick's convert. Load turns plain RGBA bytes into a buffer of a
 * chosen format and row order, LImage::Resize or the scaler itself fills a second buffer, and the
 * result is compared as RGBA bytes again. Where a format may round colours, the expected pixels
 * are read back from the loaded source, so that a loss in Load is not taken for a scaling error.
 * The last test has to be able to run convert.
 */
#include "llib/graphics/LImageScale.h"

#include "llib/graphics/LImage.h"
#include "llib/graphics/LImageIterator.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace image_test;

namespace {

// A picture from RGBA bytes in a buffer of the given format and row order.
void Load(LImageBuffer& buffer, const Bytes& rgba, int width, int height, pixelformat_t format,
          bool bottomUp = false) {
    buffer.AllocateNewBuffer(LImageFormat(format, width, height, bottomUp));
    size_t i = 0;
    // LPixelColour takes blue first, so bytes 2 and 0 of each RGBA group change places. The
    // iterator and i must step together, one pixel for four bytes, so rgba has to hold at least
    // width * height * 4 bytes.
    for (LImageIterator it(buffer, 0); !it.IsDone(); it.Next(), i += 4)
        it.Write(LPixelColour(rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3]));
}

// The RGBA bytes of the given picture columns and rows of an image.
Bytes Pick(const Bytes& rgba, int width, const std::vector<int>& columns,
           const std::vector<int>& rows) {
    Bytes picked;
    // A pixel starts at (y * width + x) * 4, so column 1 of row 2 in a picture 4 wide starts at
    // byte 36. The width is that of the source picture, not of the picked one. A column or row
    // listed twice is copied twice, which the enlarged cases rely on.
    for (int y : rows)
        for (int x : columns)
            picked.insert(picked.end(), rgba.begin() + (y * width + x) * 4,
                          rgba.begin() + (y * width + x) * 4 + 4);
    return picked;
}

TEST(LImageScale, NearestNeighbourTakesThePixelUnderEachCentre) {
    const Bytes picture = MakeNoise(4, 3, false);
    struct Case {
        int width, height;
        std::vector<int> columns, rows;
    };
    // Output pixel i takes the source pixel that holds the point (i + 0.5) * source size / output
    // size. From 4 columns to 3 these points are 0.67, 2 and 3.33, giving columns 0, 2 and 3; from
    // 3 rows to 2 they are 0.75 and 2.25, giving rows 0 and 2.
    const Case cases[] = {{2, 3, {1, 3}, {0, 1, 2}},
                          {8, 6, {0, 0, 1, 1, 2, 2, 3, 3}, {0, 0, 1, 1, 2, 2}},
                          {3, 2, {0, 2, 3}, {0, 2}},
                          {1, 1, {2}, {1}}};
    for (pixelformat_t format = 0; format <= kLPixelFormatR8G8B8; ++format) {
        LImageBuffer source;
        Load(source, picture, 4, 3, format);
        const Bytes exact = BufferRGBA(source);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "format " << format << " to " << c.width << "x" << c.height);
            LImageBuffer destination;
            LImage::Resize(source, destination, c.width, c.height, false,
                           LImage::kResizeNearestNeighbor);
            EXPECT_EQ(destination.GetFormat().pixelFormat, format);
            EXPECT_TRUE(
                SamePixels(destination, c.width, c.height, Pick(exact, 4, c.columns, c.rows)));
        }
    }
    // 3 → 2 columns through the scaler itself.
    LImageBuffer source, destination;
    Load(source, picture, 4, 3, kLPixelFormatB8G8R8A8);
    // The scaler is given only a source rectangle, here the left 3 of 4 columns, so the
    // destination must have its size beforehand. Centres at 0.75 and 2.25 pick columns 0 and 2;
    // the full width would have given 1 and 3.
    LImage::New(destination, 2, 3, kLPixelFormatB8G8R8A8);
    // A stopped run must report kLProcessStopped, and the same two buffers must still serve for
    // the complete run after it.
    StopAfter stop(0);
    EXPECT_EQ(LApplyImageProcess(destination, source, LImgProScaleNe(0, 0, 3, 3), stop),
              kLProcessStopped);
    LProcessInterfaceVoid process;
    EXPECT_EQ(LApplyImageProcess(destination, source, LImgProScaleNe(0, 0, 3, 3), process),
              kLProcessDone);
    EXPECT_TRUE(SamePixels(destination, 2, 3, Pick(BufferRGBA(source), 4, {0, 2}, {0, 1, 2})));
}

TEST(LImageScale, ResizeSizes) {
    struct Case {
        int sourceWidth, sourceHeight, width, height;
        bool keepAspect;
        int expectedWidth, expectedHeight;
    };
    // With the aspect kept, 200x100 fits into 50x50 as 50x25. For 10000x10 a width of 50 would
    // leave a height of 0.05, so the short side is held at 1 and the long one becomes 1000, well
    // outside the requested box. A requested width of 0 gives no image at all.
    const Case cases[] = {{200, 100, 50, 50, true, 50, 25},   {200, 100, 50, 50, false, 50, 50},
                          {10000, 10, 50, 50, true, 1000, 1}, {10, 10000, 50, 50, true, 1, 1000},
                          {100, 40, 0, 50, false, 0, 0},      {3, 3, 1, 1, true, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " into "
                                        << c.width << "x" << c.height);
        LImageBuffer source, destination;
        LImage::New(source, c.sourceWidth, c.sourceHeight, kLPixelFormatI8);
        LImageFormat format = source.GetFormat();
        // The two resolutions differ so that swapped axes would show. They are expected back
        // unchanged, not scaled with the size.
        format.resolutionX = 3780, format.resolutionY = 1890;
        source.SetFormat(format);
        LImage::Resize(source, destination, c.width, c.height, c.keepAspect,
                       LImage::kResizeNearestNeighbor);
        EXPECT_EQ(destination.GetFormat().width, c.expectedWidth);
        EXPECT_EQ(destination.GetFormat().height, c.expectedHeight);
        if (c.expectedWidth) {
            EXPECT_EQ(destination.GetFormat().resolutionX, 3780);
            EXPECT_EQ(destination.GetFormat().resolutionY, 1890);
        } else {
            EXPECT_EQ(destination.GetFormat().pixelFormat, kLPixelFormatNone);
            EXPECT_EQ(destination.GetStore(), nullptr);
        }
    }
}

Bytes Solid(int width, int height, std::initializer_list<uint8_t> rgba) {
    Bytes bytes;
    for (int i = 0; i < width * height; ++i)
        bytes.insert(bytes.end(), rgba);
    return bytes;
}

TEST(LImageScale, BicubicKeepsFlatAreasAndAverages) {
    // A flat picture stays flat at any size, also through 16-bit and bottom-up buffers.
    for (pixelformat_t format : {kLPixelFormatB8G8R8A8, kLPixelFormatR8G8B8, kLPixelFormatB5G6R5}) {
        LImageBuffer source, destination;
        Load(source, Solid(5, 4, {200, 100, 50, 255}), 5, 4, format, true);
        // B5G6R5 has only five or six bits a channel, so 200, 100, 50 need not come back exactly.
        // The first pixel read back stands for the whole flat picture.
        const Bytes expected = BufferRGBA(source);
        // Size 2 shrinks both sides of the 5x4 source and 13 enlarges both, so the filter weights
        // must add up to one in either direction.
        for (int size : {2, 13}) {
            LImage::Resize(source, destination, size, size, false, LImage::kResizeBicubic);
            EXPECT_TRUE(
                SamePixels(destination, size, size,
                           Solid(size, size, {expected[0], expected[1], expected[2], 255})));
        }
    }
    // Halving a checkerboard gives its average away from the edges.
    Bytes checker;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.insert(checker.end(), (x + y) % 2
                                              ? std::initializer_list<uint8_t>{255, 255, 255, 255}
                                              : std::initializer_list<uint8_t>{0, 0, 0, 255});
    LImageBuffer source, destination;
    Load(source, checker, 8, 8, kLPixelFormatB8G8R8A8);
    LImage::Resize(source, destination, 4, 4, false, LImage::kResizeBicubic);
    Bytes out = BufferRGBA(destination);
    // Each output centre lies between two source pixels, for example column 1 at 3.0 between
    // columns 2 and 3, so samples equally far to either side have opposite colours and balance
    // out. Only the inner 2x2 pixels of the 4x4 result are checked. The mean of 127.5 is no whole
    // number, so 127 and 128 both pass.
    for (int y = 1; y < 3; ++y) {
        for (int x = 1; x < 3; ++x) {
            const uint8_t* p = out.data() + (y * 4 + x) * 4;
            EXPECT_NEAR(p[0], 127.5, 0.5);
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2] && p[3] == 255);
        }
    }
}

TEST(LImageScale, BicubicKeepsOrientationAndTransparentColoursOut) {
    // Top half opaque red, bottom half fully transparent green, stored bottom-up.
    Bytes picture = Solid(4, 2, {255, 0, 0, 255});
    Bytes clear = Solid(4, 2, {0, 255, 0, 0});
    picture.insert(picture.end(), clear.begin(), clear.end());
    LImageBuffer source, destination;
    Load(source, picture, 4, 4, kLPixelFormatB8G8R8A8, true);
    LImage::Resize(source, destination, 3, 7, false, LImage::kResizeBicubic);
    ASSERT_TRUE(destination.IsReady());
    // The result is stored top-down even though the source is bottom-up, so the rows have to be
    // reordered on the way and not just copied with the flag dropped.
    EXPECT_FALSE(destination.GetFormat().bottomUp);
    Bytes out = BufferRGBA(destination);
    EXPECT_EQ(out[3], 255);            // the top row is the opaque one
    EXPECT_EQ(out[out.size() - 1], 0); // the bottom row the transparent one
    // The middle one of the 7 rows has its centre at 3.5 * 4 / 7 = 2.0, right between red and
    // clear green. Unless colours are weighted by alpha, green would show there. Pixels with alpha
    // 0 are skipped because their colour is invisible.
    for (size_t i = 0; i < out.size(); i += 4) {
        if (out[i + 3] != 0) {
            EXPECT_EQ(out[i + 1], 0) << "green bled in at byte " << i;
        }
    }
}

// The smooth filter is Catmull-Rom with alpha-weighted colours, as ImageMagick's. (Scaling
// one axis up and the other down, the two apply the passes in other orders.)
TEST(LImageScale, BicubicFollowsImageMagicksCatmullRom) {
    const int width = 12, height = 9;
    for (bool alpha : {false, true}) {
        Bytes picture = MakeNoise(width, height, alpha);
        std::string path = TempPath("noise.rgba");
        WriteFileBytes(path, picture);
        // Both sizes change the two axes in the same direction, 5x4 shrinking and 30x20 enlarging
        // the 12x9 picture, because the order of the passes would otherwise affect the result.
        for (const auto& size : {std::pair{5, 4}, std::pair{30, 20}}) {
            SCOPED_TRACE(testing::Message()
                         << size.first << "x" << size.second << " alpha " << alpha);
            LImageBuffer source, destination;
            Load(source, picture, width, height, kLPixelFormatB8G8R8A8);
            LImage::Resize(source, destination, size.first, size.second, false,
                           LImage::kResizeBicubic);
            Bytes expected;
            // The exclamation mark makes convert use the exact size. Without it the 4:3 picture
            // would keep its shape, and 30x20 would come out as 27x20.
            std::string geometry =
                std::to_string(size.first) + "x" + std::to_string(size.second) + "!";
            // Raw RGBA data has no header, so the size and depth must be stated. The literal 12x9
            // has to follow width and height if they change.
            ASSERT_TRUE(RunTool({"convert", "-size", "12x9", "-depth", "8", "rgba:" + path,
                                 "-filter", "Catrom", "-resize", geometry, "-depth", "8", "rgba:-"},
                                &expected));
            EXPECT_TRUE(SamePixels(destination, size.first, size.second, expected, 1));
        }
    }
}

} // namespace
