#include "app/print/LSalesDocumentComposer.h"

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

// One document type: where its records are kept and how it is printed.
enum DocumentType { kOrder, kQuote, kCreditNote };

struct TypeInfo {
    DocumentType type;
    const char* name;
    const char* list;
    const char* draftsList;
    const char* title;
};

const TypeInfo kTypes[] = {
    {kOrder, "order", "Orders", "OrdersDrafts", "注文書"},
    {kQuote, "quote", "Quotes", "QuotesDrafts", "見積書"},
    {kCreditNote, "credit note", "CreditNotes", "CreditNotesDrafts", "貸方票"},
};

template <class S>
void Print(S& surface, LProfile& profile, DocumentType type, const char* key) {
    switch (type) {
    case kOrder: {
        LOrderPrinterData data(profile, key);
        PrintingFunction(surface, data);
        break;
    }
    case kQuote: {
        LQuotePrinterData data(profile, key);
        PrintingFunction(surface, data);
        break;
    }
    case kCreditNote: {
        LCreditNotePrinterData data(profile, key);
        PrintingFunction(surface, data);
        break;
    }
    }
}

std::vector<RecordedOp> TextsOf(const print_test::Recorder& surface, const std::string& text) {
    std::vector<RecordedOp> found;
    for (const RecordedOp& op : surface.Texts())
        if (op.text == text)
            found.push_back(op);
    return found;
}

// The page text of pdftotext -layout.
std::string PageText(const std::string& path, int page) {
    std::string number = std::to_string(page);
    return paint_test::ToolOutput(
        {"pdftotext", "-layout", "-enc", "UTF-8", "-f", number, "-l", number, path, "-"});
}

size_t Count(const std::string& text, const std::string& word) {
    size_t found = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++found;
    return found;
}

// A style of these fields; a style needs a colour, or it takes the default template's
// fields instead of its own.
Fields StyleFields(const Fields& fields) {
    Fields all = {{"Color1Red", "0"}, {"Color1Green", "0"}, {"Color1Blue", "0"}};
    all.insert(all.end(), fields.begin(), fields.end());
    return all;
}

// The business of the invoice tests, with documents of each type.
class SalesDocumentComposerTest : public print_test::InvoiceBusinessTest {
protected:
    // A document of the type, of that many lines, recorded or in the drafts list.
    void WriteDocument(const TypeInfo& type, const char* key, int lines, const Fields& more = {},
                       bool draft = false) {
        WriteInvoice(draft ? type.draftsList : type.list, key, lines, more);
    }
    std::string PrintPdf(const TypeInfo& type, const char* key, const std::string& name) {
        std::string path = image_test::TempPath(name);
        LReportPrinterData paper(Profile());
        LPDFWriter writer(path.c_str(), paper.GetPaperSize());
        EXPECT_TRUE(writer.IsOpen());
        Print(writer, Profile(), type.type, key);
        EXPECT_TRUE(writer.Finish());
        return path;
    }
    template <class S>
    void Record(S& surface, const TypeInfo& type, const char* key) {
        Print(surface, Profile(), type.type, key);
        EXPECT_EQ(surface.openPages, 0) << type.name << ": every page ended";
        EXPECT_EQ(surface.drawnOutsidePage, 0) << type.name;
    }
};

} // namespace

// Each type as a real PDF: a one-page document with its title, lines and totals and no
// page label; a long one over three pages, each labelled by the type's own words, every
// line once.
TEST_F(SalesDocumentComposerTest, EachTypeOnARealPdf) {
    struct Labels {
        DocumentType type;
        const char* label;
    } labels[] = {
        {kOrder, "注文番号D2の ページ "},
        {kQuote, "見積書番号D2、 ページ "},
        {kCreditNote, " ページ "},
    };
    for (const TypeInfo& type : kTypes) {
        WriteDocument(type, "D1", 3, {{"Notes", "毎度ありがとうございます"}});
        WriteDocument(type, "D2", 80);
        std::string shortPath = PrintPdf(type, "D1", std::string(type.list) + "-short.pdf");
        EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", shortPath})) << type.name;
        EXPECT_EQ(print_test::PdfInfo(shortPath, "Pages"), "1") << type.name;
        std::string text = PageText(shortPath, 1);
        for (const char* word : {type.title, "D1", "タリオン商事", "山田商店", "ボールペン1",
                                 "ボールペン3", "¥6,600", "毎度ありがとうございます"})
            EXPECT_NE(text.find(word), std::string::npos) << type.name << ": " << word << "\n"
                                                          << text;
        EXPECT_EQ(text.find("ページ"), std::string::npos) << type.name << "\n" << text;

        std::string longPath = PrintPdf(type, "D2", std::string(type.list) + "-long.pdf");
        EXPECT_TRUE(image_test::RunTool({"qpdf", "--check", longPath})) << type.name;
        ASSERT_EQ(print_test::PdfInfo(longPath, "Pages"), "3") << type.name;
        const char* label = labels[type.type].label;
        std::string all;
        for (int page = 1; page <= 3; ++page) {
            std::string pageText = PageText(longPath, page);
            EXPECT_EQ(Count(pageText, label + std::to_string(page)), 1u) << type.name << "\n"
                                                                         << pageText;
            EXPECT_EQ(Count(pageText, "品目コード"), 1u) << type.name << " " << page;
            all += pageText;
        }
        for (int n = 1; n <= 80; ++n)
            EXPECT_EQ(Count(all, "ボールペン" + std::to_string(n) + " "), 1u) << type.name << n;
        EXPECT_EQ(Count(all, "¥176,000"), 1u) << type.name << ": the total";
    }
}

// What sets the three apart, each checked on the recording surface: the title, the drafts
// list, the address blocks, the details rows, the header band's room and the page label.
TEST_F(SalesDocumentComposerTest, DifferencesByType) {
    struct Case {
        DocumentType type;
        // The bill-to and ship-to titles, the shipping address.
        int billToTitles;
        int shipToBlocks;
        // The details labels in their order.
        std::vector<std::string> details;
        // Times the header band's room (25 pixels) lies above the title's block.
        int bandRooms;
        // The label of the long document's first page.
        const char* pageLabel;
    } cases[] = {
        {kOrder,
         1,
         1,
         {"日付：", "注文番号：", "見積書番号：", "営業担当者：", "発送方法：",
          "トラッキング番号：", "取引先参照番号："},
         1,
         "注文番号L1の ページ 1"},
        {kQuote, 1, 1, {"日付：", "見積書番号：", "営業担当者："}, 2, "見積書番号L1、 ページ 1"},
        {kCreditNote,
         0,
         0,
         {"日付：", "貸方票番号：", "注文番号：", "営業担当者："},
         1,
         " ページ 1"},
    };
    SetOptions("InvoiceStyle", StyleFields({{"HeaderBorderStyle", "3"}}));
    Fields everything = {{"QuoteNumber", "Q9"},         {"OrderNumber", "O9"},
                         {"SalesPerson", "鈴木"},       {"ShipBy", "宅配便"},
                         {"TrackingRef", "T9"},         {"CustomerPO", "PO9"},
                         {"ShippingAddress", "京都府"}, {"ShippingAddressRequired", "1"}};
    for (const Case& c : cases) {
        const TypeInfo& type = kTypes[c.type];
        SCOPED_TRACE(type.name);
        WriteDocument(type, "D1", 3, everything);
        RecordingPDF surface;
        Record(surface, type, "D1");
        EXPECT_EQ(surface.pagesStarted, 1);
        // The title below the band's room(s) and the block's padding of 6.
        auto title = TextsOf(surface, type.title);
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0].y, 54 + c.bandRooms * 25 + 6);
        // Addresses: no extra text of the customer on any of them.
        EXPECT_EQ(TextsOf(surface, "請求先：").size(), size_t(c.billToTitles));
        EXPECT_EQ(TextsOf(surface, "送付先：").size(), size_t(c.shipToBlocks));
        EXPECT_EQ(TextsOf(surface, "京都府").size(), size_t(c.shipToBlocks));
        EXPECT_EQ(TextsOf(surface, print_test::kCustomerName).size(), 1u);
        EXPECT_TRUE(TextsOf(surface, "経理部御中").empty());
        // The details labels: the texts in the date label's column, from it down.
        auto date = TextsOf(surface, "日付：");
        ASSERT_EQ(date.size(), 1u);
        std::vector<std::string> labels;
        for (const RecordedOp& op : surface.Texts())
            if (op.x == date[0].x && op.y >= date[0].y && op.y < date[0].y + 100)
                labels.push_back(op.text);
        EXPECT_EQ(labels, c.details);
        EXPECT_EQ(TextsOf(surface, "D1").size(), 1u) << "the number";

        // A draft shows its mark in the number row.
        WriteDocument(type, "DFT1", 3, {}, true);
        RecordingPDF draft;
        Record(draft, type, "DFT1");
        EXPECT_EQ(TextsOf(draft, "[下書き]").size(), 1u);
        EXPECT_TRUE(TextsOf(draft, "DFT1").empty());

        // The page label of a long document.
        WriteDocument(type, "L1", 80);
        RecordingPDF longer;
        Record(longer, type, "L1");
        EXPECT_EQ(longer.pagesStarted, 3);
        auto label = TextsOf(longer, c.pageLabel);
        ASSERT_EQ(label.size(), 1u);
        EXPECT_EQ(label[0].page, 1);
    }
}
