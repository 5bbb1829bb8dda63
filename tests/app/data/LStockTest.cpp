/*
 * Checks how documents move the stock of items, in two ways. The first test lets invoices and
 * orders change the "Quantity" of item records directly and reads the stored text back. The second
 * reduces an invoice to a map of quantity per item code, compares that map with the invoice's
 * later lines and reads the differences from the records queued in "SyncItems". Both carry state
 * from step to step, the stock of S in one and the queue in the other, so their steps depend on
 * their order.
 */
#include "app/data/LStock.h"

#include "app/data/LDocumentLifeCycle.h"
#include "tests/app/data/LDocumentTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using tallion_test::FieldList;

class LStockTest : public tallion_test::DocumentTest {
protected:
    // The queued changes by item code.
    std::map<std::string, std::string> Queued() {
        std::map<std::string, std::string> changes;
        for (const std::string& file : tallion_test::ListFolder(SharedFolder() + "/SyncItems")) {
            // Dropping the last four characters takes the extension off the file name and leaves
            // the record's key.
            std::string key = file.substr(0, file.size() - 4);
            std::string name = Field("SyncItems", key.c_str(), "Name");
            // An item may have one queued record at most; without this check a second one would
            // just overwrite the first in the map.
            EXPECT_EQ(changes.count(name), 0u) << name;
            changes[name] = Field("SyncItems", key.c_str(), "Qty");
        }
        return changes;
    }
};

TEST_F(LStockTest, DocumentsChangeTheStockOfManagedItems) {
    MakeItem("P", 10);
    MakeItem("Q", 10, false);
    MakeItem("R", -1);
    MakeItem("S", 10);
    LInvoice invoice;
    WriteLines(invoice, {{.code = "P", .qty = 2},
                         {.code = "Q", .qty = 1},
                         {.code = "R", .qty = 1},
                         {.code = "", .qty = 7},
                         {.code = "none", .qty = 1},
                         {.code = "P", .qty = 3}});
    // P stands on two lines, 2 + 3 = 5, so the two calls bring its 10 down to 0. The line without
    // a code is passed over.
    LInvoiceChangeQuantity(Profile(), invoice, -1);
    LInvoiceChangeQuantity(Profile(), invoice, -1);
    EXPECT_EQ(Field("Items", "P", "Quantity"), "0.000000");
    EXPECT_EQ(Field("Items", "Q", "Quantity"), "10.000000");
    // R has no stored quantity and the change must not create one, just as the unknown code must
    // not create an item.
    EXPECT_EQ(Fields("Items", "R"), (FieldList{{"ManageInventory", "1"}}));
    EXPECT_EQ(Fields("Items", "none"), FieldList{});
    LInvoiceChangeQuantity(Profile(), invoice, 1);
    EXPECT_EQ(Field("Items", "P", "Quantity"), "5.000000");

    // Orders of type 1 change stock the other way, every line alike.
    struct Case {
        const char* type; // null: absent
        const char* quantity;
    } cases[] = {{nullptr, "8.500000"}, {"2", "7.000000"}, {"1", "8.500000"}};
    // S keeps its stock from case to case, and each order moves 1 + 0.5: 10 - 1.5 = 8.5, 8.5 - 1.5
    // = 7, then type 1 adds, 7 + 1.5 = 8.5.
    for (const Case& c : cases) {
        LOrder order;
        if (c.type)
            order.SetString("OrderType", c.type);
        WriteLines(order, {{.code = "S", .qty = 1}, {.code = "S", .qty = 0.5}});
        LOrderChangeQuantity(Profile(), order, -1);
        EXPECT_EQ(Field("Items", "S", "Quantity"), c.quantity) << (c.type ? c.type : "-");
    }
    // By key, through the stored document; an unknown key changes nothing.
    MakeRecord("Orders", "O1",
               {{"OrderType", "1"}, {"ItemCount", "1"}, {"Item1Code", "S"}, {"Item1Qty", "1.5"}});
    // Decrementing for an order of type 1 adds: 8.5 + 1.5 = 10.
    LOrderDecrementQuantity(Profile(), "O1");
    LOrderIncrementQuantity(Profile(), "none");
    EXPECT_EQ(Field("Items", "S", "Quantity"), "10.000000");

    // An open item shows the new stock and saves its own changes with it.
    LItem item;
    ASSERT_TRUE(List("Items").Open(item, "S"));
    item.SetString("Value", "300");
    ASSERT_TRUE(LItemChangeQuantity(Profile(), item, -2.25));
    // 10 - 2.25 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(item.GetFloat("Quantity", 0), 7.75);
    EXPECT_FALSE(item.HasUnsavedChanges());
    EXPECT_EQ(Field("Items", "S", "Value"), "300");
    EXPECT_EQ(Field("Items", "S", "Quantity"), "7.750000");
}

TEST_F(LStockTest, LinkSyncQueue) {
    LInvoice invoice;
    WriteLines(invoice, {{.code = "P", .qty = 2},
                         {.code = "Q", .qty = 1},
                         {.code = "", .qty = 4},
                         {.code = "P", .qty = 3},
                         {.code = "割引", .qty = 1, .discount = 10}});
    // This index counts from 0: 4 is the fifth line, 割引, which the map must leave out.
    invoice.SetFixedPercentageDiscountItem(4);
    LQVItemQuantityMap before;
    LQVItemSyncBuildItemMap(invoice, before);
    EXPECT_EQ(before.GetValue("P", -1), 5);
    EXPECT_EQ(before.GetValue("Q", -1), 1);
    EXPECT_FALSE(before.HasKey(""));
    EXPECT_FALSE(before.HasKey("割引"));

    // P 5 becomes 8, Q goes, R comes.
    WriteLines(invoice, {{.code = "P", .qty = 5},
                         {.code = "R", .qty = 1},
                         {.code = "", .qty = 9},
                         {.code = "P", .qty = 3},
                         {.code = "割引", .qty = 1, .discount = 20}});
    bool queued = false;
    // The queued figure is the old quantity minus the new: P 5 - 8 = -3, Q 1 - 0 = 1, R 0 - 1 =
    // -1.
    LQVItemSyncUpdateRecordItemDifferences(Profile(), invoice, before, queued, true);
    EXPECT_TRUE(queued);
    EXPECT_EQ(Queued(), (std::map<std::string, std::string>{
                            {"P", "-3.000000"}, {"Q", "1.000000"}, {"R", "-1.000000"}}));

    // No change queues nothing.
    for (const std::string& file : tallion_test::ListFolder(SharedFolder() + "/SyncItems"))
        List("SyncItems").Delete(file.substr(0, file.size() - 4).c_str());
    LQVItemQuantityMap now;
    LQVItemSyncBuildItemMap(invoice, now);
    // The flag is still true from the first comparison, so it is reset to show what this call
    // does.
    queued = false;
    LQVItemSyncUpdateRecordItemDifferences(Profile(), invoice, now, queued, true);
    EXPECT_FALSE(queued);
    EXPECT_EQ(Queued(), (std::map<std::string, std::string>{}));

    // A deleted document gives its stock back.
    SyncItemList list(Profile());
    LQVItemSyncUpdateRecordItems(list, invoice, queued, true);
    EXPECT_TRUE(queued);
    EXPECT_EQ(Queued(), (std::map<std::string, std::string>{{"P", "8.000000"}, {"R", "1.000000"}}));

    // An operation run again after a crash queues its changes once.
    for (const std::string& file : tallion_test::ListFolder(SharedFolder() + "/SyncItems"))
        List("SyncItems").Delete(file.substr(0, file.size() - 4).c_str());
    // Both runs pass the same operation id, which is how the second is recognised. The last
    // argument false queues the quantities as taken, where true above gave them back.
    for (int run = 0; run < 2; ++run)
        LQVItemSyncUpdateRecordItemsOnce(list, invoice, "0123456789abcdef", false);
    EXPECT_EQ(Queued(),
              (std::map<std::string, std::string>{{"P", "-8.000000"}, {"R", "-1.000000"}}));
}

} // namespace
