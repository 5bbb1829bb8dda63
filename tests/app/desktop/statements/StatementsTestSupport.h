#pragma once
// The statement tests' business: company "テスト商会" with customers and their invoices,
// the SMTP stand-in on 127.0.0.1 (refusing one address) as the mail route, the fax
// gateway "fax.example.test", and a print server of the test's own as the default queue
// with the print panel answered OK on it.

#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LPrintInfo.h"
#include "llib/net/LIPAddress.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/graphics/CupsTestServer.h"
#include "tests/llib/net/MailTestPeers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tallion_test {

inline constexpr const char* kStatementCompany = "テスト商会";
inline constexpr const char* kRefusedAddress = "refused@example.test";
inline constexpr const char* kSenderAddress = "office@example.test";

// The print panel as the user answers it: OK on the test's queue.
class StatementPrintPanel : public LPrintPanel {
public:
    StatementPrintPanel() { LPrintSetPanel(this); }
    ~StatementPrintPanel() override { LPrintSetPanel(nullptr); }
    bool Run(LPaintView*, LPrintInfo& info) override {
        ++runs;
        snprintf(info.printerName, sizeof info.printerName, "%s", print_test::kTestQueue);
        return true;
    }
    int runs = 0;
};

// A message as the stand-in stored it.
struct StatementMessage {
    std::string envelope;
    std::string subject;
    std::vector<std::string> pdfTexts; // pdftotext of each attachment
};

class StatementsTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        SetOption("Company", "Name", kStatementCompany);
        LIPSetLocalFQDN("localhost");
        m_store = Home().Path("store");
        m_mail =
            net_test::StartSMTPServer(m_store, {"--reject", std::string(kRefusedAddress) + ":550"});
        ASSERT_TRUE(m_mail->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_mail->Port());
        for (auto [key, value] : {std::pair<const char*, const char*>{"DefaultsSet", "1"},
                                  {"SendDirect", "0"},
                                  {"UseSMTPHost", "1"},
                                  {"MailSMTPHost", host.c_str()},
                                  {"ReplyToEmail", kSenderAddress}})
            ASSERT_TRUE(LUserSettingSetString("Email", key, value));
        ASSERT_TRUE(LUserSettingSetString("Fax", "Gateway", "fax.example.test"));
        m_print = std::make_unique<print_test::CupsTestServer>();
        ASSERT_TRUE(m_print->IsRunning()) << m_print->Problem() << m_print->LogTail();
        LPrintInfoSetShared(LPrintInfo());
    }
    void TearDown() override {
        m_mail.reset();
        m_print.reset();
        DesktopTest::TearDown();
    }

    // A customer with an invoice of 1,000 due on the day given.
    void MakeCustomerWithInvoice(const char* name, const char* number, const std::string& email,
                                 const std::string& oldestDue, const std::string& balance) {
        MakeRecord(
            "Customers", name,
            {{"Name", name}, {"Email", email}, {"OldestDue", oldestDue}, {"Balance", balance}});
        MakeRecord("Invoices", number,
                   {{"Customer", name},
                    {"Date", "2026-03-02"},
                    {"DueDate", oldestDue},
                    {"Total", "1000"},
                    {"Item1Description", "作業"},
                    {"Item1Price", "1000"},
                    {"Item1Quantity", "1"},
                    {"Item1Total", "1000"}});
    }

    std::vector<StatementMessage> Messages() const {
        std::vector<StatementMessage> messages;
        for (const std::string& folder : net_test::StoredMessages(m_store)) {
            StatementMessage message;
            message.envelope = net_test::ReadFile(folder + "/envelope.txt");
            message.subject = net_test::ReadFile(folder + "/subject.txt");
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                if (entry.path().filename().string().rfind("att-", 0) == 0)
                    message.pdfTexts.push_back(
                        CommandOutput("pdftotext '" + entry.path().string() + "' - 2>/dev/null"));
            messages.push_back(std::move(message));
        }
        return messages;
    }
    // The recipients of the stored messages, one each, in order.
    std::vector<std::string> Recipients() const {
        std::vector<std::string> recipients;
        for (const StatementMessage& message : Messages()) {
            const size_t line = message.envelope.find('\n');
            std::string rest = message.envelope.substr(line + 1);
            recipients.push_back(rest.substr(0, rest.find('\n')));
        }
        return recipients;
    }
    // Jobs printed on the test queue so far.
    int PrintedJobs() { return m_print->WaitForJobs(); }
    std::string Company(const char* field) const {
        const StoredRecord company = Stored("Misc", "Company");
        return company.Has(field) ? company.Get(field) : "(none)";
    }

    std::string m_store;
    std::unique_ptr<net_test::PeerProcess> m_mail;
    std::unique_ptr<print_test::CupsTestServer> m_print;
};

} // namespace tallion_test
