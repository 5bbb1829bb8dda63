/*
 * Holds the keyboard shortcuts of the main window, the lists and the viewers, one table per
 * window, and the start-up call that installs the library hooks. A row joins a key value, made of
 * a character or virtual key code and modifier flags, to a command number. The numbers have
 * meaning only within their own window: 1001 is Command+N in the invoice list but Command+P in the
 * preview. A row copied from one table to another therefore needs its number checked. The tables
 * carry no end row.
 */
#include "app/desktop/LStartupTables.h"

#include "app/desktop/LDiagnostics.h"
#include "llib/platform/LMakerServices.h"
#include "llib/qt/LFrameWindow.h"
#include "llib/qt/LLibraryStartup.h"

namespace {

constexpr uint32_t Cmd(char c) {
    // The cast keeps a char with its top bit set from being sign-extended over the modifier flags.
    return kLKeyCommand | static_cast<unsigned char>(c);
}
constexpr uint32_t CmdShift(char c) {
    return Cmd(c) | kLKeyShift;
}

// Special keys by their virtual key code.
constexpr uint32_t kReturn = 36u << 24;
// The key code sits in the top byte, so Return is 36 << 24 = 0x24000000, and the modifiers are
// joined below it with OR.
constexpr uint32_t kOptionReturn = kReturn | kLKeyOption;
constexpr uint32_t kCommandDelete = (51u << 24) | kLKeyCommand;
constexpr uint32_t kForwardDelete = 117u << 24;
constexpr uint32_t kF5 = 96u << 24;
constexpr uint32_t kF6 = 97u << 24;
constexpr uint32_t kF7 = 98u << 24;
// The codes do not run in step with the key names: F5 to F7 are 96 to 98, but F8 is 100.
constexpr uint32_t kF8 = 100u << 24;

// A return that the list window swallows so that it opens nothing.
constexpr int kCmConsumed = 1999;

LKeyToCommandMap Row(uint32_t key, int command) {
    return {LKey(key, false), command};
}

} // namespace

// Command+T and Shift+F7 both give 1306. F7 alone is a different key value and gives 1011.
const LKeyToCommandMap MainDialogKeyMap[] = {
    Row(Cmd('N'), 1001),
    Row(Cmd(','), 1015),
    Row(Cmd('I'), 1301),
    Row(Cmd('P'), 1305),
    Row(Cmd('T'), 1306),
    Row(Cmd('Y'), 1003),
    Row(Cmd('R'), 1307),
    Row(Cmd('D'), 1005),
    Row(Cmd('W'), kCmMainDialogHide),
    Row(Cmd('U'), 1302),
    Row(kF5, 1401),
    Row(kF6, 1403),
    Row(kF7, 1011),
    Row(kF7 | kLKeyShift, 1306),
    Row(kF8 | kLKeyShift, 1304),
};

const LKeyToCommandMap LQVPreviewWindowKeyToCommandMapList[] = {
    Row(Cmd('P'), 1001),
    Row(Cmd('E'), 1004),
};

const LKeyToCommandMap LCreditNoteListWindowKeyToCommandMapList[] = {
    Row(Cmd('E'), 1012),       Row(Cmd('N'), 1001), Row(Cmd('P'), 1011), Row(kOptionReturn, 1003),
    Row(kCommandDelete, 1002), Row(kReturn, 1005),  Row(Cmd('F'), 1006), Row(Cmd('G'), 1007),
};

// The selection variant keeps three rows of the full list, with the same numbers.
const LKeyToCommandMap LCreditNoteSelectListWindowKeyToCommandMapList[] = {
    Row(kReturn, 1005),
    Row(Cmd('F'), 1006),
    Row(Cmd('G'), 1007),
};

// Ctrl+D and Ctrl+Delete both delete a group.
const LKeyToCommandMap LCustomerGroupListWindowKeyToCommandMapList[] = {
    Row(Cmd('N'), 1001), Row(kOptionReturn, 1003), Row(Cmd('D'), 1002), Row(kCommandDelete, 1002),
    Row(kReturn, 1005),  Row(Cmd('F'), 1006),      Row(Cmd('G'), 1007),
};

// Ctrl+Q quits in the main window: a quote is Ctrl+Shift+Q here.
const LKeyToCommandMap LCustomerListWindowKeyToCommandMapList[] = {
    Row(Cmd('E'), 3001), Row(Cmd('I'), 1011),       Row(Cmd('N'), 1001),      Row(Cmd('Y'), 1012),
    Row(Cmd('S'), 1013), Row(CmdShift('Q'), 1025),  Row(Cmd('O'), 1026),      Row(Cmd('F'), 4050),
    Row(Cmd('G'), 4051), Row(kCommandDelete, 1002), Row(kOptionReturn, 1003), Row(kReturn, 1005),
};

// Unlike the other selection tables, this one also keeps the rows for Command+N, Command+Delete
// and Option+Return.
const LKeyToCommandMap LCustomerListWindowSelectKeyToCommandMapList[] = {
    Row(Cmd('N'), 1001),       Row(Cmd('F'), 4050),      Row(Cmd('G'), 4051),
    Row(kCommandDelete, 1002), Row(kOptionReturn, 1003), Row(kReturn, 1005),
};

// Shift makes a separate key value, so P and S each carry two commands: Command+P is 1011 and
// Command+Shift+P is 1014.
const LKeyToCommandMap LInvoiceListWindowKeyToCommandMapList[] = {
    Row(Cmd('E'), 1012), Row(Cmd('N'), 1001), Row(CmdShift('P'), 1014), Row(Cmd('P'), 1011),
    Row(Cmd('Y'), 1041), Row(Cmd('C'), 1043), Row(kOptionReturn, 1003), Row(kCommandDelete, 1002),
    Row(kReturn, 1005),  Row(Cmd('S'), 1051), Row(CmdShift('S'), 1050), Row(Cmd('F'), 1006),
    Row(Cmd('G'), 1007), Row(Cmd('L'), 1042),
};

const LKeyToCommandMap LInvoiceListWindowSelectKeyToCommandMapList[] = {
    Row(kReturn, 1005),
    Row(Cmd('F'), 1006),
    Row(Cmd('G'), 1007),
};

const LKeyToCommandMap LItemListWindowKeyToCommandMapList[] = {
    Row(Cmd('N'), 1001), Row(kCommandDelete, 1002), Row(kOptionReturn, 1003),
    Row(kReturn, 1005),  Row(Cmd('F'), 2005),       Row(Cmd('G'), 2006),
};

// Command+F and Command+G are 1007 and 1008 here but 1006 and 1007 in the invoice list, so 1007
// belongs to a different key in each.
const LKeyToCommandMap LOrderListWindowKeyToCommandMapList[] = {
    Row(Cmd('E'), 1012), Row(Cmd('N'), 1001),      Row(CmdShift('P'), 1014),
    Row(Cmd('P'), 1011), Row(kOptionReturn, 1003), Row(kCommandDelete, 1002),
    Row(kReturn, 1005),  Row(Cmd('F'), 1007),      Row(Cmd('G'), 1008),
};

const LKeyToCommandMap LOrderListWindowSelectKeyToCommandMapList[] = {
    Row(kReturn, 1005),
    Row(Cmd('F'), 1007),
    Row(Cmd('G'), 1008),
};

// Return maps to kCmConsumed, where the invoice, order and quote lists give it 1005.
const LKeyToCommandMap LPaymentListWindowKeyToCommandMapList[] = {
    Row(Cmd('N'), 1001),       Row(kCommandDelete, 1002), Row(CmdShift('P'), 1014),
    Row(Cmd('P'), 1011),       Row(Cmd('E'), 1012),       Row(kOptionReturn, 1003),
    Row(kReturn, kCmConsumed), Row(Cmd('F'), 1016),       Row(Cmd('G'), 1017),
};

// Command+F is 1008 here, the number that Command+G has in the order list.
const LKeyToCommandMap LQuoteListWindowKeyToCommandMapList[] = {
    Row(Cmd('E'), 1012), Row(Cmd('N'), 1001),      Row(CmdShift('P'), 1014),
    Row(Cmd('P'), 1011), Row(kOptionReturn, 1003), Row(kCommandDelete, 1002),
    Row(kReturn, 1005),  Row(Cmd('F'), 1008),      Row(Cmd('G'), 1009),
};

const LKeyToCommandMap LQuoteListWindowSelectKeyToCommandMapList[] = {
    Row(kReturn, 1005),
    Row(Cmd('F'), 1008),
    Row(Cmd('G'), 1009),
};

// 1005 is Command+Shift+P here, not Return as in the invoice list, and Option+Return is 1004
// instead of 1003. Giving Return 1005 would run the Command+Shift+P command.
const LKeyToCommandMap LRecurringInvoiceListWindowKeyToCommandMapList[] = {
    Row(Cmd('N'), 1001),       Row(Cmd('R'), 1011),      Row(CmdShift('P'), 1005),
    Row(kCommandDelete, 1002), Row(kOptionReturn, 1004), Row(kReturn, kCmConsumed),
    Row(Cmd('F'), 1006),       Row(Cmd('G'), 1007),      Row(Cmd('L'), 1012),
};

// The four numbers match those of the recurring invoice list, but 1002 is on Forward Delete
// without a modifier, and Return has no row.
const LKeyToCommandMap LRecurringInvoiceGenerateWindowKeyToCommandMapList[] = {
    Row(Cmd('R'), 1011),
    Row(CmdShift('P'), 1005),
    Row(kOptionReturn, 1004),
    Row(kForwardDelete, 1002),
};

// The recurring invoice table without its Command+L row.
const LKeyToCommandMap LRecurringOrderListWindowKeyToCommandMapList[] = {
    Row(Cmd('N'), 1001),       Row(Cmd('R'), 1011),      Row(CmdShift('P'), 1005),
    Row(kCommandDelete, 1002), Row(kOptionReturn, 1004), Row(kReturn, kCmConsumed),
    Row(Cmd('F'), 1006),       Row(Cmd('G'), 1007),
};

const LKeyToCommandMap LReportViewWindowKeyToCommandMapList[] = {
    Row(Cmd('P'), 1001),
    Row(Cmd('S'), 1006),
    Row(Cmd('E'), 1003),
};

// 1002 and 1003 are the other way round from the customer list: Option+Return is 1002 here and the
// delete key 1003.
const LKeyToCommandMap LSalesPersonListWindowKeyToCommandMapList[] = {
    Row(Cmd('N'), 1001), Row(kOptionReturn, 1002), Row(kForwardDelete, 1003),
    Row(kReturn, 1005),  Row(Cmd('F'), 1006),      Row(Cmd('G'), 1007),
};

void LStartupTablesInit() {
    LLibraryStartupInit();
    // The present hooks are read, one is changed and the whole set is written back, so the others
    // survive. A hook installed between the read and the write would be lost, which is why the
    // diagnostics hooks come after it.
    LFrameWindowHooks hooks = LFrameWindowGetHooks();
    hooks.getWebPageURL = LGetTEVWebPageURL;
    LFrameWindowSetHooks(hooks);
    LDiagnosticsSetFrameWindowHooks();
}
