// The e-mail texts, the send log and the HTML pages of invoices, orders and receipts,
// on a real business folder; pages are read back by a real HTML parser and compared
// whole with the golden files beside this test.

#include "app/data/LDocuments.h"
#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LDocumentHTMLPages.h"
#include "app/net/LHTMLPageFragments.h"
#include "app/net/LInvoiceSendLog.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LFileUpdateLock.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/print/ComposerTestSupport.h"
#include "tests/app/print/InvoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// This folder of the clone (from the send tests' support).
extern const char kNetTestDir[];

namespace {

using print_test::Fields;

// Held as a std::string so that the paths below can be joined with +.
const std::string kTestDir = kNetTestDir;

// Reads in binary so that the "\r\n" of the text pages stays as stored. A file that does not open
// gives an empty string, so a golden file not there makes the comparison fail with the whole page
// printed.
std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the file is complete on disk
// before Facts starts the parser on it.
void WriteWhole(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// What the parser saw in the page: "tag x", "img <src start>", "text ...".
std::vector<std::string> Facts(const std::string& html, const std::string& folder) {
    // The page goes into the folder whose snapshots the tests compare, so a test calls Facts only
    // after its last comparison; before that, page.html would count as a change.
    std::string path = folder + "/page.html";
    WriteWhole(path, html);
    // The single quotes let the shell take paths with spaces; the paths must hold no single quote
    // themselves.
    std::string command = "python3 '" + kTestDir + "/html_facts.py' '" + path + "'";
    std::vector<std::string> facts;
    FILE* pipe = popen(command.c_str(), "r");
    // A fact of 65535 bytes or more would come back in pieces, each counted as a fact of its own.
    char line[65536];
    while (pipe && fgets(line, sizeof line, pipe)) {
        std::string fact(line);
        // fgets keeps the line end. It is dropped so that a fact can equal a literal such as "tag
        // img"; a last line without one is kept whole.
        if (!fact.empty() && fact.back() == '\n')
            fact.pop_back();
        facts.push_back(fact);
    }
    // A parser that cannot start or ends with an error must fail the test here. Its empty list
    // would otherwise satisfy the checks that a tag occurs 0 times.
    EXPECT_TRUE(pipe && pclose(pipe) == 0) << command;
    return facts;
}

// Compares whole facts, not beginnings: counting "tag i" does not count "tag img".
size_t CountFacts(const std::vector<std::string>& facts, const std::string& fact) {
    size_t n = 0;
    for (const std::string& f : facts)
        n += f == fact;
    return n;
}

// Looks only in facts that begin with "text ", so a string the parser took as a tag or an image
// address does not count as shown to the reader.
bool HasTextContaining(const std::vector<std::string>& facts, const std::string& part) {
    for (const std::string& f : facts)
        if (f.rfind("text ", 0) == 0 && f.find(part) != std::string::npos)
            return true;
    return false;
}

// Compares with the golden file; TALLION_UPDATE_GOLDEN=1 writes it instead.
void ExpectGolden(const std::string& name, const std::string& actual) {
    std::string path = kTestDir + "/golden/" + name;
    // Only the presence of the variable is tested, so any value, even 0, rewrites the files. In
    // that mode nothing is compared and this check cannot fail.
    if (getenv("TALLION_UPDATE_GOLDEN")) {
        WriteWhole(path, actual);
        return;
    }
    EXPECT_EQ(ReadWhole(path), actual) << "differs from " << path;
}

// Adds a fixed zone and a fixed time to the invoice business, so that log lines and due dates come
// out the same on any day and machine.
class DocumentEmailTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override {
        InvoiceBusinessTest::SetUp();
        // The fixed time is counted in UTC, where it is 00:30:15; Tokyo is nine hours ahead, which
        // gives the 09:30:15 that the send log test expects. tzset makes the C library take up the
        // changed variable.
        setenv("TZ", "Asia/Tokyo", 1);
        tzset();
        // 2024-07-01 09:30:15 in Tokyo.
        LClockSetFixedTime(1719793815);
    }
    // HOME must be set when this is called, as a std::string cannot be made from a null pointer.
    std::string Folder() const { return getenv("HOME"); }
    // Opens the invoice anew, so the result is what the store holds and not what a record in the
    // caller's hands holds. If it does not open, the text stays as constructed.
    std::string InvLog(const char* key) {
        LInvoice invoice;
        LStringLongTemplate<char> text;
        if (OpenInvoice("Invoices", key, invoice))
            invoice.GetString("InvLog", "", text);
        return text.c_str();
    }
};

// The options set along the way stay in force, so each step builds on the one before: the company
// loses its name and address first, then its contact, and gets a long name at the end.
TEST_F(DocumentEmailTest, SubjectsAndBodiesOfThePlainBuilders) {
    const std::string sentence =
        "この電子メールには%T #%Nが添付されています（「%C」発行）。  "
        "メッセージの内容または%Tに関するご質問は%Cまでお問い合わせください。";
    // Builds the expected sentence by replacing the marks one kind after another until none is
    // left, since %T and %C occur twice. A value must not contain its own mark, or the inner loop
    // would never end.
    auto sentenceA = [&](std::string title, std::string number, std::string company) {
        std::string s = sentence;
        for (auto [from, to] :
             {std::pair{std::string("%T"), title}, {"%N", number}, {"%C", company}})
            for (size_t at; (at = s.find(from)) != std::string::npos;)
                s.replace(at, 2, to);
        return s;
    };
    // Four line ends open the footer. Name and address then each bring one before them and the
    // contact two, hence five line ends before the name here. With the contact alone it is 4 + 2 =
    // 6.
    const std::string fullFooter = "\r\n\r\n\r\n\r\n\r\nタリオン商事\r\n東京都千代田区丸の内1-2-3"
                                   "\r\n\r\n03-1234-5678";
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> body;

    // Full company details, a one-word comment.
    LInvoiceEmailSubjectAndMessage(Profile(), "INV-7", "よろしく", subject, body);
    // The invoice has a subject form of its own, company, title and number; the order, receipt and
    // label subjects below read title, number, sender.
    EXPECT_STREQ(subject, "タリオン商事請求書（INV-7）");
    EXPECT_EQ(std::string(body.c_str()),
              "よろしく\r\n\r\n" + sentenceA("請求書", "INV-7", "タリオン商事") + fullFooter);

    // A title of its own, no comment.
    SetOptions("Order", {{"Title", "発注書"}});
    // The title option goes into both the subject and the sentence of the body. An empty comment
    // takes its two line ends with it, so the body begins with the sentence.
    LOrderEmailSubjectAndMessage(Profile(), "ORD-3", "", subject, body);
    EXPECT_STREQ(subject, "発注書 #ORD-3-送信人：タリオン商事");
    EXPECT_EQ(std::string(body.c_str()), sentenceA("発注書", "ORD-3", "タリオン商事") + fullFooter);

    // Only the contact: four line ends, two more and the contact.
    SetOptions("Company", {{"Name", ""}, {"Address", ""}, {"Contact", "担当：佐藤"}});
    // An empty company name does not drop the words around it: the subject ends at the colon and
    // the sentence keeps its empty brackets.
    LPaymentEmailSubjectAndMessage(Profile(), "PAY1", "", subject, body);
    EXPECT_STREQ(subject, "領収書 #PAY1-送信人：");
    EXPECT_EQ(std::string(body.c_str()),
              sentenceA("領収書", "PAY1", "") + "\r\n\r\n\r\n\r\n\r\n\r\n担当：佐藤");

    // Nothing at all: no footer.
    SetOptions("Company", {{"Contact", ""}});
    // With name, address and contact all empty, the four opening line ends go as well, so the body
    // ends with the sentence.
    LShipLabelEmailSubjectAndMessage(Profile(), "INV-7", "", subject, body);
    EXPECT_STREQ(subject, "出荷ラベル #INV-7-送信人：");
    EXPECT_EQ(std::string(body.c_str()), sentenceA("出荷ラベル", "INV-7", ""));
    // The statement takes the customer's name where the others take a document number, and has a
    // sentence of its own in place of the common one.
    LStatementEmailSubjectAndMessage(Profile(), "山田商店", "", subject, body);
    EXPECT_STREQ(subject, "明細書送付のご案内（発行元：、発行先：山田商店）：");
    EXPECT_EQ(std::string(body.c_str()), "発行元：、発行先：山田商店\r\n\r\nこのメッセージの内容に"
                                         "関するお問い合わせは、 までご連絡ください。");

    // A subject too long is cut at a whole character within 259 bytes.
    std::string longName(100, 'x');
    // Each of these characters takes three bytes in UTF-8, so the name alone is 100 + 60 * 3 = 280
    // bytes and cannot fit in 259.
    for (int k = 0; k < 60; ++k)
        longName += "長";
    SetOptions("Company", {{"Name", longName}});
    LReportEmailSubjectAndMessage(Profile(), "請求書", "プレビュー", "", subject, body);
    EXPECT_LE(strlen(subject), 259u);
    // Counts on every character beside the 100 x's taking three bytes. Whole characters then leave
    // a multiple of three, while a split one would leave a remainder of 1 or 2.
    EXPECT_EQ((strlen(subject) - 100) % 3, 0u) << "cut inside a character";
}

// The same message is checked in three forms: the subject and the plain text carry the company
// name as it is, the HTML carries it with entities.
TEST_F(DocumentEmailTest, HTMLClosingMessageCarriesNotesAndEscapedCompany) {
    WriteInvoice("Invoices", "INV1", 1, {{"CommonFootNotes", "振込先\r\n三井銀行"}});
    SetOptions("Company", {{"Name", "A&B <商事>"}});
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> html, text;
    LInvoiceEmailSubjectAndMultipartBody(Profile(), "INV1", "", subject, html, text);
    EXPECT_STREQ(subject, "A&B <商事>請求書（INV1）");
    std::string page = html.c_str();
    // The invoice's foot notes come before the sentence, with two breaks between them, and the
    // "\r\n" inside the notes has become a single break.
    EXPECT_NE(page.find("<br><b>振込先<br>三井銀行<br><br>この電子メールには請求書 #INV1が添付さ"
                        "れています（「A&amp;B &lt;商事&gt;」発行）。"),
              std::string::npos);
    // The plain text takes the message with line ends and the characters themselves.
    std::string plain = text.c_str();
    // A break of the message is a lone "\r" in the plain text, not the "\r\n" used between the
    // rows of the receipt's plain text.
    EXPECT_NE(plain.find("振込先\r三井銀行\r\rこの電子メールには請求書 #INV1が添付されています"
                         "（「A&B <商事>」発行）"),
              std::string::npos);
}

TEST_F(DocumentEmailTest, SendLogLinesAtAFixedClock) {
    WriteInvoice("Invoices", "INV1", 1);
    LInvoice invoice;
    ASSERT_TRUE(OpenInvoice("Invoices", "INV1", invoice));
    // The flag tells a send that worked from one that failed, and picks the wording of the line.
    // The log is reached either through an open record or, two calls below, by the invoice's
    // number.
    LInvoiceEmailLog(Profile(), invoice, true, "a@example.com");
    LInvoiceEmailLog(Profile(), invoice, false, "a@example.com");
    // Logging by number with an empty address gives another wording: no space after the time, a
    // space before the number, no address in brackets and a full stop at the end.
    LInvoiceEmailLog(Profile(), "INV1", false, "");
    LInvoiceFaxLog(Profile(), invoice, true, "03-1111");
    LInvoiceFaxLog(Profile(), invoice, false, "03-1111");
    // Through the mail client a message is handed over, not sent.
    LUserSettingSetString("Email", "UseAppleMail", "1");
    LInvoiceEmailLog(Profile(), invoice, true, "a@example.com");
    // The setting would hold for whatever logs next, so it is removed as soon as the one line that
    // needs it is written.
    LUserSettingDeleteItem("Email", "UseAppleMail");
    // The lines stand in the order of the calls, each with its own "\r\n". The fixed clock is why
    // all six carry the same second.
    EXPECT_EQ(
        InvLog("INV1"),
        "2024-07-01 09:30:15 請求書INV1が電子メール送信されました（送信先：a@example.com）\r\n"
        "2024-07-01 09:30:15 請求書INV1の電子メール送信に失敗しました（送信先：a@example.com）\r\n"
        "2024-07-01 09:30:15請求書 INV1の電子メール送信に失敗しました。\r\n"
        "2024-07-01 09:30:15 請求書INV1がファックス送信されました（送信先：03-1111）\r\n"
        "2024-07-01 09:30:15 請求書INV1のファックス送信に失敗しました（送信先：03-1111）\r\n"
        "2024-07-01 09:30:15 請求書INV1をメールクライアントに渡しました（送信先：a@example.com）"
        "\r\n");
    // The caller's record has the log as stored, not marked changed.
    LStringLongTemplate<char> held;
    invoice.GetString("InvLog", "", held);
    // The third line was logged by number, past this record. Equality therefore also shows that
    // the later calls through the record added to the stored log and did not write an older copy
    // over it.
    EXPECT_EQ(std::string(held.c_str()), InvLog("INV1"));
    EXPECT_FALSE(invoice.HasUnsavedChanges());

    // A number of no invoice stores nothing anywhere.
    auto before = print_test::Snapshot(Folder());
    LInvoiceEmailLog(Profile(), "INV404", true, "a@example.com");
    EXPECT_EQ(before, print_test::Snapshot(Folder()));
}

// Each call has to read the log, add a line and store it again as one step between processes. If
// the two could interleave, one would store a log without the other's latest line.
TEST_F(DocumentEmailTest, TwoProcessesLoggingAtOnceKeepEveryLine) {
    WriteInvoice("Invoices", "INV1", 1);
    // The children start with no close of ours half done on the helper thread: a fork copies
    // whatever lock that thread held then, and nothing in a child would ever free it.
    LFileWaitForLaterCloses();
    constexpr int kLines = 200;
    pid_t children[2];
    for (pid_t& child : children) {
        child = fork();
        ASSERT_GE(child, 0);
        // The child works on its own copy of the fixture, including the fixed clock, and reaches
        // the invoice through the store by number, so the two processes meet only in the files.
        if (child == 0) {
            for (int k = 0; k < kLines; ++k)
                LInvoiceEmailLog(Profile(), "INV1", true, getpid() % 2 ? "odd@x.jp" : "even@x.jp");
            // Leaves without the exit handlers, static destructors and test teardown copied from
            // the parent; run in a child, they would act on files the parent still uses.
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        // Waiting for each child by its number makes the order in which they finish unimportant.
        // The status check below also catches a child ended by a signal.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string log = InvLog("INV1");
    // One line end for each line: 2 * 200 = 400. A lost update shows as a smaller number.
    EXPECT_EQ(print_test::Count(log, "\r\n"), 2u * kLines);
}

// A business with everything the invoice page can show.
class DocumentPageTest : public DocumentEmailTest {
protected:
    // The pictures are written first because the options store their paths. Logo, left and right
    // stamp are real pictures, while the middle stamp is switched on with a file that cannot be
    // shown.
    void SetUp() override {
        DocumentEmailTest::SetUp();
        std::string logo = print_test::WriteImagesPicture("logo.png", 40, 20, print_test::kBlue);
        std::string left = print_test::WriteImagesPicture("left.png", 20, 20, print_test::kRed);
        std::string right = print_test::WriteImagesPicture("right.png", 20, 20, print_test::kRed);
        // A text file named as a picture.
        std::string fake = logo.substr(0, logo.rfind('/') + 1) + "middle.png";
        WriteWhole(fake, "not a picture");
        SetOptions("Company", {{"Number", "T1234567890123"}, {"LogoJpeg", logo}});
        SetOptions("Invoice", {{"StampsEnabled", "1"},
                               {"LeftStampEnabled", "1"},
                               {"LeftStampPath", left},
                               {"MiddleStampEnabled", "1"},
                               {"MiddleStampPath", fake},
                               {"RightStampEnabled", "1"},
                               {"RightStampPath", right},
                               {"RemittanceSlip", "1"},
                               {"InvoiceCommentsReplaceText", "1"}});
        // Both tax options are on for the tests of this fixture, so their pages have the tax rate
        // column and the tax amounts of the lines unless a test changes them.
        SetOptions("Options", {{"DisplayTaxRateColumn", "1"}, {"DisplayRowTaxAmount", "1"}});
    }
};

TEST_F(DocumentPageTest, InvoicePageIsWholeEscapedAndWritesNothing) {
    // Beside the markup in the texts, the counts and the fields do not agree: the second top field
    // has a value but no name, and the bottom count says 99 where one field is stored.
    WriteInvoice("Invoices", "INV1", 2,
                 {{"Customer", "<b>山田&\"商店\"</b>"},
                  {"Address", "大阪府\r\n<i>梅田</i>"},
                  {"ShippingAddress", "京都府\r\n下京区"},
                  {"Notes", "%CUSTOMER%様 <script>x</script>"},
                  {"Item2Description", "<img src=x onerror=alert(1)>"},
                  {"Item1Discount", "10"},
                  {"CustomFieldsTopCount", "2"},
                  {"CustomFieldsTopName1", "案件"},
                  {"CustomFieldsTopValue1", "A-1"},
                  {"CustomFieldsTopValue2", "名無し"},
                  {"CustomFieldsBottomCount", "99"},
                  {"CustomFieldsBottomName1", "備考"},
                  {"CustomFieldsBottomValue1", "急ぎ"}});
    // Taken once the record is stored and compared right after the page is made, so a difference
    // can only come from making the page.
    auto before = print_test::Snapshot(Folder());
    LStringLongTemplate<char> html, text;
    LInvoiceMultipartBodyGenerate(Profile(), "INV1", "ありがとうございました<br>&amp;", html, text,
                                  true);
    EXPECT_EQ(before, print_test::Snapshot(Folder()));
    ExpectGolden("invoice.html", html.c_str());
    ExpectGolden("invoice.txt", text.c_str());

    auto facts = Facts(html.c_str(), Folder());
    EXPECT_EQ(CountFacts(facts, "tag script"), 0u);
    // The page's own markup uses no i element, so one could only come from the address. The b
    // element does occur in the page itself, so the customer's name is checked as text instead.
    EXPECT_EQ(CountFacts(facts, "tag i"), 0u);
    EXPECT_TRUE(HasTextContaining(facts, "<b>山田&\"商店\"</b>"));
    // The notes name the customer by a mark, and the name put in its place holds markup too. It
    // has to come out as text, so escaping must cover what is put in and not only the notes as
    // stored.
    EXPECT_TRUE(HasTextContaining(facts, "<b>山田&\"商店\"</b>様 <script>x</script>"));
    EXPECT_TRUE(HasTextContaining(facts, "<img src=x onerror=alert(1)>"));
    // Logo and two stamps inline; the text file gives the empty square.
    EXPECT_EQ(CountFacts(facts, "img data:image/png;base64,"), 3u);
    // Counts images of any source. Being 3 as well, it rules out an image from the second line's
    // description and shows that the empty square is no img element.
    EXPECT_EQ(CountFacts(facts, "tag img"), 3u);
}

// Every multi-line text of a page turns each line end, "\n", "\r\n" or "\r" alike, into
// one "<br>": the invoice's, order's and receipt's addresses, notes and line descriptions,
// and the closing message's notes and company address.
TEST_F(DocumentPageTest, EveryLineEndOfAMultiLineTextIsOneBreak) {
    for (const std::string lineEnd : {"\n", "\r\n", "\r"}) {
        // Prints the line end in escaped form with a failure, since the three rounds could not be
        // told apart otherwise.
        SCOPED_TRACE(testing::PrintToString(lineEnd));
        auto two = [&](const char* first, const char* second) {
            return std::string(first) + lineEnd + second;
        };
        SetOptions("Company", {{"Address", two("東京都", "千代田区")}});
        const Fields fields = {{"Address", two("大阪府", "梅田")},
                               {"ShippingAddress", two("京都府", "下京区")},
                               {"ShippingAddressRequired", "1"},
                               {"Notes", two("備考一", "備考二")},
                               {"CommonFootNotes", two("振込先", "三井銀行")},
                               {"Item1Description", two("ペン", "青")}};
        WriteInvoice("Invoices", "INV1", 1, fields);
        // The order is written from the same fields as the invoice, so a text treated differently
        // on the two pages comes from the page and not from the data.
        WriteInvoice("Orders", "ORD1", 1, fields);
        LRecord payment;
        LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, "PAY1");
        LRecord customer;
        // The payment below has no address of its own. The 大阪府 of the receipt must come from a
        // record it names, the customer or the invoice, and both hold it with the line end under
        // test.
        ASSERT_TRUE(LFileStoreListBase(Profile().GetDataStore(), "Customers")
                        .Open(customer, print_test::kCustomerName));
        customer.SetString("Address", two("大阪府", "梅田").c_str());
        ASSERT_TRUE(customer.Flush());
        print_test::SetFields(payment, {{"Customer", print_test::kCustomerName},
                                        {"Date", "2024-06-30"},
                                        {"Amount", "7000"},
                                        {"InvoiceNumber", "INV1"}});
        ASSERT_TRUE(payment.Flush());

        // One generated page with the first halves of the texts expected on it. The HTML is copied
        // because all three generators write into the same buffer.
        struct Page {
            const char* name;
            std::string html;
            std::vector<const char*> broken;
        };
        LStringLongTemplate<char> html, text;
        char subject[kLFixedBufferSize];
        std::vector<Page> pages;
        LInvoiceEmailSubjectAndMultipartBody(Profile(), "INV1", "", subject, html, text);
        pages.push_back(
            {"invoice", html.c_str(), {"東京都", "大阪府", "京都府", "備考一", "振込先", "ペン"}});
        OrderHTMLBodyGenerate(Profile(), "ORD1", "", html, false);
        // The foot notes stand in the order's record as well but are not looked for here; the
        // receipt below is asked for even fewer, as it has neither notes nor a shipping address in
        // the list.
        pages.push_back({"order", html.c_str(), {"東京都", "大阪府", "京都府", "備考一", "ペン"}});
        LPaymentMultipartBodyGenerate(Profile(), "PAY1", "", html, text, false);
        pages.push_back({"receipt", html.c_str(), {"東京都", "大阪府", "ペン"}});
        for (const Page& page : pages)
            for (const char* first : page.broken) {
                // One occurrence with a break is enough for this check. The next one asks that the
                // raw line end follows the text nowhere on the page, which covers any further
                // occurrences.
                EXPECT_NE(page.html.find(std::string(first) + "<br>"), std::string::npos)
                    << page.name << " " << first << "\n"
                    << page.html;
                EXPECT_EQ(page.html.find(std::string(first) + lineEnd), std::string::npos)
                    << page.name << " " << first;
            }
    }
}

TEST_F(DocumentPageTest, OrderPageListsShippingAndItsAddress) {
    LRecord order;
    LFileStoreListBase(Profile().GetDataStore(), "Orders").CreateNewRecord(order, "ORD1");
    // The subtotal is not stored, so ¥3,000 has to be worked out from the line, 3 * 1000. With
    // shipping 500 and tax 350 that makes the stored total of 3850.
    print_test::SetFields(order, {{"Customer", "山田商店"},
                                  {"Date", "2024-06-20"},
                                  {"QuoteNumber", "QUO9"},
                                  {"Address", "大阪府\r\n大阪市"},
                                  {"ShippingAddress", "京都府\r\n京都市"},
                                  {"ShippingAddressRequired", "1"},
                                  {"ItemCount", "1"},
                                  {"Item1Code", "P1"},
                                  {"Item1Description", "ボールペン"},
                                  {"Item1Qty", "3"},
                                  {"Item1UnitValue", "1000"},
                                  {"Item1TaxName", "消費税"},
                                  {"ShippingCosts", "500"},
                                  {"TaxAmountCount", "1"},
                                  {"TaxAmount1", "350"},
                                  {"TaxAmountName1", "消費税"},
                                  {"Total", "3850"}});
    ASSERT_TRUE(order.Flush());
    auto before = print_test::Snapshot(Folder());
    LStringLongTemplate<char> html;
    OrderHTMLBodyGenerate(Profile(), "ORD1", "", html, false);
    EXPECT_EQ(before, print_test::Snapshot(Folder()));
    ExpectGolden("order.html", html.c_str());
    auto facts = Facts(html.c_str(), Folder());
    // The amounts are stored as plain digits, so finding "¥3,850" for 3850 also checks the
    // currency sign and the grouping.
    for (const char* shown : {"送料", "¥500", "小計", "¥3,000", "¥350", "¥3,850", "京都市"})
        EXPECT_TRUE(HasTextContaining(facts, shown)) << shown;
}

// The quote page: hostile record and option texts escaped, the logo inline, the salesperson
// row, the shipping block that a bottom text block asks for, and the line totals and taxes
// as stored (half cases of the rounding come from the record's figures, not the page).
TEST_F(DocumentPageTest, QuotePageIsWholeEscapedAndWritesNothing) {
    // The title also holds "%s". It is expected back unchanged, so it must never serve as a format
    // for the number.
    SetOptions("Quote", {{"Title", "御見積書 <i>%s</i>"}});
    SetOptions("Invoice", {{"PrintSalesperson", "1"}, {"DisplayCombinedTaxSeparately", "1"}});
    LRecord quote;
    LFileStoreListBase(Profile().GetDataStore(), "Quotes").CreateNewRecord(quote, "QUO<1>");
    // The line comes to 3 * 1005 = 3015, and half of that is 1507.5. The stored total of 1658 is
    // 1508 + 150, so the half went up. No count of taxes is stored, yet the tax name is expected
    // on the page.
    print_test::SetFields(quote, {{"Customer", "<b>山田&\"商店\"</b>"},
                                  {"Date", "2024-06-20"},
                                  {"SalesPerson", "佐藤 <script>x</script>"},
                                  {"Address", "大阪府\r\n大阪市"},
                                  {"ShippingAddress", "京都府\r\n京都市"},
                                  {"ItemCount", "2"},
                                  {"Item1Code", "P1"},
                                  {"Item1Description", "ボールペン <img src=x>"},
                                  {"Item1Qty", "3"},
                                  {"Item1UnitValue", "1005"},
                                  {"Item1Discount", "50"},
                                  {"Item1TaxName", "消費税"},
                                  {"Item2Code", ""},
                                  {"Item2Description", "備考の行"},
                                  {"TaxAmount1", "150"},
                                  {"TaxAmountName1", "消費税 <u>10%</u>"},
                                  {"Total", "1658"},
                                  {"Notes", "100% 確実 <b>"}});
    ASSERT_TRUE(quote.Flush());
    // Set before the snapshot, so that whatever this stores is not counted as written by the page.
    SetOptions("InvoiceStyle", {{"TextBlockBottomLeft", "6"}, {"TextBlockBottomRight", "5"}});
    auto before = print_test::Snapshot(Folder());
    LStringLongTemplate<char> html;
    QuoteHTMLBodyGenerate(Profile(), "QUO<1>", "締め <br>", html, true);
    EXPECT_EQ(before, print_test::Snapshot(Folder()));
    ExpectGolden("quote.html", html.c_str());
    auto facts = Facts(html.c_str(), Folder());
    EXPECT_EQ(CountFacts(facts, "tag script"), 0u);
    EXPECT_EQ(CountFacts(facts, "tag i"), 0u);
    EXPECT_EQ(CountFacts(facts, "tag u"), 0u);
    for (const char* shown : {"御見積書 <i>%s</i>", "QUO<1>", "佐藤 <script>x</script>", "京都市",
                              "ボールペン <img src=x>", "消費税 <u>10%</u>", "100% 確実 <b>"})
        EXPECT_TRUE(HasTextContaining(facts, shown)) << shown;
    EXPECT_NE(html.c_str(), std::string());
    EXPECT_NE(std::string(html.c_str()).find("src=\"data:image/png;base64,"), std::string::npos);

    // No shipping block without a shipping address or a block asking for it; a quote that
    // does not open leaves the opening line alone.
    SetOptions("InvoiceStyle", {{"TextBlockBottomLeft", "5"}, {"TextBlockBottomRight", "5"}});
    // The last argument is false this time, and the logo, still set in the options, must be gone
    // from the page.
    QuoteHTMLBodyGenerate(Profile(), "QUO<1>", "", html, false);
    EXPECT_EQ(std::string(html.c_str()).find("京都市"), std::string::npos);
    EXPECT_EQ(std::string(html.c_str()).find("data:image"), std::string::npos);
    // The buffer still holds the page before. Equality with the opening constant shows that it is
    // replaced, not added to.
    QuoteHTMLBodyGenerate(Profile(), "QUO404", "", html, true);
    EXPECT_STREQ(html.c_str(), kLHTMLPageOpening);
}

// With combined taxes not shown separately: one percentage of the two rates on the line,
// and the totals the combined names beside the combined amounts (not the parts).
TEST_F(DocumentPageTest, QuotePageWithCombinedTaxesTogether) {
    SetOptions("Quote", {{"Title", "御見積書"}});
    SetOptions("Invoice", {{"PrintSalesperson", "1"}, {"DisplayCombinedTaxSeparately", "0"}});
    LRecord quote;
    LFileStoreListBase(Profile().GetDataStore(), "Quotes").CreateNewRecord(quote, "QUO2");
    print_test::SetFields(quote, {{"Customer", "山田商店"},
                                  {"Date", "2024-06-21"},
                                  {"SalesPerson", "佐藤"},
                                  {"Address", "大阪府"},
                                  {"ItemCount", "2"},
                                  {"Item1Code", "P1"},
                                  {"Item1Description", "ボールペン"},
                                  {"Item1Qty", "2"},
                                  {"Item1UnitValue", "1000"},
                                  {"Item1TaxRate", "8.000000/2.000000/0"},
                                  {"Item1TaxName", "国税+地方税 <b>"},
                                  {"Item1CombinedTaxName", "国税"},
                                  {"Item1VATAmount", "200"},
                                  {"Item2Code", "P2"},
                                  {"Item2Description", "消しゴム"},
                                  {"Item2Qty", "1"},
                                  {"Item2UnitValue", "333"},
                                  {"Item2TaxRate", "8.000000/0.000000/0"},
                                  {"Item2TaxName", "国税"},
                                  {"Item2VATAmount", "27"},
                                  {"TaxAmountCount", "2"},
                                  {"TaxAmount1", "187"},
                                  {"TaxAmountName1", "国税"},
                                  {"TaxAmount2", "40"},
                                  {"TaxAmountName2", "地方税"},
                                  {"TaxAmountCountCombined", "2"},
                                  {"TaxAmountCombined1", "200"},
                                  {"TaxAmountNameCombined1", "国税+地方税 <i>"},
                                  {"TaxAmountCombined2", "27"},
                                  {"TaxAmountNameCombined2", "国税"},
                                  {"Total", "2560"}});
    ASSERT_TRUE(quote.Flush());
    auto before = print_test::Snapshot(Folder());
    LStringLongTemplate<char> html;
    QuoteHTMLBodyGenerate(Profile(), "QUO2", "", html, true);
    EXPECT_EQ(before, print_test::Snapshot(Folder()));
    ExpectGolden("quote-combined.html", html.c_str());
    const std::string together = html.c_str();
    EXPECT_NE(together.find(">10%<"), std::string::npos);
    EXPECT_EQ(together.find("8%, 2%"), std::string::npos);
    EXPECT_NE(together.find("国税+地方税 &lt;i&gt;<br>国税<br>"), std::string::npos);
    EXPECT_EQ(together.find("国税<br>地方税<br>"), std::string::npos);
    // Shown separately, the same quote lists the two rates and the parts' amounts.
    SetOptions("Invoice", {{"DisplayCombinedTaxSeparately", "1"}});
    QuoteHTMLBodyGenerate(Profile(), "QUO2", "", html, true);
    const std::string apart = html.c_str();
    EXPECT_NE(apart.find("8%, 2%"), std::string::npos);
    EXPECT_NE(apart.find("国税<br>地方税<br>"), std::string::npos);
    // Only the first combined tax total has this mark in its name, so its absence shows that the
    // combined totals are not listed beside their parts.
    EXPECT_EQ(apart.find("&lt;i&gt;"), std::string::npos);
}

TEST_F(DocumentPageTest, ReceiptMergesTaxesOverItsInvoices) {
    // The two invoices share the tax name 消費税10%, which is what the receipt merges by. The second
    // also has a tax with a zero total, which must not appear as a line.
    WriteInvoice("Invoices", "INV1", 1, {{"TaxAmountName1", "消費税10%"}});
    WriteInvoice("Invoices", "INV2", 2,
                 {{"TaxAmountCount", "2"},
                  {"TaxAmountName1", "消費税10%"},
                  {"TaxAmount2", "0"},
                  {"TaxAmountName2", "消費税8%"}});
    LRecord payment;
    LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, "PAY1");
    // The number list has a blank entry and an invoice that does not exist, and both have to be
    // passed over. The amount of 7000 differs from the invoices' total, so the two cannot be
    // mistaken for each other.
    print_test::SetFields(payment, {{"Customer", print_test::kCustomerName},
                                    {"Date", "2024-06-30"},
                                    {"Amount", "7000"},
                                    {"PaymentMethod", "振込"},
                                    {"InvoiceNumber", "INV1, ,INV404,INV2"}});
    ASSERT_TRUE(payment.Flush());
    auto before = print_test::Snapshot(Folder());
    LStringLongTemplate<char> html, text;
    LPaymentMultipartBodyGenerate(Profile(), "PAY1", "", html, text, false);
    EXPECT_EQ(before, print_test::Snapshot(Folder()));
    ExpectGolden("receipt.html", html.c_str());
    ExpectGolden("receipt.txt", text.c_str());
    // One merged tax line; totals of both invoices; the payment's amount last.
    std::string plain = text.c_str();
    // Taxes 200 + 400 = 600, totals 2200 + 4400 = 6600. The total follows directly on the merged
    // tax, so the zero tax of the second invoice has no line between them.
    EXPECT_NE(plain.find("消費税10%: ¥600\r\n合計: ¥6,600\r\n預り額: ¥7,000"), std::string::npos);
    EXPECT_EQ(print_test::Count(plain, "請求書番号： INV"), 2u);
}

// The plain-text line of the first line of an invoice page: its cells, tab-separated, then
// the total and the description.
std::string FirstLineText(const std::string& text) {
    const std::string description = "ボールペン1";
    // The description must be in the text, as the result of the search is used unchecked.
    size_t end = text.find(description) + description.size();
    // Searches backwards from where the description begins to the nearest blank line; the 4 steps
    // over its "\r\n\r\n" to the first cell.
    size_t start = text.rfind("\r\n\r\n", end - description.size()) + 4;
    return text.substr(start, end - start);
}

TEST_F(DocumentEmailTest, LineValues) {
    // Amounts are stored in the currency's smallest unit, so with two digits 1000 prints as
    // $10.00, while the yen pages show it as ¥1,000.
    SetOptions("Options", {{"CurrencySymbol", "$"}, {"CurrencyDigits", "2"}});
    Profile().Reload();
    struct Case {
        const char* what;
        Fields options;
        Fields line;
        const char* expected;
    };
    const Fields rates = {{"DisplayTaxRateColumn", "1"}, {"DisplayRowTaxPercentage", "1"}};
    const Fields names = {{"DisplayTaxRateColumn", "1"},
                          {"DisplayRowTaxPercentage", "0"},
                          {"DisplayRowTaxName", "1"}};
    // The third case is 3 * 1.2350 = 3.705, rounded to 3.71. With the fixed-percentage line set,
    // the 50% is shown but the total stays 2 * 10.00. Rates 5/2/1 build on each other: 1.05 * 1.02
    // = 1.071, hence 7.1% as one. In the last case the unit price still prints with the currency's
    // digits, while the line total becomes 0.
    const Case cases[] = {
        {"a text line",
         {},
         {{"Item1Code", ""}, {"Item1Qty", "0"}, {"Item1UnitValue", "0"}},
         "\t\t\t\r\nボールペン1"},
        {"a code with quantity 0",
         {},
         {{"Item1Qty", "0"}},
         "0\tP101\t$10.00 \t$0.00 \r\nボールペン1"},
        {"4 decimals in a 2-digit currency, half up",
         {},
         {{"Item1Qty", "3"}, {"Item1UnitValue", "12350"}, {"Item1UnitValueDigits", "4"}},
         "3\tP101\t$1.2350 \t$3.71 \r\nボールペン1"},
        {"a discount beside the fixed-percentage line",
         {},
         {{"Item1Discount", "50"}, {"Item2Discount", "10"}, {"FixedPercentageDiscountItem", "1"}},
         "2\tP101\t$10.00 \t50%\t$20.00 \r\nボールペン1"},
        {"compound rates as one",
         rates,
         {{"Item1TaxRate", "5/2/1"}, {"Item1TaxName", ""}},
         "2\tP101\t$10.00 \t7.1%\t$20.00 \r\nボールペン1"},
        {"compound rates separately",
         {{"DisplayTaxRateColumn", "1"}, {"DisplayRowTaxPercentage", "1"}},
         {{"Item1TaxRate", "5/2/1"}},
         "2\tP101\t$10.00 \t5%, 2%\t$20.00 \r\nボールペン1"},
        {"the default tax name",
         names,
         {{"Item1TaxName", "デフォルト"}, {"DefaultTaxName", "標準税"}},
         "2\tP101\t$10.00 \t標準税\t$20.00 \r\nボールペン1"},
        {"an empty tax name",
         names,
         {{"Item1TaxName", ""}, {"DefaultTaxName", "標準税"}},
         "2\tP101\t$10.00 \t標準税\t$20.00 \r\nボールペン1"},
        {"counts beyond the record and digits out of range",
         {},
         {{"ItemCount", "2000000000"}, {"Item1UnitValueDigits", "400"}, {"TaxAmountCount", "-4"}},
         "2\tP101\t$10.00 \t$0.00 \r\nボールペン1"},
    };
    for (const Case& c : cases) {
        // Options stay stored from one case to the next, so the three that cases change are put
        // back before a case's own are applied.
        SetOptions("Options", {{"DisplayTaxRateColumn", "0"},
                               {"DisplayRowTaxPercentage", "1"},
                               {"DisplayRowTaxName", "0"}});
        // Compares pointers, not texts: only the sixth case holds that very pointer. If the table
        // is reordered, the index 5 has to follow "compound rates separately".
        SetOptions("Invoice",
                   {{"DisplayCombinedTaxSeparately", c.what == cases[5].what ? "1" : "0"}});
        SetOptions("Options", c.options);
        Fields line = {{"Item1UnitValue", "1000"}, {"TaxAmount1", "0"}};
        // The case's fields come after the common ones, so a field named twice takes the case's
        // value, as Item1UnitValue does in the rounding case.
        line.insert(line.end(), c.line.begin(), c.line.end());
        WriteInvoice("Invoices", "INV1", 2, line);
        LStringLongTemplate<char> html, text;
        LInvoiceMultipartBodyGenerate(Profile(), "INV1", "", html, text, false);
        EXPECT_EQ(FirstLineText(text.c_str()), c.expected) << c.what;
        // One closing tag shows that the page was finished, also for the case whose line count is
        // two thousand million.
        EXPECT_EQ(print_test::Count(html.c_str(), "</html>"), 1u) << c.what;
        // Removed so that the next case does not start from fields left by this one.
        LFileStoreListBase(Profile().GetDataStore(), "Invoices").Delete("INV1");
    }
}

// The cases fix an order: paid comes before overdue, and overdue before copy. The overdue and paid
// cases are both marked as printed, so the copy mark would apply to them too. Cash on delivery
// does not become overdue, which leaves copy if printed and nothing if not.
TEST_F(DocumentEmailTest, StatusMarkTakesTheFirstThatApplies) {
    SetOptions("Invoice", {{"CopyWatermark", "1"}});
    struct Case {
        const char* what;
        const char* list;
        const char* key;
        Fields fields;
        const char* mark;
    };
    // The clock stands at 2024-07-01; the invoices are due on 2024-06-09.
    const Case cases[] = {
        {"overdue", "Invoices", "INV1", {{"InvoiceWasPrinted", "1"}}, "支払期限超過"},
        {"paid past due",
         "Invoices",
         "INV1",
         {{"AmountPaid", "2200"}, {"InvoiceWasPrinted", "1"}, {"PaymentNumbers", "PAY1"}},
         "入金済み"},
        {"cash on delivery, printed",
         "Invoices",
         "INV1",
         {{"PaymentTerms", "1"}, {"InvoiceWasPrinted", "1"}},
         "コピー"},
        {"cash on delivery", "Invoices", "INV1", {{"PaymentTerms", "1"}}, ""},
        {"not yet due", "Invoices", "INV1", {{"Date", "2024-06-25"}}, ""},
        {"a template due later",
         "InvoicesRecurring",
         "RCR1",
         {{"RecurStart", "2024-08-01"}, {"RecurInterval", "1"}},
         ""},
    };
    for (const Case& c : cases) {
        WriteInvoice(c.list, c.key, 1, c.fields);
        LStringLongTemplate<char> html, text;
        LInvoiceMultipartBodyGenerate(Profile(), c.key, "", html, text, false);
        std::string page = html.c_str();
        // Takes in the end of the style and the closing tag, so the mark must be the whole text of
        // its paragraph.
        std::string mark = std::string("margin: 0px;\">") + c.mark + "</p>";
        // With no mark expected there is no text to look for, so the size used for the mark must
        // be absent instead. This holds as long as nothing else on these pages uses 26px.
        if (c.mark[0])
            EXPECT_NE(page.find(mark), std::string::npos) << c.what;
        else
            EXPECT_EQ(page.find("font-size: 26px"), std::string::npos) << c.what;
        // Several cases use the same number, so the record goes before the next one is written.
        LFileStoreListBase(Profile().GetDataStore(), c.list).Delete(c.key);
    }
}

TEST_F(DocumentEmailTest, ReceiptListsAZeroRatedTaxByItsOwnName) {
    SetOptions("Tax", {{"TaxSystem", "2"},
                       {"TaxName1", "消費税"},
                       {"TaxRate1", "10/0/0"},
                       {"TaxName2", "非課税"},
                       {"TaxRate2", "0/0/0"},
                       {"ZeroRate2", "1"}});
    // The zero total of "非課税" stands second; line 2's tax name is another.
    WriteInvoice("Invoices", "INV1", 2,
                 {{"TaxAmountCount", "3"},
                  {"TaxAmount2", "0"},
                  {"TaxAmountName2", "非課税"},
                  {"TaxAmount3", "0"},
                  {"TaxAmountName3", "免税"},
                  {"Item2TaxName", "消費税"},
                  {"Item3TaxName", "非課税"}});
    LRecord payment;
    LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, "PAY1");
    print_test::SetFields(
        payment,
        {{"Customer", print_test::kCustomerName}, {"Amount", "4400"}, {"InvoiceNumber", "INV1"}});
    ASSERT_TRUE(payment.Flush());
    LStringLongTemplate<char> html, text;
    LPaymentMultipartBodyGenerate(Profile(), "PAY1", "", html, text, false);
    std::string plain = text.c_str();
    EXPECT_NE(plain.find("小計: ¥4,000\r\n消費税: ¥400\r\n非課税: ¥0\r\n合計: ¥4,400"),
              std::string::npos)
        << plain;
    // This tax has a zero total as well, but it is in none of the tax options, so it gets no line.
    EXPECT_EQ(plain.find("免税"), std::string::npos);
    // A payment of no record gives the opening line alone.
    LPaymentMultipartBodyGenerate(Profile(), "PAY404", "", html, text, false);
    // Both buffers still hold the receipt made above, so the text must be emptied and the HTML
    // replaced. The two "<" counted next are the tags of the opening line.
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(print_test::Count(html.c_str(), "<"), 2u);
}

} // namespace
