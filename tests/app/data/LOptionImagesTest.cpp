/*
 * Tests how image paths stored in company and invoice options are repaired, limited to the images
 * folder, copied to the web folder and replaced. The tests share a fixture that makes the images
 * folder and writes small files into it, and they judge results by the stored fields and by what
 * is on disk. A path passes through these steps in turn: a missing file is pointed at the images
 * folder, a getter hands out only paths inside that folder, and the web copy also looks at the
 * file's bytes. Choosing a logo works across businesses, since they share one images folder.
 */
#include "app/data/LOptionImages.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "llib/gen/LFileStore.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

// Only the leading signature is real and the rest is filler, so no decoder could open these files.
// They pass as images as long as the code looks at the first bytes and no decode check is set.
const std::string kPNGBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR-and-the-rest";
const std::string kJPEGBytes = std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF-and-the-rest";

class LOptionImagesTest : public tallion_test::BusinessTest {
protected:
    void SetUp() override {
        // The base set-up goes first, because the images folder is placed under the shared folder.
        BusinessTest::SetUp();
        std::filesystem::create_directories(ImagesFolder());
    }
    std::string ImagesFolder() const { return SharedFolder() + "/Images"; }
    std::string WebFolder() const { return SharedFolder() + "/Web"; }
    // Writes the bytes under this name in the images folder and returns the full path; using a
    // name again replaces the earlier file.
    std::string Image(const std::string& name, const std::string& bytes) {
        std::string path = ImagesFolder() + "/" + name;
        WriteFileBytes(path, bytes);
        return path;
    }
};

// A path whose file is missing keeps its last part, taken after a slash or a backslash, and gets
// the images folder in front. No logo.png is created here, so the new path is stored whether or
// not a file is there. A path to an existing file stays, as do those that end in no usable file
// name: empty, a closing slash, or "..".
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
    // Each stamp has its own field, check and getter; different file names make a mix-up between
    // the three show.
    for (const char* stamp : {"left", "middle", "right"}) {
        char path[kLFixedBufferSize];
        ASSERT_TRUE(stamp == std::string("left")     ? invoice.GetLeftStampPath(path)
                    : stamp == std::string("middle") ? invoice.GetMiddleStampPath(path)
                                                     : invoice.GetRightStampPath(path));
        EXPECT_EQ(path, ImagesFolder() + "/" + stamp + ".png");
    }
}

// Being inside is more than starting with the folder's text: "Images/../Misc" leaves the folder
// and "Imagesx" is a neighbour that shares the prefix. The folder itself is refused too. None of
// these files is created, so acceptance depends on the path alone.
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
        // Starts as "x" to prove that a refusal empties the buffer and doesn't leave the caller's
        // old text in it.
        char path[kLFixedBufferSize] = "x";
        EXPECT_EQ(company.GetLogoJpegPath(path), c.accepted) << c.path;
        EXPECT_EQ(path, c.accepted ? c.path : "") << c.path;
    }
}

TEST_F(LOptionImagesTest, CopyWebPublishesOnlyPNGAndJPEGFromTheImagesFolder) {
    char extension[kLFixedBufferSize] = "";
    // The copy is named after the position and the type found, so stamp.PNG becomes
    // leftinvoicestamp.png, and the extension comes back in lower case.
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
    // The link's own path is inside the folder and its target holds good PNG bytes, so it can be
    // refused only for being a link or for where it leads.
    std::string link = ImagesFolder() + "/link.png";
    ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
    mkdir((ImagesFolder() + "/folder.png").c_str(), 0700);
    for (const std::string& refused :
         {Image("page.html", "<script>alert(1)</script>"), Image("fake.png", "GIF89a"),
          Image("short.png", "\x89P"), outside, ImagesFolder() + "/../../../../../outside.png",
          link, ImagesFolder() + "/folder.png", ImagesFolder() + "/missing.png", std::string()}) {
        EXPECT_FALSE(LInvoiceImageCopyWeb(refused.c_str(), extension, "right")) << refused;
    }
    // The exact list shows that no refused file left a copy for "right", and that the second left
    // stamp took the place of the first.
    EXPECT_EQ(tallion_test::ListFolder(WebFolder()),
              (std::vector<std::string>{"leftinvoicestamp.png", "middleinvoicestamp.jpg"}));
}

// A logo chosen for one business: another business's file of the same name is never
// overwritten (the copy takes a free name, a file of the same bytes is shared); the logo
// replaced goes only when no image field of any business names it; a record that cannot
// be saved keeps its logo and its file, and the copy made for it goes.
TEST_F(LOptionImagesTest, ChosenLogosNeverTakeAnotherBusinesssFile) {
    char folderText[kLFixedBufferSize];
    LOptionImagesGetFolder(folderText);
    const std::string folder = folderText;
    // Normalised so that the text can be compared with the stored path even if the folder is
    // spelled with extra separators or dots.
    auto inImages = [&](const char* name) {
        return (std::filesystem::path(folder) / name).lexically_normal().string();
    };
    // Makes the source file outside the images folder. The subfolder in the name lets several
    // sources be called logo.png and still hold different bytes.
    auto chosen = [&](const char* name, const std::string& bytes) {
        const std::string path = Home().Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFileBytes(path, bytes);
        return path;
    };
    auto logo = [&] { return Field("Misc", "Company", "LogoJpeg"); };
    // On success the path handed back must be the one now stored in the company record.
    auto set = [&](const std::string& path) {
        char target[kLFixedBufferSize];
        const LOptionImageSetResult result =
            LOptionImagesSet(Profile(), kLCompanyLogoImage, path.c_str(), target);
        if (result == kLOptionImageSet) {
            EXPECT_EQ(std::string(target), logo());
        }
        return result;
    };
    // Another business's logo and this business's stamp.
    const std::string theirs = Image("logo.png", kPNGBytes);
    const std::string other = SharedFolder() + "/MultiBus/1";
    std::filesystem::create_directories(other + "/Misc");
    {
        // The block closes the record and its store before a logo is chosen, and the checked Flush
        // makes sure the other business's claim on logo.png is really on disk.
        LFileStoreDataStore store(other.c_str());
        LRecord company;
        LFileStoreListBase(store, "Misc", "ID").CreateNewRecord(company, "Company");
        company.SetString("LogoJpeg", theirs.c_str());
        ASSERT_TRUE(company.Flush());
    }
    const std::string stamp = Image("seal.png", kPNGBytes + "seal");
    {
        LRecord invoice;
        LFileStoreListBase(Profile().GetDataStore(), "Misc", "ID")
            .OpenAlways(invoice, kLInvoiceOptionsRecord);
        invoice.SetString("LeftStampPath", stamp.c_str());
        ASSERT_TRUE(invoice.Flush());
    }

    // logo.png is taken by a file with other bytes, so the copy becomes logo_0.png and the other
    // business's file stays as it was.
    ASSERT_EQ(set(chosen("a/logo.png", kJPEGBytes)), kLOptionImageSet);
    EXPECT_EQ(logo(), inImages("logo_0.png"));
    EXPECT_EQ(Field("Misc", "Company", "LogoImage"), "1");
    EXPECT_EQ(ReadFileBytes(theirs), kPNGBytes);
    EXPECT_EQ(ReadFileBytes(inImages("logo_0.png")), kJPEGBytes);

    // These bytes equal those of logo.png, so that file is shared and no copy is made. logo_0.png
    // then has no field naming it and goes.
    ASSERT_EQ(set(chosen("b/logo.png", kPNGBytes)), kLOptionImageSet);
    EXPECT_EQ(logo(), theirs);
    EXPECT_FALSE(std::filesystem::exists(inImages("logo_0.png"))) << "named by nobody";

    // The stamp is already in the images folder and is used where it is, so one file now serves as
    // both logo and stamp.
    ASSERT_EQ(set(stamp), kLOptionImageSet);
    EXPECT_EQ(logo(), stamp);
    EXPECT_TRUE(std::filesystem::exists(theirs)) << "named by the other business";

    ASSERT_EQ(set(chosen("c/new.png", kPNGBytes + "new")), kLOptionImageSet);
    EXPECT_TRUE(std::filesystem::exists(stamp)) << "named by this business's stamp";

    // Files may not grow beyond a few bytes: the record cannot be written.
    const std::string kept = logo(), tiny = chosen("d/tiny.png", "\x89PNG");
    struct rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit is lowered; keeping the hard one lets the process raise it again
    // afterwards.
    const struct rlimit small = {16, limit.rlim_max};
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the code can report.
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const LOptionImageSetResult unsaved = set(tiny);
    // The limit covers the whole process, so it is lifted before the checks, whose own output may
    // go to a file.
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(unsaved, kLOptionImageNotSaved);
    EXPECT_EQ(logo(), kept);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_FALSE(std::filesystem::exists(inImages("tiny.png")));
}

TEST_F(LOptionImagesTest, TheDecodeCheckHasTheLastWord) {
    std::string stamp = Image("stamp.png", kPNGBytes);
    char extension[kLFixedBufferSize];
    // This file passed every other test as a PNG, so the refusal comes from the check alone.
    LOptionImagesSetDecodeCheck([](const char*) { return false; });
    EXPECT_FALSE(LInvoiceImageCopyWeb(stamp.c_str(), extension, "left"));
    // Accepting only a leading slash shows that the check is given the full path.
    LOptionImagesSetDecodeCheck([](const char* path) { return path[0] == '/'; });
    EXPECT_TRUE(LInvoiceImageCopyWeb(stamp.c_str(), extension, "left"));
    // The check is not tied to a test or an object, so it is removed here to keep it from judging
    // the filler images of other tests.
    LOptionImagesSetDecodeCheck(nullptr);
}

} // namespace
