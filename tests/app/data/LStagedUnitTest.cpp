#include "app/data/LStagedUnit.h"

#include "app/data/LDocumentAccess.h"
#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOperationJournal.h"
#include "app/data/LRecordWalk.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using tallion_test::FolderTree;
using tallion_test::StagingFolders;

class LStagedUnitTest : public tallion_test::DocumentTest {};

TEST_F(LStagedUnitTest, WritesStayStagedUntilTheCommit) {
    MakeCustomer("A");
    MakeCustomer("B");
    MakeRecord("Items", "X", {{"Description", "old"}});
    Profile();
    const auto before = FolderTree(SharedFolder());
    {
        LStagedUnit unit(Profile());
        ASSERT_TRUE(unit.IsOpen());
        LProfile& staged = unit.GetProfile();
        LFileStoreListBase customers(staged.GetDataStore(), kLListCustomers);
        LFileStoreListBase items(staged.GetDataStore(), kLListItems);
        LRecord record;
        customers.CreateNewRecord(record, "C");
        record.SetString("Phone", "1");
        ASSERT_TRUE(record.Flush());
        ASSERT_TRUE(items.Update("X", [](LRecord& item) {
            item.SetString("Description", "new");
            return true;
        }));
        ASSERT_TRUE(customers.Delete("B"));
        EXPECT_FALSE(customers.Delete("B"));
        LInvoice draft;
        ASSERT_TRUE(LInvoiceCreateDraft(staged, draft));
        draft.SetString("Customer", "C");
        ASSERT_TRUE(draft.Flush());

        // The staged view: its own changes over the business.
        EXPECT_TRUE(customers.TestRecordExists("C"));
        EXPECT_FALSE(customers.TestRecordExists("B"));
        ASSERT_TRUE(items.Open(record, "X"));
        char description[kLFixedBufferSize];
        record.GetString("Description", "", description);
        EXPECT_STREQ(description, "new");
        std::set<std::string> walked;
        LForEachRecord<LRecord>(customers, [&](LRecord& customer) {
            walked.insert(customer.GetPrimaryKey());
            return true;
        });
        EXPECT_EQ(walked, (std::set<std::string>{"A", "C"}));
        // The business itself has not changed at all.
        EXPECT_EQ(FolderTree(SharedFolder()), before);
        EXPECT_EQ(unit.Commit(), kLStagedCommitted);
    }
    EXPECT_EQ(Field("Customers", "C", "Phone"), "1");
    EXPECT_EQ(Field("Customers", "B", "Phone"), "(none)");
    EXPECT_FALSE(fs::exists(SharedFolder() + "/Customers/B.dat"));
    EXPECT_EQ(Field("Items", "X", "Description"), "new");
    EXPECT_EQ(Field("InvoicesDrafts", "DFT1", "Customer"), "C");
    EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "2");
    EXPECT_EQ(StagingFolders(SharedFolder()), 0);
    EXPECT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty());
}

// Every key the store keeps goes in: one that begins with a dot, one as long as a file name
// holds (longer in the staging folder's path than in the business's), and a record whose file
// still has the name it had before leading dots were encoded, which keeps that file.
TEST_F(LStagedUnitTest, KeysOfEveryKindGoIn) {
    std::string kanji;
    for (int i = 0; i < 27; ++i)
        kanji += "株";
    Profile();
    const std::string folder = SharedFolder() + "/Customers/";
    fs::create_directories(folder);
    std::ofstream(folder + ".old%20key.dat") << "Phone=0";
    {
        LStagedUnit unit(Profile());
        LFileStoreListBase customers(unit.GetProfile().GetDataStore(), kLListCustomers);
        for (const std::string& key : {std::string(".NET Solutions"), kanji}) {
            LRecord customer;
            customers.CreateNewRecord(customer, key.c_str());
            customer.SetString("Phone", "1");
            ASSERT_TRUE(customer.Flush()) << key;
        }
        ASSERT_TRUE(customers.Update(".old key", [](LRecord& customer) {
            customer.SetString("Phone", "2");
            return true;
        }));
        EXPECT_EQ(unit.Commit(), kLStagedCommitted);
    }
    EXPECT_EQ(Field("Customers", ".NET Solutions", "Phone"), "1");
    EXPECT_EQ(Field("Customers", kanji.c_str(), "Phone"), "1");
    EXPECT_EQ(Field("Customers", ".old key", "Phone"), "2");
    std::multiset<std::string> starts;
    for (const auto& entry : fs::directory_iterator(folder))
        starts.insert(entry.path().filename().string().substr(0, 3));
    EXPECT_EQ(starts, (std::multiset<std::string>{"%2E", "%E6", ".ol"}));
}

TEST_F(LStagedUnitTest, ADiscardedUnitLeavesTheBusinessAsItWas) {
    MakeCustomer("A");
    Profile();
    const auto before = FolderTree(SharedFolder());
    {
        LStagedUnit unit(Profile());
        LFileStoreListBase customers(unit.GetProfile().GetDataStore(), kLListCustomers);
        ASSERT_TRUE(customers.Delete("A"));
        LInvoice draft;
        ASSERT_TRUE(LInvoiceCreateDraft(unit.GetProfile(), draft));
        ASSERT_TRUE(draft.Flush());
    }
    EXPECT_EQ(FolderTree(SharedFolder()), before);
    EXPECT_EQ(StagingFolders(SharedFolder()), 0);
}

// What another writer did meanwhile: a changed record refuses the commit and keeps the other
// writer's change; a draft key taken meanwhile moves on and the counter with it.
TEST_F(LStagedUnitTest, OtherWritersMeanwhile) {
    MakeCustomer("A");
    Profile();
    {
        LStagedUnit unit(Profile());
        LFileStoreListBase staged(unit.GetProfile().GetDataStore(), kLListCustomers);
        ASSERT_TRUE(staged.Update("A", [](LRecord& customer) {
            customer.SetString("Phone", "import");
            return true;
        }));
        LFileStoreListBase customers(Profile().GetDataStore(), kLListCustomers);
        ASSERT_TRUE(customers.Update("A", [](LRecord& customer) {
            customer.SetString("Phone", "other");
            return true;
        }));
        const auto before = FolderTree(SharedFolder());
        EXPECT_EQ(unit.Commit(), kLStagedConflict);
        EXPECT_EQ(FolderTree(SharedFolder()), before);
        EXPECT_EQ(Field("Customers", "A", "Phone"), "other");
    }
    {
        LStagedUnit unit(Profile());
        LInvoice mine;
        ASSERT_TRUE(LInvoiceCreateDraft(unit.GetProfile(), mine));
        mine.SetString("Tag", "import");
        ASSERT_TRUE(mine.Flush());
        LInvoice theirs;
        ASSERT_TRUE(LInvoiceCreateDraft(Profile(), theirs));
        theirs.SetString("Tag", "other");
        ASSERT_TRUE(theirs.Flush());
        EXPECT_EQ(unit.Commit(), kLStagedCommitted);
    }
    EXPECT_EQ(Field("InvoicesDrafts", "DFT1", "Tag"), "other");
    EXPECT_EQ(Field("InvoicesDrafts", "DFT2", "Tag"), "import");
    EXPECT_EQ(Field("Misc", "Invoice", "DraftNumber"), "3");
}

// Opening the business removes the staging folder of a unit that died before its commit,
// never that of a unit still at work.
TEST_F(LStagedUnitTest, OpeningRemovesOnlyTheStagingOfDeadUnits) {
    Profile();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LStagedUnit dying(Profile());
        LFileStoreListBase staged(dying.GetProfile().GetDataStore(), kLListCustomers);
        LRecord customer;
        staged.CreateNewRecord(customer, "Z");
        _exit(customer.Flush() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(StagingFolders(SharedFolder()), 1);
    // A unit at work keeps its folder through its own opening of the staged view and
    // every later one.
    LStagedUnit living(Profile());
    LProfile reopened;
    EXPECT_EQ(StagingFolders(SharedFolder()), 1);
    EXPECT_TRUE(fs::is_directory(living.GetStagingFolder()));
    EXPECT_FALSE(fs::exists(SharedFolder() + "/Customers/Z.dat"));
}

// A commit cut short by a crash is completed when the business is next opened.
TEST_F(LStagedUnitTest, AnInterruptedCommitIsCompletedOnOpening) {
    Profile();
    LStagedUnit unit(Profile());
    LFileStoreListBase staged(unit.GetProfile().GetDataStore(), kLListCustomers);
    for (const char* key : {"A", "B", ".C"}) {
        LRecord customer;
        staged.CreateNewRecord(customer, key);
        customer.SetString("Phone", key);
        ASSERT_TRUE(customer.Flush());
    }
    // What a commit leaves when it dies after its intent: the intent and the staging folder.
    LRecord arguments;
    arguments.SetString("Operation", "StagedCommit");
    arguments.SetString("Staging", unit.GetStagingFolder());
    {
        LOperationIntent intent;
        ASSERT_TRUE(intent.Begin(Profile(), arguments));
    }
    LProfile reopened;
    EXPECT_EQ(Field("Customers", "A", "Phone"), "A");
    EXPECT_EQ(Field("Customers", "B", "Phone"), "B");
    EXPECT_EQ(Field("Customers", ".C", "Phone"), ".C");
    EXPECT_FALSE(fs::exists(unit.GetStagingFolder()));
    EXPECT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty());
}

// Opening a business that had nothing left to finish reads no folder again until one of
// them changed: an operation that a killed process left after that is still finished
// before the next read.
TEST_F(LStagedUnitTest, AnOperationLeftByAKilledProcessAfterACleanOpeningIsFinished) {
    Profile();
    fs::create_directories(SharedFolder() + "/.Intents");
    for (const char* key : {"A", "B"}) {
        // Twice: the second opening finds what the first left known.
        LProfile clean;
        LProfile again;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            LProfile business;
            LStagedUnit unit(business);
            LFileStoreListBase staged(unit.GetProfile().GetDataStore(), kLListCustomers);
            LRecord customer;
            staged.CreateNewRecord(customer, key);
            customer.SetString("Phone", key);
            LRecord arguments;
            arguments.SetString("Operation", "StagedCommit");
            arguments.SetString("Staging", unit.GetStagingFolder());
            LOperationIntent intent;
            // Killed after its intent, before its commit.
            _exit(customer.Flush() && intent.Begin(business, arguments) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_EQ(status, 0);
        ASSERT_FALSE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty()) << key;
        LProfile reopened;
        EXPECT_EQ(Field("Customers", key, "Phone"), key);
        EXPECT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty()) << key;
        EXPECT_EQ(StagingFolders(SharedFolder()), 0) << key;
    }
}

} // namespace
