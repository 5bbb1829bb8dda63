// The start-up key maps driven with the keys Qt reports: each key reaches its command in
// a real window, a key a map lacks runs none; every map is whole and has no key twice;
// the start-up call sets up the library and the frame windows' hooks.
#include "app/desktop/LStartupTables.h"

#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LKeyHandler.h"
#include "llib/qt/LLibraryStartup.h"
#include "tests/llib/qt/LControlTestWindow.h"

#include <gtest/gtest.h>

#include <QKeyEvent>

#include <iterator>
#include <set>
#include <string>

namespace {

// Refers to one of the key tables without owning it; the name is there for failure messages.
struct Map {
    const char* name;
    const LKeyToCommandMap* rows;
    size_t count;
};

// Takes the table's own name, since std::size needs the array and not a pointer to it, and the
// same name becomes the text for messages.
#define MAP(table)                                                                                 \
    Map {                                                                                          \
#table, table, std::size(table)                                                            \
    }

// Cannot be mistaken for a command, as the commands in the maps are checked to be above 0.
constexpr int kNone = -1;

TEST(LStartupTables, KeysFromQtReachTheirCommands) {
    // Several keys appear with different modifiers, because the modifiers are part of the match:
    // F7 gives 1011 but Shift+F7 gives 1306, and F8 alone gives nothing although Shift+F8 gives
    // 1304. The numbers are those the window must receive, so renumbering a command means changing
    // its row here too.
    struct Case {
        Map map;
        int key;
        Qt::KeyboardModifiers modifiers;
        int command;
    } cases[] = {
        {MAP(MainDialogKeyMap), Qt::Key_N, Qt::ControlModifier, 1001},
        {MAP(MainDialogKeyMap), Qt::Key_Comma, Qt::ControlModifier, 1015},
        {MAP(MainDialogKeyMap), Qt::Key_W, Qt::ControlModifier, kCmMainDialogHide},
        {MAP(MainDialogKeyMap), Qt::Key_F5, Qt::NoModifier, 1401},
        {MAP(MainDialogKeyMap), Qt::Key_F7, Qt::NoModifier, 1011},
        {MAP(MainDialogKeyMap), Qt::Key_F7, Qt::ShiftModifier, 1306},
        {MAP(MainDialogKeyMap), Qt::Key_F8, Qt::ShiftModifier, 1304},
        {MAP(MainDialogKeyMap), Qt::Key_F8, Qt::NoModifier, kNone},
        {MAP(LQVPreviewWindowKeyToCommandMapList), Qt::Key_E, Qt::ControlModifier, 1004},
        {MAP(LPreviewWindowKeyToCommandMapList), Qt::Key_PageUp, Qt::NoModifier, 1003},
        {MAP(LPreviewWindowKeyToCommandMapList), Qt::Key_PageDown, Qt::NoModifier, 1002},
        {MAP(LCustomerGroupListWindowKeyToCommandMapList), Qt::Key_D, Qt::ControlModifier, 1002},
        {MAP(LCustomerGroupListWindowKeyToCommandMapList), Qt::Key_Backspace, Qt::ControlModifier,
         1002},
        {MAP(LInvoiceListWindowKeyToCommandMapList), Qt::Key_P,
         Qt::ControlModifier | Qt::ShiftModifier, 1014},
        {MAP(LInvoiceListWindowKeyToCommandMapList), Qt::Key_P, Qt::ControlModifier, 1011},
        {MAP(LInvoiceListWindowKeyToCommandMapList), Qt::Key_S,
         Qt::ControlModifier | Qt::ShiftModifier, 1050},
        {MAP(LInvoiceListWindowKeyToCommandMapList), Qt::Key_Return, Qt::AltModifier, 1003},
        {MAP(LInvoiceListWindowKeyToCommandMapList), Qt::Key_Return, Qt::NoModifier, 1005},
        {MAP(LInvoiceListWindowSelectKeyToCommandMapList), Qt::Key_N, Qt::ControlModifier, kNone},
        {MAP(LPaymentListWindowKeyToCommandMapList), Qt::Key_Return, Qt::NoModifier, 1999},
        {MAP(LSalesPersonListWindowKeyToCommandMapList), Qt::Key_Delete, Qt::NoModifier, 1003},
        {MAP(LSalesPersonListWindowKeyToCommandMapList), Qt::Key_Return, Qt::AltModifier, 1002},
        {MAP(LRecurringInvoiceGenerateWindowKeyToCommandMapList), Qt::Key_Delete, Qt::NoModifier,
         1002},
        {MAP(LReportViewWindowKeyToCommandMapList), Qt::Key_S, Qt::ControlModifier, 1006},
    };
    LControlTestWindow window;
    window.Open();
    for (const Case& c : cases) {
        // One window serves all the cases, so the commands of the case before have to go first.
        window.commands.clear();
        QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        // Takes the way of a real key press: the Qt event is turned into the library's key, looked
        // up in the map, and the command found is sent to the window, which records it.
        const bool sent =
            LKeyHandler::MapKeyToCommand(window, LKeyFromQKeyEvent(event), c.map.rows, c.map.count);
        const std::string what = std::string(c.map.name) + " key " + std::to_string(c.key);
        // The return value and the recorded commands are checked separately: a hit must report
        // true and run its command exactly once, a miss must report false and run nothing.
        EXPECT_EQ(sent, c.command != kNone) << what;
        EXPECT_EQ(window.commands,
                  c.command == kNone ? std::vector<int>{} : std::vector<int>{c.command})
            << what;
    }
}

// A row left empty or a key given twice (the second row never runs) is a fault.
TEST(LStartupTables, MapsAreWholeWithoutRepeatedKeys) {
    // The row counts are written out by hand, so adding or removing a key in a map also needs a
    // change here. That catches a row lost by accident, which the checks on the remaining rows
    // could not see.
    struct Case {
        Map map;
        size_t rows;
    } cases[] = {
        {MAP(MainDialogKeyMap), 15},
        {MAP(LQVPreviewWindowKeyToCommandMapList), 2},
        {MAP(LPreviewWindowKeyToCommandMapList), 3},
        {MAP(LCreditNoteListWindowKeyToCommandMapList), 8},
        {MAP(LCreditNoteSelectListWindowKeyToCommandMapList), 3},
        {MAP(LCustomerGroupListWindowKeyToCommandMapList), 7},
        {MAP(LCustomerListWindowKeyToCommandMapList), 12},
        {MAP(LCustomerListWindowSelectKeyToCommandMapList), 6},
        {MAP(LInvoiceListWindowKeyToCommandMapList), 14},
        {MAP(LInvoiceListWindowSelectKeyToCommandMapList), 3},
        {MAP(LItemListWindowKeyToCommandMapList), 6},
        {MAP(LOrderListWindowKeyToCommandMapList), 9},
        {MAP(LOrderListWindowSelectKeyToCommandMapList), 3},
        {MAP(LPaymentListWindowKeyToCommandMapList), 9},
        {MAP(LQuoteListWindowKeyToCommandMapList), 9},
        {MAP(LQuoteListWindowSelectKeyToCommandMapList), 3},
        {MAP(LRecurringInvoiceListWindowKeyToCommandMapList), 9},
        {MAP(LRecurringInvoiceGenerateWindowKeyToCommandMapList), 4},
        {MAP(LRecurringOrderListWindowKeyToCommandMapList), 8},
        {MAP(LReportViewWindowKeyToCommandMapList), 3},
        {MAP(LSalesPersonListWindowKeyToCommandMapList), 6},
    };
    // Guards the list itself: a map dropped from it would otherwise go unchecked without notice.
    EXPECT_EQ(std::size(cases), 21u);
    for (const Case& c : cases) {
        EXPECT_EQ(c.map.count, c.rows) << c.map.name;
        // A new set for each map, as the same key may well stand in two different maps.
        std::set<uint32_t> keys;
        for (size_t i = 0; i < c.map.count; ++i) {
            // A row without initialisers has key 0 and command 0, so this check and the next one
            // find it.
            EXPECT_NE(c.map.rows[i].key.uKey, 0u) << c.map.name << " row " << i;
            EXPECT_GT(c.map.rows[i].iCommand, 0) << c.map.name << " row " << i;
            // insert reports false in second when the key is already in the set, which names the
            // later of the two rows.
            EXPECT_TRUE(keys.insert(c.map.rows[i].key.uKey).second) << c.map.name << " row " << i;
        }
    }
}

TEST(LStartupTables, StartUpClearsTheLastKeyAndHooksTheFrameWindows) {
    // The start-up call is given something to change and something to keep: a last key that is not
    // zero and an about box hook set beforehand, with getWebPageURL left for it to fill in.
    LFrameWindowHooks hooks;
    hooks.openAboutBox = [](QWidget*) {};
    LFrameWindowSetHooks(hooks);
    LKeyHandler::KeyDown = LKey(kLKeyCommand | 'N', false);

    LStartupTablesInit();
    EXPECT_EQ(LKeyHandler::KeyDown.uKey, 0u);
    EXPECT_NE(LFrameWindowGetHooks().getWebPageURL, nullptr);
    // A lambda without captures becomes a plain function pointer, so the two hooks can be compared
    // directly.
    EXPECT_EQ(LFrameWindowGetHooks().openAboutBox, hooks.openAboutBox) << "about box kept";
    // The hooks outlive this test, so they are emptied again for whatever runs next in the same
    // process.
    LFrameWindowSetHooks({});
}

} // namespace
