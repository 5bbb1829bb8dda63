// A transaction handed to the accounting program: the file written in a folder only the
// user may enter, the program's stand-in started once with it; an unwritable file starts
// nothing, and a program that is not there leaves no file behind. The payment dialog's box
// is enabled only with the program and hands the recorded payment over when ticked.
#include "app/desktop/LAccountsTransaction.h"

#include "llib/platform/LCompanionPrograms.h"
#include "tests/app/desktop/payments/AccountingStandIn.h"
#include "tests/app/desktop/payments/PaymentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace tallion_test {
namespace {

namespace fs = std::filesystem;

class AccountsTransactionTest : public PaymentTest {
protected:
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
    InstallAccountingStandIn(Home().Path(""));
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
    EXPECT_EQ(AccountingImported(Home().Path("")), TransactionFile("2026-03-13", "1234.50"));
    EXPECT_FALSE(fs::exists(arguments[2]));
    struct stat status;
    ASSERT_EQ(stat(Folder().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A folder that cannot be made private stops the writer, which says so, and nothing is
// started; a program that is not installed is named, and its file does not stay.
TEST_F(AccountsTransactionTest, NothingStartsWithoutAFileAndNoFileStaysWithoutTheProgram) {
    InstallAccountingStandIn(Home().Path(""));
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

// Without the program the box is disabled and shows the stored choice; with it, the ticked
// box hands the recorded payment over once, in yen.
TEST_F(AccountsTransactionTest, ThePaymentDialogsBoxHandsThePaymentOver) {
    PassFirstUse();
    LUserSettingSetString(kLCompanionAccounting, "UpdateAccounts", "1");
    char key[kLFixedBufferSize] = {};
    EXPECT_FALSE(RunPayment(key, "B", "", false, [](UserSteps& user) {
        EXPECT_FALSE(user.Enabled(kIdPaymentUpdateAccounts));
        EXPECT_TRUE(user.Checked(kIdPaymentUpdateAccounts));
        user.Key(Qt::Key_Escape);
    }));
    InstallAccountingStandIn(Home().Path(""));
    EXPECT_TRUE(RunPayment(key, "B", "", false, [](UserSteps& user) {
        EXPECT_TRUE(user.Enabled(kIdPaymentUpdateAccounts));
        EXPECT_TRUE(user.Checked(kIdPaymentUpdateAccounts));
        user.Press(kCmOk);
    }));
    EXPECT_EQ(AccountingImported(Home().Path("")), TransactionFile("2026-03-13", "1500.00"));
}

} // namespace
} // namespace tallion_test
