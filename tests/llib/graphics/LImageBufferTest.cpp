/*
 * Pins down how pixel memory is laid out, allocated, reused, moved, copied and cleared, and how
 * iterators read and write it. A format gives the stride and so the bytes an image needs; the
 * buffer keeps or replaces its store according to that size, and may hold a valid format with no
 * memory behind it. Tests compare store pointers, capacities and marker bytes to tell reuse from a
 * new allocation. The iterator tests use a small image numbered in picture order, so that one list
 * of values shows the path of a scan whatever the row order in memory. Pixel conversions are
 * checked on single 16-bit words.
 */
#include "llib/graphics/LImageBuffer.h"
#include "llib/graphics/LImage.h"
#include "llib/graphics/LImageIterator.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace image_test;

namespace {

// Gives 0 both for a buffer without a store and for a store that is not on the heap, because the
// cast yields null in either case.
uint64_t Capacity(const LImageBuffer& buffer) {
    auto* store = dynamic_cast<const LImageBufferStoreHeap*>(buffer.GetStore());
    return store ? store->GetCapacity() : 0;
}

TEST(LImageFormat, RowsArePaddedToFourBytes) {
    struct Case {
        pixelformat_t format;
        int width;
        uint64_t stride;
    };
    // The row's bits are rounded up to whole bytes and then to a multiple of 4. Five 24-bit pixels
    // take 15 bytes and become 16; nine 4-bit pixels take 36 bits, so 5 bytes, and become 8. The
    // last case needs 0x40000000 * 4 bytes, which no longer fits in 32 bits, so the stride has to
    // be computed in 64.
    const Case cases[] = {
        {kLPixelFormatI8, 1, 4},        {kLPixelFormatB8G8R8, 5, 16},
        {kLPixelFormatB8G8R8A8, 3, 12}, {kLPixelFormatB5G6R5, 3, 8},
        {kLPixelFormatR8G8B8, 4, 12},   {kLPixelFormat4Bit, 9, 8},
        {kLPixelFormat4Bit, 3, 4},      {kLPixelFormatB8G8R8A8, 0x40000000, 0x100000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(LImageFormat(c.format, c.width, 1, false).stride, c.stride);
    }
    // A stride that cannot hold a row makes the format unusable.
    LImageFormat format(kLPixelFormatB8G8R8, 5, 2, false);
    EXPECT_TRUE(format.IsValid());
    // Five pixels of 3 bytes need 15, so 14 is one too few.
    format.stride = 14;
    EXPECT_FALSE(format.IsValid());
    EXPECT_FALSE(LImageFormat(kLPixelFormatNone, 5, 2, false).IsValid());
    EXPECT_FALSE(LImageFormat(kLPixelFormatI8, 0, 2, false).IsValid());
}

TEST(LImageBuffer, NewImageStoreIsAlignedAndSized) {
    LImageBuffer buffer;
    LImage::New(buffer, 1, 1, kLPixelFormatI8);
    ASSERT_TRUE(buffer.IsReady());
    EXPECT_EQ(buffer.GetFormat().stride, 4u);
    // One byte of pixel data is padded to a 4-byte row, and that row is the whole store. With a
    // single row, the first and the last scan line are the same.
    EXPECT_EQ(Capacity(buffer), 4u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.GetData()) % 64, 0u);
    EXPECT_FALSE(buffer.GetFormat().bottomUp);
    EXPECT_EQ(buffer.GetLastScanLine(), buffer.GetData());
}

TEST(LImageBuffer, ReusesStoreBetweenHalfAndAllOfTheOldImage) {
    struct Case {
        int height;
        bool reused;
    };
    // The old image takes 100 * 100 * 4 = 40000 bytes. Fifty rows need 20000, exactly half, and
    // still reuse it; 49 rows need 19600 and get a smaller store. 101 rows need 40400, which does
    // not fit.
    const Case cases[] = {{100, true}, {60, true},  {50, true},
                          {49, false}, {40, false}, {101, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        LImageBuffer buffer;
        LImage::New(buffer, 100, 100, kLPixelFormatB8G8R8A8);
        // A marker to recognise the old memory by. It is checked only for reused stores, as a new
        // one makes no promise about its bytes here.
        buffer.GetData()[0] = 77;
        LImage::New(buffer, 100, c.height, kLPixelFormatB8G8R8A8);
        // A new store is made to the new image's size; a reused one keeps the old size.
        const auto* store = dynamic_cast<const LImageBufferStoreHeap*>(buffer.GetStore());
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetCapacity(), c.reused ? 100u * 100 * 4 : 100u * c.height * 4);
        EXPECT_EQ(buffer.GetFormat().height, c.height);
        if (c.reused) {
            EXPECT_EQ(buffer.GetData()[0], 77); // a reused store keeps its bytes
        }
    }
}

TEST(LImageBuffer, TooLargeImagesKeepTheFormatWithoutMemory) {
    LImageBuffer buffer;
    // The image would need 70000 * 4 * 70000 = 19.6 billion bytes. The format survives, so a
    // caller cannot take a valid format as proof of memory; the checks below show that access,
    // iteration and clearing all cope with its absence.
    LImage::New(buffer, 70000, 70000, kLPixelFormatB8G8R8A8);
    EXPECT_TRUE(buffer.GetFormat().IsValid());
    EXPECT_EQ(buffer.GetStore(), nullptr);
    EXPECT_FALSE(buffer.EnsureDataValid());
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetLastScanLine(), nullptr);
    LImageIterator it(buffer, kLImageScanRowsFromTopLeft);
    EXPECT_TRUE(it.IsDone());
    LProcessInterfaceVoid process;
    EXPECT_EQ(buffer.Clear(process, LPixelColour()), kLProcessFailed);
    // An invalid format empties the buffer.
    LImage::New(buffer, 0, 5, kLPixelFormatB8G8R8A8);
    EXPECT_EQ(buffer.GetFormat().pixelFormat, kLPixelFormatNone);
}

TEST(LImageBuffer, SetFormatKeepsFittingStoresAndMemoryIsMadeOnDemand) {
    LImageBuffer buffer;
    LImage::New(buffer, 8, 8, kLPixelFormatB8G8R8A8);
    const LImageBufferStore* store = buffer.GetStore();
    LImageFormat format = buffer.GetFormat();
    format.resolutionX = format.resolutionY = 2835;
    // Resolution does not change the bytes needed, so the same store must stay in place.
    buffer.SetFormat(format);
    EXPECT_EQ(buffer.GetStore(), store);
    EXPECT_EQ(buffer.GetFormat().resolutionY, 2835);
    format.height = 20;
    // Twenty rows of 32 bytes need 640, but the store holds 8 * 32 = 256. It is dropped at once,
    // while the new memory waits for the first access.
    buffer.SetFormat(format);
    EXPECT_EQ(buffer.GetStore(), nullptr);
    EXPECT_EQ(buffer.GetFormat().height, 20);
    // The first access makes memory; untouched pixels are opaque magenta.
    ASSERT_NE(buffer.GetData(), nullptr);
    LImageConstIterator it(buffer, kLImageScanRowsFromTopLeft);
    EXPECT_EQ(it.GetCount(), 8u * 20u);
    for (; !it.IsDone(); it.Next())
        ASSERT_EQ(it.Read().GetValue(), kLPixelColourMagenta);
}

TEST(LImageBuffer, AssignMovesAndAlwaysEmptiesTheSource) {
    LImageBuffer destination, source, empty;
    LImage::New(destination, 2, 2, kLPixelFormatI8);
    // Comparing store pointers, not pixels, proves that Assign hands over the memory itself
    // without copying it.
    const LImageBufferStore* kept = destination.GetStore();
    // An empty source changes neither the store nor the format of the destination.
    destination.Assign(empty);
    EXPECT_EQ(destination.GetStore(), kept);
    EXPECT_EQ(destination.GetFormat().width, 2);

    LImage::New(source, 3, 1, kLPixelFormatB8G8R8);
    const LImageBufferStore* moved = source.GetStore();
    destination.Assign(source);
    EXPECT_EQ(destination.GetStore(), moved);
    EXPECT_EQ(destination.GetFormat().pixelFormat, kLPixelFormatB8G8R8);
    EXPECT_EQ(source.GetStore(), nullptr);
    EXPECT_EQ(source.GetFormat().pixelFormat, kLPixelFormatNone);
    EXPECT_EQ(source.GetFormat().stride, 0u);

    // A formatted source without memory leaves the destination as it was.
    LImageBuffer formatted;
    // SetFormat on a fresh buffer allocates nothing, so this source has a format and no store. It
    // is emptied by Assign all the same.
    formatted.SetFormat(LImageFormat(kLPixelFormatI8, 4, 4, false));
    destination.Assign(formatted);
    EXPECT_EQ(destination.GetStore(), moved);
    EXPECT_EQ(formatted.GetFormat().pixelFormat, kLPixelFormatNone);
}

// Writes a counting pattern over the whole image, padding included, so a row copied to the wrong
// place shows up. Values wrap after 255.
void Fill(LImageBuffer& buffer, uint8_t first) {
    const LImageFormat& format = buffer.GetFormat();
    for (uint64_t i = 0; i < format.GetImageBytes(); ++i)
        buffer.GetData()[i] = uint8_t(first + i);
}

TEST(LImageBuffer, CopyKeepsMemoryRowOrder) {
    LImageBuffer source, destination;
    LImage::New(source, 2, 3, kLPixelFormatB8G8R8);
    Fill(source, 1);
    // One store: nothing to do.
    EXPECT_TRUE(LImageBufferCopy(source, source));
    // Other stride and flag: row by row, memory row i to memory row i.
    destination.AllocateNewBufferInternal(LImageFormat(kLPixelFormatB8G8R8, 2, 3, true), 12);
    ASSERT_TRUE(destination.IsReady());
    // Fills all 3 * 12 = 36 bytes with a sentinel. A row has 2 * 3 = 6 pixel bytes, so byte 6 of
    // each row must still hold it after the copy.
    memset(destination.GetData(), 0xEE, 36);
    EXPECT_TRUE(LImageBufferCopy(destination, source));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(memcmp(destination.GetData() + row * 12, source.GetData() + row * 8, 6), 0);
        EXPECT_EQ(destination.GetData()[row * 12 + 6], 0xEE); // past the pixels: untouched
    }
    // Another size or format: refused.
    LImageBuffer other;
    // A 3 by 2 image has the same 24 bytes as the 2 by 3 source (2 rows of 12 against 3 rows of
    // 8), so comparing byte counts alone would let it through.
    LImage::New(other, 3, 2, kLPixelFormatB8G8R8);
    EXPECT_FALSE(LImageBufferCopy(other, source));
    // Allocating and copying gives an equal image.
    LImageBuffer copy;
    EXPECT_TRUE(LImageBufferAllocateAndCopy(copy, source));
    EXPECT_EQ(memcmp(copy.GetData(), source.GetData(), 24), 0);
    LImageBuffer nothing;
    EXPECT_FALSE(LImageBufferAllocateAndCopy(copy, nothing));
}

// Counts how often it is asked and says stop from question number stopAt onwards. A stopAt of 0
// means it never stops.
class CountingProcess : public LProcessInterfaceVoid {
public:
    bool IsToStop() override {
        ++asked;
        return stopAt > 0 && asked >= stopAt;
    }
    int asked = 0;
    int stopAt = 0;
};

TEST(LImageBuffer, ClearFillsEveryRowAndPolls) {
    // Black is a zero fill where the format has no alpha, and written where it has.
    LImageBuffer rgb, rgba;
    LImage::New(rgb, 3, 2, kLPixelFormatB8G8R8);
    LImage::New(rgba, 3, 2, kLPixelFormatB8G8R8A8);
    // Two rows of 12 bytes, 9 of pixels and 3 of padding. The loop below covers all 24, so the
    // zero fill has to clear the padding too.
    memset(rgb.GetData(), 0x55, 24);
    rgb.Clear(LPixelColour(0, 0, 0, 255));
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(rgb.GetData()[i], 0) << i;
    // Opaque black has alpha 255, so filling this format with zeros would make it transparent.
    rgba.Clear(LPixelColour(0, 0, 0, 255));
    for (LImageConstIterator it(rgba, kLImageScanRowsFromTopLeft); !it.IsDone(); it.Next())
        ASSERT_EQ(it.Read(), LPixelColour(0, 0, 0, 255));
    // A colour reaches every row of a bottom-up buffer too.
    LImageBuffer upside;
    upside.AllocateNewBuffer(LImageFormat(kLPixelFormatB5G6R5, 3, 3, true));
    upside.Clear(LPixelColour(255, 0, 0, 255));
    for (LImageConstIterator it(upside, kLImageScanRowsFromTopLeft); !it.IsDone(); it.Next())
        ASSERT_EQ(it.Read(), LPixelColour(255, 0, 0, 255));
    // 2,000 rows ask at most four times; a stop leaves later rows alone.
    LImageBuffer tall;
    LImage::New(tall, 1, 2000, kLPixelFormatI8);
    CountingProcess counting;
    EXPECT_EQ(tall.Clear(counting, LPixelColour(9, 0, 0, 0)), kLProcessDone);
    EXPECT_EQ(counting.asked, 4);
    CountingProcess stopping;
    // The second question falls between rows 998 and 999: row 998 already has the new 7, and row
    // 999 keeps the 9 of the earlier clear. Rows are 4 bytes apart although a pixel is one byte.
    stopping.stopAt = 2;
    EXPECT_EQ(tall.Clear(stopping, LPixelColour(7, 0, 0, 0)), kLProcessStopped);
    EXPECT_EQ(tall.GetData()[4 * 998], 7);
    EXPECT_EQ(tall.GetData()[4 * 999], 9);
}

// A 3 × 2 I8 image whose pixels hold their picture index, row by row from the top.
void MakeIndexed(LImageBuffer& buffer, bool bottomUp) {
    buffer.AllocateNewBuffer(LImageFormat(kLPixelFormatI8, 3, 2, bottomUp));
    // For a bottom-up buffer, picture row y goes to memory row 1 - y, so memory holds 3 4 5 first
    // and 0 1 2 second. Both kinds show the same picture.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            buffer.GetData()[(bottomUp ? 1 - y : y) * 4 + x] = uint8_t(y * 3 + x);
}

// Takes the iterator by value, so the caller's own does not move. An I8 pixel is read into the
// blue channel, which therefore holds the picture index.
std::vector<int> Visit(LImageConstIterator it) {
    std::vector<int> seen;
    for (; !it.IsDone(); it.Next())
        seen.push_back(it.Read().blue);
    return seen;
}

// The eight orders combine a starting corner with a direction. Order 0 reads rows from the top
// left; order 1 starts at the top right and goes down each column, giving 2 5 1 4 0 3; order 5
// reads rows from the bottom up, giving 3 4 5 0 1 2.
TEST(LImageIterator, ScanOrdersShowThePictureAsSeen) {
    // Picture:  0 1 2
    //           3 4 5
    const std::vector<int> expected[8] = {
        {0, 1, 2, 3, 4, 5}, {2, 5, 1, 4, 0, 3}, {5, 4, 3, 2, 1, 0}, {3, 0, 4, 1, 5, 2},
        {0, 3, 1, 4, 2, 5}, {3, 4, 5, 0, 1, 2}, {5, 2, 4, 1, 3, 0}, {2, 1, 0, 5, 4, 3}};
    // The expected lists are the same for both row orders, since a scan follows the picture and
    // not memory.
    for (bool bottomUp : {false, true}) {
        LImageBuffer buffer;
        MakeIndexed(buffer, bottomUp);
        for (int order = 0; order < 8; ++order) {
            SCOPED_TRACE(testing::Message() << "order " << order << " bottom-up " << bottomUp);
            EXPECT_EQ(Visit(LImageConstIterator(buffer, order)), expected[order]);
        }
    }
    // Order 0 over a bottom-up buffer starts in its last memory row.
    LImageBuffer buffer;
    MakeIndexed(buffer, true);
    EXPECT_EQ(LImageConstIterator(buffer, 0).GetCurrent(), buffer.GetData() + 4);
}

TEST(LImageIterator, RegionsMustLieInsideTheImage) {
    for (bool bottomUp : {false, true}) {
        LImageBuffer buffer;
        MakeIndexed(buffer, bottomUp);
        // The arguments are x, y, width, height and order. Position 1, 1 with size 2 by 1 selects
        // 4 and 5 for either row order, so y counts from the top of the picture.
        EXPECT_EQ(Visit(LImageConstIterator(buffer, 1, 1, 2, 1, 0)), (std::vector<int>{4, 5}));
        EXPECT_EQ(Visit(LImageConstIterator(buffer, 1, 0, 2, 2, 5)),
                  (std::vector<int>{4, 5, 1, 2}));
    }
    LImageBuffer buffer;
    MakeIndexed(buffer, false);
    // In turn: 2 + 2 columns pass the width of 3, 1 + 2 rows pass the height of 2, x is negative,
    // the width is 0, the height is negative. Such a region is refused whole, not clipped to the
    // part that lies inside.
    const int invalid[][4] = {
        {2, 0, 2, 1}, {0, 1, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1}, {0, 0, 1, -1}};
    for (const auto& r : invalid) {
        LImageIterator it(buffer, r[0], r[1], r[2], r[3], 0);
        EXPECT_EQ(it.GetCount(), 0u);
        // Reading without a pixel gives the same magenta that marks untouched memory.
        EXPECT_EQ(it.Read().GetValue(), kLPixelColourMagenta);
        it.Write(LPixelColour()); // stores nothing, touches nothing
    }
    LImageBuffer empty;
    EXPECT_EQ(LImageConstIterator(empty, 0).GetCount(), 0u);
}

// Stores the word low byte first and returns the colour as alpha, red, green, blue from the top
// byte down. Clearing first makes the bytes after the word zero, which a 3-byte pixel needs for a
// known result. Setting the second byte is fine even for I8, as the row is padded to 4.
uint32_t ReadWord(pixelformat_t format, unsigned word) {
    LImageBuffer buffer;
    LImage::New(buffer, 1, 1, format);
    buffer.ClearBlackTransparent();
    buffer.GetData()[0] = uint8_t(word), buffer.GetData()[1] = uint8_t(word >> 8);
    return LImageConstIterator(buffer, 0).Read().GetValue();
}

// Returns the first two bytes as a little-endian word, the reverse of ReadWord.
unsigned WriteWord(pixelformat_t format, LPixelColour colour) {
    LImageBuffer buffer;
    LImage::New(buffer, 1, 1, format);
    LImageIterator it(buffer, 0);
    it.Write(colour);
    return buffer.GetData()[0] | buffer.GetData()[1] << 8;
}

TEST(LImageIterator, ReadersRoundAndWritersTruncate) {
    struct ReadCase {
        pixelformat_t format;
        unsigned word;
        uint32_t colour;
    };
    // Formats without alpha read as opaque, while I8 gives alpha 0 and its value in blue. Green 1
    // of 63 becomes 4, hence 0x0400. The 4-bit format has no reader and gives magenta. R8G8B8 word
    // 0x0201 is the bytes 1, 2, 0, taken as red, green, blue.
    const ReadCase reads[] = {
        {kLPixelFormatB5G6R5, 0xFFFF, 0xFFFFFFFF},
        {kLPixelFormatB5G6R5, 0x0000, 0xFF000000},
        {kLPixelFormatB5G5R5A1, 0x8000, 0xFF000000},
        {kLPixelFormatB5G5R5A1, 0x7FFF, 0x00FFFFFF},
        {kLPixelFormatB5G5R5X1, 0x0000, 0xFF000000},
        {kLPixelFormatB5G6R5, 0x0020, 0xFF000400},
        {kLPixelFormatI8, 0x00AB, 0x000000AB},
        {kLPixelFormat4Bit, 0x00AB, kLPixelColourMagenta},
        {kLPixelFormatR8G8B8, 0x0201, 0xFF010200},
    };
    for (const ReadCase& c : reads)
        EXPECT_EQ(ReadWord(c.format, c.word), c.colour) << c.format << " " << c.word;
    // Every 5-bit and 6-bit value is the nearest 8-bit one: bit repetition with a few
    // values moved by one.
    for (unsigned v = 0; v < 32; ++v) {
        unsigned expected = v * 8 + v / 4;
        // For 3, bit repetition gives 24 while 3 * 255 / 31 is about 24.7, so 25 is nearer. For 24
        // it gives 198 against about 197.4, so 197 is nearer.
        expected += (v == 3 || v == 7) - (v == 24 || v == 28);
        EXPECT_EQ(ReadWord(kLPixelFormatB5G5R5X1, v) & 0xFF, expected) << v;
    }
    for (unsigned v = 0; v < 64; ++v) {
        unsigned expected = v * 4 + v / 16;
        // For 11, repetition gives 44 while 11 * 255 / 63 is about 44.5, which rounds to 45. For
        // 48 it gives 195 against about 194.3, so one is taken off.
        expected += (v == 11 || v == 12 || v == 13 || v == 14 || v == 15) -
                    (v == 48 || v == 49 || v == 50 || v == 51 || v == 52);
        EXPECT_EQ((ReadWord(kLPixelFormatB5G6R5, v << 5) >> 8) & 0xFF, expected) << v;
    }
    // Writers cut the low bits; alpha is the top bit.
    EXPECT_EQ(WriteWord(kLPixelFormatB5G6R5, LPixelColour(7, 255, 8, 255)), 0x0FE0u);
    // The colour arguments are blue, green, red, alpha. Full blue fills the low five bits, 0x001F,
    // and alpha 128 has its top bit set, which adds 0x8000. Alpha 127 lacks that bit, so the next
    // word stays 0x001F.
    EXPECT_EQ(WriteWord(kLPixelFormatB5G5R5A1, LPixelColour(255, 0, 0, 128)), 0x801Fu);
    EXPECT_EQ(WriteWord(kLPixelFormatB5G5R5A1, LPixelColour(255, 0, 0, 127)), 0x001Fu);
    // The unused bit is written as 1: red 31 gives 0x7C00, and 0x8000 on top makes 0xFC00.
    EXPECT_EQ(WriteWord(kLPixelFormatB5G5R5X1, LPixelColour(0, 0, 255, 255)), 0xFC00u);
    // A round trip is not exact. For red and blue, 100 is cut to 12 and read back as 99 (0x63);
    // for green it is cut to 25 and read back as 101 (0x65).
    EXPECT_EQ(ReadWord(kLPixelFormatB5G6R5,
                       WriteWord(kLPixelFormatB5G6R5, LPixelColour(100, 100, 100, 255))),
              0xFF636563u);
}

TEST(LImageScanlineIterator, RowsInMemoryOrder) {
    LImageBuffer buffer;
    MakeIndexed(buffer, true);
    LImageScanlineConstIterator row;
    std::vector<int> firsts;
    // The second argument is the column to start in. Memory row 0 of this bottom-up image holds 3
    // 4 5, so column 1 gives 4 first and then 1. Unlike the pixel iterator, this one follows
    // memory, and the caller has to ask IsBottomUp which way the picture runs.
    for (row.Reset(buffer, 1); !row.IsDone(); row.Next())
        firsts.push_back(row.GetCurrent()[0]);
    EXPECT_EQ(firsts, (std::vector<int>{4, 1}));
    EXPECT_TRUE(row.IsBottomUp());
    LImageBuffer empty;
    // Resetting the same iterator to an empty buffer must leave it done, with nothing kept from
    // the previous image.
    row.Reset(empty, 0);
    EXPECT_TRUE(row.IsDone());
}

} // namespace
