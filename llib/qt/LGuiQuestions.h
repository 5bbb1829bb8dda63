#pragma once
// The one seam for blocking questions to the user: alerts, pop-up menus asked as
// questions, file panels, the colour panel and the print panel. The program asks through
// LGuiAsk; production answers with Qt's dialogs, a test installs an asker that scripts
// the answers.

#include "llib/gen/LString.h"
#include "llib/gen/LStringList.h"
#include "llib/graphics/LGuiColor.h"
#include "llib/graphics/LPrintInfo.h"

#include <QList>

#include <vector>

class LMacWindow;
class QAction;
class QMenu;

enum class LGuiQuestionKind {
    kAlert,     // choices are the buttons, in order
    kPopupMenu, // choices are the entries; an empty entry is a separator
    kOpenFile,
    kSaveFile,
    kChooseFolder,
    kColour, // answered with choice 0 and the colour, or -1 when cancelled or closed
    // Answered with choice 0 and the job's settings as chosen, or -1 when cancelled or
    // closed.
    kPrintPanel,
};

struct LGuiQuestion {
    LGuiQuestionKind kind = LGuiQuestionKind::kAlert;
    LStringLongTemplate<char> caption;
    LStringLongTemplate<char> text;
    LStringListTemplate<char> choices;
    int defaultChoice = 0;
    // The choice Escape and the close box answer; -1 when they cannot dismiss.
    int cancelChoice = -1;
    // File panels: the folder or file to start from, and the name filters
    // ("請求書 (*.csv)"), one a choice, the default one selected; the text, when given,
    // labels the accepting button. The answer's choice is the selected filter.
    LStringLongTemplate<char> path;
    // The choose-folder panel may make new folders.
    bool canCreateFolders = true;
    // A pop-up menu shown at a point on the screen: the choices are its entries as
    // LGuiPopupMenuEntries lists them (captions, an empty one for a separator).
    QMenu* menu = nullptr;
    int x = 0;
    int y = 0;
    // The colour panel: the colour it starts from and the custom colours it offers.
    LGuiColor colour;
    std::vector<LGuiColor> customColours;
    // The print panel: the job's settings it starts from.
    LPrintInfo printInfo;
    // Alerts: the style (0 warning, 1 informational, 2 critical) and a check box, shown
    // when its text is not empty, with its initial state.
    int alertStyle = 1;
    LStringLongTemplate<char> checkBoxText;
    bool checkBoxState = false;
    // Alerts: a longer text the user may unfold below the message; none when empty.
    LStringLongTemplate<char> details;
};

// Every entry of the menu, depth first, each item before the entries of its submenu.
QList<QAction*> LGuiPopupMenuEntries(QMenu* menu);

struct LGuiAnswer {
    // The choice made, or -1 when the question was dismissed.
    int choice = -1;
    LStringLongTemplate<char> path;
    // The colour chosen, each component from 0 to 1.
    double red = 0;
    double green = 0;
    double blue = 0;
    // The print panel: the settings chosen.
    LPrintInfo printInfo;
    // Alerts: whether the check box was checked when the alert closed.
    bool checkBoxState = false;
};

class LGuiQuestionAsker {
public:
    virtual ~LGuiQuestionAsker() = default;
    virtual LGuiAnswer Ask(LMacWindow* parent, const LGuiQuestion& question) = 0;
};

// Installs the asker (null goes back to Qt's dialogs); the caller keeps it alive.
void LGuiSetQuestionAsker(LGuiQuestionAsker* asker);
// The asker installed now (null: Qt's dialogs), for one that stands in for a while.
LGuiQuestionAsker* LGuiGetQuestionAsker();
LGuiAnswer LGuiAsk(LMacWindow* parent, const LGuiQuestion& question);
