/*
 * Tests the path from a stored option record to the value a caller gets: a record is opened by
 * name or by its typed view, a field is read as text, and an absent or empty one falls back to its
 * default. The first test checks the field tables on their own; the others work on the record
 * files in the shared folder's Misc. Two of them cover how long a record read once may be answered
 * again: for the life of a read scope, or outside one until the file changes. Changes are made
 * through records that go out of scope, or are flushed, before the next read looks for them.
 */
#include "app/data/LOptions.h"

#include "app/data/LDocumentOptions.h"
#include "app/data/LInvoiceOptions.h"
#include "app/data/LOptionFields.h"
#include "llib/gen/LDateTime.h"
#include "llib/gen/LFolderSnapshotCache.h"
#include "llib/gen/LUser.h"
#include "tests/app/data/LDataTestSupport.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using tallion_test::FieldList;
using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

class LOptionsTest : public tallion_test::BusinessTest {};

// The invoice's title as the option record answers it now.
std::string InvoiceTitle(LProfile& profile) {
    LRecord invoice;
    // A new record is opened on each call, so the answer shows what LOptionRecordOpen gives at
    // that moment. The tests of the read scope and of changed files rest on this.
    LOptionRecordOpen(profile, invoice, "Invoice");
    char text[kLFixedBufferSize];
    LOptionGetText(invoice, "Invoice", "Title", text);
    return std::string(text);
}

TEST(LOptionFields, EveryRecordHasATableOfDistinctWellFormedFields) {
    for (const char* key :
         {"Options", "Company", "Tax", "Invoice", "Order", "Quote", "Receipt", "Payment",
          "CreditNote", "PackingSlip", "DeliveryStatement", "Statement", "InvoiceStyle"}) {
        const LOptionField* field = LOptionRecordGetFields(key);
        ASSERT_NE(field, nullptr) << key;
        std::set<std::string> names;
        // A table ends with an entry whose name is null, so a table without that entry would run
        // this loop past its end.
        for (; field->pszName; ++field) {
            EXPECT_TRUE(names.insert(field->pszName).second) << key << " " << field->pszName;
            if (field->type == kLOptionBool) {
                EXPECT_TRUE(field->dDefaultNumber == 0 || field->dDefaultNumber == 1);
            }
            // Defaults of the number types share one floating-point member, so a default such as
            // 0.5 on an integer or boolean field would have no exact value to answer.
            if (field->type == kLOptionInt || field->type == kLOptionBool) {
                EXPECT_EQ(field->dDefaultNumber, std::floor(field->dDefaultNumber));
            }
            // The text default of a number field has to be an empty string; a null pointer fails
            // this comparison too.
            if (field->type != kLOptionText) {
                EXPECT_STREQ(field->pszDefaultText, "") << field->pszName;
            }
        }
    }
    EXPECT_EQ(LOptionRecordGetFields("NoSuchRecord"), nullptr);
    EXPECT_EQ(LOptionRecordFindField("Options", "NoSuchField"), nullptr);
}

TEST_F(LOptionsTest, ReadersTakeTheDefaultForAbsentOrEmptyFields) {
    LInvoiceOptions invoice;
    LOptionRecordOpen(Profile(), invoice);
    char text[kLFixedBufferSize];

    invoice.GetOptionText("Title", text);
    EXPECT_STREQ(text, "請求書");
    // A field stored as empty text counts as absent, so clearing the title brings the default back
    // instead of an empty title.
    invoice.SetString("Title", "");
    invoice.GetOptionText("Title", text);
    EXPECT_STREQ(text, "請求書");
    invoice.SetString("Title", "Rechnung");
    invoice.GetOptionText("Title", text);
    EXPECT_STREQ(text, "Rechnung");

    EXPECT_EQ(invoice.GetOptionInt("Number"), 10000);
    EXPECT_EQ(invoice.GetOptionInt("PaymentTermsDays"), 30);
    EXPECT_TRUE(invoice.GetOptionBool("PaidWatermark"));
    EXPECT_FALSE(invoice.GetOptionBool("CopyWatermark"));
    EXPECT_DOUBLE_EQ(invoice.GetOptionDouble("LogoHeight"), 0.75);
    // Values are stored as text and converted on reading: "0" becomes false over a default of
    // true, and "1.500000" becomes 1.5 over 0.75.
    invoice.SetString("PaidWatermark", "0");
    invoice.SetString("LogoHeight", "1.500000");
    EXPECT_FALSE(invoice.GetOptionBool("PaidWatermark"));
    EXPECT_DOUBLE_EQ(invoice.GetOptionDouble("LogoHeight"), 1.5);
    // A name that is in no table answers 0 and does not fail, so a misspelt field name goes
    // unnoticed by its caller.
    EXPECT_EQ(invoice.GetOptionInt64("NoSuchField"), 0);

    // The views of the other documents read their own records.
    LQuoteOptions quote;
    // These opens pass no record name; the type of the view settles which record is read.
    LStatementOptions statement;
    LDeliveryStatementOptions delivery;
    LOptionRecordOpen(Profile(), quote);
    LOptionRecordOpen(Profile(), statement);
    LOptionRecordOpen(Profile(), delivery);
    EXPECT_EQ(quote.GetOptionInt("QuoteConversionTime"), 80);
    statement.GetOptionText("StatementOpeningBalanceTitle", text);
    EXPECT_STREQ(text, "期首残高：");
    delivery.GetOptionText("Title", text);
    EXPECT_STREQ(text, "納品書");
    // The seeded notes are stored values.
    quote.GetOptionText("FooterText", text);
    EXPECT_STREQ(text, "ご利用ありがとうございます");

    // The list of allowed users defaults to whoever runs the program.
    LOptions options;
    LOptionRecordOpen(Profile(), options);
    char login[kLFixedBufferSize];
    LGetLoginName(login);
    options.GetOptionText("AllowedUsersList", text);
    EXPECT_STREQ(text, login);
}

TEST_F(LOptionsTest, OpeningAndReadingAMissingRecordWritesNothing) {
    {
        // The block lets both records go before the file is looked for, so a write put off until a
        // record's end would be caught as well.
        LReceiptOptions receipt;
        LOptionRecordOpen(Profile(), receipt);
        LRecord statement;
        LOptionRecordOpen(Profile(), statement, "Statement");
        char text[kLFixedBufferSize];
        LOptionGetText(statement, "Statement", "Title", text);
        EXPECT_STREQ(text, "明細書");
    }
    struct stat status;
    EXPECT_NE(stat((SharedFolder() + "/Misc/Statement.dat").c_str(), &status), 0);
}

TEST_F(LOptionsTest, AReadScopeReadsEachRecordOnceAndSeesOneVersion) {
    auto setTitle = [&](const char* title) {
        LRecord invoice;
        LOptionRecordOpen(Profile(), invoice, "Invoice");
        invoice.SetString("Title", title);
    };
    auto title = [&] { return InvoiceTitle(Profile()); };
    setTitle("TitleA");
    {
        // The first read inside the scope settles the version of the record that later reads in it
        // answer.
        LOptionRecordReadScope scope;
        EXPECT_EQ(title(), "TitleA");
        // Another writer (the service, a settings sheet) changes it meanwhile.
        LFileStoreListBase misc(Profile().GetDataStore(), kLListMisc, kLListKeyField);
        // Opened through the list itself and flushed at once, so the new title is stored while the
        // scope still answers TitleA.
        LRecord other;
        ASSERT_TRUE(misc.Open(other, "Invoice"));
        other.SetString("Title", "請求書B");
        ASSERT_TRUE(other.Flush());
        {
            // A nested scope joins the outer one: it neither reads the record afresh nor, when it
            // ends, drops what the outer scope holds.
            LOptionRecordReadScope inner;
            EXPECT_EQ(title(), "TitleA");
        }
        EXPECT_EQ(title(), "TitleA");
        // A record missing at the first read stays missing, and writes nothing.
        LRecord statement;
        LOptionRecordOpen(Profile(), statement, "Statement");
        EXPECT_FALSE(statement.TestFieldExists("Title"));
    }
    EXPECT_EQ(title(), "請求書B");
    struct stat status;
    EXPECT_NE(stat((SharedFolder() + "/Misc/Statement.dat").c_str(), &status), 0);
}

// Opens outside a read scope (a business opened for each request) read an unchanged file
// once, and see a change by any writer at the next open.
TEST_F(LOptionsTest, AnOptionRecordChangedAnywhereIsReadAgainAtTheNextOpen) {
    tallion_test::SettledClockScope settledClock;
    const std::string misc = SharedFolder() + "/Misc";
    const std::string path = misc + "/Invoice.dat";
    auto title = [&] { return InvoiceTitle(Profile()); };
    // The same length, so that a write in place with the old times put back leaves only
    // the change time to tell.
    auto textWithTitle = [&](const std::string& old, const char* title) {
        // TitleA, TitleB and TitleC are six bytes each, so the file keeps its size. The removal
        // case gets a text too, of another length, but ignores it.
        std::string text = ReadFileBytes(path);
        const size_t at = text.find(old);
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, old.size(), title);
    };
    struct Case {
        const char* name;
        const char* title;
        void (*change)(const std::string& path, const std::string& text);
    } cases[] = {
        {"written in place, old times put back", "TitleB",
         [](const std::string& path, const std::string& text) {
             // The times have to be taken before the open, since truncating and writing move the
             // modification time. Putting them back with futimens cannot restore the change time,
             // which the system sets itself.
             struct stat before;
             ASSERT_EQ(stat(path.c_str(), &before), 0);
             const int descriptor = open(path.c_str(), O_WRONLY | O_TRUNC);
             ASSERT_GE(descriptor, 0);
             ASSERT_EQ(write(descriptor, text.data(), text.size()),
                       static_cast<ssize_t>(text.size()));
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(futimens(descriptor, times), 0);
             close(descriptor);
         }},
        {"replaced by rename", "TitleC",
         [](const std::string& path, const std::string& text) {
             // The rename puts another file under the same path, so here the file's identity
             // changes although its length does not.
             WriteFileBytes(path + ".new", text);
             ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
         }},
        {"removed", "請求書",
         [](const std::string& path, const std::string&) { ASSERT_EQ(unlink(path.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each round starts from TitleA again, whatever the round before left; the block's end
            // lets the record go before the title is read.
            LRecord invoice;
            LOptionRecordOpen(Profile(), invoice, "Invoice");
            invoice.SetString("Title", "TitleA");
        }
        EXPECT_EQ(title(), "TitleA");
        // The watch starts after the read above, which may open the file. Being non-blocking, it
        // makes the read below return -1 when no open was seen, where it would otherwise wait for
        // ever.
        const int opened = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(inotify_add_watch(opened, misc.c_str(), IN_OPEN), 0);
        EXPECT_EQ(title(), "TitleA");
        char event[4096];
        EXPECT_LT(read(opened, event, sizeof event), 0) << "the unchanged file was opened";
        close(opened);
        // The new text is built from the file before the change runs, so the file is still there
        // to read even in the case that removes it.
        c.change(path, textWithTitle("TitleA", c.title));
        // After the removal the title is the default one: the values read earlier must not outlive
        // their file.
        EXPECT_EQ(title(), c.title);
    }
}

TEST_F(LOptionsTest, PaperSizeKeepsOnlyKnownCodes) {
    LOptions options;
    LOptionRecordOpen(Profile(), options);
    struct Case {
        int set;
        const char* stored;
    } writes[] = {{1, "1"}, {2, "2"}, {24, "24"}, {25, "25"}, {7, "0"}, {-1, "0"}, {3, "0"}};
    // The setter stores 0 for a code it does not know, so 7, -1 and 3 all end up as "0", while 24
    // is kept as "24".
    for (const Case& c : writes) {
        options.SetPaperSize(c.set);
        char text[kLFixedBufferSize];
        options.GetString("PaperSize", "", text);
        EXPECT_STREQ(text, c.stored) << c.set;
    }
    struct Read {
        const char* stored;
        int read;
    } reads[] = {{"3", 0}, {"24", 24}, {"25", 25}, {"2", 2}, {"", 0}, {"x", 0}};
    for (const Read& r : reads) {
        // Stored directly, past the setter's check, so the getter has to refuse an unknown code by
        // itself: "3" reads as 0.
        options.SetString("PaperSize", r.stored);
        EXPECT_EQ(options.GetPaperSize(), r.read) << r.stored;
    }
}

TEST_F(LOptionsTest, PrintedDateSeparatorAndOrder) {
    LOptions options;
    LOptionRecordOpen(Profile(), options);
    // A stored separator wins by its first character, so ".x" gives '.' even with format 2.
    // Without one the format decides: 0 and 1 give a space, the others and an absent format a
    // slash.
    struct Case {
        const char* format; // null: absent
        const char* separator;
        char expected;
    } cases[] = {
        {"0", "", ' '},
        {"1", "", ' '},
        {"2", "", '/'},
        {nullptr, "", '/'},
        {"3", "", '/'},
        {"0", "-", '-'},
        {"2", ".x", '.'},
        // Half of a character never stands between the parts of a date.
        {"2", "年", '/'},
    };
    for (const Case& c : cases) {
        // The cases share one record, so the absent format has to be deleted; otherwise the "2" of
        // the case before would still be stored.
        if (c.format)
            options.SetString("PrintedDateFormat", c.format);
        else
            options.DeleteField("PrintedDateFormat");
        options.SetString("PrintedDateSeparator", c.separator);
        EXPECT_EQ(options.GetPrintedDateSeparator(), c.expected)
            << (c.format ? c.format : "-") << " '" << c.separator << "'";
    }

    // With no order stored, the answer is the one LDateTime gives; a stored order replaces it.
    EXPECT_EQ(options.GetPrintedDateOrder(), LDateTime::DateFormatOrder());
    options.SetInt("PrintedDateOrder", 1);
    EXPECT_EQ(options.GetPrintedDateOrder(), 1);
}

} // namespace
