#include "app/data/LOptionImages.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

const std::string kPNGBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR-and-the-rest";
const std::string kJPEGBytes = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF-and-the-rest";

class LOptionImagesTest : public tallion_test::BusinessTest {
protected:
    void SetUp() override {
        BusinessTest::SetUp();
        std::filesystem::create_directories(ImagesFolder());
    }
    std::string ImagesFolder() const { return SharedFolder() + "/Images"; }
    std::string WebFolder() const { return SharedFolder() + "/Web"; }
    std::string Image(const std::string& name, const std::string& bytes) {
        std::string path = ImagesFolder() + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
};

TEST_F(LOptionImagesTest, MissingImagesAreLookedForInTheImagesFolder) {
    std::string existing = Home().Path("elsewhere.png");
    WriteFileBytes(existing, kPNGBytes);
    struct Case {
        std::string stored;
        std::string expected;
    } cases[] = {
        {"/other/computer/logo.png", ImagesFolder() + "/logo.png"},
        {"C:\\Users\\me\\logo.png", ImagesFolder() + "/logo.png"},
        {existing, existing},
        {"", ""},
        {"/other/computer/", "/other/computer/"},
        {"/other/..", "/other/.."},
    };
    for (const Case& c : cases) {
        LCompanyOptions company;
        company.SetString("LogoJpeg", c.stored.c_str());
        company.CheckLogoJpegPath();
        char path[kLFixedBufferSize];
        company.GetString("LogoJpeg", "", path);
        EXPECT_EQ(path, c.expected) << c.stored;
    }

    LInvoiceOptions invoice;
    invoice.SetString("LeftStampPath", "/a/left.png");
    invoice.SetString("MiddleStampPath", "/a/middle.png");
    invoice.SetString("RightStampPath", "/a/right.png");
    invoice.CheckLeftStampPath();
    invoice.CheckMiddleStampPath();
    invoice.CheckRightStampPath();
    for (const char* stamp : {"left", "middle", "right"}) {
        char path[kLFixedBufferSize];
        ASSERT_TRUE(stamp == std::string("left")     ? invoice.GetLeftStampPath(path)
                    : stamp == std::string("middle") ? invoice.GetMiddleStampPath(path)
                                                     : invoice.GetRightStampPath(path));
        EXPECT_EQ(path, ImagesFolder() + "/" + stamp + ".png");
    }
}

TEST_F(LOptionImagesTest, OnlyPathsInsideTheImagesFolderAreAccepted) {
    struct Case {
        std::string path;
        bool accepted;
    } cases[] = {
        {ImagesFolder() + "/logo.png", true},
        {ImagesFolder() + "/sub/logo.png", true},
        {ImagesFolder() + "/../Misc/Options.dat", false},
        {ImagesFolder(), false},
        {ImagesFolder() + "x/logo.png", false},
        {"/etc/passwd", false},
        {"logo.png", false},
        {"", false},
    };
    for (const Case& c : cases) {
        LCompanyOptions company;
        company.SetString("LogoJpeg", c.path.c_str());
        char path[kLFixedBufferSize] = "x";
        EXPECT_EQ(company.GetLogoJpegPath(path), c.accepted) << c.path;
        EXPECT_EQ(path, c.accepted ? c.path : "") << c.path;
    }
}

TEST_F(LOptionImagesTest, CopyWebPublishesOnlyPNGAndJPEGFromTheImagesFolder) {
    char extension[kLFixedBufferSize] = "";
    ASSERT_TRUE(LInvoiceImageCopyWeb(Image("stamp.PNG", kPNGBytes).c_str(), extension, "left"));
    EXPECT_STREQ(extension, ".png");
    EXPECT_EQ(ReadFileBytes(WebFolder() + "/leftinvoicestamp.png"), kPNGBytes);

    // Named after what the file is, whatever its extension says.
    ASSERT_TRUE(LInvoiceImageCopyWeb(Image("seal.jpeg", kJPEGBytes).c_str(), extension, "middle"));
    EXPECT_STREQ(extension, ".jpg");
    EXPECT_EQ(ReadFileBytes(WebFolder() + "/middleinvoicestamp.jpg"), kJPEGBytes);

    // A new stamp replaces the copy made before.
    ASSERT_TRUE(LInvoiceImageCopyWeb(Image("new.png", kPNGBytes + "2").c_str(), extension, "left"));
    EXPECT_EQ(ReadFileBytes(WebFolder() + "/leftinvoicestamp.png"), kPNGBytes + "2");

    std::string outside = Home().Path("outside.png");
    WriteFileBytes(outside, kPNGBytes);
    std::string link = ImagesFolder() + "/link.png";
    ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
    mkdir((ImagesFolder() + "/folder.png").c_str(), 0700);
    for (const std::string& refused :
         {Image("page.html", "<script>alert(1)</script>"), Image("fake.png", "GIF89a"),
          Image("short.png", "\x89P"), outside, ImagesFolder() + "/../../../../../outside.png",
          link, ImagesFolder() + "/folder.png", ImagesFolder() + "/missing.png", std::string()}) {
        EXPECT_FALSE(LInvoiceImageCopyWeb(refused.c_str(), extension, "right")) << refused;
    }
    EXPECT_EQ(tallion_test::ListFolder(WebFolder()),
              (std::vector<std::string>{"leftinvoicestamp.png", "middleinvoicestamp.jpg"}));
}

TEST_F(LOptionImagesTest, TheDecodeCheckHasTheLastWord) {
    std::string stamp = Image("stamp.png", kPNGBytes);
    char extension[kLFixedBufferSize];
    LOptionImagesSetDecodeCheck([](const char*) { return false; });
    EXPECT_FALSE(LInvoiceImageCopyWeb(stamp.c_str(), extension, "left"));
    LOptionImagesSetDecodeCheck([](const char* path) { return path[0] == '/'; });
    EXPECT_TRUE(LInvoiceImageCopyWeb(stamp.c_str(), extension, "left"));
    LOptionImagesSetDecodeCheck(nullptr);
}

} // namespace
