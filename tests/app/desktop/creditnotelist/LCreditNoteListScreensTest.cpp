// The credit-note list grabbed for review with its Japanese texts.
#include "tests/app/desktop/creditnotelist/CreditNoteListTestSupport.h"

namespace tallion_test {
namespace {

TEST_F(LCreditNoteListTest, CreditNoteListScreens) {
    OpenList([&](UserSteps& list) {
        list.Choose(kLListIdType, "全て");
        list.SelectRows(kList, {RowOf(list, "2")});
        Grab(list, "credit_note_list");
    });
    Kit().When(kCaption, [&](UserSteps& list) {
        Grab(list, "credit_note_list_select");
        list.Key(Qt::Key_Escape);
    });
    Kit().Run([&] { return LSelectOpenCreditNote(Kit().HostView(), Profile(), ""); });
}

} // namespace
} // namespace tallion_test
