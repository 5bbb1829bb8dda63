// Image files loaded by name: the extension chooses the decoder, the content the library,
// and every way a load can fail reports its own text.
#include "llib/graphics/LImageLoad.h"

#include "tests/llib/gen/LFileTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sys/socket.h>
#include <sys/un.h>

using namespace image_test;

namespace {

// Every load in these tests waits at most this long for a lock. Kept short because the test with a
// held lock sits through the wait.
constexpr unsigned kLockTimeoutMs = 200;

// Records what a load reports, and stops from the given call of IsToStop on (never when
// negative).
class Recorder : public LProcessInterfaceVoid {
public:
    explicit Recorder(int stopAfterCalls = -1) : m_stopAfter(stopAfterCalls) {}
    // The limit is tested first, so a negative one never counts or stops. Otherwise the call is
    // counted before the comparison: Recorder(2) answers false twice and true from the third call
    // on, and Recorder(0) stops at the first.
    bool IsToStop() override { return m_stopAfter >= 0 && ++m_asked > m_stopAfter; }
    void SetError(const char* text) override { errors.push_back(text); }
    void SetStatus(const char* text, int line) override {
        // Line and text are joined into one string, as "1:text", so that a single comparison
        // checks both and their order.
        statuses.push_back(std::to_string(line) + ":" + text);
    }
    void SetProgress(double fraction) override { progress.push_back(fraction); }

    std::vector<std::string> errors;
    std::vector<std::string> statuses;
    std::vector<double> progress;

private:
    int m_stopAfter;
    int m_asked = 0;
};

// Accepts only the codecs it lists, and remembers what it was asked.
class CodecFilter : public LImageCodecFilter {
public:
    explicit CodecFilter(std::set<int> accepted) : m_accepted(std::move(accepted)) {}
    bool IsCodecAccepted(int codec, int use) const override {
        // Noted before the answer is worked out, so refused codecs are remembered too. The list is
        // mutable because the interface makes this method const.
        asked.push_back({codec, use});
        return m_accepted.count(codec) != 0;
    }
    mutable std::vector<std::pair<int, int>> asked;

private:
    std::set<int> m_accepted;
};

// Runs a command that writes its picture to standard output (the "gif:-" form) and stores the
// bytes under the given name. The format therefore comes from the command alone, and a test can
// put BMP data into a file called .jpg.
std::string WriteTool(const std::vector<std::string>& argv, const std::string& name) {
    std::string path = TempPath(name);
    WriteFileBytes(path, Tool(argv));
    return path;
}

// Runs the load process directly instead of going through LImage::Load, so that a test can pass a
// codec filter and tell a stopped load from a failed one.
LProcessResult LoadFile(const std::string& path, LImageBuffer& buffer, LProcessInterface& process,
                        int* bitsPerPixel = nullptr, const LImageCodecFilter* filter = nullptr) {
    LProcessImageLoadFile load;
    strcpy(load.szFilePath, path.c_str());
    load.lockTimeoutMs = kLockTimeoutMs;
    load.pCodecFilter = filter;
    load.pBuffer = &buffer;
    LProcessResult result = Process(process, load);
    // Copied out whatever the result, so that tests can also check the value a failed load leaves.
    if (bitsPerPixel)
        *bitsPerPixel = load.bitsPerPixel;
    return result;
}

TEST(LImageLoad, TheExtensionChoosesTheCodec) {
    struct Case {
        const char* path;
        int codec;
    };
    // The last extension of the file name counts, in either case: "a.tar.png" is a PNG, while
    // "x.jpg.bak" is nothing known. A dot in a folder name does not count, and neither does a dot
    // with nothing after it.
    const Case cases[] = {
        {"/pictures/PHOTO.JPG", kLImageCodecJPEG},
        {"a.tar.png", kLImageCodecPNG},
        {"logo.Jfif", kLImageCodecJPEG},
        {"scan.TIFF", kLImageCodecTIFF},
        {"phone.heic", kLImageCodecHEIF},
        {"x.nrw", kLImageCodecNEF},
        {"x.sr2", kLImageCodecARW},
        {"x.dng", kLImageCodecDNG},
        {"x.pgm", kLImageCodecPGM},
        {"x.wbmp", kLImageCodecWBMP},
        {"noextension", kLImageCodecNone},
        {"/a.png/noextension", kLImageCodecNone},
        {"x.gif", kLImageCodecNone},
        {"x.jpg.bak", kLImageCodecNone},
        {"x.", kLImageCodecNone},
        {"", kLImageCodecNone},
    };
    for (const Case& c : cases) {
        LImageCodec codec;
        // The return value and the stored ID must agree: true goes with a codec, false with
        // kLImageCodecNone.
        EXPECT_EQ(codec.InitFromFilePath(c.path), c.codec != kLImageCodecNone) << c.path;
        EXPECT_EQ(codec.GetID(), c.codec) << c.path;
    }
    // Every extension once, in lower case with its dot, on a codec that has a decoder.
    std::set<std::string> seen;
    for (const LImageCodecFileExtInfo& info : arImageCodecFileExtInfo) {
        std::string extension = info.extension;
        // insert() answers false in second when the extension is already in the set, which catches
        // a duplicate entry.
        EXPECT_TRUE(seen.insert(extension).second) << extension;
        EXPECT_EQ(extension[0], '.');
        for (char c : extension)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << extension;
        EXPECT_TRUE(info.codec >= 0 && info.codec <= kLImageCodecLast && info.codec != 2 &&
                    info.codec != 5)
            << extension;
    }
}

TEST(LImageLoad, LoadsEachKindOfFileAndReportsItsBitsPerPixel) {
    // One picture is made first and then converted to each format. With no alpha and 8 bits a
    // channel, three channels give the 24 bits expected throughout.
    const std::string source = TempPath("source.png");
    ASSERT_TRUE(
        RunTool({"convert", "-size", "23x17", "plasma:", "-alpha", "off", "-depth", "8", source}));
    struct Case {
        const char* format;
        const char* name;
        int bits;
    };
    const Case cases[] = {
        {"png24", "p.png", 24}, {"bmp3", "b.bmp", 24}, {"pcx", "x.pcx", 24},
        {"ppm", "n.ppm", 24},   {"ppm", "n.pnm", 24},  {"psd", "d.psd", 24},
        {"sun", "s.ras", 24},   {"tga", "t.tga", 24},  {"tif", "t.tiff", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prefix forces the encoder, so PPM data can be stored under both .ppm and .pnm.
        std::string path = WriteTool({"convert", source, std::string(c.format) + ":-"}, c.name);
        LImageBuffer buffer;
        // Load returns the bits per pixel, or 0 when it fails, so this also checks that the load
        // succeeded.
        EXPECT_EQ(LImage::Load(buffer, path.c_str(), kLockTimeoutMs), c.bits);
        EXPECT_TRUE(SamePixels(buffer, 23, 17, MagickRGBA(path + "[0]", {"-auto-orient"})));
    }
}

TEST(LImageLoad, TheLibrariesReadTheContentWhateverTheName) {
    const std::string jpeg =
        WriteTool({"convert", "-size", "23x17", "plasma:", "jpg:-"}, "photo.jpg");
    // The JPEG is loaded under its right name first. Its pixels are the reference for the misnamed
    // copy, so both sides of the comparison come from the same bytes read by the same library.
    LImageBuffer asJPEG;
    ASSERT_EQ(LImage::Load(asJPEG, jpeg.c_str(), kLockTimeoutMs), 24);
    const Bytes pixels = BufferRGBA(asJPEG);
    // A JPEG named .png goes the PNG way, and loads.
    std::string misnamed = TempPath("photo.png");
    WriteFileBytes(misnamed, ReadFileBytes(jpeg));
    Recorder recorder;
    LImageBuffer buffer;
    int bits = 0;
    ASSERT_EQ(LoadFile(misnamed, buffer, recorder, &bits), kLProcessDone);
    EXPECT_EQ(bits, 24);
    EXPECT_TRUE(SamePixels(buffer, 23, 17, pixels));
    // The status still speaks of PNG, since its text follows the codec chosen by the extension and
    // not the content found.
    EXPECT_EQ(recorder.statuses,
              (std::vector<std::string>{"0:photo.pngを読み込んでいます", "1:PNG画像をデコード中"}));
    // Our own decoders follow the extension alone: a JPEG named .tga is no TGA.
    std::string tga = TempPath("photo.tga");
    WriteFileBytes(tga, ReadFileBytes(jpeg));
    EXPECT_EQ(LImage::Load(buffer, tga.c_str(), kLockTimeoutMs), 0);
}

TEST(LImageLoad, EachFailureReportsItsText) {
    const std::string gif = WriteTool({"convert", "-size", "4x4", "xc:red", "gif:-"}, "a.gif");
    const std::string bmpAsJPEG =
        WriteTool({"convert", "-size", "4x4", "xc:red", "bmp:-"}, "bitmap.jpg");
    const std::string noise = TempPath("noise.png");
    // A hundred equal bytes carry no image signature, so the .png extension is accepted and the
    // failure comes only in decoding.
    WriteFileBytes(noise, Bytes(100, 0x42));
    const std::string png = WriteTool({"convert", "-size", "4x4", "xc:red", "png:-"}, "ok.png");
    // A socket is there but cannot be opened.
    const std::string socketPath = TempPath("socket.png");
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, to leave room for the terminating zero that strcpy adds.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    strcpy(address.sun_path, socketPath.c_str());
    // bind() creates the socket's entry in the file system. The path then exists, but open() on it
    // fails, which separates "cannot open" from "not found".
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    CodecFilter onlyJPEG({kLImageCodecJPEG});
    struct Case {
        std::string path;
        const LImageCodecFilter* filter;
        const char* error;
    };
    // The rows differ in how far the load gets: no file, an unknown extension, a codec the filter
    // refuses, a file that does not open, and two whose content cannot be decoded.
    const Case cases[] = {
        {TempPath("missing.png"), nullptr, "ファイルが見つかりませんでした。"},
        {gif, nullptr, "ファイルタイプを認識することができません。"},
        {png, &onlyJPEG, "ファイルフォーマットがサポートされていません。"},
        {socketPath, nullptr, "ファイルを開くことができません。"},
        {noise, nullptr, "画像を読み込むことができませんでした。"},
        {bmpAsJPEG, nullptr, "画像を読み込むことができませんでした。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Recorder recorder;
        LImageBuffer buffer;
        // Starts at -1 so that the 0 checked below must have been written by the load.
        int bits = -1;
        EXPECT_EQ(LoadFile(c.path, buffer, recorder, &bits, c.filter), kLProcessFailed);
        // Comparing the whole list also rules out a second text reported for the same failure.
        EXPECT_EQ(recorder.errors, std::vector<std::string>{c.error});
        EXPECT_EQ(bits, 0);
    }
    // Only one row passes this filter, so exactly one question is expected: the codec of the .png
    // extension, asked for loading.
    EXPECT_EQ(onlyJPEG.asked,
              (std::vector<std::pair<int, int>>{{kLImageCodecPNG, kLImageCodecUseLoad}}));
    close(listener);
}

TEST(LImageLoad, StatusAndProgressFollowTheLoad) {
    // The name has 38 characters. The status keeps its first 9 and last 9 around three dots, which
    // makes 21.
    const std::string path = WriteTool({"convert", "-size", "40x300", "plasma:", "png:-"},
                                       "a-rather-long-name-for-a-logo-file.png");
    Recorder recorder;
    LImageBuffer buffer;
    ASSERT_EQ(LoadFile(path, buffer, recorder), kLProcessDone);
    // The name cut to 21 characters; the decoder's line below it.
    EXPECT_EQ(recorder.statuses,
              (std::vector<std::string>{"0:a-rather-...-file.pngを読み込んでいます",
                                        "1:PNG画像をデコード中"}));
    // 0.1 once the file is open, the decoder's share in the rest, rising to (about) 1.
    ASSERT_GE(recorder.progress.size(), 3u);
    EXPECT_DOUBLE_EQ(recorder.progress.front(), 0.1);
    EXPECT_GT(recorder.progress.back(), 0.99);
    EXPECT_LE(recorder.progress.back(), 1.0);
    // Neighbours may be equal but must never fall, so the decoder's share has to continue from
    // where the opening of the file left off.
    for (size_t i = 1; i < recorder.progress.size(); ++i)
        EXPECT_GE(recorder.progress[i], recorder.progress[i - 1]);
}

// Each round lets one more check pass than the round before, so the load is stopped once at every
// place where it asks. The loop ends with the first load that runs through.
TEST(LImageLoad, AStopAtAnyCheckAnswersStopped) {
    const std::string path =
        WriteTool({"convert", "-size", "30x20", "plasma:", "jpg:-"}, "stop.jpg");
    LProcessResult result = kLProcessStopped;
    int calls = 0;
    // The result starts as stopped so that the first round runs. The cap of 200 ends the loop if
    // the load never finishes.
    for (; result == kLProcessStopped && calls < 200; ++calls) {
        Recorder recorder(calls);
        LImageBuffer buffer;
        result = LoadFile(path, buffer, recorder);
        // A stop is not a failure and must report no error text.
        EXPECT_TRUE(recorder.errors.empty()) << calls;
    }
    EXPECT_EQ(result, kLProcessDone);
    // A load that asks n times finishes in the round with calls == n, and the loop then adds one
    // more. More than 6 therefore means at least 6 checks.
    EXPECT_GT(calls, 6);
}

TEST(LImageLoad, ALockHeldElsewhereDelaysTheLoadButNeverFailsIt) {
    const std::string path =
        WriteTool({"convert", "-size", "8x8", "xc:red", "png24:-"}, "locked.png");
    // Lives to the end of the test, past the load. The load must wait for the lock, give up after
    // the timeout and read the file all the same.
    tallion_test::LockHeldByChild writer(path, LOCK_EX);
    const auto start = std::chrono::steady_clock::now();
    LImageBuffer buffer;
    EXPECT_EQ(LImage::Load(buffer, path.c_str(), kLockTimeoutMs), 24);
    // At least 100 of the 200 ms must pass, which shows that the load did wait. Half the timeout
    // leaves room for inexact timing.
    EXPECT_GE(tallion_test::MillisecondsSince(start), kLockTimeoutMs / 2);
    EXPECT_TRUE(buffer.IsReady());
}

TEST(LImageLoad, APathThatDoesNotFitIsNotCut) {
    // Cut to 259 bytes this path would name a file that exists.
    std::string folder = TempPath("");
    // Fills the name so that folder, stem and ".png" come to 259 bytes: a folder of 20 bytes gets
    // 235 letters.
    std::string stem = folder + std::string(259 - folder.size() - 4, 'n');
    std::string cut = stem + ".png";
    ASSERT_EQ(cut.size(), 259u);
    ASSERT_TRUE(RunTool({"convert", "-size", "2x2", "xc:red", cut}));
    Recorder recorder;
    LImageBuffer buffer;
    // The path asked for has 264 bytes, and its first 259 name the picture just written. Loading
    // that picture would show that the path had been cut.
    EXPECT_EQ(LImage::Load(recorder, buffer, (cut + "x.png").c_str(), kLockTimeoutMs), 0);
    EXPECT_EQ(recorder.errors, std::vector<std::string>{"ファイルが見つかりませんでした。"});
    EXPECT_FALSE(buffer.IsReady());
    // The path of exactly 259 bytes still loads, so the limit includes that length.
    EXPECT_GT(LImage::Load(recorder, buffer, cut.c_str(), kLockTimeoutMs), 0);
}

TEST(LImageLoad, ALogoIsPaintedOntoWhiteWhateverItsName) {
    // Opaque red, half-transparent blue, fully transparent green.
    const Bytes rgba = Rgba({0xFF0000FF, 0x0000FF80, 0x00FF0000});
    const std::string png = MagickWrite(rgba, 3, 1, {}, "png32:logo.png");
    const std::string gif = TempPath("logo.gif");
    // PNG bytes under .gif, an extension that has no codec in LImageCodec. The logo loads anyway,
    // so its loader goes by the content.
    WriteFileBytes(gif, ReadFileBytes(png));
    for (const std::string& path : {png, gif}) {
        LImageBuffer image;
        ASSERT_TRUE(LLogoImageFileLoad(image, path.c_str())) << path;
        EXPECT_EQ(image.GetFormat().pixelFormat, kLPixelFormatB8G8R8A8);
        // Blue with alpha 128 over white keeps 255 * 127 / 255 = 127 (0x7F) of red and green, and
        // full blue. The transparent pixel turns white, and every result is opaque. One step of
        // rounding is allowed.
        EXPECT_TRUE(SamePixels(image, 3, 1, Rgba({0xFF0000FF, 0x7F7FFFFF, 0xFFFFFFFF}), 1));
    }
    // A file that is missing or no image leaves the image as it was.
    const std::string bmp = WriteTool({"convert", "-size", "2x2", "xc:red", "bmp:-"}, "logo.bmp");
    // The BMP is well formed and correctly named, yet the logo loader refuses it, unlike
    // LImage::Load.
    for (const std::string& path : {TempPath("missing.png"), bmp}) {
        LImageBuffer image;
        // A good logo goes in first, so that the pixels compared after the failed load have
        // something to lose.
        ASSERT_TRUE(LLogoImageFileLoad(image, png.c_str()));
        EXPECT_FALSE(LLogoImageFileLoad(image, path.c_str())) << path;
        EXPECT_TRUE(SamePixels(image, 3, 1, Rgba({0xFF0000FF, 0x7F7FFFFF, 0xFFFFFFFF}), 1));
    }
}

} // namespace
