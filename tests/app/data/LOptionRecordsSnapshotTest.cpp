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

// A page's statement minimum goes back with the rest; but when a change of the currency's
// digits that was left half done is finished meanwhile (by another process), every amount
// is in the new digits: they and the statement minimum rescaled with them stay.
TEST_F(LOptionRecordsSnapshotTest, TheDigitsOfAChangeThatEndedMeanwhileStay) {
    const struct {
        bool digitsChanged;
        const char* digits;
        const char* statementMin;
    } cases[] = {{false, "0", "500"}, {true, "2", "50000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digitsChanged);
        const auto set = [&](const char* record, const char* field, const char* value) {
            LRecord options;
            LOptionRecordOpen(Profile(), options, record);
            options.SetString(field, value);
        };
        set("Options", "CurrencyDigits", "0");
        set("Company", "AutoStatementMin", "500");
        set("Company", "Name", "山田商店");
        const LOptionRecordsSnapshot snapshot(Profile());
        set("Company", "Name", "新社名");
        set("Company", "AutoStatementMin", "700");
        if (c.digitsChanged) {
            set("Company", "AutoStatementMin", "50000");
            set("Options", "CurrencyDigits", "2");
        }
        ASSERT_TRUE(snapshot.Restore());
        LRecord options, company;
        LOptionRecordOpen(Profile(), options, "Options");
        LOptionRecordOpen(Profile(), company, "Company");
        char text[kLFixedBufferSize];
        options.GetString("CurrencyDigits", "", text);
        EXPECT_STREQ(text, c.digits);
        company.GetString("AutoStatementMin", "", text);
        EXPECT_STREQ(text, c.statementMin);
        company.GetString("Name", "", text);
        EXPECT_STREQ(text, "山田商店");
    }
}

} // namespace
