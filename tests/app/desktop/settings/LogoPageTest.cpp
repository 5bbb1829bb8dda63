// The logo page through the scripted file panel: a PNG copied into the images folder and
// stored, a text file named .jpg refused, another file of the same name kept apart, and
// clearing, which deletes the copy nobody names any more.
#include "app/desktop/LBusinessPages.h"
#include "tests/app/desktop/settings/SettingsTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <QImage>

#include <filesystem>

namespace tallion_test {
namespace {

// A small PNG of that colour.
void WritePng(const std::string& path, Qt::GlobalColor colour) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
}

class LogoPageTest : public SettingsTest {
protected:
    // Chooses the file on the logo page and saves the sheet.
    void ChooseLogo(const std::string& path) {
        Kit().AnswerPath("会社ロゴを検索", path);
        OpenSheet(kSettingsPageLogo, [&](OptionsSheet& sheet, UserSteps& steps) {
            UserSteps logo = ShowPage(sheet, kSettingsPageLogo);
            logo.Press(kIdLogoBrowse);
            steps.Press(kCmOk);
        });
    }
    std::string Images() const { return SharedFolder() + "/Images"; }
};

TEST_F(LogoPageTest, AChosenImageIsCopiedStoredAndClearedAgain) {
    const std::string mark = Home().Path("Desktop/mark.png");
    WritePng(mark, Qt::red);
    ChooseLogo(mark);
    EXPECT_EQ(Option("Company", "LogoJpeg"), Images() + "/mark.png");
    EXPECT_EQ(Option("Company", "LogoImage"), "1");
    EXPECT_TRUE(std::filesystem::exists(Images() + "/mark.png"));

    // Another file of the same name goes beside it, never over it.
    const std::string other = Home().Path("Other/mark.png");
    WritePng(other, Qt::blue);
    ChooseLogo(other);
    const std::string stored = Option("Company", "LogoJpeg");
    EXPECT_NE(stored, Images() + "/mark.png");
    EXPECT_EQ(ReadFileBytes(stored), ReadFileBytes(other));
    EXPECT_FALSE(std::filesystem::exists(Images() + "/mark.png")) << "nobody names it now";

    // A text file named like a picture is refused and the logo stays.
    const std::string text = Home().Path("Desktop/notes.jpg");
    WriteFileBytes(text, "not an image");
    Kit().Answer("画像として読み込めません", "OK");
    ChooseLogo(text);
    EXPECT_EQ(Option("Company", "LogoJpeg"), stored);

    // Clearing the field deletes the copy.
    OpenSheet(kSettingsPageLogo, [&](OptionsSheet& sheet, UserSteps& steps) {
        UserSteps logo = ShowPage(sheet, kSettingsPageLogo);
        logo.Type(kIdLogoFile, "");
        steps.Press(kCmOk);
    });
    EXPECT_EQ(Option("Company", "LogoJpeg"), "");
    EXPECT_EQ(Option("Company", "LogoImage"), "0");
    EXPECT_FALSE(std::filesystem::exists(stored));
}

} // namespace
} // namespace tallion_test
