#include "app/print/LShippingLabelComposer.h"

#include "app/data/LCustomer.h"
#include "llib/gen/LFileStore.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/app/print/LRecordingSurface.h"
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

std::vector<RecordedOp> TextsOf(const print_test::Recorder& surface, const std::string& text) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Texts())
        if (op.text == text)
            found.push_back(op);
    return found;
}

// The one text of the label that reads so.
RecordedOp TextOf(const print_test::Recorder& surface, const std::string& text) {
    auto found = TextsOf(surface, text);
    EXPECT_EQ(found.size(), 1u) << text;
    return found.empty() ? RecordedOp() : found[0];
}

struct Line {
    int x1, y1, x2, y2;
    bool operator==(const Line& other) const {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
};

std::vector<Line> LinesOf(const print_test::Recorder& surface) {
    std::vector<Line> lines;
    for (const RecordedOp& op : surface.Of(RecordedOp::kLine))
        lines.push_back({int(op.x), int(op.y), int(op.x2), int(op.y2)});
    return lines;
}

// An invoice with a customer's order number, to a shipping address, for a customer whose
// contact is known.
class ShippingLabelComposerTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        SetCustomer({{"Contact", "山田太郎"}});
        WriteInvoice("Invoices", kKey, 3,
                     {{"OrderNumber", "12345"},
                      {"ShippingAddressRequired", "1"},
                      {"ShippingAddress", "京都府京都市"}});
    }
    void SetCustomer(const Fields& fields) {
        LCustomer customer;
        LFileStoreListBase customers(Profile().GetDataStore(), "Customers");
        ASSERT_TRUE(customers.Open(customer, print_test::kCustomerName));
        print_test::SetFields(customer, fields);
        ASSERT_TRUE(customer.Flush());
    }
    template <class S>
    void Record(S& surface, const char* key, const char* instructions = "午前中に配達") {
        LShipLabelPrinterData data(Profile(), key, instructions);
        PrintingFunction(surface, data);
        EXPECT_EQ(surface.pagesStarted, 1);
        EXPECT_EQ(surface.openPages, 0);
        EXPECT_EQ(surface.drawnOutsidePage, 0);
    }

    static constexpr const char* kKey = "INV1";
};

} // namespace

// At 72 pixels per inch: a label 270 wide with margins of 9, halves of 135 and thirds of
// 180; rules at 81, 135, 189 and 243 and no frame; every box where the label's geometry
// puts it, in its font.
TEST_F(ShippingLabelComposerTest, PositionsAt72PixelsPerInch) {
    RecordingPDF surface;
    Record(surface, kKey);
    EXPECT_EQ(LinesOf(surface), (std::vector<Line>{{135, 9, 135, 81},
                                                   {9, 81, 261, 81},
                                                   {180, 81, 180, 135},
                                                   {9, 135, 261, 135},
                                                   {9, 189, 261, 189},
                                                   {180, 189, 180, 243},
                                                   {9, 243, 261, 243}}));
    EXPECT_TRUE(surface.Fills().empty());
    struct Box {
        const char* text;
        int x, y, width, height, size, weight;
    } boxes[] = {
        {"発送元：  ", 9, 9, 122, 10, 10, 700},
        {print_test::kCompanyName, 9, 19, 122, 10, 10, 700},
        {"東京都千代田区丸の内1-2-3", 9, 29, 122, 10, 10, 400},
        {"送付先：  山田太郎", 139, 9, 122, 10, 10, 700},
        {print_test::kCustomerName, 139, 19, 122, 10, 10, 700},
        {"京都府京都市", 139, 29, 122, 10, 10, 400},
        {"PO 12345", 184, 84, 167, 36, 12, 700},
        {"午前中に配達", 9, 144, 252, 36, 12, 700},
        {kKey, 184, 196, 167, 36, 30, 700},
    };
    for (const Box& box : boxes) {
        RecordedOp op = TextOf(surface, box.text);
        EXPECT_TRUE(print_test::TextAt(op, box.text, box.x, box.y, box.width, box.height));
        EXPECT_EQ(op.fontSize, box.size) << box.text;
        EXPECT_EQ(op.fontWeight, box.weight) << box.text;
        EXPECT_EQ(op.face, "Helvetica") << box.text;
        EXPECT_EQ(op.format.wrapping, kLTextWrap) << box.text;
    }
}

// An address block as tall as its limit (0.875 inch: 70 pixels at 80 per inch) keeps
// the normal size; one line more sets it smaller: the sender's in 8, the recipient's in
// 9. Only the address blocks change size.
TEST_F(ShippingLabelComposerTest, AddressBlocksShrinkOncePastTheirLimit) {
    struct Case {
        int addressLines;
        int senderSize;
        int recipientSize;
    } cases[] = {{5, 10, 10}, {6, 8, 9}};
    for (const Case& c : cases) {
        std::string address = "一";
        for (int n = 1; n < c.addressLines; ++n)
            address += "\n一";
        SetOptions("Company", {{"Address", address}});
        WriteInvoice(
            "Invoices", kKey, 1,
            {{"OrderNumber", "12345"}, {"ShippingAddressRequired", "0"}, {"Address", address}});
        RecordingPrinter surface;
        surface.pixelsPerInch = 80;
        Record(surface, kKey);
        auto addresses = TextsOf(surface, address);
        ASSERT_EQ(addresses.size(), 2u);
        EXPECT_EQ(addresses[0].fontSize, c.senderSize) << c.addressLines;
        EXPECT_EQ(addresses[1].fontSize, c.recipientSize) << c.addressLines;
        EXPECT_EQ(TextOf(surface, "発送元：  ").fontSize, c.senderSize);
        EXPECT_EQ(addresses[1].y, 10 + 2 * c.recipientSize);
        EXPECT_EQ(TextOf(surface, "PO 12345").fontSize, 12);
        EXPECT_EQ(TextOf(surface, kKey).fontSize, 30);
    }
}

// Which address, which contact, which rows: the billing address when the shipping one is
// not required or empty; the first contact name when there is no contact; no order-number
// text without one; the instruction row empty but ruled; an invoice that cannot be read
// leaves the recipient's heading and the invoice number.
TEST_F(ShippingLabelComposerTest, WhatTheLabelShows) {
    struct Case {
        const char* name;
        Fields invoice;
        Fields customer;
        const char* key;
        const char* instructions;
        std::vector<std::string> shown;
        std::vector<std::string> absent;
    } cases[] = {
        {"shipping address empty",
         {{"ShippingAddress", ""}},
         {},
         kKey,
         "",
         {"大阪府大阪市北区梅田2-2", "PO 12345"},
         {"京都府京都市", "午前中に配達"}},
        {"not required",
         {{"ShippingAddressRequired", "0"}},
         {},
         kKey,
         "午前中に配達",
         {"大阪府大阪市北区梅田2-2", "午前中に配達"},
         {"京都府京都市"}},
        {"first contact name",
         {{"OrderNumber", ""}},
         {{"Contact", ""}, {"ContactFirst", "花子"}},
         kKey,
         "",
         {"送付先：  花子"},
         {"PO 12345", "PO "}},
        {"no invoice", {}, {}, "NONE", "", {"送付先：  ", "NONE"}, {"PO 12345", "山田商店"}},
    };
    for (const Case& c : cases) {
        WriteInvoice("Invoices", kKey, 3,
                     {{"OrderNumber", "12345"},
                      {"ShippingAddressRequired", "1"},
                      {"ShippingAddress", "京都府京都市"}});
        WriteInvoice("Invoices", kKey, 3, c.invoice);
        SetCustomer({{"Contact", "山田太郎"}});
        SetCustomer(c.customer);
        RecordingPDF surface;
        Record(surface, c.key, c.instructions);
        for (const std::string& text : c.shown)
            EXPECT_EQ(TextsOf(surface, text).size(), 1u) << c.name << ": " << text;
        for (const std::string& text : c.absent)
            EXPECT_TRUE(TextsOf(surface, text).empty()) << c.name << ": " << text;
        EXPECT_EQ(LinesOf(surface).size(), 7u) << c.name;
    }
}

// The printer's twin: the same boxes at the same resolution, each font size times the
// surface's scale rounded half away from zero.
TEST_F(ShippingLabelComposerTest, PrinterTwinScalesItsFonts) {
    RecordingPDF pdf;
    RecordingPrinter printer;
    printer.scale = 1.5;
    Record(pdf, kKey);
    Record(printer, kKey);
    EXPECT_EQ(LinesOf(pdf), LinesOf(printer));
    struct Scaled {
        const char* text;
        int size;
    } scaled[] = {{"発送元：  ", 15}, {"PO 12345", 18}, {kKey, 45}};
    for (const Scaled& s : scaled) {
        RecordedOp a = TextOf(pdf, s.text), b = TextOf(printer, s.text);
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.width == b.width) << s.text;
        EXPECT_EQ(b.fontSize, s.size) << s.text;
    }
}

// The label on a real PDF page: its texts, the invoice number and the order number in
// the right third, the instructions at the left, the rules drawn and no frame above.
TEST_F(ShippingLabelComposerTest, OnARealPdf) {
    std::string path = image_test::TempPath("label.pdf");
    LShipLabelPrinterData data(Profile(), kKey, "午前中に配達");
    {
        LPDFWriter writer(path.c_str(), data.GetPaperSize());
        ASSERT_TRUE(writer.IsOpen());
        PrintingFunction(writer, data);
        ASSERT_TRUE(writer.Finish());
    }
    EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", path}));
    EXPECT_EQ(print_test::PdfInfo(path, "Pages"), "1");
    std::string text = print_test::PdfText(path);
    for (const char* word :
         {"発送元：", print_test::kCompanyName, "送付先：", "山田太郎", print_test::kCustomerName,
          "京都府京都市", "PO", "12345", "午前中に配達", kKey})
        EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
    int placed = 0;
    for (const print_test::PdfWord& word : print_test::PdfWords(path, 1)) {
        if (word.text == kKey) {
            EXPECT_NEAR(word.xMin, 184, 2);
            EXPECT_TRUE(word.yMin >= 196 && word.yMax <= 232) << word.yMin << " " << word.yMax;
        } else if (word.text == "PO") {
            EXPECT_NEAR(word.xMin, 184, 2);
            EXPECT_TRUE(word.yMin >= 84 && word.yMax <= 120) << word.yMin;
        } else if (word.text == "午前中に配達") {
            EXPECT_NEAR(word.xMin, 9, 2);
        } else {
            continue;
        }
        ++placed;
    }
    EXPECT_EQ(placed, 3);
    print_test::RenderedPage page = print_test::RenderPdfPage(path, 1);
    auto darkNear = [&page](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (page.At(x + dx, y + dy).GetRed8() < 128)
                    return true;
        return false;
    };
    EXPECT_TRUE(darkNear(100, 81));
    EXPECT_TRUE(darkNear(100, 243));
    EXPECT_TRUE(darkNear(135, 60));
    EXPECT_TRUE(darkNear(180, 110));
    EXPECT_FALSE(darkNear(100, 4)) << "no rule above the label";
    EXPECT_FALSE(darkNear(4, 160)) << "no rule at its left";
}
