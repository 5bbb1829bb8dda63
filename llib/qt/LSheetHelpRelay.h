#pragma once
// Help on a sheet goes to its current page first. A page without a Help of its own hands
// it back to the sheet; the relay then opens the sheet's help instead of going round
// again.
#include "llib/gen/LWebPage.h"
#include "llib/qt/LMacWindow.h"

class LSheetHelpRelay {
public:
    // The page, or null when there is none to ask.
    void Help(LMacWindow& sheet, LMacWindow* page) {
        if (!page || m_bWithPage) {
            m_bWithPage = false;
            LOpenHelpPage(sheet.hWindow, "index");
            return;
        }
        m_bWithPage = true;
        page->CmHelp();
        sheet.PostCommand(kCmHelpPassed);
    }
    // True when the command was the relay's own: the page had its turn.
    bool Command(int id) {
        if (id != kCmHelpPassed)
            return false;
        m_bWithPage = false;
        return true;
    }

private:
    static constexpr int kCmHelpPassed = 0x73686C70; // 'shlp'
    bool m_bWithPage = false;
};
