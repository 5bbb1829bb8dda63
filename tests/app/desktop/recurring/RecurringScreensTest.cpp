// The schedule dialog, the recurring invoice list and the generate window with a few
// templates, grabbed for review with their Japanese texts.
#include "tests/app/desktop/recurring/RecurringTestSupport.h"

namespace tallion_test {
namespace {

// Each block registers its steps under a window's caption before Run opens that window, and the
// steps end by closing it.
TEST_F(RecurringTest, RecurringScreens) {
    // RCR2 names this second customer, which SetUp does not make.
    MakeRecord("Customers", "株式会社さくら商事", {{"Name", "株式会社さくら商事"}});
    MakeTemplate("InvoicesRecurring", "RCR1",
                 {{"RecurStart", "2025-12-05"}, {"RecurLast", "2026-02-05"}, {"RecurAction", "2"}});
    // Without RecurLast the template has made nothing yet, so its first due date is RecurStart
    // itself.
    MakeTemplate("InvoicesRecurring", "RCR2",
                 {{"RecurStart", "2026-01-20"}, {"RecurInterval", "4"}}, "株式会社さくら商事");
    // This start lies after the fixed clock's 2026-03-13, so the template is not due, unlike the
    // other two.
    MakeTemplate("InvoicesRecurring", "RCR3",
                 {{"RecurStart", "2026-04-01"}, {"RecurInterval", "0"}});
    Kit().When(kLRecurringInvoiceListCaption, [&](UserSteps& list) {
        // Rows count from 0, so this selects the second one.
        list.SelectRows(kLRecurringListView, {1});
        Grab(list, "recurring_invoice_list");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LRecurringListOpen(Profile(), Kit().HostView()); });

    Kit().When(kDlgGendlgRECURRINGDIALOGCaption, [&](UserSteps& dialog) {
        dialog.Tick(kIdRecurringReplaceText);
        Grab(dialog, "recurring_schedule_dialog");
        // Leaving by Cancel means the box ticked above serves only the picture.
        dialog.Press(kCmCancel);
    });
    Kit().Run([&] { return LRecurringEditSchedule(Profile(), "RCR1", Kit().HostView(), nullptr); });

    Kit().When("発行する定期請求を選択", [&](UserSteps& list) {
        list.SelectRows(kLRecurringListView, {0});
        Grab(list, "recurring_generate_window");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { LRecurringGenerateOpen(Profile(), Kit().HostView()); });
}

} // namespace
} // namespace tallion_test
