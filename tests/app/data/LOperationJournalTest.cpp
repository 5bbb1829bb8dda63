#include "app/data/LOperationJournal.h"

#include "app/data/LProfile.h"
#include "tests/app/data/LDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tallion_test::ListFolder;

class LOperationJournalTest : public tallion_test::BusinessTest {
protected:
    std::vector<std::string> Intents() { return ListFolder(SharedFolder() + "/.Intents"); }
    LFileStoreListBase Customers() {
        return LFileStoreListBase(Profile().GetDataStore(), kLListCustomers);
    }
    // Adds 5 to "N" of customer C once for the intent.
    bool AddOnce(LOperationIntent& intent) {
        return intent.UpdateOnce(Customers(), "C", [](LRecord& record) {
            record.SetInt("N", record.GetInt("N", 0) + 5);
            return true;
        });
    }
};

TEST_F(LOperationJournalTest, AChangeRunsOnceAndItsMarkGoesAtTheEnd) {
    LRecord arguments;
    arguments.SetString("Operation", "Test");
    arguments.SetString("Key", "a&b=c");
    {
        LOperationIntent intent;
        ASSERT_TRUE(intent.Begin(Profile(), arguments));
        ASSERT_TRUE(AddOnce(intent));
        ASSERT_TRUE(AddOnce(intent));
        EXPECT_EQ(Field("Customers", "C", "N"), "5");
        EXPECT_EQ(Field("Customers", "C", "PendingOperations"), intent.GetId());
        // A live operation's intent is never taken over, not even by its own process.
        LOperationIntent other;
        LRecord read;
        EXPECT_FALSE(other.Adopt(Profile(), intent.GetId(), read));
        EXPECT_EQ(Intents(), std::vector<std::string>{std::string(intent.GetId()) + ".intent"});
        // Left without End, as by a crash.
    }

    // Taken over with its arguments; the change made before is not made again.
    std::string id = Intents().at(0).substr(0, Intents().at(0).size() - 7);
    LOperationIntent adopted;
    LRecord read;
    ASSERT_TRUE(adopted.Adopt(Profile(), id.c_str(), read));
    char key[kLFixedBufferSize];
    read.GetString("Key", "", key);
    EXPECT_STREQ(key, "a&b=c");
    LOperationIntent again;
    EXPECT_FALSE(again.Adopt(Profile(), id.c_str(), read));
    ASSERT_TRUE(AddOnce(adopted));
    EXPECT_EQ(Field("Customers", "C", "N"), "5");
    adopted.End();
    EXPECT_TRUE(Intents().empty());
    EXPECT_EQ(Field("Customers", "C", "PendingOperations"), "(none)");
    EXPECT_FALSE(again.Adopt(Profile(), id.c_str(), read));

    // A mark whose intent went is dropped by the next change of the record.
    {
        LRecord customer;
        Customers().OpenAlways(customer, "C");
        customer.SetString("PendingOperations", "0123456789abcdef");
    }
    LOperationIntent next;
    ASSERT_TRUE(next.Begin(Profile(), arguments));
    ASSERT_TRUE(AddOnce(next));
    EXPECT_EQ(Field("Customers", "C", "PendingOperations"), next.GetId());
    next.End();
    EXPECT_EQ(Field("Customers", "C", "N"), "10");
    EXPECT_EQ(Field("Customers", "C", "PendingOperations"), "(none)");
}

} // namespace
