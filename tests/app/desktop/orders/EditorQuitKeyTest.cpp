// Ctrl+Q in the editors whose keys go first to their lines: the standard keys still come
// after them, so Ctrl+Q asks the application to quit, as in every window.
#include "app/desktop/LOrderDialog.h"
#include "app/desktop/LQuoteDialog.h"
#include "llib/qt/LAppQuitRequest.h"
#include "tests/app/desktop/orders/OrderEditorTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tallion_test::OrderEditorFixture;
using tallion_test::UserSteps;

// At namespace scope, so the handler can count without capturing the fixture.
int gQuitRequests = 0;

class EditorQuitKeyTest : public OrderEditorFixture {
protected:
    void SetUp() override {
        OrderEditorFixture::SetUp();
        SetOption("Quote", "FirstTimeUse", "0");
        // The counter outlives a single test, so it starts again from zero here.
        gQuitRequests = 0;
        // The handler only counts; nothing closes the editor, which lets the test check that it is
        // still open after the key.
        LAppSetQuitRequestHandler([] { ++gQuitRequests; });
    }
    void TearDown() override {
        // Taken out before the base fixture is torn down, so later tests in the process don't
        // reach this counter.
        LAppSetQuitRequestHandler(nullptr);
        OrderEditorFixture::TearDown();
    }
};

TEST_F(EditorQuitKeyTest, CtrlQAsksTheApplicationToQuit) {
    const struct {
        const char* caption;
        // Hides the two dialog types behind one signature; each dialog is built inside its call
        // and lives only until Open returns.
        std::function<bool()> open;
    } editors[] = {
        {tallion_test::kOrdNewCaption,
         [&] {
             LOrderDialog dialog(Profile(), "", "", false, false);
             return dialog.Open(Kit().HostView());
         }},
        {"新規見積書",
         [&] {
             LQuoteDialog dialog(Profile(), "", "", false, false);
             return dialog.Open(Kit().HostView());
         }},
    };
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.caption);
        // The count runs on across both editors, so each compares with its own start: 0 to 1, then
        // 1 to 2.
        const int before = gQuitRequests;
        Kit().When(editor.caption, [&](UserSteps& user) {
            user.Key(Qt::Key_Q, Qt::ControlModifier);
            EXPECT_EQ(gQuitRequests, before + 1);
            EXPECT_TRUE(user.IsOpen()) << "the application closes it";
            user.Press(kCmCancel);
        });
        // Cancel makes Open answer false, so the quit request alone has recorded nothing.
        EXPECT_FALSE(Kit().Run(editor.open));
    }
}

} // namespace
