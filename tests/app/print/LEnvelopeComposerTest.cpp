#include "app/print/LEnvelopeComposer.h"

#include "llib/gen/LFileStore.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

constexpr const char* kCompanyAddress = "東京都千代田区丸の内1-2-3";

// A customer of the business with these fields.
void WriteCustomer(LProfile& profile, const char* key, const Fields& fields) {
    LRecord customer;
    LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers);
    if (!customers.Open(customer, key))
        customers.CreateNewRecord(customer, key);
    print_test::SetFields(customer, fields);
    ASSERT_TRUE(customer.Flush());
}

class EnvelopeTest : public print_test::InvoiceBusinessTest {
protected:
    // The envelope on a page 8.5 inches wide.
    template <class S>
    void Record(S& surface, const char* customer) {
        LEnvelopePrinterData data(Profile(), customer);
        print_test::RecordDocument(surface, data);
        EXPECT_EQ(surface.pagesStarted, 1);
    }
    static RecordingPDF Letter() { return RecordingPDF(612, 792, 72); }
};

} // namespace

// Sender at the margin in half the page, recipient from the middle at 1.375 inch: the
// contact (or the first name), the name, then the address, each right below the last;
// without a contact the name takes its place. The printer at 144 pixels per inch doubles
// every length and scales the fonts.
TEST_F(EnvelopeTest, SenderAndRecipientPlaces) {
    WriteCustomer(Profile(), print_test::kCustomerName,
                  {{"FullAddress", "大阪府大阪市北区梅田2-2"}});
    struct Case {
        const char* name;
        Fields customer;
        const char* firstLine;
    } cases[] = {
        {"contact", {{"Contact", "山田太郎"}, {"ContactFirst", "太郎"}}, "山田太郎"},
        {"first name", {{"Contact", ""}, {"ContactFirst", "太郎"}}, "太郎"},
        {"no contact", {{"Contact", ""}, {"ContactFirst", ""}}, print_test::kCustomerName},
    };
    for (const Case& c : cases) {
        WriteCustomer(Profile(), print_test::kCustomerName, c.customer);
        RecordingPDF surface = Letter();
        Record(surface, print_test::kCustomerName);
        auto texts = surface.Texts();
        ASSERT_GE(texts.size(), 4u) << c.name;
        // Helvetica 11: lines of 11 on the recording surface.
        EXPECT_TRUE(print_test::TextAt(texts[0], print_test::kCompanyName, 9, 9, 297, 11));
        EXPECT_EQ(texts[0].fontWeight, kLFontWeightBold);
        EXPECT_TRUE(print_test::TextAt(texts[1], kCompanyAddress, 9, 20, 297, 11));
        EXPECT_EQ(texts[1].fontWeight, kLFontWeightRegular);
        EXPECT_TRUE(print_test::TextAt(texts[2], c.firstLine, 306, 99, 270, 11)) << c.name;
        EXPECT_EQ(texts[2].fontWeight, kLFontWeightBold);
        const RecordedOp& address = texts.back();
        EXPECT_TRUE(print_test::TextAt(address, "大阪府大阪市北区梅田2-2", 306,
                                       99 + 11 * int(texts.size() - 3), 270, 11))
            << c.name;
        EXPECT_EQ(address.fontWeight, kLFontWeightRegular);
        EXPECT_EQ(address.fontSize, 11);
    }

    RecordingPrinter preview(1224, 1584, 144);
    preview.scale = 2;
    Record(preview, print_test::kCustomerName);
    auto texts = preview.Texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_TRUE(print_test::TextAt(texts[0], print_test::kCompanyName, 18, 18, 594, 22));
    EXPECT_TRUE(print_test::TextAt(texts[2], print_test::kCustomerName, 612, 198, 540, 22));
}

// A logo more than twice as wide as high stands above the sender's text, any other at
// its left; a logo that cannot be read is left out.
TEST_F(EnvelopeTest, LogoAboveOrBeside) {
    struct Case {
        const char* name;
        int width, height;
        int drawnWidth, drawnHeight;
        int textX, textY;
    } cases[] = {
        {"wide.png", 300, 100, 162, 54, 9, 70},
        {"square.png", 100, 100, 54, 54, 77, 9},
    };
    for (const Case& c : cases) {
        std::string path =
            print_test::WriteImagesPicture(c.name, c.width, c.height, LGuiColor(0, 0, 200));
        SetOptions("Company", {{"LogoJpeg", path}});
        SetOptions("Invoice", {{"LogoHeight", "0.75"}});
        RecordingPDF surface = Letter();
        Record(surface, print_test::kCustomerName);
        auto images = surface.Of(RecordedOp::kImage);
        ASSERT_EQ(images.size(), 1u) << c.name;
        EXPECT_TRUE(print_test::ImageAt(images[0], 9, 9, c.drawnWidth, c.drawnHeight));
        auto texts = surface.Texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(
            print_test::TextAt(texts[0], print_test::kCompanyName, c.textX, c.textY, 297, 11))
            << c.name;
    }
    std::string broken = print_test::WriteImagesPicture("broken.png", 10, 10, print_test::kBlack);
    image_test::WriteFileBytes(broken, image_test::Bytes{'n', 'o'});
    SetOptions("Company", {{"LogoJpeg", broken}});
    RecordingPDF surface = Letter();
    Record(surface, print_test::kCustomerName);
    EXPECT_TRUE(surface.Of(RecordedOp::kImage).empty());
    EXPECT_TRUE(print_test::TextAt(surface.Texts()[0], print_test::kCompanyName, 9, 9, 297, 11));
}

// The address composed from its parts is printed and the customer's record is left as it
// was; a customer that does not exist prints its name alone and is not created.
TEST_F(EnvelopeTest, FullAddressKeptAndMissingCustomer) {
    WriteCustomer(Profile(), print_test::kCustomerName,
                  {{"Address", "北区梅田2-2"},
                   {"City", "大阪市"},
                   {"State", "大阪府"},
                   {"ZIPCode", "530-0001"}});
    std::string path = image_test::TempPath("envelope.pdf");
    LEnvelopePrinterData data(Profile(), print_test::kCustomerName);
    ASSERT_TRUE(print_test::WritePdf(path, data, LPrint::kPaperLetter));
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = print_test::LayoutText(path);
    for (const char* word : {print_test::kCompanyName, kCompanyAddress, print_test::kCustomerName,
                             "北区梅田2-2", "大阪市、大阪府、530-0001"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    LRecord stored;
    ASSERT_TRUE(LFileStoreListBase(Profile().GetDataStore(), kLListCustomers)
                    .Open(stored, print_test::kCustomerName));
    EXPECT_FALSE(stored.TestFieldExists("FullAddress"));

    RecordingPDF missing = Letter();
    Record(missing, "無い顧客");
    auto texts = missing.Texts();
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_TRUE(print_test::TextAt(texts[2], "無い顧客", 306, 99, 270, 11));
    EXPECT_TRUE(texts[3].text.empty());
    EXPECT_FALSE(
        LFileStoreListBase(Profile().GetDataStore(), kLListCustomers).TestRecordExists("無い顧客"));
}

// Printed through the adapter on a print server: one page with the sender and the
// recipient.
TEST_F(EnvelopeTest, PrintedOnPaper) {
    print_test::CupsTestServer server;
    WriteCustomer(Profile(), print_test::kCustomerName,
                  {{"Contact", "山田太郎"}, {"FullAddress", "大阪府大阪市北区梅田2-2"}});
    LEnvelopePrinterData data(Profile(), print_test::kCustomerName);
    ASSERT_TRUE(print_test::PrintJob(server, data));
    EXPECT_EQ(print_test::PdfInfo(server.OutputPath(), "Pages"), "1");
    std::string text = print_test::PdfText(server.OutputPath());
    for (const char* word : {print_test::kCompanyName, kCompanyAddress, "山田太郎",
                             print_test::kCustomerName, "大阪府大阪市北区梅田2-2"})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}
