#include "llib/net/LEmail.h"
#include "llib/net/LEmailMIME.h"

#include "llib/gen/LProcessInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct AddressCase {
    std::string text;
    bool valid;
};

TEST(EmailAddress, SingleAddresses) {
    const std::vector<AddressCase> cases = {
        {"a@bc.de", true},
        {"first.last@mail.example.co.jp", true},
        {"o'brien+tag@example.com", true},
        {"$`'@example.com", true},
        {".a@example.com", false},
        {"a.@example.com", false},
        {"a..b@example.com", false},
        {"a@localhost", false},
        {"a@-example.com", false},
        {"a@example.com-", false},
        {"a@example..com", false},
        {"a@b@example.com", false},
        {"a@example.com:2525", false},
        {"a b@example.com", false},
        {"a\r\nBcc: x@example.com", false},
        {"@example.com", false},
        {std::string(65, 'a') + "@example.com", false},
        {std::string(64, 'a') + "@example.com", true},
        {"a@" + std::string(314, 'b') + ".jp", false},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(LEmail::ValidateAddressSingle(c.text.c_str()), c.valid) << c.text;
}

TEST(EmailAddress, Lists) {
    const std::vector<AddressCase> cases = {
        {"a@bc.de, f@gh.ij", true}, {"a@bc.de ,f@gh.ij", true},
        {"a@bc.de,f@gh.ij", true},  {"a@bc.de f@gh.ij", false},
        {"a@bc.de,", false},        {"a@bc.de ", false},
        {" a@bc.de", false},        {"", false},
        {"a@bc.de, bad", false},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(LEmail::ValidateAddress(c.text.c_str()), c.valid) << c.text;
}

std::vector<std::string> Walk(const char* list) {
    std::vector<std::string> out;
    LEmailAddressListIterator it(list);
    for (bool more = it.GetAddress()[0] != 0; more; more = it.Next())
        out.push_back(it.GetAddress());
    return out;
}

TEST(EmailAddress, IteratorStopsWhereTheListStops) {
    EXPECT_EQ(Walk("a@bc.de , f@gh.ij"), (std::vector<std::string>{"a@bc.de", "f@gh.ij"}));
    EXPECT_EQ(Walk("a@bc.de f@gh.ij"), (std::vector<std::string>{"a@bc.de"}));
    EXPECT_TRUE(Walk("").empty());
}

// The bytes of RFC 2047 Q-encoded words joined, and every word checked for its form.
std::string DecodeWords(const std::string& header) {
    std::string out;
    size_t at = 0;
    while ((at = header.find("=?utf-8?q?", at)) != std::string::npos) {
        size_t end = header.find("?=", at + 10);
        EXPECT_NE(end, std::string::npos);
        EXPECT_LE(end + 2 - at, 75u) << header;
        for (size_t i = at + 10; i < end; ++i) {
            if (header[i] == '=') {
                out += static_cast<char>(std::stoi(header.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += header[i];
            }
        }
        at = end + 2;
    }
    return out;
}

bool IsWholeUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (i + n > text.size())
            return false;
        i += n;
    }
    return true;
}

TEST(EmailHeaderEncoding, AsciiStaysJapaneseSplitsBetweenCharacters) {
    LStringLongTemplate<char> out;
    LRFC2047Encode(out, "Invoice 12 = paid?");
    EXPECT_STREQ(out.c_str(), "Invoice 12 = paid?");

    std::string subject = "請求書 No.2024-001 のご送付（株式会社テスト様）_確認用";
    LRFC2047Encode(out, subject.c_str());
    std::string encoded = out.c_str();
    EXPECT_NE(encoded.find("\r\n "), std::string::npos) << "long subjects fold";
    EXPECT_EQ(DecodeWords(encoded), subject);
    // Each word alone is whole characters.
    size_t at = 0;
    while ((at = encoded.find("=?utf-8?q?", at)) != std::string::npos) {
        size_t end = encoded.find("?=", at + 10);
        EXPECT_TRUE(IsWholeUtf8(DecodeWords(encoded.substr(at, end + 2 - at))));
        at = end;
    }
}

TEST(EmailMIME, BoundaryAvoidsTheBody) {
    char boundary[kLFixedBufferSize];
    LEmailChooseBoundary(boundary, kLEmailMixedBoundaryFormat, "text gc0p4Jq0M2Yt08jU534c0 text");
    EXPECT_STREQ(boundary, "gc0p4Jq0M2Yt08jU534c1");
}

TEST(EmailMIME, HeaderChecksRefuseInjection) {
    struct Case {
        const char* recipients;
        const char* from;
        const char* subject;
        bool ok;
    };
    const Case cases[] = {
        {"a@bc.de", "me@bc.de", "件名", true},
        {"a@bc.de", "", "plain", true},
        {"a@bc.de", "me@bc.de", "x\r\nBcc: evil@bc.de", false},
        {"a@bc.de", "me@bc.de", "x\nBcc: evil@bc.de", false},
        {"a@bc.de\r\nRCPT TO:<evil@bc.de>", "me@bc.de", "x", false},
        {"a@127.0.0.1:2525", "me@bc.de", "x", false},
        {"a@bc.de", "me@bc.de>\r\nRSET", "x", false},
    };
    for (const Case& c : cases) {
        LProcessInterfaceVoid process;
        LEmailMessage message;
        message.recipients = c.recipients;
        message.from = c.from;
        message.subject = c.subject;
        EXPECT_EQ(LEmailCheckMessageHeaders(process, message), c.ok) << c.recipients << c.subject;
    }
}

} // namespace
