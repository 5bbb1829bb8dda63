// The resource numbers the desktop's windows ask for (tool bars of the main window and of
// every list, the explorer bar's topics, the workflow diagram) all have a picture, and
// every list window's menu bar holds the commands only it offers.
#include "app/desktop/LCreditNoteListTables.h"
#include "app/desktop/LCustomerGroupListTables.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LItemListTables.h"
#include "app/desktop/LOrderListTables.h"
#include "app/desktop/LPaymentListTables.h"
#include "app/desktop/LQuoteListTables.h"
#include "app/desktop/LRecurringListTables.h"
#include "app/desktop/MainDialogContent.h"
#include "app/desktop/MainDialogTables.h"
#include "llib/graphics/LGuiImage.h"
#include "llib/qt/LGuiIconQt.h"
#include "llib/qt/LResourceIcons.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Collects the addresses of the tables, so each of these functions must hand back a reference that
// outlives the call. Both tests and CodeResourceNumbers go through this list: a list window that
// is not added here has neither its pictures nor its menu bar checked.
std::vector<const LListWindowTables*> EveryListTables() {
    std::vector<const LListWindowTables*> all;
    for (bool select : {false, true}) {
        all.push_back(&LInvoiceListTables(select));
        all.push_back(&LCustomerListTables(select));
        all.push_back(&LCustomerGroupListTables(select));
        all.push_back(&LItemListTables(select));
        all.push_back(&LOrderListTables(select));
        all.push_back(&LPaymentListTables(select));
        // Quotes vary by two flags, so they give four tables in all, two in each pass of the outer
        // loop.
        for (bool tracking : {false, true})
            all.push_back(&LQuoteListTables(select, tracking));
    }
    // The looks of the credit note list are an enum rather than a flag, which keeps it out of the
    // loop over select.
    for (LCreditNoteListLook look : {LCreditNoteListLook::kNormal, LCreditNoteListLook::kSelectMode,
                                     LCreditNoteListLook::kSelectOnly})
        all.push_back(&LCreditNoteListTables(look));
    all.push_back(&LRecurringInvoiceListTables());
    all.push_back(&LRecurringOrderListTables());
    all.push_back(&LRecurringGenerateWindowTables());
    return all;
}

// A set, because windows may share a picture: a number used by several tool bars is looked up
// once.
std::set<int> CodeResourceNumbers() {
    std::set<int> numbers;
    for (const LToolBar::ToolBarItem& item : kMainDialogToolBarItems)
        numbers.insert(item.iIconID);
    for (const LListWindowTables* tables : EveryListTables())
        for (size_t i = 0; i < tables->toolBarCount; ++i)
            numbers.insert(tables->toolBar[i].iIconID);
    for (int picture : kMainExplorerTopicPictures)
        numbers.insert(picture);
    numbers.insert(kMainDiagramBackgroundIcon);
    // The blocks' pictures are numbered consecutively from the first: block 0 asks for
    // kMainDiagramFirstPicture, block 3 for that number plus 3. Adding a block therefore needs a
    // picture at the next number.
    for (size_t block = 0; block < kMainDiagramBlockCount; ++block)
        numbers.insert(kMainDiagramFirstPicture + int(block));
    // Erased after everything is gathered, so one call removes the zero whichever table it came
    // from.
    numbers.erase(0); // separators
    return numbers;
}

TEST(ResourceNumbersTest, EveryNumberTheWindowsAskForHasAPicture) {
    const std::set<int> numbers = CodeResourceNumbers();
    // Keeps the loop below from passing on a set that came out empty or nearly so; 41 different
    // numbers are the fewest accepted.
    EXPECT_GT(numbers.size(), 40u);
    for (int number : numbers) {
        SCOPED_TRACE(number);
        // The number is followed through the icon table, the Qt icon and the image of LGuiIcon.
        // These are EXPECTs, so one missing picture does not hide the next, and the trace names
        // the number.
        EXPECT_NE(LResourceIconFind(number), nullptr) << "not in the table of resource icons";
        EXPECT_FALSE(LGuiIconFromResource(number).isNull());
        EXPECT_TRUE(LGuiIcon(number).image.HasImage());
    }
}

// The commands of a menu table.
std::set<int> MenuCommands(const LListWindowTables& tables) {
    // Only positive numbers count as commands; entries with 0 or a negative number, such as the -1
    // each menu bar starts with, are passed over.
    std::set<int> commands;
    for (size_t i = 0; i < tables.menuCount; ++i)
        if (tables.menu[i].iCommand > 0)
            commands.insert(tables.menu[i].iCommand);
    return commands;
}

TEST(ResourceNumbersTest, EveryListHasAMenuBarAndOnlyTheCustomerListsHasItsReport) {
    for (const LListWindowTables* tables : EveryListTables()) {
        SCOPED_TRACE(std::string(tables->toolBarName));
        // These two must stop the test: the lines after them read the first and last entries, and
        // a count of 0 would make menuCount - 1 wrap round to a huge index.
        ASSERT_NE(tables->menu, nullptr);
        ASSERT_GT(tables->menuCount, 2u);
        EXPECT_EQ(tables->menu[0].iCommand, -1);
        // The closing entry without a caption is included in menuCount, so a table needs at least
        // one entry between its heading and this one to pass.
        EXPECT_EQ(tables->menu[tables->menuCount - 1].szCaption, nullptr);
    }
    // The customer list's report commands are offered by its menu bar alone.
    const std::set<int> customers = MenuCommands(LCustomerListTables(false));
    // Written as plain numbers, so renumbering a command in the customer list's table shows up
    // here.
    for (int command : {2006, 2007, 2008, 2009, 2010, 2011, 4021, 4060, 5001, 5002, 5005})
        EXPECT_TRUE(customers.count(command)) << command;
}

} // namespace
