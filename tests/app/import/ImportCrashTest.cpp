#include "app/data/LDocumentLifeCycle.h"
#include "app/import/ProcessImportMasterRecords.h"
#include "app/import/ProcessImportSalesDocuments.h"
#include "tests/app/import/ImportTestSupport.h"
#include "tests/common/TextEncodings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using tallion_test::KillWriterDuringItsWork;
using tallion_test::ListFolder;

class ImportCrashTest : public tallion_test::ImportTest {};

// A writer killed at random moments of its imports leaves every unit whole or absent once
// the business is opened again: every record readable, the balances those of the invoices,
// no staging folder left behind.
TEST_F(ImportCrashTest, AKilledImportLeavesEachRunWholeOrAbsent) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    const int killCount = rounds ? atoi(rounds) : 12;
    SetCurrencyDigits(0);
    SetTaxes({LTaxRate("消費税", 10)}, 1);
    MakeCustomer("A");
    MakeCustomer("B");
    Profile();
    std::mt19937 random(11);
    for (int round = 0; round < killCount; ++round) {
        const bool ran = KillWriterDuringItsWork(random, 40000, [&](int i) {
            const std::string tag = std::to_string(round) + "-" + std::to_string(i);
            const std::string path = Home().Path("run" + tag + ".csv");
            std::ofstream(path) << "key,customer,qty,desc,price\n"
                                << "U" << tag << "-1,A,1,x,100\n"
                                << "U" << tag << "-2,B,2,y,50\n"
                                << "U" << tag << "-1,A,3,z,10\n";
            LStringListTemplate<char> customers, lowStock, shortDocuments;
            ProcessImportInvoices processor(Profile(), customers, lowStock, shortDocuments,
                                            kLInvoicesCSVImportSection, kLInvoiceImportFields);
            processor.SetFilePath(path.c_str());
            const int columns[][2] = {{0, 0}, {2, 1}, {15, 2}, {17, 3}, {18, 4}};
            for (const auto& pair : columns)
                processor.Assign(pair[0], pair[1]);
            tallion_test::RecordingProcess process;
            return processor.Process(process) == kLProcessDone;
        });
        ASSERT_TRUE(ran) << "the writer failed in round " << round;
        LProfile reopened;
        ASSERT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());
        // The killed unit's staging folder went with the opening.
        EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0) << round;
        std::set<std::string> keys;
        long long balanceA = 0, balanceB = 0;
        for (const std::string& file : ListFolder(SharedFolder() + "/Invoices")) {
            const std::string key = file.substr(0, file.size() - 4);
            const std::string total = Field("Invoices", key.c_str(), "Total");
            ASSERT_NE(total, "(none)") << key;
            keys.insert(key);
            (Field("Invoices", key.c_str(), "Customer") == "A" ? balanceA : balanceB) +=
                std::stoll(total);
        }
        for (const std::string& key : keys) {
            const std::string unit = key.substr(0, key.size() - 2);
            EXPECT_TRUE(keys.count(unit + "-1") && keys.count(unit + "-2"))
                << "half a run: " << key;
        }
        EXPECT_EQ(Field("Customers", "A", "Balance"), std::to_string(balanceA)) << round;
        EXPECT_EQ(Field("Customers", "B", "Balance"), std::to_string(balanceB)) << round;
    }
}

// A writer killed while the commit of a large list is checking its records leaves none of
// them; one killed while it puts them in place leaves them all once the business is opened
// again.
TEST_F(ImportCrashTest, AKilledLargeCommitLeavesTheListWholeOrAbsent) {
    constexpr int kCustomers = 2000;
    std::string bytes = "name,phone\n";
    for (int i = 0; i < kCustomers; ++i)
        bytes += "取引先" + std::to_string(i) + ",03\n";
    const std::string path = WriteFile(bytes);
    Profile();
    const struct {
        const char* title;
        double killAt; // the commit's progress: checking up to a third, putting in place after
        size_t left;
    } cases[] = {{"while checking", 0.15, 0}, {"while putting in place", 0.8, kCustomers}};
    for (const auto& test : cases) {
        SCOPED_TRACE(test.title);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LProfile business;
            ProcessImportCustomers processor(business, kLCustomerCSVImportSection,
                                             kLCustomerImportFields);
            processor.SetFilePath(path.c_str());
            processor.Assign(0, 0);
            processor.Assign(5, 1);
            // Killed at the first report of the commit's progress past killAt.
            class KillingProcess : public tallion_test::RecordingProcess {
            public:
                explicit KillingProcess(double at) : m_at(at) {
                    onStatus = [this](const char* text, int) {
                        m_saving = m_saving || strstr(text, "保存") != nullptr;
                    };
                }
                void SetProgress(double fraction) override {
                    if (m_saving && fraction >= m_at)
                        raise(SIGKILL);
                }

            private:
                double m_at;
                bool m_saving = false;
            } killing(test.killAt);
            processor.Process(killing);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was not killed";
        LProfile reopened;
        EXPECT_EQ(ListFolder(SharedFolder() + "/Customers").size(), test.left);
        EXPECT_TRUE(ListFolder(SharedFolder() + "/.Intents").empty());
        EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
        LFile::DeleteFolderTreeAlways((SharedFolder() + "/Customers").c_str());
    }
}

// A writer killed while it imports a customer list saved as Unicode text leaves nothing of
// the list in the caches folder: the text is converted as it is read, never copied.
TEST_F(ImportCrashTest, AKilledUTF16ImportLeavesNoCopyOfTheFile) {
    std::string text = "取引先名\t電話番号\r\n";
    for (int row = 0; row < 2000; ++row)
        text += "取引先" + std::to_string(row) + "\t03-0000-" + std::to_string(row) + "\r\n";
    const std::string path = WriteFile("\xFF\xFE" + tallion_test::Encoded(text, "UTF-16LE"));
    Profile();
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        ASSERT_TRUE(KillWriterDuringItsWork(random, 40000, [&](int) {
            ProcessImportCustomers processor(Profile(), kLCustomerCSVImportSection,
                                             kLCustomerImportFields);
            processor.SetFilePath(path.c_str());
            processor.Assign(0, 0);
            processor.Assign(5, 1);
            tallion_test::RecordingProcess process;
            return processor.Process(process) == kLProcessDone;
        }));
        EXPECT_TRUE(ListFolder(Home().Path(".cache/Tallion")).empty()) << round;
    }
}

} // namespace
