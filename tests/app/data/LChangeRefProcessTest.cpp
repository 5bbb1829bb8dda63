/*
 * Renames a tax, a customer or a salesperson through the stored documents and reads the fields
 * back. A test plants records in named lists, hands a job to Process with an interface that
 * records or answers its questions, and compares what the lists hold afterwards. The tests share
 * the folder of the business, whose .Intents subfolder holds an entry while a customer or
 * salesperson rename is under way. After a kill or a failed write, LQVFinishInterruptedOperations
 * has to run before the records can be expected to agree on one name.
 */
#include "app/data/LChangeRefProcess.h"

#include "app/data/LDocumentLifeCycle.h"
#include "app/data/LOperationJournal.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFileLock.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LProcessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using tallion_test::RecordingProcess;

// A customer or a salesperson renamed with its record: the list of the record, the field
// that names it, a list that refers to it besides the documents, and the job.
struct RenameKind {
    // Also the name of the list's folder under the shared folder, which the tests build paths
    // from.
    const char* pszRecordList;
    const char* pszField;
    const char* pszOtherList;
    // Stored as "Operation" in an intent written by hand, so it has to be the name under which the
    // replay knows this job.
    const char* pszOperation;
    // Returns true when the job ran to its end. Both flags are set on failure too, which is how a
    // refused name is told from a reference that could not be written.
    bool (*run)(LProfile&, const char*, const char*, bool& recordRenamed, bool& nameTaken);
};

// Gives the two job classes one plain function signature, so that a pointer to either instance
// fits in the table of kinds.
template <class Job>
bool RunRenameJob(LProfile& profile, const char* oldName, const char* newName, bool& recordRenamed,
                  bool& nameTaken) {
    // The last argument asks for the record itself to be renamed along with its references; the
    // tests that build a job without it look at references alone.
    Job job(profile, oldName, newName, true);
    LProcessInterfaceVoid quiet;
    // The job fills its flags while it runs, so they are copied after Process and whatever its
    // result.
    const bool done = Process(quiet, job) == kLProcessDone;
    recordRenamed = job.bRecordRenamed;
    nameTaken = job.bNameTaken;
    return done;
}

// The two kinds differ in the extra list: payments name a customer, while customers name a
// salesperson. Customers is therefore the record list of the first row and the other list of the
// second.
constexpr RenameKind kRenameKinds[] = {
    {"Customers", "Customer", "Payments", "RenameCustomer",
     &RunRenameJob<LCustomerChangeRefProcess>},
    {"SalesPerson", "SalesPerson", "Customers", "RenameSalesPerson",
     &RunRenameJob<LSalesPersonChangeRefProcess>},
};

// Holds the lock of a record file as another writer would.
class HeldRecordLock {
public:
    // flock accepts a descriptor opened for reading, and the lock belongs to this opening of the
    // file. Another opening of the same file conflicts with it even inside this process, so one
    // test can both hold the lock and run the job.
    explicit HeldRecordLock(const std::string& path) : m_descriptor(open(path.c_str(), O_RDONLY)) {
        EXPECT_GE(m_descriptor, 0) << path;
        EXPECT_EQ(flock(m_descriptor, LOCK_EX), 0);
        // This setting is not tied to the object and outlives it unless the destructor puts it
        // back to 1. Two holders alive at once would end it early for the one that remains.
        LFileLockSetWaitDivisor(1000);
    }
    ~HeldRecordLock() {
        LFileLockSetWaitDivisor(1);
        // Closing the descriptor releases the lock, so a reference becomes writable again at the
        // end of the holder's block.
        close(m_descriptor);
    }

private:
    int m_descriptor;
};

// Every document list, recurring templates included, and one more list.
std::vector<const char*> WithDocumentLists(const char* other) {
    // The pointers are returned as they are, so the text passed as the extra list has to outlive
    // the vector; the callers pass literals.
    return {"Invoices", "InvoicesDrafts", "InvoicesRecurring", "Quotes",      "QuotesDrafts",
            "Orders",   "OrdersDrafts",   "OrdersRecurring",   "CreditNotes", "CreditNotesDrafts",
            other};
}

class LChangeRefProcessTest : public tallion_test::DocumentTest {
protected:
    // A document with one line per tax name pair, and shipping taxes.
    void MakeTaxedDocument(const char* list, const char* key,
                           std::initializer_list<std::pair<const char*, const char*>> lines) {
        // Lines are counted from 0 here but stored from 1: the first pair goes to Item1TaxName and
        // Item1CombinedTaxName.
        LRecord document;
        List(list).CreateNewRecord(document, key);
        int n = 0;
        for (const auto& [name, combined] : lines) {
            document.SetString(LQVItemField(n, "TaxName"), name);
            document.SetString(LQVItemField(n, "CombinedTaxName"), combined);
            ++n;
        }
        // After the loop n is the number of lines, so four pairs store an ItemCount of 4.
        document.SetInt("ItemCount", n);
        // The same shipping taxes go on each kind of document, so a test can see on which lists
        // the job changes them.
        document.SetString("ShippingTaxName", "VAT");
        document.SetString("ShippingCombinedTaxName", "VAT+PST");
        // A failed assertion returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(document.Flush());
    }
    void MakeReference(const char* list, const char* key, const char* field, const char* value) {
        MakeRecord(list, key, {{field, value}});
    }
};

TEST_F(LChangeRefProcessTest, TaxRenameReplacesWholeNamesOnly) {
    MakeTaxedDocument("Invoices", "I1",
                      {{"VAT", ""}, {"VAT2", "*VAT2+VAT"}, {"HST", "VATX+PST"}, {"XVAT", "VAT"}});
    MakeTaxedDocument("InvoicesRecurring", "RCR1", {{"VAT", ""}});
    MakeTaxedDocument("Quotes", "Q1", {{"VAT", "PST+VAT"}});
    MakeTaxedDocument("OrdersDrafts", "DFT1", {{"VAT", ""}});
    MakeTaxedDocument("OrdersRecurring", "RCR1", {{"VAT", ""}});
    MakeTaxedDocument("CreditNotes", "C1", {{"VAT", ""}});

    // Asked to stop before it starts, the job changes nothing.
    ProcessChangeTaxName job(Profile(), "VAT", "GST");
    // With 0 the interface asks for a stop at the first question.
    RecordingProcess stopped(0);
    EXPECT_EQ(Process(stopped, job), kLProcessStopped);
    EXPECT_EQ(Field("Invoices", "I1", "Item1TaxName"), "VAT");

    // Once started it runs to its end.
    RecordingProcess process(1);
    // The job object that was stopped is run again. This interface would stop it at a second
    // question, so being done with one question asked shows that the job asks once, before its
    // first change.
    EXPECT_EQ(Process(process, job), kLProcessDone);
    EXPECT_EQ(process.asked, 1);
    EXPECT_TRUE(process.ProgressIsOrdered());
    EXPECT_EQ(process.progress.back(), 1.0);
    // The whole record is compared, so a field added or dropped by the job would show as well; an
    // empty combined name stays stored as empty.
    EXPECT_EQ(Fields("Invoices", "I1"),
              (tallion_test::FieldList{{"Item1TaxName", "GST"},
                                       {"Item1CombinedTaxName", ""},
                                       {"Item2TaxName", "VAT2"},
                                       {"Item2CombinedTaxName", "*VAT2+GST"},
                                       {"Item3TaxName", "HST"},
                                       {"Item3CombinedTaxName", "VATX+PST"},
                                       {"Item4TaxName", "XVAT"},
                                       {"Item4CombinedTaxName", "GST"},
                                       {"ItemCount", "4"},
                                       {"ShippingTaxName", "GST"},
                                       {"ShippingCombinedTaxName", "GST+PST"}}));
    // Templates are renamed too; shipping taxes only on invoices.
    EXPECT_EQ(Field("InvoicesRecurring", "RCR1", "ShippingTaxName"), "GST");
    EXPECT_EQ(Field("Quotes", "Q1", "Item1CombinedTaxName"), "PST+GST");
    EXPECT_EQ(Field("Quotes", "Q1", "ShippingTaxName"), "VAT");
    for (auto [list, key] : {std::pair{"InvoicesRecurring", "RCR1"},
                             {"OrdersDrafts", "DFT1"},
                             {"OrdersRecurring", "RCR1"},
                             {"CreditNotes", "C1"}})
        EXPECT_EQ(Field(list, key, "Item1TaxName"), "GST") << list;

    // A combined name that grows beyond 259 bytes is cut at a whole character.
    std::string longName;
    // Each character takes 3 bytes, 300 in all. After "VATX+" there are 254 bytes left up to 259,
    // so at most 84 characters fit (5 + 252 = 257); an 85th would end at byte 260.
    for (int i = 0; i < 100; ++i)
        longName += "税";
    ProcessChangeTaxName grow(Profile(), "PST", longName.c_str());
    RecordingProcess quiet;
    EXPECT_EQ(Process(quiet, grow), kLProcessDone);
    std::string combined = Field("Invoices", "I1", "Item3CombinedTaxName");
    EXPECT_EQ(combined.rfind("VATX+税税", 0), 0u);
    EXPECT_LE(combined.size(), 259u);
    // The complete length equals the size only if the text does not end inside a character.
    EXPECT_EQ(LCharsetsUTF8CompleteLength(combined.c_str(), combined.size()), combined.size());
}

TEST_F(LChangeRefProcessTest, CustomerRenameReachesTemplatesAndPayments) {
    std::vector<const char*> lists = WithDocumentLists("Payments");
    for (const char* list : lists)
        MakeReference(list, "K1", "Customer", "Sato");
    // Keys are compared byte for byte: another case is another customer.
    MakeReference("Invoices", "K2", "Customer", "sato");
    // The record's own list is not among those searched for references, so a field of the same
    // name there keeps its value.
    MakeReference("Customers", "Other", "Customer", "Sato");

    LCustomerChangeRefProcess job(Profile(), "Sato", "佐藤");
    RecordingProcess stopped(0);
    // The stop comes at the first question, before the payments or any other reference are
    // touched; the same job is then run again.
    EXPECT_EQ(Process(stopped, job), kLProcessStopped);
    EXPECT_EQ(Field("Payments", "K1", "Customer"), "Sato");
    RecordingProcess process(1);
    EXPECT_EQ(Process(process, job), kLProcessDone);
    EXPECT_TRUE(process.ProgressIsOrdered());
    for (const char* list : lists)
        EXPECT_EQ(Field(list, "K1", "Customer"), "佐藤") << list;
    EXPECT_EQ(Field("Invoices", "K2", "Customer"), "sato");
    EXPECT_EQ(Field("Customers", "Other", "Customer"), "Sato");
}

TEST_F(LChangeRefProcessTest, SalespersonRenameAndDeletion) {
    std::vector<const char*> lists = WithDocumentLists("Customers");
    for (const char* list : lists)
        MakeReference(list, "K1", "SalesPerson", "Ito");
    // Payments are not searched for a salesperson, so this field has to survive although it holds
    // the same name.
    MakeReference("Payments", "K1", "SalesPerson", "Ito");
    MakeReference("Invoices", "K2", "SalesPerson", "Itoh");

    // An empty new name is how a deleted salesperson is taken out of the documents. The field
    // stays stored with an empty value; a missing one would read as "(none)".
    LSalesPersonChangeRefProcess job(Profile(), "Ito", "");
    LProcessInterfaceVoid process;
    EXPECT_EQ(Process(process, job), kLProcessDone);
    for (const char* list : lists)
        EXPECT_EQ(Field(list, "K1", "SalesPerson"), "") << list;
    EXPECT_EQ(Field("Payments", "K1", "SalesPerson"), "Ito");
    EXPECT_EQ(Field("Invoices", "K2", "SalesPerson"), "Itoh");
}

// A writer renaming a customer is killed at random moments; the next operation on the
// business finishes the rename, so that the records never name the customer two ways.
TEST_F(LChangeRefProcessTest, AKilledRenameIsFinished) {
    constexpr int kDocuments = 40;
    // Alternating the lists lets a kill fall between two lists as well as between two records of
    // one list.
    auto listOf = [](int i) { return i % 2 ? "Invoices" : "Payments"; };
    for (int i = 0; i < kDocuments; ++i)
        MakeReference(listOf(i), std::to_string(i).c_str(), "Customer", "A");
    // The fixed seed repeats the same waits from run to run, but where a kill lands still depends
    // on scheduling.
    std::mt19937 random(3);
    int finished = 0;
    std::string name = "A";
    for (int round = 0; round < 8; ++round) {
        std::string newName = name == "A" ? "B" : "A";
        pid_t pid = fork();
        if (pid == 0) {
            LCustomerChangeRefProcess job(Profile(), name.c_str(), newName.c_str());
            LProcessInterfaceVoid process;
            // _exit ends the child without running the cleanup and exit handlers it inherited from
            // the test process.
            _exit(Process(process, job) == kLProcessDone ? 0 : 1);
        }
        // Waits between 1,000 and 40,999 microseconds, so a kill can come before the rename,
        // within it or after it.
        usleep(static_cast<useconds_t>(1000 + random() % 40000));
        kill(pid, SIGKILL);
        // The writer has to be gone before the intents are listed, or it could still be changing
        // them. A child that ended by itself before the kill is collected here too.
        waitpid(pid, nullptr, 0);
        finished += tallion_test::ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
        LQVFinishInterruptedOperations(Profile());
        // A kill before the intent was written leaves the old name, a later one leads to the new
        // name. Both are right, so the first record tells which it is, the others have to agree,
        // and the next round starts from it.
        name = Field(listOf(0), "0", "Customer");
        for (int i = 0; i < kDocuments; ++i)
            ASSERT_EQ(Field(listOf(i), std::to_string(i).c_str(), "Customer"), name)
                << "round " << round << " record " << i;
    }
    // Printed and not asserted, since the count depends on timing.
    printf("%d renames finished after a kill\n", finished);
}

// A rename with its record: a name another record holds is refused before anything
// changes; a reference that cannot be written fails the job after the record moved and
// leaves the intent, which the next operation finishes; a replay whose new name was taken
// meanwhile changes nothing and ends.
TEST_F(LChangeRefProcessTest, ARenameWithItsRecordIsOneOperation) {
    for (const RenameKind& kind : kRenameKinds) {
        SCOPED_TRACE(kind.pszRecordList);
        const std::string records = SharedFolder() + "/" + kind.pszRecordList;
        const std::string intents = SharedFolder() + "/.Intents";
        // The balances tell the two records apart: 700 has to follow the renamed record and 1 has
        // to stay with the one that owns the taken name.
        MakeRecord(kind.pszRecordList, "Old", {{"Balance", "700"}});
        MakeRecord(kind.pszRecordList, "Taken", {{"Balance", "1"}});
        MakeReference("Invoices", "1", kind.pszField, "Old");
        MakeReference(kind.pszOtherList, "2", kind.pszField, "Old");
        bool recordRenamed = false, nameTaken = false;

        EXPECT_FALSE(kind.run(Profile(), "Old", "Taken", recordRenamed, nameTaken));
        EXPECT_TRUE(nameTaken);
        EXPECT_FALSE(recordRenamed);
        EXPECT_EQ(Field(kind.pszRecordList, "Old", "Balance"), "700");
        EXPECT_EQ(Field(kind.pszRecordList, "Taken", "Balance"), "1");
        EXPECT_EQ(Field("Invoices", "1", kind.pszField), "Old");
        // The refusal leaves no intent behind, so there is nothing for a later operation to
        // replay.
        EXPECT_TRUE(tallion_test::ListFolder(intents).empty());

        {
            // With this invoice locked the job fails on one reference, while the record and the
            // reference in the other list still move to the new name.
            HeldRecordLock held(SharedFolder() + "/Invoices/1.dat");
            EXPECT_FALSE(kind.run(Profile(), "Old", "New", recordRenamed, nameTaken));
            EXPECT_TRUE(recordRenamed);
            EXPECT_FALSE(nameTaken);
            EXPECT_EQ(tallion_test::ListFolder(records),
                      (std::vector<std::string>{"New.dat", "Taken.dat"}));
            EXPECT_EQ(Field(kind.pszOtherList, "2", kind.pszField), "New");
            EXPECT_EQ(tallion_test::ListFolder(intents).size(), 1u);
        }
        EXPECT_EQ(Field("Invoices", "1", kind.pszField), "Old");
        // Runs after the block has released the lock; inside it the invoice would still be
        // blocked.
        LQVFinishInterruptedOperations(Profile());
        EXPECT_TRUE(tallion_test::ListFolder(intents).empty());
        EXPECT_EQ(Field("Invoices", "1", kind.pszField), "New");
        EXPECT_EQ(Field(kind.pszRecordList, "New", "Balance"), "700");
        // The finished rename leaves no mark of pending work on the record.
        EXPECT_EQ(Field(kind.pszRecordList, "New", "PendingOperations"), "(none)");

        // A writer died after its intent; meanwhile the new name was taken.
        {
            LRecord arguments;
            arguments.SetString("Operation", kind.pszOperation);
            arguments.SetString("Old", "New");
            arguments.SetString("New", "Taken");
            arguments.SetBool("Record", true);
            LOperationIntent intent;
            // The intent is begun but never completed, and its object is gone at the end of the
            // block, as after a writer's death.
            ASSERT_TRUE(intent.Begin(Profile(), arguments));
        }
        LQVFinishInterruptedOperations(Profile());
        // An intent whose new name is taken is dropped, not kept to be tried again by each later
        // operation.
        EXPECT_TRUE(tallion_test::ListFolder(intents).empty());
        EXPECT_EQ(Field(kind.pszRecordList, "New", "Balance"), "700");
        EXPECT_EQ(Field(kind.pszRecordList, "Taken", "Balance"), "1");
        EXPECT_EQ(Field("Invoices", "1", kind.pszField), "New");
        // Customers serves both kinds, first as the record list and then as the other list, so the
        // second pass needs these folders empty.
        for (const char* list : {kind.pszRecordList, "Invoices", kind.pszOtherList})
            std::filesystem::remove_all(SharedFolder() + "/" + list);
    }
}

// A writer renaming a customer or salesperson with its record is killed at random moments;
// after each kill the next operation finishes the rename: one record under one name, every
// reference naming it, its balance kept.
TEST_F(LChangeRefProcessTest, AKilledWriterLeavesNoRenameHalfDone) {
    const char* rounds = getenv("TALLION_KILL_ROUNDS");
    // The rounds are halved because each of the two kinds runs killCount of them: 100 gives 50 per
    // kind. Without the variable it is 8 per kind, 16 kills in all.
    const int killCount = rounds ? atoi(rounds) / 2 : 8;
    constexpr int kDocuments = 20;
    std::mt19937 random(11);
    int finished = 0;
    for (const RenameKind& kind : kRenameKinds) {
        SCOPED_TRACE(kind.pszRecordList);
        auto listOf = [&kind](int i) { return i % 2 ? "Invoices" : kind.pszOtherList; };
        MakeRecord(kind.pszRecordList, "A", {{"Balance", "900"}});
        for (int i = 0; i < kDocuments; ++i)
            MakeReference(listOf(i), ("K" + std::to_string(i)).c_str(), kind.pszField, "A");
        for (int round = 0; round < killCount; ++round) {
            const bool ran = tallion_test::KillWriterDuringItsWork(random, 40000, [&](int) {
                // The direction is read from the stored records, so the work can be repeated: A
                // becomes B, and the next call turns it back.
                const bool atA = List(kind.pszRecordList).TestRecordExists("A");
                bool recordRenamed = false, nameTaken = false;
                if (!kind.run(Profile(), atA ? "A" : "B", atA ? "B" : "A", recordRenamed,
                              nameTaken))
                    _exit(1);
                return true;
            });
            ASSERT_TRUE(ran) << "the writer failed in round " << round;
            finished += tallion_test::ListFolder(SharedFolder() + "/.Intents").empty() ? 0 : 1;
            LQVFinishInterruptedOperations(Profile());
            ASSERT_TRUE(tallion_test::ListFolder(SharedFolder() + "/.Intents").empty());
            const std::vector<std::string> stored =
                tallion_test::ListFolder(SharedFolder() + "/" + kind.pszRecordList);
            const std::string name = Field(listOf(0), "K0", kind.pszField);
            ASSERT_TRUE(name == "A" || name == "B") << name;
            // A sum of 1 rules out both a record left under each name and a record lost between
            // them.
            ASSERT_EQ(std::count(stored.begin(), stored.end(), "A.dat") +
                          std::count(stored.begin(), stored.end(), "B.dat"),
                      1);
            // The balance is looked up under the name the references use, so a record that moved
            // without them, or the reverse, fails here.
            ASSERT_EQ(Field(kind.pszRecordList, name.c_str(), "Balance"), "900")
                << "round " << round;
            for (int i = 0; i < kDocuments; ++i)
                ASSERT_EQ(Field(listOf(i), ("K" + std::to_string(i)).c_str(), kind.pszField), name)
                    << "round " << round << " record " << i;
        }
    }
    printf("%d kills, %d left a rename to finish\n", 2 * killCount, finished);
}

} // namespace
