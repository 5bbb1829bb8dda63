// Putting the option records back after a change of several of them failed part way: every
// record file as it was, one made since gone, an image file they named written again, and
// a copy that only the undone change named gone.
#include "app/data/LOptionRecordsSnapshot.h"

#include "app/data/LCompanyOptions.h"
#include "app/data/LOptionImages.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

const std::string kPNGBytes = std::string("\x89PNG\r\n\x1a\n", 8) + "IHDR-and-the-rest";

class LOptionRecordsSnapshotTest : public tallion_test::BusinessTest {
protected:
    std::map<std::string, std::string> MiscFiles() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(SharedFolder() + "/Misc"))
            files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
        return files;
    }
};

TEST_F(LOptionRecordsSnapshotTest, RecordsAndTheirImagesComeBackAsTheyWere) {
    const std::string images = SharedFolder() + "/Images";
    std::filesystem::create_directories(images);
    WriteFileBytes(images + "/old.png", kPNGBytes);
    WriteFileBytes(SharedFolder() + "/new.png", kPNGBytes + "new");
    {
        LCompanyOptions company;
        LOptionRecordOpen(Profile(), company);
        company.SetString("Name", "山田商店");
        company.SetString("LogoJpeg", (images + "/old.png").c_str());
        company.SetString("LogoImage", "1");
    }
    const auto before = MiscFiles();
    const LOptionRecordsSnapshot snapshot(Profile());
    {
        LCompanyOptions company;
        LOptionRecordOpen(Profile(), company);
        company.SetString("Name", "新社名");
        company.SetString("Contact", "03-1234-5678");
    }
    LRecord made;
    LOptionRecordOpen(Profile(), made, "Statement");
    made.SetString("Title", "請求明細");
    made.Invalidate();
    char copy[kLFixedBufferSize];
    ASSERT_EQ(LOptionImagesSet(Profile(), kLCompanyLogoImage, (SharedFolder() + "/new.png").c_str(),
                               copy),
              kLOptionImageSet);
    ASSERT_FALSE(std::filesystem::exists(images + "/old.png")) << "the replaced image went";
    ASSERT_NE(MiscFiles(), before);

    ASSERT_TRUE(std::filesystem::exists(copy));
    ASSERT_TRUE(snapshot.Restore());
    EXPECT_EQ(MiscFiles(), before);
    EXPECT_EQ(ReadFileBytes(images + "/old.png"), kPNGBytes);
    EXPECT_FALSE(std::filesystem::exists(copy)) << "the copy only the undone change named";
    // Nothing left to put back.
    EXPECT_TRUE(snapshot.Restore());
    EXPECT_EQ(MiscFiles(), before);
}

} // namespace
