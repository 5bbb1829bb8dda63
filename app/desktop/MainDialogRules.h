#pragma once
// The rules by which the main window shows what the open business holds and what is
// left to do: which explorer-bar items and diagram blocks it hides or dims, the to-do
// topic, the quick-entry item, the one-time hints of the info bar and the offer made
// every seventh run. They read the business and the user settings and need no window;
// the window applies what they answer.

#include <ctime>
#include <vector>

class LFileStoreListBase;
class LProfile;

// An explorer-bar item or a diagram block by command, and whether the rule hides it
// (items) or dims it (blocks).
struct MainCommandFlag {
    int command;
    bool on;
};

// A user setting that is neither empty nor "0".
bool MainSettingIsSet(const char* section, const char* key);
// Whether the list holds at least count records; reads no more than count of them.
bool MainListHasAtLeast(const LFileStoreListBase& list, int count);

// The list items hidden while their lists are empty: 1301, 1303, 1302, 1307, 1308, 1305.
std::vector<MainCommandFlag> MainExplorerListRules(const LProfile& business);
// The dimmed blocks: 1304, 1311, 1301, 1003, 1212, 1201, 1302, 1309.
std::vector<MainCommandFlag> MainDiagramDimRules(const LProfile& business);

// "Setting"/"LastBackup": the section is singular.
inline constexpr const char* kMainLastBackupSection = "Setting";
inline constexpr const char* kMainLastBackupKey = "LastBackup";
// The backup to-do item shows this many seconds after the last backup.
inline constexpr long long kMainBackupReminderSeconds = 2592001;
// How often the to-do topic is refreshed (timer 501).
inline constexpr int kMainTodoRefreshMs = 86400000;

struct MainTodoState {
    // The eight to-do items and their twins in other topics (1403, 1401, 1402).
    std::vector<MainCommandFlag> items;
    // Exactly when all eight to-do items are hidden.
    bool topicHidden = false;
};
// A "LastBackup" below 1 is first set to now, so a new user is reminded 30 days on.
MainTodoState MainTodoRules(LProfile& business);

// Whether item 1002 is offered: both quick entries ("QInvoice"/"LastUsed1", "LastUsed2",
// dates at local midnight, empty as time 0) after the first day of the previous month.
bool MainQuickEntryShown(time_t now);
// After a quick entry: "LastUsed1" takes "LastUsed2", which becomes today.
void MainQuickEntryRecordUse(time_t now);

// Section "InfoBar" of the hints' shown flags.
inline constexpr const char* kMainInfoBarSection = "InfoBar";
// The offer counter of the seventh-run offer.
inline constexpr const char* kMainOfferCounterKey = "AccountingOfferRun";

// A hint of the info bar: its text and up to two buttons (null: none; command -1: none).
struct MainInfoBarHint {
    const char* text = nullptr;
    const char* button1 = nullptr;
    int command1 = -1;
    const char* button2 = nullptr;
    int command2 = -1;
};
// The hint the info bar shows after a refresh, the later of several replacing the
// earlier, each shown-once hint marking itself shown; false when there is none.
// recurringVariant is the user's variant of the recurring hint.
bool MainInfoBarChooseHint(LProfile& business, bool recurringVariant, MainInfoBarHint& hint);
// The seventh-run offer: true when this run makes it ("Settings"/"Runs" a multiple of 7
// that the counter allows); the counter then becomes runs / 7 + 1.
bool MainSeventhRunOfferDue();
// The hint of that offer.
MainInfoBarHint MainSeventhRunOfferHint();

// The maker's companion programs and their commands.
inline constexpr int kMainCmAccountingProgram = 1101;
inline constexpr int kMainCmFinanceProgram = 1103;
inline constexpr int kMainCmInventoryProgram = 1104;
const char* MainCompanionProgramName(int command);
