// The library-backed decode as a whole: the content test that picks the library, the
// resolution rule, stop requests at every check, and the status line of each load.
#include "llib/graphics/LPlatformImageLoad.h"

#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace image_test;

namespace {

// One small file of each library format.
struct FormatFile {
    const char* name;
    Bytes bytes;
};

// One generated picture is the source of all four files. The PNG has to be written to disk first,
// because the other conversions read it by path. The checks are EXPECT and not ASSERT, since
// ASSERT returns without a value and would not compile in a function that returns a vector.
std::vector<FormatFile> MakeFormatFiles() {
    std::string heic = TempPath("small.heic");
    std::string png = TempPath("small.png");
    EXPECT_TRUE(RunTool({"convert", "-size", "24x16", "plasma:", png}));
    EXPECT_TRUE(RunTool({"heif-enc", "-o", heic, png}));
    return {
        {"JPEG", Tool({"convert", png, "jpg:-"})},
        {"PNG", ReadFileBytes(png)},
        {"TIFF", Tool({"convert", png, "tif:-"})},
        {"HEIF", ReadFileBytes(heic)},
    };
}

TEST(LPlatformImageLoad, TheFirstBytesChooseTheLibrary) {
    struct Case {
        std::string head;
        LImageLibraryFormat format;
    };
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes, which a plain C string would end at. The ftyp literals
    // are split after \x18 and \x1C because the f would otherwise be read as another hex digit.
    // Near misses matter most: CR at offset 8 turns a TIFF header into camera raw, the brand after
    // ftyp separates HEIF, camera raw and unknown files, and a JPEG or PNG signature one byte
    // short matches nothing.
    const Case cases[] = {
        {"\xFF\xD8\xFF\xE0"s, kLImageLibraryFormatJPEG},
        {"\xFF\xD8\xFF\xEE"s, kLImageLibraryFormatJPEG},
        {"\x89PNG\r\n\x1A\n"s, kLImageLibraryFormatPNG},
        {"II*\0\x08\0\0\0"s, kLImageLibraryFormatTIFF},
        {"MM\0*\0\0\0\x08"s, kLImageLibraryFormatTIFF},
        {"II+\0\x08\0\0\0"s, kLImageLibraryFormatTIFF},
        {"\0\0\0\x18"
         "ftypheic"s,
         kLImageLibraryFormatHEIF},
        {"\0\0\0\x1C"
         "ftypmif1"s,
         kLImageLibraryFormatHEIF},
        {"\0\0\0\x18"
         "ftypavif"s,
         kLImageLibraryFormatHEIF},
        {"II*\0\x10\0\0\0CR\x02\0"s, kLImageLibraryFormatCameraRaw},
        {"\0\0\0\x18"
         "ftypcrx "s,
         kLImageLibraryFormatCameraRaw},
        {"FUJIFILMCCD-RAW "s, kLImageLibraryFormatCameraRaw},
        {"\0\0\0\x18"
         "ftypmp42"s,
         kLImageLibraryFormatNone},
        {"\xFF\xD8"s, kLImageLibraryFormatNone},
        {"\x89PNG\r\n\x1A"s, kLImageLibraryFormatNone},
        {"GIF89a"s, kLImageLibraryFormatNone},
        {"BM6\0\0\0"s, kLImageLibraryFormatNone},
        {""s, kLImageLibraryFormatNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LImageLibraryFormatFromHead(reinterpret_cast<const uint8_t*>(c.head.data()),
                                              c.head.size()),
                  c.format)
            << testing::PrintToString(c.head);
}

TEST(LPlatformImageLoad, ResolutionIsCountedInWholeDots) {
    struct Case {
        double dotsPerInch;
        int pixelsPerMetre;
    };
    // The resolution is first rounded to whole dots, then converted and rounded again. 72.49
    // becomes 72 and so 2835, where direct conversion would give 2854; 0.5 becomes 1 and so 39,
    // but 0.49 becomes 0. The result for 1e6 fits a factor of 39.3701, since dividing by 0.0254
    // would give 39370079. Negative, NaN and excessive values give 0, meaning no resolution.
    const Case cases[] = {
        {72, 2835},  {71.98, 2835}, {72.49, 2835},   {96, 3780}, {300, 11811},
        {150, 5906}, {1, 39},       {0.5, 39},       {0.49, 0},  {0, 0},
        {-72, 0},    {NAN, 0},      {1e6, 39370100}, {1.5e6, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LImageDotsPerInchToPixelsPerMetre(c.dotsPerInch), c.pixelsPerMetre)
            << c.dotsPerInch;
}

TEST(LPlatformImageLoad, AStopAtAnyCheckAnswersStopped) {
    for (const FormatFile& file : MakeFormatFiles()) {
        SCOPED_TRACE(file.name);
        // Stopping at the first, second, ... check until the decode gets through.
        LProcessResult result = kLProcessStopped;
        int calls = 0;
        // The result starts as stopped so that the loop is entered, and the limit of 200 ends the
        // test if a decode never gets through.
        for (; result == kLProcessStopped && calls < 200; ++calls) {
            StopAfter stop(calls);
            LImageBuffer buffer;
            // A stopped decode must reset the bit depth to 0, which -1 makes visible.
            int bits = -1;
            result = Decode<LProcessCGImageLoad>(file.bytes, buffer, &bits, &stop);
            if (result == kLProcessStopped) {
                EXPECT_EQ(bits, 0) << calls;
            }
        }
        EXPECT_EQ(result, kLProcessDone);
        // The count includes the final, successful attempt, so more than 3 means that at least
        // three different checks stopped the decode.
        EXPECT_GT(calls, 3);
    }
}

// Records the status lines.
class StatusRecorder : public LProcessInterfaceVoid {
public:
    // Line number and text are joined into one string, so a single vector comparison covers the
    // content, order and number of the status calls.
    void SetStatus(const char* text, int line) override {
        lines.push_back(std::to_string(line) + ":" + text);
    }
    std::vector<std::string> lines;
};

TEST(LPlatformImageLoad, EachLoadNamesTheFormatItsExtensionPromised) {
    // A PNG file through every load: the content decides, the status names the load.
    const Bytes png = Tool({"convert", "-size", "4x3", "xc:blue", "png24:-"});
    struct Case {
        LProcessResult (*decode)(const Bytes&, LImageBuffer&, int*, LProcessInterface*);
        std::vector<std::string> lines;
    };
    // The last load sets no status at all, so its expected list is empty.
    const Case cases[] = {
        {Decode<LProcessJPEGLoad>, {"0:JPEG画像をデコード中"}},
        {Decode<LProcessPNGLoad>, {"0:PNG画像をデコード中"}},
        {Decode<LProcessTIFFLoad>, {"0:TIFF画像をデコード中"}},
        {Decode<LProcessCamRAWLoad>, {"0:RAW画像をデコード中"}},
        {Decode<LProcessCGImageLoad>, {}},
    };
    for (const Case& c : cases) {
        StatusRecorder recorder;
        LImageBuffer buffer;
        int bits = 0;
        // A function pointer carries no default arguments, so all four are passed here, unlike in
        // the direct calls to Decode.
        EXPECT_EQ(c.decode(png, buffer, &bits, &recorder), kLProcessDone);
        EXPECT_EQ(bits, 24);
        EXPECT_EQ(recorder.lines, c.lines);
        EXPECT_TRUE(SamePixels(
            buffer, 4, 3,
            Rgba({0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF,
                  0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF, 0x0000FFFF})));
    }
}

// GIF and BMP are valid images, but their first bytes select no library, so even the PNG load
// fails on them and resets the bit depth to 0.
TEST(LPlatformImageLoad, ContentNoLibraryKnowsFails) {
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"convert", "-size", "4x3", "xc:red", "gif:-"},
          std::vector<std::string>{"convert", "-size", "4x3", "xc:red", "bmp:-"}}) {
        LImageBuffer buffer;
        int bits = -1;
        EXPECT_EQ(Decode<LProcessPNGLoad>(Tool(argv), buffer, &bits), kLProcessFailed);
        EXPECT_EQ(bits, 0);
    }
    LImageBuffer buffer;
    // Empty input must fail in the same way, although it has no first bytes to look at.
    EXPECT_EQ(Decode<LProcessCGImageLoad>(Bytes(), buffer), kLProcessFailed);
}

} // namespace
