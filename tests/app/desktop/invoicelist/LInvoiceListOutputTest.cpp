// The invoice list's document output: PDFs saved into a real folder with one question for
// the files already there, the EDI file names, walk and export with its details dialog, e-mail to
// the SMTP stand-in with the multiple-recipient dialog, the preview's refill, and packing slips
// saved into a folder.
#include "app/data/LEDIFilePath.h"
#include "app/desktop/LEmailMultiDlg.h"
#include "app/desktop/LInvoiceExportEDI.h"
#include "app/desktop/LListOutputWalks.h"
#include "app/layouts/DlgGendlgEDIDETAILS.h"
#include "llib/gen/LUserSettings.h"
#include "llib/net/LIPAddress.h"
#include "tests/app/desktop/invoicelist/InvoiceListTestSupport.h"
#include "tests/common/CommandOutput.h"
#include "tests/llib/net/MailTestPeers.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace tallion_test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCompany = "ABC商事";
constexpr const char* kPDFQuestion = "選択した請求書のうち1通がフォルダ内に既に存在します";
constexpr const char* kRefused = "refused@example.test";

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string UserSetting(const char* section, const char* key) {
    char value[kLFixedBufferSize] = {};
    _LUserSettingGetString(section, key, "", value);
    return value;
}

// The partner's identifiers, all valid.
void FillEDIDetails(UserSteps& dialog) {
    dialog.Type(kIdEDISenderQualifier, "ZZ");
    dialog.Type(kIdEDISenderIdentifier, "SENDER1");
    dialog.Type(kIdEDIReceiverQualifier, "12");
    dialog.Type(kIdEDIReceiverIdentifier, "5551234567");
    dialog.Type(kIdEDIApplicationSender, "APPSEND");
    dialog.Type(kIdEDIApplicationReceiver, "APPRECV");
}

class LInvoiceListOutputTest : public LInvoiceListWindowTest {
protected:
    void SetUp() override {
        LInvoiceListWindowTest::SetUp();
        SetOption("Company", "Name", kCompany);
        m_folder = Home().Path("書類");
        fs::create_directories(m_folder);
    }
    // Opens the list, selects the rows (by date: 1003, 1001, 1002, 1004), runs the steps
    // and closes it.
    void WithRows(const std::vector<int>& rows, const std::function<void(UserSteps&)>& steps) {
        Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
            list.SelectRows(kList, rows);
            steps(list);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    }
    void Send(const std::vector<int>& rows, int command) {
        WithRows(rows, [&](UserSteps& list) { list.Window().SendCommand(command); });
    }
    std::string Pdf(const char* key) const {
        return m_folder + "/" + kCompany + "請求書 " + key + ".pdf";
    }
    std::string m_folder;
};

// Three invoices into a folder that holds two of them: one question; "キャンセル" keeps
// both and writes the third, "上書きする" rewrites both. The folder is remembered.
TEST_F(LInvoiceListOutputTest, SavingSeveralPDFsAsksOnceForTheFilesThere) {
    Kit().AnswerPath("保存フォルダを検索", m_folder);
    Send({1, 2}, kLInvoiceListCmSavePDF);
    ASSERT_EQ(FileNames(m_folder),
              (std::vector<std::string>{fs::path(Pdf("1001")).filename().string(),
                                        fs::path(Pdf("1002")).filename().string()}))
        << "files not there yet are written without a question";
    EXPECT_EQ(UserSetting("Invoice", "SaveFolder"), m_folder);
    for (const char* key : {"1001", "1002"})
        std::ofstream(Pdf(key)) << "old";

    Kit().AnswerPath("保存フォルダを検索", m_folder);
    Kit().Answer(kPDFQuestion, "キャンセル");
    Send({1, 2, 3}, kLInvoiceListCmSavePDF);
    EXPECT_EQ(FileText(Pdf("1001")), "old");
    EXPECT_EQ(FileText(Pdf("1002")), "old");
    EXPECT_NE(CommandOutput("pdfinfo '" + Pdf("1004") + "'").find("Pages:"), std::string::npos);
    EXPECT_NE(CommandOutput("pdftotext '" + Pdf("1004") + "' -").find("1004"), std::string::npos);

    Kit().AnswerPath("保存フォルダを検索", m_folder);
    Kit().Answer(kPDFQuestion, "上書きする");
    Send({1, 2, 3}, kLInvoiceListCmSavePDF);
    for (const char* key : {"1001", "1002"})
        EXPECT_NE(CommandOutput("pdftotext '" + Pdf(key) + "' -").find(key), std::string::npos)
            << key;
    EXPECT_EQ(FileNames(m_folder).size(), 3u);
}

// One row goes through the save panel: cancelled, the remembered folder stays; saved, it
// becomes the panel's folder.
TEST_F(LInvoiceListOutputTest, SinglePDFRemembersTheFolderOnlyWhenSaved) {
    ASSERT_TRUE(LUserSettingSetString("Invoice", "SaveFolder", m_folder.c_str()));
    const std::string other = Home().Path("other");
    fs::create_directories(other);
    Kit().AnswerPath("PDFとして保存", other + "/invoice");
    Kit().Answer("ファイルに拡張子がありません", "キャンセル");
    Send({1}, kLInvoiceListCmSavePDF);
    EXPECT_EQ(UserSetting("Invoice", "SaveFolder"), m_folder);
    EXPECT_TRUE(FileNames(other).empty());

    Kit().AnswerPath("PDFとして保存", other + "/invoice.pdf");
    Send({1}, kLInvoiceListCmSavePDF);
    EXPECT_EQ(UserSetting("Invoice", "SaveFolder"), other);
    EXPECT_NE(CommandOutput("pdftotext '" + other + "/invoice.pdf' -").find("1001"),
              std::string::npos);
}

// The EDI file's name from the company name and the key, cleaned so that it stays in the
// folder; a name too long for a path is refused, never cut.
TEST_F(LInvoiceListOutputTest, EDIFilePathStaysInTheFolder) {
    struct Case {
        std::string company, key, name;
    };
    const Case cases[] = {
        {kCompany, "1001", "ABC商事_edi_1001.txt"},
        {"A/B商会", "10/02", "AB商会_edi_1002.txt"},
        {"../..", "x", "_edi_x.txt"},
        {"", "..", "_edi_...txt"},
        {"山田\t商店:", "7", "山田商店_edi_7.txt"},
    };
    for (const Case& c : cases) {
        SetOption("Company", "Name", c.company.c_str());
        char path[kLFixedBufferSize];
        ASSERT_TRUE(QVMakeEDIFilePath(Profile(), c.key.c_str(), m_folder.c_str(), path))
            << c.company;
        EXPECT_EQ(std::string(path), m_folder + "/" + c.name) << c.company;
    }
    std::string longName;
    for (int i = 0; i < 100; ++i)
        longName += "株";
    SetOption("Company", "Name", longName.c_str());
    char path[kLFixedBufferSize] = "untouched";
    EXPECT_FALSE(QVMakeEDIFilePath(Profile(), "1001", m_folder.c_str(), path));
    EXPECT_STREQ(path, "");
}

// The walk with an exporter that writes the key: each row into its own file of the chosen
// folder, one question for the file there, the folder remembered.
TEST_F(LInvoiceListOutputTest, EDIWalkWritesEachRowToItsOwnFile) {
    std::ofstream(m_folder + "/ABC商事_edi_1001.txt") << "old";
    Kit().AnswerPath("保存フォルダを検索", m_folder);
    Kit().Answer("選択したフォルダ内に同名のEDIファイルがあります", "キャンセル");
    WithRows({1, 2, 3}, [&](UserSteps& list) {
        LListEDIWalk(Profile(), {list.Window(), kList, kLInvoiceListColNumber},
                     {"Invoice", "ExportEDIFolder"}, [](const char* key, const char* path) {
                         std::ofstream(path) << key;
                         return true;
                     });
    });
    EXPECT_EQ(FileText(m_folder + "/ABC商事_edi_1001.txt"), "old");
    EXPECT_EQ(FileText(m_folder + "/ABC商事_edi_1002.txt"), "1002");
    EXPECT_EQ(FileText(m_folder + "/ABC商事_edi_1004.txt"), "1004");
    EXPECT_EQ(UserSetting("Invoice", "ExportEDIFolder"), m_folder);
}

// One row through the save panel and the details dialog, whose boxes must fit the
// interchange header: a one-letter qualifier is refused with a tip, then the file holds
// the invoice's interchange, closed by IEA, and the folder is remembered.
TEST_F(LInvoiceListOutputTest, EDIExportOfOneRowWritesTheChosenFile) {
    Kit().AnswerPath("保存フォルダを検索", m_folder + "/chosen.txt");
    Kit().When(kDlgGendlgEDIDETAILSCaption, [](UserSteps& dialog) {
        FillEDIDetails(dialog);
        dialog.Type(kIdEDISenderQualifier, "Z");
        dialog.Press(kCmOk);
        EXPECT_EQ(dialog.BubbleId(), kIdEDISenderQualifier);
        EXPECT_EQ(dialog.BubbleText(), "修飾子は半角英数字2文字で入力してください。");
        dialog.Type(kIdEDISenderQualifier, "ZZ");
        dialog.Press(kCmOk);
    });
    Send({1}, kLInvoiceListCmSaveEDI);
    const std::string text = FileText(m_folder + "/chosen.txt");
    EXPECT_EQ(
        text.rfind("ISA*00*          *00*          *ZZ*SENDER1        *12*5551234567     *", 0), 0u)
        << text;
    EXPECT_NE(text.find("\r\nGS*IN*APPSEND*APPRECV*"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nBIG*20260302*1001******00*NA~\r\nN1*VN*ABC商事~\r\n"
                        "ITD*03*03****20260401*30~\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\r\nIT1*P-1*1.00*UN*0.00~\r\nPID*F*08***部品~\r\nTDS*1200000~\r\n"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("~\r\nGE*1*1001~\r\nIEA*1*000001001~\r\n")) << text;
    EXPECT_EQ(UserSetting("Invoice", "ExportEDIFolder"), m_folder);
}

// Several rows ask the details for each invoice: the first confirmed is written, the
// second cancelled is not, and the folder is remembered. A single row's cancelled dialog
// writes nothing and remembers nothing.
TEST_F(LInvoiceListOutputTest, EDIExportAsksTheDetailsForEachInvoice) {
    Kit().AnswerPath("保存フォルダを検索", m_folder);
    Kit().When(kDlgGendlgEDIDETAILSCaption, [](UserSteps& dialog) {
        FillEDIDetails(dialog);
        dialog.Press(kCmOk);
    });
    Kit().When(kDlgGendlgEDIDETAILSCaption, [](UserSteps& dialog) { dialog.Press(kCmCancel); });
    Send({1, 2}, kLInvoiceListCmSaveEDI);
    EXPECT_EQ(FileNames(m_folder), std::vector<std::string>{"ABC商事_edi_1001.txt"});
    EXPECT_EQ(UserSetting("Invoice", "ExportEDIFolder"), m_folder);

    LUserSettingDeleteItem("Invoice", "ExportEDIFolder");
    Kit().AnswerPath("保存フォルダを検索", m_folder + "/single.txt");
    Kit().When(kDlgGendlgEDIDETAILSCaption, [](UserSteps& dialog) {
        FillEDIDetails(dialog);
        dialog.Key(Qt::Key_Escape);
    });
    Send({0}, kLInvoiceListCmSaveEDI);
    EXPECT_FALSE(fs::exists(m_folder + "/single.txt"));
    EXPECT_EQ(UserSetting("Invoice", "ExportEDIFolder"), "");
}

// An invoice that does not open and a file that cannot be written are named in an alert
// and answered false.
TEST_F(LInvoiceListOutputTest, EDIExportFailuresAreNamed) {
    const std::string blocked = m_folder + "/file.txt";
    std::ofstream(blocked) << "a file, not a folder";
    struct Case {
        const char* key;
        std::string path;
        std::string alert;
    };
    const Case cases[] = {
        {"404", m_folder + "/404.txt", "請求書「404」を開くことができませんでした。"},
        {"1001", blocked + "/1001.txt",
         "ファイル「" + blocked + "/1001.txt」を保存できませんでした。"},
    };
    for (const Case& c : cases) {
        Kit().When(kDlgGendlgEDIDETAILSCaption, [](UserSteps& dialog) {
            FillEDIDetails(dialog);
            dialog.Press(kCmOk);
        });
        Kit().Answer(c.alert, "OK");
        EXPECT_FALSE(Kit().Run([&] {
            return InvoiceExportToEDI(Profile(), c.key, Kit().HostView(), c.path.c_str());
        })) << c.key;
        EXPECT_FALSE(fs::exists(c.path)) << c.key;
    }
}

// The preview of one row refills the list when it closes, printed or not.
TEST_F(LInvoiceListOutputTest, PreviewRefillsTheList) {
    Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
    WithRows({0}, [&](UserSteps& list) {
        MakeInvoice("Invoices", "1005", "2026-03-11", "鈴木工業", "100", "部品");
        list.Key(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(Keys(list), (std::vector<std::string>{"1003", "1001", "1002", "1004", "1005"}));
    });
}

// The packing-slip button is all arrow: clicked or pressed and held, or reached by Tab and
// opened with Alt+Down or F4, it opens its menu.
TEST_F(LInvoiceListOutputTest, PackingSlipArrowOpensItsMenu) {
    for (int round = 0; round < 4; ++round) {
        Kit().Answer("梱包明細書を印刷", "梱包明細書のプレビューを表示");
        Kit().When("プレビュー", [](UserSteps& preview) { preview.Key(Qt::Key_Escape); });
    }
    WithRows({1}, [&](UserSteps& list) {
        list.ToolBarArrow("梱包明細書");
        list.ToolBarArrow("梱包明細書", true);
        list.ToolBarKey("梱包明細書", Qt::Key_Down, Qt::AltModifier);
        list.ToolBarKey("梱包明細書", Qt::Key_F4);
    });
    const std::vector<std::string> menu{"梱包明細書のプレビューを表示", "梱包明細書を印刷",
                                        "梱包明細書をメールで送信", "梱包明細書をFaxで送信",
                                        "PDFとして保存"};
    ASSERT_EQ(Kit().Questions().size(), 4u);
    for (const AskedQuestion& question : Kit().Questions())
        EXPECT_EQ(question.choices, menu);
}

// Packing slips of two rows from the packing-slip button's menu, into a folder that holds
// one of them: the slips ask file by file, so the question comes once, for that file;
// "キャンセル" keeps it and the other is still written.
TEST_F(LInvoiceListOutputTest, PackingSlipsIntoAFolderAskForTheOneFileThere) {
    const std::string existing = m_folder + "/" + kCompany + " 梱包明細書 1002.pdf";
    std::ofstream(existing) << "old";
    Kit().Answer("梱包明細書を印刷", "PDFとして保存");
    Kit().AnswerPath("保存フォルダを検索", m_folder);
    Kit().Answer("ファイルは既に存在しています。上書きしますか？", "キャンセル");
    Send({1, 2}, kLInvoiceListCmPackingSlip);
    EXPECT_EQ(Kit().Questions()[0].choices,
              (std::vector<std::string>{"梱包明細書のプレビューを表示", "梱包明細書を印刷",
                                        "梱包明細書をメールで送信", "梱包明細書をFaxで送信",
                                        "PDFとして保存"}));
    const auto overwrite = std::count_if(
        Kit().Questions().begin(), Kit().Questions().end(),
        [](const AskedQuestion& q) { return q.text.find("上書きしますか") != std::string::npos; });
    EXPECT_EQ(overwrite, 1);
    EXPECT_EQ(FileText(existing), "old");
    const std::string written = m_folder + "/" + kCompany + " 梱包明細書 1001.pdf";
    EXPECT_NE(CommandOutput("pdftotext '" + written + "' -").find("1001"), std::string::npos);
    EXPECT_EQ(UserSetting("PackingSlip", "SaveFolder"), m_folder);
}

// E-mail of two rows through the multiple-recipient dialog to the SMTP stand-in, which
// refuses one address.
class LInvoiceListEmailTest : public LInvoiceListOutputTest {
protected:
    void SetUp() override {
        LInvoiceListOutputTest::SetUp();
        LIPSetLocalFQDN("localhost");
        MakeRecord("Customers", "ACME Corp", {{"Name", "ACME Corp"}, {"Email", kRefused}});
        MakeRecord("Customers", "山田商店",
                   {{"Name", "山田商店"}, {"Email", "yamada@example.test"}});
        m_store = Home().Path("store");
        m_server = net_test::StartSMTPServer(m_store, {"--reject", std::string(kRefused) + ":550"});
        ASSERT_TRUE(m_server->IsRunning());
        const std::string host = "127.0.0.1:" + std::to_string(m_server->Port());
        for (auto [key, value] : {std::pair<const char*, const char*>{"DefaultsSet", "1"},
                                  {"SendDirect", "0"},
                                  {"UseSMTPHost", "1"},
                                  {"MailSMTPHost", host.c_str()},
                                  {"ReplyToEmail", "office@abc.example.test"}})
            ASSERT_TRUE(LUserSettingSetString("Email", key, value));
    }
    void TearDown() override {
        m_server.reset();
        LInvoiceListOutputTest::TearDown();
    }
    // The answers to one refused send.
    void ExpectRefusal() {
        Kit().Answer(kRefused, "続行する");
        Kit().Answer("メール設定ダイアログを開きますか？", "キャンセル");
    }
    void EmailTwoRows(const std::function<void(UserSteps&)>& dialogSteps) {
        Kit().When("複数にメールを送信", dialogSteps);
        Send({1, 2}, kLInvoiceListCmEmail);
    }
    std::vector<std::string> Envelopes() const {
        std::vector<std::string> envelopes;
        for (const std::string& folder : net_test::StoredMessages(m_store))
            envelopes.push_back(net_test::ReadFile(folder + "/envelope.txt"));
        return envelopes;
    }
    std::string m_store;
    std::unique_ptr<net_test::PeerProcess> m_server;
};

// All to one refused address: the first failure ends the walk, the second invoice is
// never tried.
TEST_F(LInvoiceListEmailTest, AllToOneAddressStopsAtTheFirstFailure) {
    ExpectRefusal();
    EmailTwoRows([](UserSteps& dialog) {
        dialog.Type(kIdEmailMultiAddress, kRefused);
        dialog.Press(kCmOk);
    });
    EXPECT_TRUE(Envelopes().empty());
    EXPECT_NE(Stored("Invoices", "1001").Get("InvLog").find(kRefused), std::string::npos);
    EXPECT_FALSE(Stored("Invoices", "1002").Has("InvLog"));
}

// To each customer's own address: the refused one fails and the next is still sent.
TEST_F(LInvoiceListEmailTest, CustomersOwnAddressesGoOnAfterAFailure) {
    ExpectRefusal();
    EmailTwoRows([](UserSteps& dialog) {
        dialog.Tick(kIdEmailMultiToCustomers);
        dialog.Press(kCmOk);
    });
    const std::vector<std::string> envelopes = Envelopes();
    ASSERT_EQ(envelopes.size(), 1u);
    EXPECT_NE(envelopes[0].find("yamada@example.test"), std::string::npos) << envelopes[0];
}

} // namespace
} // namespace tallion_test
