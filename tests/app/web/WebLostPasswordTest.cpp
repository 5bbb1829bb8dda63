// Lost password against the SMTP test peer: one answer for every address, a mail with a
// one-time link to the server's own configured address (never the request's Host) and no
// password, one mail however many ask at once, the old password good until the new one is
// set, used and expired links refused; no password anywhere in the run's files.
#include "tests/app/web/kit/WebMailTest.h"
#include "tests/llib/net/MailTestPeers.h"

#include "llib/gen/LUserSettings.h"
#include "llib/web/LWebAccount.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using web_kit::Encode;
using web_kit::Response;

constexpr const char* kOldPassword = "OldPassword-9x7q";
constexpr const char* kNewPassword = "NewPassword-4k2w";

class WebLostPasswordTest : public web_kit::WebKitMailTest {
protected:
    // The form's double-submit token (the client keeps its cookie).
    static std::string FormToken(web_kit::WebClient& client, const std::string& target) {
        const Response form = client.Get(target);
        const size_t at = form.body.find("name=csrftoken value='");
        return at == std::string::npos ? "" : form.body.substr(at + 22, 32);
    }
    // The form's token fetched first unless given.
    static Response AskForReset(web_kit::WebClient& client, const std::string& email,
                                std::string token = "") {
        if (token.empty())
            token = FormToken(client, "lostpassword");
        return client.Post("lostpassword",
                           "101=" + Encode(email) + "&onok=lostpasswordsent&csrftoken=" + token +
                               "&submit=" + Encode("  OK  "),
                           false);
    }
    // Sets a new password through the mailed link, from client.
    static Response SetPassword(web_kit::WebClient& client, const std::string& link,
                                const std::string& password) {
        const std::string token = FormToken(client, link);
        return client.Post("resetpassword",
                           link.substr(link.find('?') + 1) + "&102=" + Encode(password) +
                               "&103=" + Encode(password) + "&onok=logon&csrftoken=" + token +
                               "&submit=" + Encode("  OK  "),
                           false);
    }
    static void SetField(const char* name, long long value) {
        LWebAccountGetList().Update("a@example.jp", [&](LRecord& record) {
            record.SetInt64(name, value);
            return true;
        });
    }
    // The mails to address, in the order they came.
    std::vector<std::string> MailsTo(const std::string& address) {
        std::vector<std::string> mails;
        for (const std::string& mail : net_test::StoredMessages(m_store))
            if (net_test::ReadFile(mail + "/envelope.txt").find(address) != std::string::npos)
                mails.push_back(mail);
        return mails;
    }
    // The link of the n-th mail to address.
    std::string MailedLink(size_t n, const std::string& address = "a@example.jp") {
        const auto mails = MailsTo(address);
        if (mails.size() <= n)
            return "";
        const std::string text = net_test::ReadFile(mails[n] + "/text.txt");
        std::smatch found;
        if (!std::regex_search(
                text, found, std::regex("/(resetpassword\\?account=[^&\\s]+&token=[0-9a-f]{32})")))
            return "";
        return found[1];
    }
    void TearDown() override {
        WebKitMailTest::TearDown();
        unsetenv("TALLION_TEST_PRIVATE_ADDRESS");
    }
};

TEST_F(WebLostPasswordTest, MailsAOneTimeLinkAndSetsThePasswordOnlyThere) {
    ASSERT_NO_FATAL_FAILURE(StartMail());
    web_kit::SeedAccount({"a@example.jp", kOldPassword});
    web_kit::SeedAccount({"off@example.jp", kOldPassword, "止めた", false, false, 2});
    web_kit::SeedAccount({"b@example.jp", kOldPassword, "同時", false, true, 2});
    // The local network reaches this computer at 192.0.2.7: the links lead there, whatever
    // Host the request named.
    setenv("TALLION_TEST_PRIVATE_ADDRESS", "192.0.2.7", 1);
    ASSERT_TRUE(LUserSettingSetString("WebServer", "ListenAddress", "0.0.0.0"));
    ASSERT_TRUE(StartService()) << Service().Errors();

    // Known, unknown and disabled addresses: one answer.
    web_kit::WebClient client(Port(), "127.0.0.5");
    const Response known = AskForReset(client, "A@Example.jp");
    const Response unknown = AskForReset(client, "nobody@example.jp");
    const Response disabled = AskForReset(client, "off@example.jp");
    EXPECT_EQ(known.body, "window.location = 'lostpasswordsent';\n");
    EXPECT_EQ(unknown.body, known.body);
    EXPECT_EQ(disabled.body, known.body);
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return !MailedLink(0).empty(); }, 60s))
        << ServiceLog();
    const auto mails = net_test::StoredMessages(m_store);
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(net_test::ReadFile(mails[0] + "/envelope.txt").find("a@example.jp"),
              std::string::npos);
    const std::string link = MailedLink(0);
    const std::string text = net_test::ReadFile(mails[0] + "/text.txt");
    EXPECT_NE(text.find("http://192.0.2.7:" + std::to_string(Port()) + "/resetpassword?"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << text;

    // Asked for at once from eight places: one mail.
    std::vector<std::thread> askers;
    std::vector<std::string> answers(8);
    for (size_t i = 0; i < answers.size(); ++i)
        askers.emplace_back([&, i] {
            web_kit::WebClient asker(Port(), "127.0.1." + std::to_string(10 + i));
            answers[i] = AskForReset(asker, i % 2 ? "b@example.jp"
                                                  : "nobody" + std::to_string(i) + "@example.jp")
                             .body;
        });
    for (std::thread& asker : askers)
        asker.join();
    for (const std::string& answer : answers)
        EXPECT_EQ(answer, known.body);
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return !MailsTo("b@example.jp").empty(); }, 60s));

    // One mail per account in 15 minutes, counted from the mail's leaving (the count of mails
    // at the end tells).
    ASSERT_TRUE(tallion_test::WaitUntil(
        [] { return !web_kit::AccountField("a@example.jp", "ResetMailTime").empty(); }, 60s));
    AskForReset(client, "a@example.jp");

    // The old password works until a new one is set.
    web_kit::WebClient other(Port(), "127.0.0.6");
    EXPECT_TRUE(other.LogOn("a@example.jp", kOldPassword)) << other.LastError();

    // An expired link is refused.
    SetField("ResetTokenExpires", 1);
    web_kit::WebClient resetter(Port(), "127.0.0.7");
    EXPECT_NE(resetter.Get(link).body.find("有効期限が切れています"), std::string::npos);
    std::string token;

    // A second mail once the 15 minutes are over; its link sets the password once.
    SetField("ResetMailTime", 0);
    AskForReset(client, "a@example.jp");
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return !MailedLink(1).empty(); }, 60s));
    const std::string second = MailedLink(1);
    ASSERT_NE(second, link);
    token = FormToken(resetter, second);
    ASSERT_EQ(token.size(), 32u);
    const std::string query = second.substr(second.find('?') + 1);
    const std::string set = query + "&102=" + Encode(kNewPassword) +
                            "&103=" + Encode(kNewPassword) + "&onok=logon&csrftoken=" + token +
                            "&submit=" + Encode("  OK  ");
    EXPECT_NE(
        resetter
            .Post("resetpassword",
                  query + "&102=12345&103=12345&csrftoken=" + token + "&submit=" + Encode("  OK  "),
                  false)
            .body.find("6文字以上"),
        std::string::npos);
    EXPECT_EQ(resetter.Post("resetpassword", set, false).body, "window.location = 'logon';\n");
    EXPECT_NE(resetter.Post("resetpassword", set, false).body.find("LPopupBoxError"),
              std::string::npos);
    EXPECT_NE(resetter.Get(link).body.find("有効期限が切れています"), std::string::npos);

    // The old password's session ended with the reset.
    EXPECT_EQ(other.Get("main").status, 302);
    web_kit::WebClient after(Port(), "127.0.0.8");
    EXPECT_FALSE(after.LogOn("a@example.jp", kOldPassword));
    EXPECT_TRUE(after.LogOn("a@example.jp", kNewPassword))
        << web_kit::AccountField("a@example.jp", "LogonFailures") << ServiceLog();
    EXPECT_EQ(MailsTo("a@example.jp").size(), 2u);
    EXPECT_EQ(MailsTo("b@example.jp").size(), 1u);
    EXPECT_EQ(net_test::StoredMessages(m_store).size(), 3u);

    // No password in any file of the run: logs, sessions, accounts, mails.
    EXPECT_EQ(StopService(), 0);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Home().Root())) {
        if (!entry.is_regular_file())
            continue;
        const std::string content = net_test::ReadFile(entry.path().string());
        EXPECT_EQ(content.find(kOldPassword), std::string::npos) << entry.path();
        EXPECT_EQ(content.find(kNewPassword), std::string::npos) << entry.path();
    }
}

// A user whom wrong passwords locked out, from an address that the log-on limit holds back
// for hours, gets the link and sets a new password from that address: asking for a reset
// spends none of the log-ons.
TEST_F(WebLostPasswordTest, AUserLockedOutByWrongPasswordsResetsFromTheSameAddress) {
    ASSERT_NO_FATAL_FAILURE(StartMail());
    web_kit::SeedAccount({"a@example.jp", kOldPassword});
    ASSERT_TRUE(StartService()) << Service().Errors();
    web_kit::WebClient client(Port(), "127.0.0.30");
    for (int i = 0; i < 26; ++i)
        EXPECT_FALSE(client.LogOn("a@example.jp", "WrongPassword-" + std::to_string(i)));
    EXPECT_FALSE(client.LogOn("a@example.jp", kOldPassword));

    EXPECT_EQ(AskForReset(client, "a@example.jp").body, "window.location = 'lostpasswordsent';\n");
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return !MailedLink(0).empty(); }, 60s))
        << ServiceLog();
    EXPECT_EQ(SetPassword(client, MailedLink(0), kNewPassword).body,
              "window.location = 'logon';\n");
    web_kit::WebClient other(Port(), "127.0.0.31");
    EXPECT_TRUE(other.LogOn("a@example.jp", kNewPassword)) << other.LastError();
}

// An address past its limit of reset requests is told so, the same for an account's address
// and an unknown one, and asks for nothing more; another address is not held back, and the
// account gets one mail.
TEST_F(WebLostPasswordTest, AnAddressPastItsLimitIsToldSoWhateverItAsksFor) {
    ASSERT_NO_FATAL_FAILURE(StartMail());
    web_kit::SeedAccount({"a@example.jp", kOldPassword});
    ASSERT_TRUE(StartService()) << Service().Errors();
    const std::string sent = "window.location = 'lostpasswordsent';\n";
    web_kit::WebClient client(Port(), "127.0.0.40");
    std::vector<std::string> answers;
    // Past 50 in the long window whatever the short one did; one form for all, so that the
    // connections stay within their own limit.
    const std::string token = FormToken(client, "lostpassword");
    for (int i = 0; i < 53; ++i)
        answers.push_back(
            AskForReset(client,
                        i % 2 ? "a@example.jp" : "nobody" + std::to_string(i) + "@example.jp",
                        token)
                .body);
    EXPECT_EQ(answers[0], sent);
    EXPECT_EQ(answers[1], sent);
    EXPECT_NE(answers[51].find("お申し込みが多すぎます"), std::string::npos) << answers[51];
    EXPECT_EQ(answers[52], answers[51]);
    web_kit::WebClient other(Port(), "127.0.0.41");
    EXPECT_EQ(AskForReset(other, "a@example.jp").body, sent);
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return !MailsTo("a@example.jp").empty(); }, 60s));
    EXPECT_EQ(StopService(), 0);
    EXPECT_EQ(MailsTo("a@example.jp").size(), 1u);
    EXPECT_EQ(net_test::StoredMessages(m_store).size(), 1u);
}

// Resets whose mail the server has not taken when the service stops are mailed after the
// next start, once each, and only a mail that left counts against the account's 15 minutes.
TEST_F(WebLostPasswordTest, ResetsNotMailedWhenTheServiceStopsAreMailedAfterTheNextStart) {
    // The mail server refuses for now: every mail waits for a retry.
    ASSERT_NO_FATAL_FAILURE(StartMail({"--data-reply", "451"}));
    constexpr int kAccounts = 12;
    const auto address = [](int i) { return "user" + std::to_string(i) + "@example.jp"; };
    for (int i = 0; i < kAccounts; ++i)
        web_kit::SeedAccount({address(i), kOldPassword, "利用者", false, true, 2, "", true});
    ASSERT_TRUE(StartService()) << Service().Errors();
    for (int i = 0; i < kAccounts; ++i) {
        web_kit::WebClient asker(Port(), "127.0.3." + std::to_string(2 + i));
        EXPECT_EQ(AskForReset(asker, address(i)).body, "window.location = 'lostpasswordsent';\n");
    }
    const auto refused = [&] {
        const std::string log = ServiceLog();
        int count = 0;
        for (size_t at = log.find("（1回目）"); at != std::string::npos;
             at = log.find("（1回目）", at + 1))
            ++count;
        return count;
    };
    ASSERT_TRUE(tallion_test::WaitUntil([&] { return refused() >= kAccounts; }, 60s))
        << ServiceLog();
    for (int i = 0; i < kAccounts; ++i)
        EXPECT_EQ(web_kit::AccountField(address(i), "ResetMailTime"), "") << address(i);
    EXPECT_EQ(StopService(), 0);

    // The server takes mail again.
    m_mail.reset();
    ASSERT_NO_FATAL_FAILURE(StartMail());
    ASSERT_TRUE(StartService()) << Service().Errors();
    ASSERT_TRUE(tallion_test::WaitUntil(
        [&] { return net_test::StoredMessages(m_store).size() >= kAccounts; }, 60s))
        << net_test::StoredMessages(m_store).size() << " mails\n"
        << ServiceLog();
    web_kit::WebClient resetter(Port(), "127.0.3.100");
    EXPECT_NE(resetter.Get(MailedLink(0, address(0))).body.find("新しいパスワード"),
              std::string::npos);
    EXPECT_EQ(StopService(), 0);
    for (int i = 0; i < kAccounts; ++i) {
        EXPECT_EQ(MailsTo(address(i)).size(), 1u) << address(i);
        EXPECT_NE(web_kit::AccountField(address(i), "ResetMailTime"), "") << address(i);
    }
    EXPECT_EQ(net_test::StoredMessages(m_store).size(), static_cast<size_t>(kAccounts));
}

// A burst from many addresses at once: every account asked for gets its mail (more accounts
// than a queue of addresses once held), addresses with no account take no place, and one
// account asked for many times gets one mail.
TEST_F(WebLostPasswordTest, ABurstMailsEveryAccountAskedForOnce) {
    ASSERT_NO_FATAL_FAILURE(StartMail());
    constexpr int kAccounts = 90;
    std::vector<std::string> addresses;
    for (int i = 0; i < kAccounts; ++i) {
        addresses.push_back("user" + std::to_string(i) + "@example.jp");
        web_kit::SeedAccount({addresses.back(), kOldPassword, "利用者", false, true, 2, "", true});
        for (int j = 0; j < 2; ++j)
            addresses.push_back("nobody" + std::to_string(i) + "-" + std::to_string(j) +
                                "@example.jp");
    }
    web_kit::SeedAccount({"same@example.jp", kOldPassword, "利用者", false, true, 2, "", true});
    for (int i = 0; i < 30; ++i)
        addresses.push_back("Same@Example.jp");
    ASSERT_TRUE(StartService()) << Service().Errors();

    std::vector<std::thread> askers;
    std::vector<std::string> answers(addresses.size());
    constexpr size_t kAskers = 8;
    for (size_t a = 0; a < kAskers; ++a)
        askers.emplace_back([&, a] {
            for (size_t i = a; i < addresses.size(); i += kAskers) {
                web_kit::WebClient asker(Port(), "127.0." + std::to_string(2 + i / 250) + "." +
                                                     std::to_string(2 + i % 250));
                answers[i] = AskForReset(asker, addresses[i]).body;
            }
        });
    for (std::thread& asker : askers)
        asker.join();
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i], "window.location = 'lostpasswordsent';\n") << addresses[i];
    ASSERT_TRUE(tallion_test::WaitUntil(
        [&] { return net_test::StoredMessages(m_store).size() >= kAccounts + 1; }, 60s))
        << net_test::StoredMessages(m_store).size() << " mails\n"
        << ServiceLog();
    for (int i = 0; i < kAccounts; ++i)
        EXPECT_EQ(MailsTo("user" + std::to_string(i) + "@example.jp").size(), 1u) << i;
    EXPECT_EQ(MailsTo("same@example.jp").size(), 1u);
    EXPECT_EQ(StopService(), 0);
    EXPECT_EQ(net_test::StoredMessages(m_store).size(), kAccounts + 1u);
    EXPECT_EQ(ServiceLog().find("多すぎる"), std::string::npos);
}

} // namespace
