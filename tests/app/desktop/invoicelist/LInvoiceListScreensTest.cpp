// The invoice list in normal and in select mode, grabbed for review with its Japanese
// texts.
#include "tests/app/desktop/invoicelist/InvoiceListTestSupport.h"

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

} // namespace
} // namespace tallion_test
