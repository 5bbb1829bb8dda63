// The invoice list in normal and in select mode and the EDI export's details dialog,
// grabbed for review with their Japanese texts.
#include "app/desktop/LEDIDetailsDlg.h"
#include "app/import/LEDIInvoiceExport.h"
#include "app/layouts/DlgGendlgEDIDETAILS.h"
#include "tests/app/desktop/invoicelist/InvoiceListTestSupport.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace tallion_test {
namespace {

TEST_F(LInvoiceListWindowTest, InvoiceListScreens) {
    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.Choose(kLListIdType, "全て");
        list.SelectRows(kList, {1, 2});
        Grab(list, "invoice_list");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });

    Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
        list.SelectRows(kList, {0});
        Grab(list, "invoice_list_select");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] {
        return LSelectInvoice(Kit().HostView(), Profile(), kLInvoiceTypesByPullDown, nullptr, "");
    });
}

// The details dialog with its six boxes filled, then the whole screen with the tip of a
// refused application code.
TEST_F(LInvoiceListWindowTest, EDIDetailsScreens) {
    Kit().When(kDlgGendlgEDIDETAILSCaption, [&](UserSteps& dialog) {
        dialog.Type(kIdEDISenderQualifier, "ZZ");
        dialog.Type(kIdEDISenderIdentifier, "ABCSHOJI0001");
        dialog.Type(kIdEDIReceiverQualifier, "01");
        dialog.Type(kIdEDIReceiverIdentifier, "123456789012");
        dialog.Type(kIdEDIApplicationSender, "ABCSHOJI");
        dialog.Type(kIdEDIApplicationReceiver, "BUYER01");
        Grab(dialog, "edi_details");
        dialog.Type(kIdEDIApplicationReceiver, "X");
        dialog.Press(kCmOk);
        EXPECT_EQ(dialog.BubbleId(), kIdEDIApplicationReceiver);
        if (const std::string path = ScreenshotPath("edi_details_tip"); !path.empty()) {
            // The window manager maps the dialog and the tip a moment after they are shown.
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(
                QString::fromStdString(path), "PNG"));
        }
        dialog.Key(Qt::Key_Escape);
    });
    LEDIInvoiceExport edi;
    EXPECT_FALSE(Kit().Run([&] { return LEDIDetailsDlgRun(Kit().HostView(), edi); }));
}

} // namespace
} // namespace tallion_test
