#pragma once
// The business and the mail peers of the send functions' tests: company ABC with an
// invoice, an order, a quote and a credit note numbered 10001 to one customer, the SMTP
// stand-in on 127.0.0.1 (refusing two addresses) as the configured server, and the fax
// gateway "fax.example.test". Received messages are read back decoded, with their MIME
// tree.

#include "app/net/LSendMembers.h"
#include "tests/app/print/InvoiceTestSupport.h"
#include "tests/llib/net/MailTestPeers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace send_test {

inline constexpr const char* kKey = "10001";
inline constexpr const char* kCustomerEmail = "yamada@example.test";
inline constexpr const char* kCustomerFax = "(03) 1234 5678";
inline constexpr const char* kFaxRecipient = "0312345678@fax.example.test";
inline constexpr const char* kSender = "office@abc.example.test";
// The stand-in refuses these at RCPT.
inline constexpr const char* kRefused = "refused@example.test";
inline constexpr const char* kRefusedToo = "refused2@example.test";

inline constexpr const char* kNoEmailRecipient =
    "%sにメールを送ることができませんでした。この取引先の有効なメールアドレスを最初に入力"
    "してください。";
inline constexpr const char* kNoFaxNumber =
    "%sにFaxを送信することができませんでした。この取引先のFax番号を最初に入力してください。";
inline constexpr const char* kEmailFailed = "電子メールの送信中にエラーが発生しました。メールの"
                                            "設定が正しく行われているか、確認してください。";
inline constexpr const char* kFaxFailed =
    "Faxの送信中にエラーが発生しました。Faxの設定が正しく行われているか、確認してください。";

// One document type as the tests drive it.
struct Document {
    const char* name;
    const char* list;
    const LSendMember& (*member)();
    // "ABC-請求書-10001.pdf" and the like.
    const char* attachment;
    // The e-mail to the customer's stored address and the fax, without a view.
    bool (*email)(LProfile& business, const char* key, char* errorText);
    bool (*fax)(LProfile& business, const char* key, char* errorText);
    // The PDF the composer writes for the document.
    bool (*writePdf)(LProfile& business, const char* key, const char* path);
};
const std::vector<Document>& Documents();

// A message as the stand-in received it.
struct Received {
    std::string envelope;   // sender, then one recipient a line
    std::string rawSubject; // the Subject header as sent, unfolded
    std::string subject;    // decoded
    std::string text;
    std::string html;
    std::string tree;                                             // mime_tree.py
    std::vector<std::pair<std::string, std::string>> attachments; // name, bytes
};

class SendTest : public print_test::InvoiceBusinessTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The stand-in's messages from the n-th on.
    std::vector<Received> MessagesFrom(size_t n) const;
    size_t MessageCount() const;
    // The PDF files left anywhere below the temporary folder.
    std::vector<std::string> LeftPdfs() const;
    std::string InvLog(LProfile& business, const char* key);
    std::string InvLog(const char* key) { return InvLog(Profile(), key); }
    // Changes the customer's fields.
    void SetCustomer(LProfile& business, const char* customer, const print_test::Fields& fields);
    void SetCustomer(const print_test::Fields& fields) {
        SetCustomer(Profile(), print_test::kCustomerName, fields);
    }
    // The composer's PDF of the document, written now.
    std::string ReferencePdf(const Document& document, LProfile& business, const char* key);
    std::string Store() const { return m_store; }

private:
    std::string m_store;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

// The message text of a format with one "%s".
std::string Formatted(const char* format, const std::string& text);
// Whether a header value is made only of RFC 2047 encoded words.
bool OnlyEncodedWords(const std::string& header);

} // namespace send_test
