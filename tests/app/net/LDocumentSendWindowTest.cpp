// The send functions with a window, over scripted window steps that stand in for the
// desktop's prompts, progress window and alerts; the messages still go through the real
// dispatcher to the SMTP stand-in.

#include "app/net/LDocumentEmailTexts.h"
#include "app/net/LDocumentSend.h"
#include "app/net/LSendBodies.h"
#include "app/net/LSendMembers.h"
#include "app/net/LSendWindowSteps.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"
#include "tests/app/net/SendTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace send_test;

namespace {

// Answers as told and writes down what was asked, one line a step.
class ScriptedSteps : public LSendWindowSteps {
public:
    // What every prompt returns; false plays the user cancelling.
    bool confirm = true;
    // The state the box is left in, whatever state it came in with, so a box offered ticked comes
    // back unticked by default.
    bool remember = false;
    // Handed out by the details prompt alone; false asks for the invoice in the message body
    // instead of as a PDF.
    bool attachPDF = true;
    std::string comment;
    std::string typed; // replaces the prompt's text when not empty
    // The failure cases set this to 1, the answer that makes the send open the settings behind
    // "開く".
    int alertAnswer = 2;
    // Grows in call order and is not cleared by the steps themselves, so a test running several
    // sends on one fixture clears it between them.
    std::vector<std::string> asked;

    bool PromptEmailAddress(QWidget*, char* address, bool& rememberBox,
                            LStringLongTemplate<char>& text, const char* label) override {
        return Answer("address", address, rememberBox, text, label);
    }
    // A fax prompt has no comment field, so the scripted comment goes into a throwaway string.
    bool PromptFaxNumber(QWidget*, char* faxNumber, bool& rememberBox, const char* label) override {
        LStringLongTemplate<char> unused;
        return Answer("fax", faxNumber, rememberBox, unused, label);
    }
    // Sets attach even when the prompt is then cancelled. The kind goes into the written line as
    // its number, which is why the expected lines begin with "details 0".
    bool PromptEmailDetails(QWidget*, char* address, bool& rememberBox, bool& attach,
                            LStringLongTemplate<char>& text, const char* label,
                            eEmailDetailPromptDlgType kind) override {
        attach = attachPDF;
        return Answer("details " + std::to_string(kind), address, rememberBox, text, label);
    }
    // Runs the job at once on the calling thread and passes its result through, so a failed send
    // comes back to the send function just as the job reported it.
    LProcessResult
    RunWithProgress(QWidget*, const char* caption,
                    const std::function<LProcessResult(LProcessInterface&)>& job) override {
        asked.push_back(std::string("progress ") + caption);
        LProcessInterfaceVoid process;
        return job(process);
    }
    // A null second button is written as an empty last field, since appending a null pointer to a
    // std::string is undefined.
    int Alert(QWidget*, const char* text, const char* caption, const char* first,
              const char* second) override {
        asked.push_back(std::string("alert ") + caption + "|" + text + "|" + first + "|" +
                        (second ? second : ""));
        return alertAnswer;
    }
    bool BrowseSavePDF(QWidget*, char*, char*) override {
        asked.push_back("save panel");
        return false;
    }
    void OpenSettingsPage(QWidget*, LProfile&, int page) override {
        asked.push_back("settings page " + std::to_string(page));
    }
    bool OpenFaxSettings(QWidget*) override {
        asked.push_back("fax settings");
        return false;
    }

private:
    // Shared by the three prompts. The line is written before anything is replaced, so it shows
    // what the send offered: the stored number and a ticked box give "fax [(03) 1234 5678] ticked
    // " followed by the label, even if the script then types another number and unticks the box.
    bool Answer(const std::string& prompt, char* text, bool& rememberBox,
                LStringLongTemplate<char>& commentOut, const char* label) {
        asked.push_back(prompt + " [" + text + "] " + (rememberBox ? "ticked " : "") + label);
        if (!typed.empty())
            strcpy(text, typed.c_str());
        // The box and the comment are written on a cancel too; only the return value tells the
        // caller that the user backed out.
        rememberBox = remember;
        commentOut = comment.c_str();
        return confirm;
    }
};

class DocumentSendWindowTest : public SendTest {
protected:
    // The steps are installed by address and belong to the fixture, so TearDown must take them out
    // before the fixture is destroyed, or later sends would call through a dangling pointer.
    // GoogleTest builds a new fixture for each test, so each one starts from the default answers.
    void SetUp() override {
        SendTest::SetUp();
        LSendSetWindowSteps(&steps);
    }
    void TearDown() override {
        LSendSetWindowSteps(nullptr);
        SendTest::TearDown();
    }
    // Opens the customer from the store on each call, so it sees what a send has saved there
    // rather than a copy held by the test. A customer that doesn't open gives an empty string.
    std::string CustomerField(const char* field) {
        LRecord customer;
        LStringLongTemplate<char> text;
        if (LFileStoreListBase(Profile().GetDataStore(), "Customers")
                .Open(customer, print_test::kCustomerName))
            customer.GetString(field, "", text);
        return text.c_str();
    }

    ScriptedSteps steps;
    // Never looked into: a parent view only has to be there.
    int viewStandIn = 0;
    // The cast holds up only while the scripted steps ignore their widget argument; a step that
    // used it would treat an int as a widget.
    QWidget* view = reinterpret_cast<QWidget*>(&viewStandIn);
};

using Asked = std::vector<std::string>;

} // namespace

// The invoice put into the message body: the user's comment reaches the HTML escaped,
// with its line end as "<br>" and its blanks as "&nbsp;"; no PDF is rendered or sent.
TEST_F(DocumentSendWindowTest, InvoiceInTheMessageBodyCarriesTheCommentEscaped) {
    steps.attachPDF = false;
    // Has one of each case to convert: angle brackets, two blanks in a row, an ampersand and a
    // two-character line end that must become a single "<br>".
    steps.comment = "<b>A</b>  B&C\r\n";
    char error[kLFixedBufferSize] = "earlier";
    ASSERT_TRUE(LInvoiceEmail(Profile(), kKey, "", false, true, true, view, error)) << error;
    EXPECT_EQ(steps.asked, (Asked{"details 0 [yamada@example.test] ticked アドレスを保存：山田商店",
                                  "progress 送信中"}));
    const char* escaped = "&lt;b&gt;A&lt;/b&gt;&nbsp;&nbsp;B&amp;C<br>";
    char subject[kLFixedBufferSize];
    LStringLongTemplate<char> html, text;
    // The builder takes the comment already escaped, so the reference is made from the escaped
    // text and not from what was typed.
    LInvoiceEmailSubjectAndMultipartBody(Profile(), kKey, escaped, subject, html, text);
    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].subject, subject);
    // Needed beside the comparison below: if the builder dropped the comment, the message and the
    // reference would still be equal.
    EXPECT_NE(messages[0].html.find(escaped), std::string::npos);
    EXPECT_EQ(messages[0].html, html.c_str());
    EXPECT_EQ(messages[0].text, text.c_str());
    EXPECT_TRUE(messages[0].attachments.empty());
    EXPECT_TRUE(LeftPdfs().empty());
    EXPECT_NE(InvLog(kKey).find("請求書10001が電子メール送信されました"), std::string::npos);
}

// A comment of two lines keeps its line break in the HTML message whatever its line end,
// in the invoice (which keeps the blanks too) and in the receipt.
TEST_F(DocumentSendWindowTest, TheCommentKeepsItsLineBreakWhateverItsLineEnd) {
    // The receipt needs a stored payment. It names the customer whose stored address is offered,
    // and is flushed so that the send can open it by its key.
    LRecord payment;
    LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, "PAY1");
    payment.SetString("Customer", print_test::kCustomerName);
    payment.SetString("Date", "2024-06-30");
    payment.SetString("Amount", "1000");
    payment.SetString("InvoiceNumber", kKey);
    ASSERT_TRUE(payment.Flush());
    steps.attachPDF = false;
    // Counts the messages already checked, so each round reads only its own two: 0, then 2, then 4
    // are skipped.
    size_t sent = 0;
    for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(testing::PrintToString(lineEnd));
        steps.comment = std::string("一行目") + lineEnd + "二行目";
        char error[kLFixedBufferSize] = {};
        ASSERT_TRUE(LInvoiceEmail(Profile(), kKey, "", false, true, true, view, error)) << error;
        ASSERT_TRUE(LSendDocumentEmail(LSendPaymentMember(), Profile(), "PAY1",
                                       LSendRecipientOf("", false, true, true), view, nullptr,
                                       error))
            << error;
        const std::vector<Received> messages = MessagesFrom(sent);
        ASSERT_EQ(messages.size(), 2u);
        sent += messages.size();
        for (const Received& message : messages) {
            EXPECT_NE(message.html.find("一行目<br>二行目"), std::string::npos) << message.html;
            // The check above is met by one converted copy; this one also catches a second copy
            // left with its raw line end.
            EXPECT_EQ(message.html.find(std::string("一行目") + lineEnd), std::string::npos);
        }
    }
}

// What each send asks of the windows: which prompt with which label, what a cancel does
// to the error text, what the remember box stores, and what "開く" of a failure opens.
TEST_F(DocumentSendWindowTest, PromptsCancelsAndFailureAlerts) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below can't capture anything and get the
        // profile, view and error buffer as arguments.
        bool (*send)(LProfile&, QWidget*, char*);
        bool confirm;
        // Empty accepts the text that the prompt offers.
        const char* typed;
        bool remember;
        // Empty makes a fax job fail before it sends anything, which is how the fax failures are
        // brought about.
        const char* gateway;
        // Stands for both the returned value and whether exactly one message reached the server.
        bool sent;
        // The buffer starts as "earlier", so that word here means the send left it untouched,
        // while "" means the send cleared it.
        const char* error;
        Asked asked;
    };
    const std::string emailAlert = "alert 電子メールの送信に失敗しました|"
                                   "メール設定ダイアログを開きますか？|開く|キャンセル";
    const std::string faxAlert =
        "alert Faxの送信に失敗しました。|Faxの設定ダイアログを開きますか？|開く|キャンセル";
    const std::string faxPrompt = "fax [(03) 1234 5678] ticked 取引先のFax番号として保存";
    // The sends differ on purpose in these rows: a cancelled invoice e-mail or order fax leaves
    // the error text alone, while a cancelled credit-note fax empties it. After a failed fax the
    // invoice opens the fax settings, but the quote opens settings page 22.
    const Case cases[] = {
        {"invoice e-mail cancelled",
         [](LProfile& b, QWidget* v, char* e) {
             return LInvoiceEmail(b, kKey, "", false, true, true, v, e);
         },
         false,
         "",
         false,
         "fax.example.test",
         false,
         "earlier",
         {"details 0 [yamada@example.test] ticked アドレスを保存：山田商店"}},
        {"order fax cancelled",
         [](LProfile& b, QWidget* v, char* e) { return LOrderFax(b, kKey, v, e); },
         false,
         "",
         false,
         "fax.example.test",
         false,
         "earlier",
         {faxPrompt}},
        {"credit-note fax cancelled",
         [](LProfile& b, QWidget* v, char* e) { return LCreditNoteFax(b, kKey, v, e); },
         false,
         "",
         false,
         "fax.example.test",
         false,
         "",
         {faxPrompt}},
        {"credit note always asks, with its own label",
         [](LProfile& b, QWidget* v, char* e) { return LCreditNoteEmail(b, kKey, v, e); },
         true,
         "",
         false,
         "fax.example.test",
         true,
         "",
         {"address [yamada@example.test] ticked 取引先メールとして保存", "progress 送信中"}},
        {"order e-mail asks only for an invalid address",
         [](LProfile& b, QWidget* v, char* e) {
             // The first false says that no address is given, the second that no prompt is wanted;
             // the stored address is valid, so the only step is the progress window.
             return LOrderEmail(b, kKey, "", false, false, true, v, e);
         },
         true,
         "",
         false,
         "fax.example.test",
         true,
         "",
         {"progress 送信中"}},
        {"invoice e-mail refused, settings page 21",
         [](LProfile& b, QWidget* v, char* e) {
             // The refused address is typed at the prompt, so the prompt line still shows the
             // stored one and the failure comes from the server.
             return LInvoiceEmail(b, kKey, "", false, true, true, v, e);
         },
         true,
         kRefused,
         false,
         "fax.example.test",
         false,
         kEmailFailed,
         {"details 0 [yamada@example.test] ticked アドレスを保存：山田商店", "progress 送信中",
          emailAlert, "settings page 21"}},
        {"invoice fax failed, fax settings",
         [](LProfile& b, QWidget* v, char* e) { return LInvoiceFax(b, kKey, v, e); },
         true,
         "",
         false,
         "",
         false,
         kFaxFailed,
         {faxPrompt, "progress ファックスで送信中", faxAlert, "fax settings"}},
        {"quote fax failed, settings page 22",
         [](LProfile& b, QWidget* v, char* e) { return LQuoteFax(b, kKey, v, e); },
         true,
         "",
         false,
         "",
         false,
         kFaxFailed,
         {faxPrompt, "progress ファックスで送信中", faxAlert, "settings page 22"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting outlasts a round, so each row sets its own gateway; otherwise an empty one
        // would fail the rows after it.
        ASSERT_TRUE(LUserSettingSetString("Fax", "Gateway", c.gateway));
        steps.asked.clear();
        steps.confirm = c.confirm;
        steps.typed = c.typed;
        steps.remember = c.remember;
        steps.alertAnswer = 1;
        size_t before = MessageCount();
        char error[kLFixedBufferSize] = "earlier";
        EXPECT_EQ(c.send(Profile(), view, error), c.sent);
        EXPECT_STREQ(error, c.error);
        EXPECT_EQ(steps.asked, c.asked);
        EXPECT_EQ(MessageCount() - before, c.sent ? 1u : 0u);
    }
    // The refused address was typed with the box unticked, so the customer must still hold the
    // original one.
    EXPECT_EQ(CustomerField("Email"), kCustomerEmail) << "nothing remembered unticked";
}

// A ticked remember box stores what was typed on the customer, and the send goes there;
// a customer that does not exist is not made.
TEST_F(DocumentSendWindowTest, RememberedAddressAndNumberAreStoredOnTheCustomer) {
    steps.remember = true;
    steps.typed = "new@example.test";
    char error[kLFixedBufferSize];
    ASSERT_TRUE(LQuoteEmail(Profile(), kKey, "", false, true, true, view, error)) << error;
    EXPECT_EQ(CustomerField("Email"), "new@example.test");
    // The line ends on both sides make this match a whole envelope line, not part of a longer
    // address.
    EXPECT_NE(MessagesFrom(0)[0].envelope.find("\nnew@example.test\n"), std::string::npos);

    steps.typed = "0399998888";
    ASSERT_TRUE(LOrderFax(Profile(), kKey, view, error)) << error;
    EXPECT_EQ(CustomerField("Fax"), "0399998888");

    steps.typed = "0311112222";
    // No such order exists, so there is no customer and no stored number; the number typed at the
    // prompt is enough for the fax to go out.
    ASSERT_TRUE(LOrderFax(Profile(), "99999", view, error)) << error;
    // With no customer name to store under, a careless save would create a record with an empty
    // key.
    EXPECT_FALSE(LFileStoreListBase(Profile().GetDataStore(), "Customers").TestRecordExists(""));
    std::vector<Received> messages = MessagesFrom(0);
    // Counts the whole test: the quote e-mail, then the two faxes, so the last fax is at index 2.
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[2].envelope.find("\n0311112222@fax.example.test\n"), std::string::npos);
}
