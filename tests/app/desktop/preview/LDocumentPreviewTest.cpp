// The document preview over the send tests' business: what each kind offers by its
// draft, paid and flag state, printing into the test queue, e-mailing the shown document,
// saving per kind, the company logo, the kind text's bound and the openers.

#include "app/data/LOptionImages.h"
#include "app/desktop/LDocumentPrintPreviews.h"
#include "app/desktop/LEmailPromptDlg.h"
#include "app/desktop/LInvoicePrintPreview.h"
#include "app/desktop/LOrderPrintPreview.h"
#include "app/desktop/LPreviewCompanyLogo.h"
#include "app/desktop/LQVAppPrintPreview.h"
#include "app/desktop/LQVPrintPreviewWindow.h"
#include "app/net/LOutputPrinting.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileStore.h"
#include "llib/gen/LUserSettings.h"
#include "llib/graphics/LPrintInfo.h"
#include "llib/qt/LEmbeddedSheet.h"
#include "tests/app/desktop/kit/DesktopKit.h"
#include "tests/app/desktop/kit/StoredRecord.h"
#include "tests/app/desktop/preview/PreviewTestSupport.h"
#include "tests/app/net/SendTestSupport.h"
#include "tests/llib/graphics/CupsTestServer.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using namespace send_test;
using namespace preview_test;
using tallion_test::DesktopKit;
using tallion_test::UserSteps;

namespace {

constexpr int kCommands[] = {kCmPreviewPrint,        kCmPreviewNextPage,  kCmPreviewPreviousPage,
                             kCmPreviewEmail,        kCmPreviewFax,       kCmPreviewLogo,
                             kCmPreviewEdit,         kCmPreviewSaveAsPDF, kCmPreviewSetAsRecurring,
                             kCmPreviewApplyPayment, kCmPreviewDelete,    kCmPreviewLayout};

// Where a screenshot goes: the folder TALLION_SCREENSHOT_DIR names, else none (empty).
std::string ShotPath(const std::string& name) {
    const char* folder = getenv("TALLION_SCREENSHOT_DIR");
    return folder && *folder ? std::string(folder) + "/" + name + ".png" : std::string();
}

// The print panel as the user answers it: the test queue, and the paper it was offered.
class ScriptedPrintPanel : public LPrintPanel {
public:
    ScriptedPrintPanel() { LPrintSetPanel(this); }
    ~ScriptedPrintPanel() override { LPrintSetPanel(nullptr); }
    bool Run(LPaintView*, LPrintInfo& info) override {
        ++runs;
        paperName = info.paperName;
        if (ok)
            snprintf(info.printerName, sizeof info.printerName, "%s", print_test::kTestQueue);
        return ok;
    }
    bool ok = true;
    int runs = 0;
    std::string paperName;
};

class DocumentPreviewTest : public SendTest {
protected:
    void SetUp() override {
        SendTest::SetUp();
        m_pKit = std::make_unique<DesktopKit>();
    }
    void TearDown() override {
        m_pKit.reset();
        SendTest::TearDown();
    }
    DesktopKit& Kit() { return *m_pKit; }

    static LQVPrintPreviewWindowBase& Window(UserSteps& user) {
        return dynamic_cast<LQVPrintPreviewWindowBase&>(user.Window());
    }
    // The commands that pass the test, by id, blank-separated.
    template <class Test>
    static std::string Commands(Test test) {
        std::string out;
        for (int command : kCommands)
            if (test(command))
                out += (out.empty() ? "" : " ") + std::to_string(command);
        return out;
    }
    tallion_test::StoredRecord Stored(const std::string& list, const std::string& key) {
        return tallion_test::StoredRecord::Read(Profile().GetDatabaseName(), list, key);
    }
    std::string Setting(const char* section, const char* key) {
        char value[kLFixedBufferSize] = {};
        LUserSettingGetString(section, key, "", value);
        return value;
    }

private:
    std::unique_ptr<DesktopKit> m_pKit;
};

// What the preview offers, one row per state: the visible and the enabled tool-bar
// items, then the menu's items and its enabled ones (no menu at all without printing).
TEST_F(DocumentPreviewTest, WhatEachKindAndStateOffers) {
    WriteInvoice("InvoicesDrafts", "DFT5", 1, {{"IsDraft", "1"}});
    WriteInvoice("Invoices", "10002", 1, {{"AmountPaid", "2200"}});
    WriteInvoice("InvoicesRecurring", "RCR1", 1);
    WriteInvoice("OrdersDrafts", "DFT6", 1, {{"IsDraft", "1"}});
    struct Case {
        const char* kind;
        const char* key;
        bool noPrint, noLayout, noEdit;
        const char* visible;
        const char* enabled;
        const char* menu;
        const char* menuEnabled;
    };
    const Case cases[] = {
        {"請求書", "10001", false, false, false, "1001 1004 1006 1007 1008 1009 1010 1011 1012",
         "1001 1004 1006 1007 1008 1009 1010 1011 1012",
         "1001 1004 1005 1006 1007 1008 1009 1010 1011 1012",
         "1001 1004 1005 1006 1007 1008 1009 1010 1011 1012"},
        // A draft: the record commands leave the tool bar; the menu keeps edit only.
        {"請求書", "DFT5", false, false, false, "1001 1004 1006 1008 1012",
         "1001 1004 1006 1008 1012", "1001 1004 1005 1006 1007 1008 1009 1010 1011 1012",
         "1001 1004 1005 1006 1007 1008 1012"},
        // Paid: nothing more to apply.
        {"請求書", "10002", false, false, false, "1001 1004 1006 1007 1008 1009 1010 1011 1012",
         "1001 1004 1006 1007 1008 1009 1011 1012",
         "1001 1004 1005 1006 1007 1008 1009 1010 1011 1012",
         "1001 1004 1005 1006 1007 1008 1009 1011 1012"},
        // The settings sheet's sample: no menu, no print, no layout.
        {"請求書", "10001", true, true, false, "1004 1006 1007 1008 1009 1010 1011 1012",
         "1004 1006 1007 1008 1009 1010 1011", "", ""},
        {"Recurring Invoice", "RCR1", false, false, false,
         "1001 1004 1006 1007 1008 1009 1011 1012", "1001 1004 1006 1007 1008 1009 1011 1012",
         "1001 1004 1005", "1001 1004 1005"},
        {"Quote", "10001", false, false, false, "1001 1004 1006 1007 1008 1011 1012",
         "1001 1004 1006 1007 1008 1011 1012", "1001 1004 1005 1006 1007 1008 1011 1012",
         "1001 1004 1005 1006 1007 1008 1011 1012"},
        // The quote editor's preview: no edit.
        {"Quote", "10001", false, false, true, "1001 1004 1006 1007 1008 1011 1012",
         "1001 1004 1006 1008 1011 1012", "1001 1004 1005 1006 1007 1008 1011 1012",
         "1001 1004 1005 1006 1008 1011 1012"},
        {"Order", "10001", false, false, false, "1001 1004 1006 1007 1008 1009 1011 1012",
         "1001 1004 1006 1007 1008 1009 1011 1012", "1001 1004 1005 1006 1007 1008 1009 1011 1012",
         "1001 1004 1005 1006 1007 1008 1009 1011 1012"},
        {"Order", "DFT6", false, false, false, "1001 1004 1006 1008 1012",
         "1001 1004 1006 1008 1012", "1001 1004 1005 1006 1007 1008 1009 1011 1012",
         "1001 1004 1005 1006 1007 1008 1012"},
        {"Recurring Order", "10001", false, false, false, "1001 1004 1006 1007 1008 1009 1011 1012",
         "1001 1004 1006 1007 1008 1009 1011 1012", "1001 1004 1005", "1001 1004 1005"},
        // Every other kind: the short tool bar and menu.
        {"Packing Slip", "10001", false, false, false, "1001 1004 1005", "1001 1004 1005",
         "1001 1004 1005", "1001 1004 1005"},
        {"Packing Slip", "10001", true, false, false, "1004 1005", "1004 1005", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.key + (c.noPrint ? " no-print" : "") +
                     (c.noLayout ? " no-layout" : "") + (c.noEdit ? " no-edit" : ""));
        Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
            LQVPrintPreviewWindowBase& window = Window(user);
            EXPECT_EQ(Commands([&](int id) { return ToolVisible(window, id); }), c.visible);
            EXPECT_EQ(Commands([&](int id) {
                          return ToolVisible(window, id) && ToolEnabled(window, id);
                      }),
                      c.enabled);
            EXPECT_EQ(Commands([&](int id) { return window.HasMenuItem(id); }), c.menu);
            EXPECT_EQ(Commands([&](int id) { return window.IsMenuItemEnabled(id); }),
                      c.menuEnabled);
            // Printing is refused without its command, whatever the key says; with it, no
            // printer is set up here and the print says so before any panel.
            if (!c.noPrint)
                // A packing slip has no PDF to offer instead.
                Kit().Answer(kLPrintNoPrinter,
                             std::string(c.kind) == "Packing Slip" ? "OK" : "キャンセル");
            user.Key(Qt::Key_P, Qt::ControlModifier);
            EXPECT_FALSE(window.IsPrinted());
            user.Key(Qt::Key_Escape);
        });
        ScriptedPrintPanel panel;
        panel.ok = false;
        const size_t asked = Kit().Questions().size();
        const bool printed = Kit().Run([&] {
            if (std::string(c.kind) == "Packing Slip") {
                LPackingSlipPrinterData data(Profile(), c.key);
                return LQVAppPrintPreview(Kit().HostView(), data, c.noPrint, c.kind, c.noLayout,
                                          c.noEdit);
            }
            if (std::string(c.kind) == "Quote") {
                LQuotePrinterData data(Profile(), c.key);
                return LQVAppPrintPreview(Kit().HostView(), data, c.noPrint, c.kind, c.noLayout,
                                          c.noEdit);
            }
            if (std::string(c.kind).find("Order") != std::string::npos) {
                LOrderPrinterData data(Profile(), c.key);
                return LQVAppPrintPreview(Kit().HostView(), data, c.noPrint, c.kind, c.noLayout,
                                          c.noEdit);
            }
            LInvoicePrinterData data(Profile(), c.key);
            return LQVAppPrintPreview(Kit().HostView(), data, c.noPrint, c.kind, c.noLayout,
                                      c.noEdit);
        });
        EXPECT_FALSE(printed);
        EXPECT_EQ(panel.runs, 0);
        EXPECT_EQ(Kit().Questions().size() - asked, c.noPrint ? 0u : 1u);
    }
}

// A set logo hides the logo command in the tool bar and the menu.
TEST_F(DocumentPreviewTest, ASetLogoHidesTheLogoCommand) {
    SetOptions("Company", {{"LogoImage", "1"}});
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        LQVPrintPreviewWindowBase& window = Window(user);
        EXPECT_FALSE(ToolVisible(window, kCmPreviewLogo));
        EXPECT_FALSE(window.HasMenuItem(kCmPreviewLogo));
        EXPECT_TRUE(window.HasMenuItem(kCmPreviewLayout));
        user.Key(Qt::Key_Escape);
    });
    EXPECT_FALSE(Kit().Run(
        [&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), kKey, "請求書"); }));
}

// Ctrl+P prints the shown document on the test queue and the opener hears it; an A5
// business's documents are offered on A5, as every other print command offers them.
TEST_F(DocumentPreviewTest, CtrlPPrintsIntoTheQueueOnTheDocumentsPaper) {
    print_test::CupsTestServer server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem() << server.LogTail();
    SetOptions("Options", {{"PaperSize", "24"}});
    ScriptedPrintPanel panel;
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        user.Key(Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(panel.runs, 1);
        EXPECT_TRUE(Window(user).IsPrinted());
        user.Key(Qt::Key_Escape);
    });
    EXPECT_TRUE(Kit().Run(
        [&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), kKey, "請求書"); }));
    EXPECT_EQ(panel.paperName.substr(0, 6), "iso_a5") << panel.paperName;
    ASSERT_EQ(server.WaitForJobs(), 1) << server.LogTail();
    const std::string printed = print_test::PdfText(server.OutputPath());
    EXPECT_NE(printed.find("10001"), std::string::npos) << printed;
}

// Ctrl+E sends the shown invoice to the customer's address as "請求書のプレビュー .pdf"; a
// preview of a document without a customer starts with an empty address.
TEST_F(DocumentPreviewTest, CtrlESendsTheShownDocument) {
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        Kit().When("電子メールアドレス", [](UserSteps& prompt) {
            EXPECT_EQ(prompt.Text(kIdEmailPromptAddress), kCustomerEmail);
            prompt.Press(kCmOk);
        });
        user.Key(Qt::Key_E, Qt::ControlModifier);
        user.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), kKey, "請求書"); });
    std::vector<Received> messages = MessagesFrom(0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].envelope.find(kCustomerEmail), std::string::npos);
    ASSERT_EQ(messages[0].attachments.size(), 1u);
    EXPECT_EQ(messages[0].attachments[0].first, "請求書のプレビュー .pdf");
    EXPECT_EQ(messages[0].attachments[0].second.substr(0, 5), "%PDF-");
    EXPECT_TRUE(LeftPdfs().empty());

    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        Kit().When("電子メールアドレス", [](UserSteps& prompt) {
            EXPECT_EQ(prompt.Text(kIdEmailPromptAddress), "");
            prompt.Press(kCmCancel);
        });
        ClickTool(Kit(), user, "電子メール");
        user.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LPackingSlipPrintPreview(Profile(), kKey, Kit().HostView(), false); });
    EXPECT_EQ(MessageCount(), 1u);
}

// The customer's address list fills the box whole or not at all: a 259-byte list is sent
// to every address; a 260- or 263-byte one leaves the box empty and says why, where a cut
// at 259 bytes would have ended inside the last address.
TEST_F(DocumentPreviewTest, TheAddressListIsOfferedWholeOrNotAtAll) {
    for (size_t bytes : {259u, 260u, 263u}) {
        SCOPED_TRACE(bytes);
        std::string list;
        for (int i = 10; i < 20; ++i)
            list += "user" + std::to_string(i) + "@example.test, ";
        const std::string last = "boss@example.company";
        list += std::string(bytes - list.size() - last.size() - 15, 'p') + "@example.test, " + last;
        ASSERT_EQ(list.size(), bytes);
        SetCustomer({{"Email", list}});
        const size_t asked = Kit().Questions().size();
        if (bytes > 259)
            Kit().Answer("259バイト", "OK");
        Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
            Kit().When("電子メールアドレス", [&](UserSteps& prompt) {
                EXPECT_EQ(prompt.Text(kIdEmailPromptAddress), bytes == 259 ? list : "");
                prompt.Press(bytes == 259 ? kCmOk : kCmCancel);
            });
            user.Key(Qt::Key_E, Qt::ControlModifier);
            user.Key(Qt::Key_Escape);
        });
        const size_t before = MessageCount();
        Kit().Run(
            [&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), kKey, "請求書"); });
        if (bytes == 259) {
            const std::vector<Received> messages = MessagesFrom(before);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_NE(messages[0].envelope.find("\nboss@example.company\n"), std::string::npos);
            EXPECT_EQ(Kit().Questions().size(), asked);
        } else {
            EXPECT_EQ(MessageCount(), before);
            ASSERT_EQ(Kit().Questions().size(), asked + 1);
            EXPECT_EQ(Kit().Questions().back().caption, "メールアドレスが長すぎます");
        }
    }
}

// Save as PDF starts where the same kind was last saved, and keeps the folder per kind.
TEST_F(DocumentPreviewTest, TheSaveFolderIsKeptPerKind) {
    const std::string invoices = Home().Path("invoices"), quotes = Home().Path("quotes");
    std::filesystem::create_directories(invoices);
    std::filesystem::create_directories(quotes);
    auto save = [&](const std::string& folder, const std::function<bool()>& opener) {
        Kit().AnswerPath("PDFとして保存", folder + "/saved.pdf");
        Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
            ClickTool(Kit(), user, "PDF形式で保存");
            user.Key(Qt::Key_Escape);
        });
        Kit().Run(opener);
        EXPECT_TRUE(std::filesystem::exists(folder + "/saved.pdf")) << folder;
    };
    save(invoices,
         [&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), kKey, "請求書"); });
    EXPECT_EQ(Setting("請求書", "SaveFolder"), invoices);
    EXPECT_EQ(Setting("Quote", "SaveFolder"), "");
    save(quotes, [&] {
        return LQuotePrintPreview(Profile(), kKey, Kit().HostView(), false, false, false);
    });
    EXPECT_EQ(Setting("Quote", "SaveFolder"), quotes);
    EXPECT_EQ(Setting("請求書", "SaveFolder"), invoices);
}

// The logo: a file that is no image changes nothing; a PNG is copied into "Images/" and
// becomes the logo; the logo it replaces goes only when it is the program's own copy
// that no other business names.
TEST_F(DocumentPreviewTest, TheLogoTakesOnlyImagesAndKeepsLogosOthersUse) {
    auto writePng = [&](const std::string& path) {
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    };
    auto company = [&](const char* field) { return Stored("Misc", "Company").Get(field); };
    char images[kLFixedBufferSize];
    LOptionImagesGetFolder(images);
    const std::string folder = images;
    const std::string fake = Home().Path("fake.png"), first = Home().Path("first.png"),
                      second = Home().Path("second.png");
    std::ofstream(fake) << "not an image";
    writePng(first);
    writePng(second);

    Kit().Answer("画像として読み込めません", "OK");
    EXPECT_FALSE(
        Kit().Run([&] { return LPreviewSetCompanyLogo(Kit().Host(), Profile(), fake.c_str()); }));
    EXPECT_FALSE(Stored("Misc", "Company").Has("LogoJpeg"));

    // Through the window's command: the pages are drawn again with the logo.
    Kit().AnswerPath("会社ロゴを選択", first);
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        ClickTool(Kit(), user, "ロゴ画像を設定");
        user.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), kKey, "請求書"); });
    const std::string firstCopy = folder + "/first.png";
    EXPECT_EQ(company("LogoJpeg"), firstCopy);
    EXPECT_EQ(company("LogoImage"), "1");
    EXPECT_TRUE(std::filesystem::exists(firstCopy));
    EXPECT_TRUE(std::filesystem::exists(first));

    // Another business names the first copy: it stays when this business moves on.
    char shared[kLFixedBufferSize];
    LFile::GetSharedDataFolderApp(shared);
    const std::string other = std::string(shared) + "/MultiBus/1";
    std::filesystem::create_directories(other + "/Misc");
    {
        LFileStoreDataStore store(other.c_str());
        LFileStoreListBase misc(store, "Misc", "ID");
        LRecord record;
        misc.CreateNewRecord(record, "Company");
        record.SetString("LogoJpeg", firstCopy.c_str());
        ASSERT_TRUE(record.Flush());
    }
    EXPECT_TRUE(
        Kit().Run([&] { return LPreviewSetCompanyLogo(Kit().Host(), Profile(), second.c_str()); }));
    const std::string secondCopy = folder + "/second.png";
    EXPECT_EQ(company("LogoJpeg"), secondCopy);
    EXPECT_TRUE(std::filesystem::exists(firstCopy));

    // Nobody else names the second copy: replacing it deletes it, never the user's own file.
    EXPECT_TRUE(
        Kit().Run([&] { return LPreviewSetCompanyLogo(Kit().Host(), Profile(), first.c_str()); }));
    EXPECT_FALSE(std::filesystem::exists(secondCopy));
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(company("LogoJpeg"), firstCopy);
}

// The kind text is cut at 259 bytes on a whole character; none leaves it empty. The
// layout command is not there yet and changes nothing.
TEST_F(DocumentPreviewTest, TheKindTextIsBoundedAndLayoutOpensTheTemplatePage) {
    std::string longKind;
    for (int i = 0; i < 100; ++i)
        longKind += "あ";
    for (const char* kind : {longKind.c_str(), static_cast<const char*>(nullptr)}) {
        Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
            const std::string shown = Window(user).GetKind();
            EXPECT_EQ(shown, kind ? longKind.substr(0, 258) : "");
            user.Key(Qt::Key_Escape);
        });
        LPackingSlipPrinterData data(Profile(), kKey);
        Kit().Run(
            [&] { return LQVAppPrintPreview(Kit().HostView(), data, false, kind, false, false); });
    }
    // The layout command opens the settings on the template page, then asks the main
    // window to synchronise.
    const std::string before = Stored("Misc", "Options").Dump();
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        Kit().When("Tallionの環境設定", [](UserSteps& sheet) {
            EXPECT_EQ(sheet.Text(LEmbeddedSheet::kIdTitle), "テンプレート");
            sheet.Press(kCmCancel);
        });
        ClickTool(Kit(), user, "帳票のレイアウト");
        user.Key(Qt::Key_Escape);
    });
    Kit().ClearHost();
    Kit().Run([&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), kKey, "請求書"); });
    EXPECT_EQ(Stored("Misc", "Options").Dump(), before);
    EXPECT_NE(std::find(Kit().HostCommands().begin(), Kit().HostCommands().end(), 5033),
              Kit().HostCommands().end());
}

// A receipt opens as "Payment" or "Refund" by its record; a missing payment shows nothing.
TEST_F(DocumentPreviewTest, AReceiptPreviewNeedsItsPayment) {
    EXPECT_FALSE(Kit().Run(
        [&] { return LPaymentPrintPreview(Profile(), "PAY9", Kit().HostView(), false); }));
    EXPECT_TRUE(Kit().ShownWindows().empty());
    for (const char* refund : {"0", "1"}) {
        const std::string key = std::string("PAY") + refund;
        LRecord payment;
        LFileStoreListBase(Profile().GetDataStore(), "Payments")
            .CreateNewRecord(payment, key.c_str());
        print_test::SetFields(payment, {{"Customer", print_test::kCustomerName},
                                        {"Amount", "2200"},
                                        {"Date", "2024-05-15"},
                                        {"IsRefund", refund},
                                        {"InvoiceNumber", kKey},
                                        {"InvoiceAmounts", "\"2200\""}});
        ASSERT_TRUE(payment.Flush());
        Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
            EXPECT_STREQ(Window(user).GetKind(), refund[0] == '1' ? "Refund" : "Payment");
            EXPECT_FALSE(ToolVisible(Window(user), kCmPreviewEdit));
            user.Key(Qt::Key_Escape);
        });
        EXPECT_FALSE(Kit().Run(
            [&] { return LPaymentPrintPreview(Profile(), key.c_str(), Kit().HostView(), false); }));
    }
}

// A receipt with the short tool bar, for review.
TEST_F(DocumentPreviewTest, ReceiptPreviewScreens) {
    LRecord payment;
    LFileStoreListBase(Profile().GetDataStore(), "Payments").CreateNewRecord(payment, "PAY1");
    print_test::SetFields(payment, {{"Customer", print_test::kCustomerName},
                                    {"Amount", "2200"},
                                    {"Date", "2024-05-15"},
                                    {"PaymentMethod", "現金"},
                                    {"InvoiceNumber", kKey},
                                    {"InvoiceAmounts", "\"2200\""}});
    ASSERT_TRUE(payment.Flush());
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        EXPECT_TRUE(ToolVisible(Window(user), kCmPreviewFax));
        const std::string shot = ShotPath("receipt_preview");
        if (!shot.empty())
            user.Grab(shot);
        user.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LPaymentPrintPreview(Profile(), "PAY1", Kit().HostView(), false); });
}

// A two-page invoice with the full tool bar, for review.
TEST_F(DocumentPreviewTest, InvoicePreviewScreens) {
    WriteInvoice("Invoices", "10003", 40);
    Kit().When(kLPrintPreviewCaption, [&](UserSteps& user) {
        LQVPrintPreviewWindowBase& window = Window(user);
        EXPECT_EQ(window.GetPageCount(), 2);
        EXPECT_EQ(Counter(window), "1ページ目（全2ページ）");
        const std::string shot = ShotPath("invoice_preview");
        if (!shot.empty())
            user.Grab(shot);
        user.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LInvoicePrintPreview(Kit().HostView(), Profile(), "10003", "請求書"); });
}

} // namespace
