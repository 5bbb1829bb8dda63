/*
 * Checks the shipping label printed for one customer: its form lines, the sender and recipient
 * blocks and the instructions. The fixture stores a customer with both a billing and a shipping
 * address, tests may overwrite fields, and Record() then prints the label on a recording surface
 * whose lines and texts are compared. The last two tests send the same label data through a PDF
 * writer and a print server and look for its words in the resulting PDF. Changes to the customer
 * have to be stored before the label is printed.
 */
#include "app/print/LCustomerShipLabelComposer.h"

#include "app/print/LPrintFunctionTemplate.h"
#include "llib/gen/LFileStore.h"
#include "llib/graphics/LPrintInfo.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/graphics/ImageTestSupport.h"
#include "tests/llib/graphics/PaintTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using print_test::Fields;
using print_test::RecordedOp;
using print_test::RecordingPDF;
using print_test::RecordingPrinter;

namespace {

constexpr const char* kInstructions = "天地無用・午前中着";

// The defaulted comparison lets a test compare a whole list of lines at once.
struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line&) const = default;
};

std::vector<Line> LinesOf(const print_test::Recorder& surface) {
    std::vector<Line> lines;
    // Coordinates are cut to whole numbers, so a line set on a pixel centre, say 135.5, compares
    // as 135. The lines stay in the order they were drawn.
    for (const RecordedOp& op : surface.Of(RecordedOp::kLine))
        lines.push_back({int(op.x), int(op.y), int(op.x2), int(op.y2)});
    return lines;
}

// Finds texts equal to the whole string, so trailing spaces and line ends count. The copies are in
// drawing order and stay valid after the surface is gone.
std::vector<RecordedOp> TextsOf(const print_test::Recorder& surface, const std::string& text) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Texts())
        if (op.text == text)
            found.push_back(op);
    return found;
}

class CustomerShipLabelTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        // The base has to set up first, because WriteCustomer uses the profile's data store.
        InvoiceBusinessTest::SetUp();
        // The two addresses share no text, so the drawn text shows which of them was chosen.
        WriteCustomer({{"Contact", "山田太郎"},
                       {"Address", "北区梅田2-2"},
                       {"City", "大阪市"},
                       {"ShippingAddress", "港島1-1"},
                       {"ShipCity", "神戸市"}});
    }
    // Changes the listed fields and keeps the others: AddressAndInstructions clears the shipping
    // fields and still expects the billing address from SetUp.
    void WriteCustomer(const Fields& fields) {
        LRecord customer;
        LFileStoreListBase customers(Profile().GetDataStore(), kLListCustomers);
        // A failed assertion leaves this helper, not the test that called it, so the test goes on
        // after the failure is noted.
        ASSERT_TRUE(customers.Open(customer, print_test::kCustomerName));
        print_test::SetFields(customer, fields);
        ASSERT_TRUE(customer.Flush());
    }
    template <class S>
    void Record(S& surface, const char* instructions) {
        LCustomerShipLabelPrinterData data(Profile(), print_test::kCustomerName, instructions);
        // Starts and ends the page itself, which is why nothing is opened around it. The counters
        // checked next show one page, closed again, with nothing drawn outside it.
        PrintingFunction(surface, data);
        EXPECT_EQ(surface.pagesStarted, 1);
        EXPECT_EQ(surface.openPages, 0);
        EXPECT_EQ(surface.drawnOutsidePage, 0);
    }
};

} // namespace

// At 72 pixels per inch: W 270, m 9; the sender and recipient blocks left and right of
// 135, the instructions in Helvetica 12 bold in (9, 144, 252, 36), the seven lines. The
// preview at 144 doubles every number and makes the instructions' font 24.
TEST_F(CustomerShipLabelTest, LabelGeometry) {
    // The blocks' width and the recipient's x: H - m - m / 2 and H + m / 2.
    struct Case {
        double ppi;
        int factor;
        int blockWidth;
        // Half the margin is a whole-number division. At 72 that gives 135 - 9 - 4 = 122 and 135 +
        // 4 = 139; at 144 it gives 270 - 18 - 9 = 243 and 270 + 9 = 279. These two are therefore
        // listed for each case and not multiplied by the factor.
        int recipientX;
    } cases[] = {{72, 1, 122, 139}, {144, 2, 243, 279}};
    for (const Case& c : cases) {
        RecordingPrinter surface(int(595 * c.factor), int(842 * c.factor), c.ppi);
        surface.scale = c.factor;
        Record(surface, kInstructions);
        int k = c.factor;
        // Rows end at 81, 135, 189 and 243: the first is 72 high, the others 54. The upright at
        // 135 parts sender and recipient, those at 180 divide the second and fourth rows. The
        // instructions, from 144 to 180, sit in the third row with 9 to spare above and below.
        std::vector<Line> expected = {
            {135 * k, 9 * k, 135 * k, 81 * k},   {9 * k, 81 * k, 261 * k, 81 * k},
            {180 * k, 81 * k, 180 * k, 135 * k}, {9 * k, 135 * k, 261 * k, 135 * k},
            {9 * k, 189 * k, 261 * k, 189 * k},  {180 * k, 189 * k, 180 * k, 243 * k},
            {9 * k, 243 * k, 261 * k, 243 * k},
        };
        // The order counts as well, so drawing the same lines in another sequence fails here.
        EXPECT_EQ(LinesOf(surface), expected) << c.ppi;
        auto instructions = TextsOf(surface, kInstructions);
        ASSERT_EQ(instructions.size(), 1u);
        EXPECT_TRUE(
            print_test::TextAt(instructions[0], kInstructions, 9 * k, 144 * k, 252 * k, 36 * k));
        EXPECT_EQ(instructions[0].fontSize, 12 * k);
        EXPECT_EQ(instructions[0].fontWeight, kLFontWeightBold);
        // The blocks: headings at the margin's top, in the 10 size.
        auto sender = TextsOf(surface, "発送元：  ");
        auto recipient = TextsOf(surface, "送付先：  山田太郎");
        // Guards the indexing below. The recipient's heading and the contact's name are one text,
        // so the search string has to hold both.
        ASSERT_EQ(sender.size(), 1u);
        ASSERT_EQ(recipient.size(), 1u);
        EXPECT_TRUE(
            print_test::TextAt(sender[0], "発送元：  ", 9 * k, 9 * k, c.blockWidth, 10 * k));
        EXPECT_TRUE(print_test::TextAt(recipient[0], "送付先：  山田太郎", c.recipientX, 9 * k,
                                       c.blockWidth, 10 * k));
    }
}

// The shipping address when the customer has one, else the billing address; empty
// instructions draw no text but the same form.
TEST_F(CustomerShipLabelTest, AddressAndInstructions) {
    RecordingPDF shipping;
    Record(shipping, kInstructions);
    // The address is drawn as one text with a line end after each part, the last one included.
    EXPECT_EQ(TextsOf(shipping, "港島1-1\r\n神戸市\r\n").size(), 1u);

    // FullShipAddress is cleared too, because text in it can be drawn as the recipient's address,
    // as TallBlocksTakeTheSmallerSize shows.
    WriteCustomer({{"ShippingAddress", ""}, {"ShipCity", ""}, {"FullShipAddress", ""}});
    RecordingPDF billing;
    Record(billing, "");
    EXPECT_EQ(TextsOf(billing, "北区梅田2-2\r\n大阪市\r\n").size(), 1u);
    // Either address is a single text, so the change of address does not alter the count and the
    // difference of one is the instructions.
    EXPECT_EQ(billing.Texts().size(), shipping.Texts().size() - 1) << "no instructions";
    EXPECT_EQ(LinesOf(billing), LinesOf(shipping));
}

// A recipient too tall for 0.875 inch in the 10 size is drawn in 9, a sender in 8.
TEST_F(CustomerShipLabelTest, TallBlocksTakeTheSmallerSize) {
    // The limit is 0.875 x 72 = 63 pixels. Five lines at 10 pixels each already take 50, and the
    // heading and the name come on top.
    std::string lines;
    for (int n = 0; n < 5; ++n)
        lines += "住所\r\n";
    // Both blocks get the same address text, so one search finds the two of them.
    WriteCustomer({{"FullShipAddress", lines}});
    SetOptions("Company", {{"Address", lines}});
    RecordingPDF surface;
    Record(surface, "");
    auto recipient = TextsOf(surface, lines);
    ASSERT_EQ(recipient.size(), 2u);
    // The sender is drawn first, which is what tells the two equal texts apart.
    EXPECT_EQ(recipient[0].fontSize, 8) << "the sender";
    EXPECT_EQ(recipient[1].fontSize, 9) << "the recipient";
    // The smaller size holds for the block as a whole, heading included, not just for the long
    // address.
    EXPECT_EQ(TextsOf(surface, "発送元：  ")[0].fontSize, 8);
}

// The label as a real PDF: every text of the blocks and the instructions.
TEST_F(CustomerShipLabelTest, LabelOnARealPdf) {
    std::string path = image_test::TempPath("label.pdf");
    {
        // The block closes the writer before the tools below open the file.
        LCustomerShipLabelPrinterData data(Profile(), print_test::kCustomerName, kInstructions);
        LPDFWriter writer(path.c_str(), data.GetPaperSize());
        ASSERT_TRUE(writer.IsOpen());
        PrintingFunction(writer, data);
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = paint_test::ToolOutput({"pdftotext", "-enc", "UTF-8", path, "-"});
    // Looks for single pieces and not whole blocks, since the extracted text need not keep the
    // line ends and spacing that were drawn.
    for (const char* word : {"発送元：", print_test::kCompanyName, "送付先：", "山田太郎",
                             print_test::kCustomerName, "港島1-1", "神戸市", kInstructions})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}

// Printed through the adapter on a print server: one page with the label's texts.
TEST_F(CustomerShipLabelTest, PrintedOnPaper) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    // Installs fresh print settings, so none set earlier in the process carry over into this job.
    LPrintInfoSetShared(LPrintInfo());
    LCustomerShipLabelPrinterData data(Profile(), print_test::kCustomerName, kInstructions);
    LPrintFunctionTemplate<LCustomerShipLabelPrinterData> adapter(data);
    ASSERT_TRUE(LPrinter::PrintToDefaultPrinterV(adapter)) << server.LogTail();
    // Sending the job does not mean that it has been processed, so the output may be read only
    // after this wait.
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    EXPECT_EQ(print_test::PdfInfo(server.OutputPath(), "Pages"), "1");
    std::string text =
        paint_test::ToolOutput({"pdftotext", "-enc", "UTF-8", server.OutputPath(), "-"});
    for (const char* word :
         {"発送元：", print_test::kCompanyName, "山田太郎", "港島1-1", kInstructions})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
}
