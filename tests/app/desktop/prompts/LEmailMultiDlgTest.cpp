// The several-documents dialog driven as a user drives it: the two groups enabling each
// other, the typed address checked only when everything goes to it.
#include "app/desktop/LEmailMultiDlg.h"

#include "tests/app/desktop/prompts/PromptTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tallion_test::kMultiCaption;
using tallion_test::PromptTest;
using tallion_test::UserSteps;

// Runs the several-documents dialog twice under a script and reads its public fields once
// RunPrompt has returned. The helper states the coupling that the first run toggles back and
// forth: sending all to one enables the address and greys the two missing-address choices, sending
// to customers does the reverse. The first run confirms in customers mode with an empty address,
// the second in one-address mode, where the text is checked and trimmed before it reaches
// szAddress.
void ExpectAllToOne(UserSteps& user, bool allToOne) {
    EXPECT_EQ(user.Checked(kIdEmailMultiAllToOne), allToOne);
    EXPECT_EQ(user.Checked(kIdEmailMultiToCustomers), !allToOne);
    EXPECT_EQ(user.Enabled(kIdEmailMultiAddress), allToOne);
    EXPECT_EQ(user.Enabled(kIdEmailMultiPrompt), !allToOne);
    EXPECT_EQ(user.Enabled(kIdEmailMultiSkip), !allToOne);
}

TEST_F(PromptTest, CustomersOwnAddressesEnableTheMissingAddressChoices) {
    LEmailMultiDlg dialog;
    EXPECT_TRUE(RunPrompt(
        kMultiCaption,
        [](UserSteps& user) {
            // Read before any step, so this is the state in which a new dialog opens.
            ExpectAllToOne(user, true);
            EXPECT_TRUE(user.Checked(kIdEmailMultiPrompt));
            user.Tick(kIdEmailMultiToCustomers);
            ExpectAllToOne(user, false);
            user.Tick(kIdEmailMultiSkip);
            // Back and forth: the second group keeps its choice while greyed.
            user.Tick(kIdEmailMultiAllToOne);
            ExpectAllToOne(user, true);
            EXPECT_TRUE(user.Checked(kIdEmailMultiSkip));
            user.Tick(kIdEmailMultiToCustomers);
            ExpectAllToOne(user, false);
            // The empty address does not matter here.
            user.Press(kCmOk);
        },
        [&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_FALSE(dialog.bSendAllToOne);
    EXPECT_TRUE(dialog.bSendToCustomers);
    EXPECT_FALSE(dialog.bPromptIfMissing);
    EXPECT_TRUE(dialog.bSkipIfMissing);
    EXPECT_STREQ(dialog.szAddress, "");
    EXPECT_TRUE(Kit().Bubbles().empty());
}

TEST_F(PromptTest, AllToOneAddressIsCheckedAndTrimmed) {
    LEmailMultiDlg dialog;
    EXPECT_TRUE(RunPrompt(
        kMultiCaption,
        [](UserSteps& user) {
            // One open dialog takes the three refusals in turn: nothing typed, two addresses
            // parted by a space alone, and a comma with no address after it.
            for (const char* refused : {"", "a@example.test b@example.test", "a@example.test,"}) {
                user.Type(kIdEmailMultiAddress, refused);
                user.Press(kCmOk);
                EXPECT_TRUE(user.IsOpen()) << refused;
                EXPECT_EQ(user.BubbleId(), kIdEmailMultiAddress) << refused;
                EXPECT_EQ(user.BubbleText(), kEmailMultiAddressRefused) << refused;
            }
            // The outer spaces go and the one after the comma stays, as szAddress shows below.
            user.Type(kIdEmailMultiAddress, "  a@example.test, b@example.test ");
            user.Press(kCmOk);
        },
        [&] { return dialog.Open(Kit().HostView()); }));
    EXPECT_TRUE(dialog.bSendAllToOne);
    EXPECT_FALSE(dialog.bSendToCustomers);
    // The greyed group still reports its opening choice, although it plays no part when everything
    // goes to one address.
    EXPECT_TRUE(dialog.bPromptIfMissing);
    EXPECT_FALSE(dialog.bSkipIfMissing);
    EXPECT_STREQ(dialog.szAddress, "a@example.test, b@example.test");
}

} // namespace
