#pragma once
// A web kit test whose program sends its mail to the SMTP stand-in on loopback (the
// messages it stores are counted by Sent()).

#include "llib/gen/LUserSettings.h"
#include "tests/app/web/kit/WebKit.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace web_kit {

class WebKitMailTest : public WebKitTest {
protected:
    void TearDown() override {
        m_mail.reset();
        WebKitTest::TearDown();
    }
    // Starts the stand-in with its options and points the "Email" settings at it (replies
    // to "office@example.test").
    void StartMail(const std::vector<std::string>& options = {}) {
        m_store = Home().Path("store");
        m_mail = net_test::StartSMTPServer(m_store, options);
        ASSERT_TRUE(m_mail->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_mail->Port());
        for (auto [key, value] : {std::pair<const char*, const char*>{"DefaultsSet", "1"},
                                  {"SendDirect", "0"},
                                  {"UseSMTPHost", "1"},
                                  {"MailSMTPHost", host.c_str()},
                                  {"ReplyToEmail", "office@example.test"}})
            ASSERT_TRUE(LUserSettingSetString("Email", key, value));
    }
    size_t Sent() const { return net_test::StoredMessages(m_store).size(); }

    std::string m_store;
    std::unique_ptr<net_test::PeerProcess> m_mail;
};

} // namespace web_kit
