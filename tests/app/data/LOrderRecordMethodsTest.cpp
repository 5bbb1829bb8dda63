// The order editor's record methods: the button text of each, the method a stored
// preferred method gives, and the last method a customer keeps.
#include "app/data/LOrderRecordMethods.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LOrderRecordMethods, PreferredAndStoredMethodsMapBothWays) {
    struct Case {
        int preferred;
        int method;
    } cases[] = {{1, kLOrderRecordAndPrint}, {2, kLOrderRecordAndEmail},  {4, kLOrderRecord},
                 {6, kLOrderSaveAsDraft},    {7, kLOrderSaveAsRecurring}, {10, kLOrderRecordAsPDF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred);
        EXPECT_EQ(LOrderRecordMethodFromPreferred(c.preferred, kLOrderRecordAndPreview), c.method);
        EXPECT_EQ(LOrderStoredMethodOf(c.method), c.preferred);
    }
    // Fax, payment, the unknown and "none" keep the method the editor has.
    for (int other : {-1, 0, 3, 5, 8, 9, 11})
        EXPECT_EQ(LOrderRecordMethodFromPreferred(other, kLOrderSaveAsDraft), kLOrderSaveAsDraft);
    EXPECT_EQ(LOrderStoredMethodOf(kLOrderRecordPlain), 0);
    EXPECT_EQ(LOrderStoredMethodOf(kLOrderRecordAndPreview), 0);
}

TEST(LOrderRecordMethods, ButtonTexts) {
    EXPECT_EQ(std::string(LOrderRecordMethodText(kLOrderRecordAndPrint)), "記録して印刷");
    EXPECT_EQ(std::string(LOrderRecordMethodText(kLOrderSaveAsRecurring)), "定期発行として保存");
    EXPECT_EQ(std::string(LOrderRecordMethodText(kLOrderRecordAndPreview)),
              "記録してプレビュー表示");
    EXPECT_EQ(std::string(LOrderRecordMethodText(kLOrderRecordPlain)), "記録");
    EXPECT_EQ(std::string(LOrderRecordMethodText(99)), "記録");
}

// The quote editor keeps only print, e-mail, record and PDF as preferred or last methods.
TEST(LOrderRecordMethods, QuoteMethods) {
    struct Case {
        int preferred;
        int method;
    } cases[] = {{1, kLOrderRecordAndPrint},
                 {2, kLOrderRecordAndEmail},
                 {4, kLOrderRecord},
                 {10, kLOrderRecordAsPDF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preferred);
        EXPECT_EQ(LQuoteRecordMethodFromPreferred(c.preferred, kLOrderSaveAsDraft), c.method);
        EXPECT_EQ(LQuoteStoredMethodOf(c.method), c.preferred);
    }
    for (int other : {-1, 0, 3, 6, 7})
        EXPECT_EQ(LQuoteRecordMethodFromPreferred(other, kLOrderSaveAsDraft), kLOrderSaveAsDraft);
    EXPECT_EQ(LQuoteStoredMethodOf(kLOrderSaveAsDraft), 0);
    EXPECT_EQ(std::string(LQuoteRecordMethodText(kLOrderRecordPlain)), "記録してFax送信");
    EXPECT_EQ(std::string(LQuoteRecordMethodText(kLOrderSaveAsRecurring)), "記録");
}

} // namespace
