/*
 * Tests importing invoices and orders from XML files into a business. A test writes its XML to a
 * file and runs the importer on it with a recorder in place of the windows, which collects the
 * alerts shown and the keys of the documents opened. Those keys are then used to read the stored
 * records back. The recorder lives as long as the test, so a test that imports several times
 * clears what it is about to check between imports. Refusals are also checked by comparing the
 * business's folder tree before and after.
 */
#include "app/import/LImportXMLDocuments.h"

#include "app/data/LTotals.h"
#include "tests/app/import/ImportTestSupport.h"
#include "tests/common/TextEncodings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using tallion_test::FolderTree;

// Stands in for the windows the importer would show. Caption and text are joined with a bar so
// that one comparison covers both, and opened keeps the keys in the order in which the importer
// asked for them. The document type is dropped, since a test imports one type at a time.
class RecordingSteps : public LXMLImportWindowSteps {
public:
    void ShowAlert(const char* text, const char* caption) override {
        alerts.push_back(std::string(caption) + "|" + text);
    }
    void OpenRecorded(LQVDocumentType, const char* key) override { opened.push_back(key); }
    std::vector<std::string> alerts;
    std::vector<std::string> opened;
};

// The caption and opening sentence of an alert about a document's contents; a test appends the
// particular reason. The line break at the end is \n\r, in that order, and has to match exactly.
constexpr const char* kError =
    "請求書のインポートエラーです|"
    "請求書のインポートを試みましたが、ファイルにエラーが発生しました：\n\r";

// The blanks around the customer name are deliberate: tests expect 山田商事 without them, so each
// invoice built here also exercises trimming. The header and items are put in as raw XML, and an
// empty items string leaves the element out altogether.
std::string Invoice(const std::string& header, const std::string& items) {
    return "<invoice><customer> 山田商事 </customer>" + header + items + "</invoice>";
}

// The first line is for item A, which SetUp stores. The second is for item B, which does not exist
// beforehand, so the import has to create it from the code and description given here.
const std::string kTwoItems = "<items><item><itemcode>A</itemcode><itemqty>2</itemqty>"
                              "<itemunitvalue>1.15</itemunitvalue><itemtaxrate>1</itemtaxrate>"
                              "</item><item><itemcode>B</itemcode><itemdescription>新品"
                              "</itemdescription><itemqty>1</itemqty><itemunitvalue>0.125"
                              "</itemunitvalue></item></items>";

// A 株 counts as 9 bytes in a file name, as the message in kLongKey says, against a limit of 247.
// So 27 of them (243 bytes) fit, and 28 (252 bytes) are too long.
std::string Kanji(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "株";
    return text;
}

const std::string kLongKey =
    "は長すぎます（ファイル名で247バイトまで：英数字は1文字1バイト、漢字やかなは1文字9バイト）";

class LImportXMLDocumentsTest : public tallion_test::ImportTest {
protected:
    void SetUp() override {
        ImportTest::SetUp();
        SetCurrencyDigits(2);
        SetTaxes({LTaxRate("消費税", 10)}, 1);
        // An invoice takes these fields from its customer where the document gives none. The
        // payment terms of 3 differ from the 1 that the first test's document states, which shows
        // which of the two wins.
        MakeRecord("Customers", "山田商事",
                   {{"PaymentTerms", "3"}, {"SalesPerson", "佐藤"}, {"FullAddress", "東京都"}});
        // The 10 is the quantity in stock, from which the first test's invoice takes 2.
        MakeItem("A", 10);
    }
    LXMLImportOutcome Import(const std::string& xml, LQVDocumentType type = kLQVDocumentInvoice) {
        // The string that WriteFile returns has to outlive the call that reads its c_str(), and
        // does, because a temporary lives until the end of the full expression. Do not split this
        // into a separate pointer variable.
        return LImportXMLDocuments(type, WriteFile(xml, "import.xml").c_str(), Profile(), steps);
    }
    RecordingSteps steps;
};

TEST_F(LImportXMLDocumentsTest, AWholeInvoiceIsRecordedAndOpened) {
    // The document type declares an entity that the invoice does not use. The declaration alone
    // must not stop the import.
    const LXMLImportOutcome outcome =
        Import("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"boom\">]>" +
               Invoice("<paymentterms>1</paymentterms>", kTwoItems));
    EXPECT_TRUE(outcome.IsWhole());
    EXPECT_TRUE(steps.alerts.empty());
    ASSERT_EQ(steps.opened.size(), 1u);
    // This points into steps.opened, so it is good only until that vector is cleared or grows.
    // Another import in this test would need a copy of the key.
    const char* key = steps.opened[0].c_str();
    EXPECT_EQ(Field("Invoices", key, "Customer"), "山田商事");
    EXPECT_EQ(Field("Invoices", key, "ItemCount"), "2");
    // Two currency digits make 1.15 into 115. In binary floating point 1.15 * 100 falls just below
    // 115, so a conversion that went through double and cut the rest would store 114.
    EXPECT_EQ(Field("Invoices", key, "Item1UnitValue"), "115");
    // Read as a CSV cell is: the third decimal is kept, not cut.
    EXPECT_EQ(Field("Invoices", key, "Item2UnitValue"), "125");
    EXPECT_EQ(Field("Invoices", key, "Item2UnitValueDigits"), "3");
    EXPECT_EQ(Field("Invoices", key, "PaymentTerms"), "1");
    // The document names no salesperson and no address, so both come from the customer's record,
    // the address from its FullAddress.
    EXPECT_EQ(Field("Invoices", key, "SalesPerson"), "佐藤");
    EXPECT_EQ(Field("Invoices", key, "Address"), "東京都");
    // Two results of the same import are compared with each other, so the test does not depend on
    // the day it runs.
    EXPECT_EQ(Field("Invoices", key, "Date"), Field("Items", "A", "LastUsed"));
    EXPECT_EQ(std::stod(Field("Items", "A", "Quantity")), 8.0);
    EXPECT_EQ(Field("Items", "B", "Description"), "新品");
    // An item created by an invoice reads (none) here, while one created by an order reads 1, as
    // the test of orders checks.
    EXPECT_EQ(Field("Items", "B", "ManageInventory"), "(none)");
    EXPECT_TRUE(tallion_test::ListFolder(SharedFolder() + "/InvoicesDrafts").empty());
}

// A customer and items whose keys begin with a dot, or are as long as a file name holds,
// are stored with the invoice.
TEST_F(LImportXMLDocumentsTest, KeysThatBeginWithADotOrAreLong) {
    // Both customers are new, so the import has to create their records too. The item is created
    // in the first round and already exists in the second, so both paths are taken with a code
    // that begins with a dot.
    for (const std::string& customer : {std::string(".NET Solutions"), Kanji(27)}) {
        SCOPED_TRACE(customer);
        steps.opened.clear();
        const LXMLImportOutcome outcome =
            Import("<invoice><customer>" + customer +
                   "</customer><items><item><itemcode>.5-NUT"
                   "</itemcode><itemqty>1</itemqty><itemunitvalue>100</itemunitvalue></item>"
                   "</items></invoice>");
        EXPECT_TRUE(outcome.IsWhole());
        ASSERT_EQ(steps.opened.size(), 1u);
        const char* key = steps.opened[0].c_str();
        EXPECT_EQ(Field("Invoices", key, "Customer"), customer);
        EXPECT_TRUE(List("Customers").TestRecordExists(customer.c_str()));
    }
    EXPECT_NE(Field("Items", ".5-NUT", "LastUsed"), "(none)");
}

// The numbers of a document are read as CSV cells are: grouped and full-width digits.
TEST_F(LImportXMLDocumentsTest, NumbersAreReadAsCSVCellsAre) {
    // Unit values are stored without a decimal point, in units of the second currency digit:
    // 1,200.50 becomes 120050. Quantities keep their decimals as text, so 1.5 stays 1.5. Blanks
    // around a number are ignored. The first row sells 1000 of an item with 10 in stock and is
    // still recorded.
    const struct {
        const char* quantity;
        const char* unitValue;
        const char* storedQuantity;
        const char* storedUnitValue;
    } cases[] = {
        {"1,000", "1,200", "1000", "120000"},
        {"２", "１２０", "2", "12000"},
        {" 1.5 ", "1,200.50", "1.5", "120050"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.unitValue);
        steps.opened.clear();
        ASSERT_TRUE(Import(Invoice("", std::string("<items><item><itemcode>A</itemcode><itemqty>") +
                                           test.quantity + "</itemqty><itemunitvalue>" +
                                           test.unitValue + "</itemunitvalue></item></items>"))
                        .IsWhole());
        ASSERT_EQ(steps.opened.size(), 1u);
        EXPECT_EQ(Field("Invoices", steps.opened[0].c_str(), "Item1Qty"), test.storedQuantity);
        EXPECT_EQ(Field("Invoices", steps.opened[0].c_str(), "Item1UnitValue"),
                  test.storedUnitValue);
    }
}

// Lines without a rate of their own are of the business's default tax, recorded as the
// editor records a new invoice: opening it asks nothing about changed rates, and its total
// holds that tax. A customer without tax has no default tax.
TEST_F(LImportXMLDocumentsTest, LinesWithoutARateTakeTheDefaultTax) {
    const std::string line = "<items><item><itemcode>A</itemcode><itemqty>2</itemqty>"
                             "<itemunitvalue>10</itemunitvalue></item></items>";
    // Two at 10.00 make 2000. With the default tax of 10% another 200 is added, giving 2200. The
    // header's taxrate of 1 stands for no tax, so the second total stays 2000.
    struct Case {
        std::string header;
        const char* defaultTaxName;
        const char* total;
    } cases[] = {
        {"", "消費税", "2200"},
        {"<taxrate>1</taxrate>", "なし", "2000"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.header);
        steps.opened.clear();
        ASSERT_TRUE(Import(Invoice(test.header, line)).IsWhole());
        ASSERT_EQ(steps.opened.size(), 1u);
        const char* key = steps.opened[0].c_str();
        EXPECT_EQ(Field("Invoices", key, "DefaultTaxName"), test.defaultTaxName);
        EXPECT_EQ(Field("Invoices", key, "Total"), test.total);
        LInvoice invoice;
        ASSERT_TRUE(Profile().GetInvoices().Open(invoice, key));
        EXPECT_FALSE(LQVIsTaxRateChanged(Profile(), invoice));
    }
}

// Each document's outcome is its own: a refused one leaves nothing, the next good one is
// recorded; a header error ends the file.
TEST_F(LImportXMLDocumentsTest, RefusedDocumentsLeaveNothing) {
    // Called before the snapshot so that anything written by opening the business already counts
    // as part of the tree before.
    Profile();
    const auto before = FolderTree(SharedFolder());
    // A row holds a title, the file and the reason expected after kError. Most item rows use the
    // code NEW, which is not in the business, so an item created before the refusal would show up
    // in the tree. The limit itself is refused: 1,000,000 × 100,000 is exactly 100,000,000,000. In
    // the row after it each line is below the limit and only their sum passes it.
    struct Case {
        const char* title;
        std::string xml;
        // An empty reason means that only the number of alerts is checked. The row with a NUL in
        // it builds its string with an explicit length, since one made from the bare literal would
        // end at the NUL.
        std::string alert;
    } refused[] = {
        {"paymentterms 3", Invoice("<paymentterms>3</paymentterms>", kTwoItems),
         "「支払条件」は 0、1、2 でなければなりません"},
        {"date", Invoice("<date>2024-02-30</date>", kTwoItems), "「日付」が間違っています"},
        {"taxrate", Invoice("<taxrate>x</taxrate>", kTwoItems),
         "「税率」は数字でなければなりません"},
        {"no items", Invoice("", ""), "「items」がありません"},
        {"no customer", "<invoice>" + kTwoItems + "</invoice>", "「customer」がありません"},
        {"an invoice wrapped in another element",
         "<invoices>" + Invoice("", kTwoItems) + "</invoices>",
         "「invoice」要素がファイルの最上位にありません（「invoices」要素の中にあります）"},
        {"no invoice at all", "<orders><order/></orders>", "ファイルに「invoice」要素がありません"},
        {"empty customer", "<invoice><customer> </customer>" + kTwoItems + "</invoice>",
         "「customer」が空です"},
        {"item tax 5",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>1</itemqty><itemunitvalue>1"
                     "</itemunitvalue><itemtaxrate>5</itemtaxrate></item></items>"),
         "「品目別税率」は0～4の値でなければなりません"},
        {"no itemqty",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemunitvalue>1</itemunitvalue>"
                     "</item></items>"),
         "1行目の「itemqty」がありません"},
        {"quantity not a number",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>abc</itemqty>"
                     "<itemunitvalue>1</itemunitvalue></item></items>"),
         "「品目数量」は数字でなければなりません（1行目の<itemqty>「abc」）"},
        {"quantity with text after its number",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>2個</itemqty>"
                     "<itemunitvalue>1</itemunitvalue></item></items>"),
         "「品目数量」は数字でなければなりません（1行目の<itemqty>「2個」）"},
        {"a unit price with an exponent",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>1</itemqty>"
                     "<itemunitvalue>1e3</itemunitvalue></item></items>"),
         "「品目単価」は数字でなければなりません（1行目の<itemunitvalue>「1e3」）"},
        {"a unit price with text after it",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>1</itemqty>"
                     "<itemunitvalue>1200abc</itemunitvalue></item></items>"),
         "「品目単価」は数字でなければなりません（1行目の<itemunitvalue>「1200abc」）"},
        {"a quantity's seventh decimal",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>1.0000001</itemqty>"
                     "<itemunitvalue>1</itemunitvalue></item></items>"),
         "「品目数量」は小数点以下の桁が多すぎます（1行目の<itemqty>「1.0000001」）"},
        {"a line past the limit",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>1,000,000</itemqty>"
                     "<itemunitvalue>100,000</itemunitvalue></item></items>"),
         "1行目の<itemqty>「1,000,000」×<itemunitvalue>「100,000」の金額が上限"
         "（￥100,000,000,000.00未満）を超えます"},
        {"lines whose total passes the limit",
         Invoice("", "<items><item><itemcode>NEW</itemcode><itemqty>1</itemqty>"
                     "<itemunitvalue>99,999,999,999</itemunitvalue></item><item><itemcode>NEW"
                     "</itemcode><itemqty>1</itemqty><itemunitvalue>99,999,999,999"
                     "</itemunitvalue></item></items>"),
         "合計が上限（￥100,000,000,000.00未満）を超えます"},
        {"a customer name too long for a file name",
         "<invoice><customer>" + Kanji(28) + "</customer>" + kTwoItems + "</invoice>",
         "<customer>「" + Kanji(13) + "」" + kLongKey},
        {"an item code too long for a file name",
         Invoice("", "<items><item><itemcode>" + Kanji(28) +
                         "</itemcode><itemqty>1</itemqty>"
                         "<itemunitvalue>1</itemunitvalue></item></items>"),
         "1行目の<itemcode>「" + Kanji(13) + "」" + kLongKey},
        {"NUL and nesting",
         std::string("<invoice><customer>a\0b</customer>", 34) + std::string(300, '<') + "x", ""},
    };
    for (const Case& test : refused) {
        SCOPED_TRACE(test.title);
        steps.alerts.clear();
        EXPECT_FALSE(Import(test.xml).IsWhole());
        ASSERT_EQ(steps.alerts.size(), 1u);
        if (!test.alert.empty()) {
            EXPECT_EQ(steps.alerts[0], kError + test.alert);
        }
        EXPECT_TRUE(steps.opened.empty());
        // One snapshot serves all the rows, because each of them has to leave the tree exactly as
        // it found it.
        EXPECT_EQ(FolderTree(SharedFolder()), before);
        EXPECT_EQ(tallion_test::StagingFolders(SharedFolder()), 0);
    }
    // A FIFO is never read.
    const std::string fifo = Home().Path("pipe.xml");
    // The pipe has no writer, so a plain blocking open for reading would hang the test here. The
    // import has to refuse it without waiting.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    steps.alerts.clear();
    EXPECT_FALSE(
        LImportXMLDocuments(kLQVDocumentInvoice, fifo.c_str(), Profile(), steps).IsWhole());
    EXPECT_EQ(steps.alerts.size(), 1u);

    // The first of two documents is bad: the second is recorded all the same.
    steps.alerts.clear();
    // Both invoices sit inside a root element, so neither counts as a document, not even the good
    // one.
    const LXMLImportOutcome outcome =
        Import("<root>" +
               Invoice("", "<items><item><itemcode>A</itemcode><itemunitvalue>1</itemunitvalue>"
                           "</item></items>") +
               Invoice("", kTwoItems) + "</root>");
    EXPECT_EQ(outcome.documents, 0) << "documents are top-level elements";
    // This file has two top-level elements. The first invoice lacks itemqty and also has an
    // impossible unit value; the alert is about the missing element, so that is found before the
    // number is judged. The second has a quantity of -0, which must be stored as 0.
    const LXMLImportOutcome two = Import(
        Invoice("", "<items><item><itemcode>A</itemcode><itemunitvalue>1e400</itemunitvalue>"
                    "</item></items>") +
        Invoice("<notes>-0</notes>", "<items><item><itemcode>A</itemcode><itemqty>-0</itemqty>"
                                     "<itemunitvalue>1</itemunitvalue></item></items>"));
    EXPECT_EQ(two.documents, 2);
    EXPECT_EQ(two.recorded, 1);
    // The opened keys were not cleared after the import with the root element, so a count of one
    // also shows that it opened nothing.
    ASSERT_EQ(steps.opened.size(), 1u);
    const char* key = steps.opened[0].c_str();
    EXPECT_EQ(Field("Invoices", key, "Item1UnitValue"), "100");
    EXPECT_EQ(Field("Invoices", key, "Item1Qty"), "0");
    // The alert counts documents by their place in the file from 1, refused ones included, so the
    // recorded invoice is 2件目. The last alert is taken because the earlier import's alerts are
    // still in the list.
    EXPECT_EQ(steps.alerts.back(), std::string(kError) +
                                       "1件目の請求書：1行目の「itemqty」がありません\n"
                                       "記録した請求書：2件目（番号 " +
                                       key + "）");
}

// Text in a CDATA section is the element's text, in every field: the invoice is recorded as
// the same invoice written without CDATA is.
TEST_F(LImportXMLDocumentsTest, CDATAIsTextInEveryField) {
    // Element, text; "address" children hold lines of their own.
    const std::pair<const char*, const char*> header[] = {
        {"customer", "山田商事"},   {"date", "2024-03-01"}, {"paymentterms", "1"},
        {"paymenttermsdays", "45"}, {"taxrate", "0"},       {"salesperson", "鈴木"},
        {"shipby", "宅配便"},       {"trackingref", "T-1"}, {"customerpo", "PO-9"},
        {"notes", "<至急> & 再送"},
    };
    const std::pair<const char*, const char*> line[] = {
        {"itemcode", "CD-1"}, {"itemdescription", "山田商事"}, {"itemqty", "2"},
        {"itemtaxrate", "1"}, {"itemunitvalue", "1,200"},
    };
    // Builds the same invoice either way; only the writing of each text differs. In CDATA the
    // value goes in raw, which works as long as it does not contain the closing ]]>.
    auto invoice = [&](bool cdata) {
        auto text = [&](const std::string& value) {
            if (cdata)
                return "<![CDATA[" + value + "]]>";
            std::string escaped;
            // Going byte by byte is sound for UTF-8: the bytes of a Japanese character are all
            // 0x80 or above, so none can be taken for one of the three escaped characters.
            for (char c : value)
                escaped += c == '<'   ? "&lt;"
                           : c == '>' ? "&gt;"
                           : c == '&' ? "&amp;"
                                      : std::string(1, c);
            return escaped;
        };
        std::string xml = "<invoice>";
        for (const auto& [name, value] : header)
            xml += std::string("<") + name + ">" + text(value) + "</" + name + ">";
        // An address has text of its own followed by a child element. Each becomes one line, so
        // the stored value is 本社, a line break and 1丁目.
        for (const char* name : {"address", "shippingaddress"})
            xml += std::string("<") + name + ">" + text("本社") + "<address1>" + text("1丁目") +
                   "</address1></" + name + ">";
        xml += "<items><item>";
        for (const auto& [name, value] : line)
            xml += std::string("<") + name + ">" + text(value) + "</" + name + ">";
        return xml + "</item></items></invoice>";
    };
    const char* fields[] = {"Customer",       "Date",
                            "PaymentTerms",   "PaymentTermsDays",
                            "TaxRate",        "SalesPerson",
                            "Address",        "ShippingAddress",
                            "ShipBy",         "TrackingRef",
                            "CustomerPO",     "Notes",
                            "Item1Code",      "Item1Description",
                            "Item1Qty",       "Item1TaxRate",
                            "Item1UnitValue", "Total"};
    // Indexed by the cdata flag: 0 holds the fields of the plain invoice and 1 those of the CDATA
    // one. Each entry starts with its field's name so that a failed comparison shows which field
    // differs.
    std::vector<std::string> stored[2];
    for (const bool cdata : {false, true}) {
        SCOPED_TRACE(cdata ? "CDATA" : "text");
        steps.opened.clear();
        ASSERT_TRUE(Import(invoice(cdata)).IsWhole()) << ::testing::PrintToString(steps.alerts);
        ASSERT_EQ(steps.opened.size(), 1u);
        for (const char* field : fields)
            stored[cdata].push_back(field + std::string(" = ") +
                                    Field("Invoices", steps.opened[0].c_str(), field));
    }
    EXPECT_EQ(stored[1], stored[0]);
    // Equality alone would also hold if both invoices were read wrongly in the same way, so a few
    // values are pinned. The indexes are positions in fields: 6 is Address, 11 is Notes and 13 is
    // Item1Description. A field inserted before them shifts them.
    EXPECT_EQ(stored[1][0], "Customer = 山田商事");
    EXPECT_EQ(stored[1][6], "Address = 本社\r\n1丁目");
    EXPECT_EQ(stored[1][11], "Notes = <至急> & 再送");
    EXPECT_EQ(stored[1][13], "Item1Description = 山田商事");
    EXPECT_EQ(Field("Items", "CD-1", "Description"), "山田商事");
}

// A file is read in the encoding it declares; one in another encoding, or whose bytes are
// not text in the declared one, is refused before anything is made.
TEST_F(LImportXMLDocumentsTest, TheDeclaredEncodingIsHonoured) {
    using tallion_test::Encoded;
    // ㈱, 髙 and ① are Windows extensions that a strict Shift_JIS table lacks. A file declared as
    // Shift_JIS must therefore be read as CP932, which is also how the rows below encode it.
    const std::string invoice =
        "<invoice><customer>㈱髙島屋～</customer><items><item><itemcode>ﾍﾟﾝ-①</itemcode>"
        "<itemdescription>ﾎﾞｰﾙﾍﾟﾝ（黒）</itemdescription><itemqty>1</itemqty>"
        "<itemunitvalue>1</itemunitvalue></item></items></invoice>";
    auto declared = [&](const char* encoding) {
        return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n" + invoice;
    };
    // The little-endian row gets its byte order mark by hand. The big-endian row has none, so its
    // byte order must be recognised from the content.
    const struct {
        const char* title;
        std::string bytes;
    } accepted[] = {
        {"Shift_JIS", Encoded(declared("Shift_JIS"), "CP932")},
        {"Windows-31J", Encoded(declared("windows-31j"), "CP932")},
        {"EUC-JP", Encoded(declared("EUC-JP"), "EUC-JP-MS")},
        {"UTF-16 with its mark", "\xFF\xFE" + Encoded(declared("UTF-16"), "UTF-16LE")},
        {"UTF-16 big-endian without a mark", Encoded(declared("UTF-16"), "UTF-16BE")},
        {"UTF-8 undeclared", invoice},
    };
    for (const auto& test : accepted) {
        SCOPED_TRACE(test.title);
        steps.opened.clear();
        steps.alerts.clear();
        ASSERT_TRUE(Import(test.bytes).IsWhole()) << ::testing::PrintToString(steps.alerts);
        ASSERT_EQ(steps.opened.size(), 1u);
        EXPECT_EQ(Field("Invoices", steps.opened[0].c_str(), "Customer"), "㈱髙島屋～");
        EXPECT_EQ(Field("Invoices", steps.opened[0].c_str(), "Item1Code"), "ﾍﾟﾝ-①");
        EXPECT_EQ(Field("Items", "ﾍﾟﾝ-①", "Description"), "ﾎﾞｰﾙﾍﾟﾝ（黒）");
    }

    // Taken only now, because the accepted files above have added invoices, a customer and an
    // item.
    const auto before = FolderTree(SharedFolder());
    // Encoding alerts have the same caption but not the opening sentence of kError, so that
    // constant cannot be used here.
    const std::string caption = "請求書のインポートエラーです|";
    // The encoding declared, the byte order mark and the bytes themselves have to agree. The lone
    // \x81 begins a two-byte character that never ends, and it stands after the closing tag, so
    // the text is checked to its last byte.
    const struct {
        const char* title;
        std::string bytes;
        std::string alert;
    } refused[] = {
        {"Shift_JIS holding UTF-8", declared("Shift_JIS"),
         "文字コード「Shift_JIS」と宣言されていますが、中身は UTF-8 の文字です"},
        {"UTF-8 holding Shift_JIS", Encoded(declared("UTF-8"), "CP932"),
         "2行目に UTF-8 として読めない文字があります"},
        {"undeclared Shift_JIS", Encoded(invoice, "CP932"),
         "1行目に UTF-8 として読めない文字があります"},
        {"a lone lead byte", Encoded(declared("Shift_JIS"), "CP932") + "\x81",
         "2行目に Shift_JIS として読めない文字があります"},
        {"an unknown encoding", declared("ISO-2022-JP"),
         "文字コード「ISO-2022-JP」のファイルは読めません（UTF-8、UTF-16、Shift_JIS、EUC-JP "
         "のみ）"},
        {"UTF-16 declared, 8-bit text", declared("UTF-16"),
         "文字コード「UTF-16」と宣言されていますが、ファイルは UTF-16 の文字ではありません"},
        {"a mark that is not the declared encoding", "\xEF\xBB\xBF" + declared("EUC-JP"),
         "文字コード「EUC-JP」と宣言されていますが、ファイルの先頭の印は UTF-8 のものです"},
    };
    for (const auto& test : refused) {
        SCOPED_TRACE(test.title);
        steps.opened.clear();
        steps.alerts.clear();
        EXPECT_FALSE(Import(test.bytes).IsWhole());
        EXPECT_EQ(steps.alerts, std::vector<std::string>{caption + test.alert});
        EXPECT_TRUE(steps.opened.empty());
        EXPECT_EQ(FolderTree(SharedFolder()), before);
    }
}

TEST_F(LImportXMLDocumentsTest, OrdersAndLongTexts) {
    const std::string longName(400, 'n');
    // 100 single-byte letters and 64 kanji of 3 bytes each make 292 bytes, more than the 259 a
    // stored note may have.
    const std::string kanji =
        std::string(100, 'x') + std::string("漢字漢字漢字漢字漢字漢字漢字漢字"
                                            "漢字漢字漢字漢字漢字漢字漢字漢字"
                                            "漢字漢字漢字漢字漢字漢字漢字漢字"
                                            "漢字漢字漢字漢字漢字漢字漢字漢字");
    // The type of 7 is not refused but stored as 2. In the address, the unknown element other is
    // skipped, and the text and the two numbered children become three trimmed lines.
    const LXMLImportOutcome outcome = Import(
        "<order><customer>C</customer><type>7</type><notes>" + kanji +
            "</notes><address>本社<address1> 1丁目 </address1><other>x</other><address2>2号"
            "</address2></address><items><item><itemcode>NEWO</itemcode><itemqty>0.5</itemqty>"
            "<itemunitvalue>3</itemunitvalue></item></items></order>",
        kLQVDocumentOrder);
    EXPECT_TRUE(outcome.IsWhole());
    ASSERT_EQ(steps.opened.size(), 1u);
    const char* key = steps.opened[0].c_str();
    EXPECT_EQ(Field("Orders", key, "OrderType"), "2");
    EXPECT_EQ(Field("Orders", key, "Address"), "本社\r\n1丁目\r\n2号");
    EXPECT_EQ(Field("Orders", key, "Item1Qty"), "0.5");
    const std::string notes = Field("Orders", key, "Notes");
    EXPECT_LE(notes.size(), 259u);
    EXPECT_EQ(notes, kanji.substr(0, notes.size()));
    // What follows the 100 letters must be whole 3-byte characters, so the cut may not fall inside
    // a kanji. At most 53 of them fit: 100 + 53 × 3 = 259.
    EXPECT_EQ((notes.size() - 100) % 3, 0u);
    EXPECT_EQ(Field("Items", "NEWO", "ManageInventory"), "1");
    // Without type the file stops.
    steps.alerts.clear();
    // An order needs its type element, unlike an invoice; everything else in this one is
    // acceptable.
    EXPECT_FALSE(Import("<order><customer>C</customer>" + kTwoItems + "</order>", kLQVDocumentOrder)
                     .IsWhole());
    EXPECT_EQ(steps.alerts.size(), 1u);
    (void)longName;
}

} // namespace
