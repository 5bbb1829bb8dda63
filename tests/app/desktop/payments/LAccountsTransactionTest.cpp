// A transaction handed to the accounting program: the file written in a folder only the
// user may enter, the program's stand-in started once with it; an unwritable file starts
// nothing, and a program that is not there leaves no file behind.
#include "app/desktop/LAccountsTransaction.h"

#include "llib/gen/LUserSettings.h"
#include "llib/platform/LCompanionPrograms.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/llib/platform/PlatformStandIns.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace tallion_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExpected =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<transactions>\r\n\t<transaction>\r\n"
    "\t\t<type>1</type>\r\n\t\t<date>2026-03-13</date>\r\n\t\t<amount>%s</amount>\r\n"
    "\t</transaction>\r\n</transactions>";

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AccountsTransactionTest : public DesktopTest {
protected:
    // The stand-in keeps what it was given and deletes the file, as the program does.
    void InstallAccounting() {
        platform_test::WriteStandIn(Home().Path("bin/accounting"), Record(),
                                    "cp \"$3\" '" + Home().Path("imported") + "' && rm \"$3\"");
        LUserSettingSetString(kLCompanionsSection, "TallionAccounting",
                              Home().Path("bin/accounting").c_str());
    }
    std::string Record() { return Home().Path("arguments"); }
    bool Send(const char* date, long long amount) {
        return Kit().Run(
            [&] { return LAccountsTransactionSend(Kit().HostView(), Profile(), date, amount); });
    }
    std::string Folder() {
        char folder[kLFixedBufferSize];
        EXPECT_TRUE(LAccountsTransactionFolder(folder));
        return folder;
    }
};

TEST_F(AccountsTransactionTest, TheProgramGetsTheWrittenFile) {
    InstallAccounting();
    ASSERT_TRUE(LIsProgramInstalled(kLCompanionAccounting));
    SetOption("Options", "CurrencyDigits", "2");
    Profile().Reload();
    // A folder left open by someone is made private again.
    fs::create_directories(Folder());
    chmod(Folder().c_str(), 0777);
    ASSERT_TRUE(Send("2026-03-13", 123450));
    const std::vector<std::string> arguments = platform_test::ReadRecordedArguments(Record());
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], "--deleteimportfile");
    EXPECT_EQ(arguments[1], "--importtransaction");
    EXPECT_EQ(fs::path(arguments[2]).parent_path(), Folder());
    EXPECT_EQ(fs::path(arguments[2]).filename().string().size(), 7u);
    ASSERT_TRUE(platform_test::WaitForFile(Home().Path("imported"), 10000));
    // The program deletes the file it imported.
    for (int i = 0; i < 2000 && fs::exists(arguments[2]); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(fs::exists(arguments[2]));
    char expected[512];
    snprintf(expected, sizeof expected, kExpected, "1234.50");
    EXPECT_EQ(FileText(Home().Path("imported")), expected);
    struct stat status;
    ASSERT_EQ(stat(Folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A folder that cannot be made private stops the writer, which says so, and nothing is
// started; a program that is not installed is named, and its file does not stay.
TEST_F(AccountsTransactionTest, NothingStartsWithoutAFileAndNoFileStaysWithoutTheProgram) {
    InstallAccounting();
    const std::string folder = Folder();
    fs::remove(folder);
    std::ofstream(folder) << "a file where the folder goes";
    Kit().Answer("書き込み用のxmlファイルを開くことができません。", "続行する");
    EXPECT_FALSE(Send("2026-03-13", 100));
    EXPECT_FALSE(fs::exists(Record()));
    fs::remove(folder);

    LUserSettingDeleteItem(kLCompanionsSection, "TallionAccounting");
    Kit().Answer("がインストールされていません。", "続行する");
    EXPECT_FALSE(Send("2026-03-13", 100));
    EXPECT_TRUE(fs::is_empty(Folder()));
}

} // namespace
} // namespace tallion_test
