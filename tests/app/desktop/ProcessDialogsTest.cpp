// A real job of the data model run under its progress window over a business folder.
#include "app/desktop/ProcessDialogs.h"

#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/llib/qt/LControlTestWindow.h"

#include <gtest/gtest.h>

namespace {

// Runs a tax rename under its progress window and checks both the dialog's result and the records
// it leaves behind.
class ProcessDialogsTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        owner.Open();
    }
    void TearDown() override {
        // The owner window is destroyed and pending events are handled before the base fixture
        // ends.
        owner.DestroyCommon();
        Settle();
        DocumentTest::TearDown();
    }
    LControlTestWindow owner;
};

TEST_F(ProcessDialogsTest, TaxRenameRunsUnderItsWindowAndReportsItsResult) {
    // Covers a plain match, a different tax that must stay, and a combined name where only one
    // part changes: "VAT+PST" becomes "GST+PST".
    MakeRecord("Invoices", "I1",
               {{"ItemCount", "2"},
                {"Item1TaxName", "VAT"},
                {"Item2TaxName", "PST"},
                {"Item2CombinedTaxName", "VAT+PST"}});
    MakeRecord("QuotesDrafts", "DFT1", {{"ItemCount", "1"}, {"Item1TaxName", "VAT"}});

    ProcessChangeTaxName job(Profile(), "VAT", "GST");
    LProcessDialog<ProcessChangeTaxName> dialog("税名の変更", job);
    EXPECT_TRUE(dialog.Open(owner.hWindow));
    EXPECT_EQ(dialog.result, kLProcessDone);
    // A null handle shows that the progress window has closed itself once Open() returns.
    EXPECT_EQ(dialog.hWindow, nullptr);
    EXPECT_EQ(Field("Invoices", "I1", "Item1TaxName"), "GST");
    EXPECT_EQ(Field("Invoices", "I1", "Item2TaxName"), "PST");
    EXPECT_EQ(Field("Invoices", "I1", "Item2CombinedTaxName"), "GST+PST");
    EXPECT_EQ(Field("QuotesDrafts", "DFT1", "Item1TaxName"), "GST");
}

} // namespace
