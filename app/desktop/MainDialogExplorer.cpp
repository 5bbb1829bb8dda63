// The main window's refreshes of its explorer bar, to-do topic and workflow diagram.

#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogContent.h"
#include "app/desktop/MainDialogRules.h"
#include "llib/gen/LUserSettings.h"

#include <algorithm>

void MainDialog::AddBlockDiagram() {
    blockDiagram.InitBlockDiagramPanel(*this, kMainDialogDiagramId);
    blockDiagram.SetBackgroundIcon(kMainDiagramBackgroundIcon);
    MainDiagramAddContent(blockDiagram, wideBlocks, narrowBlocks);
    SizeToContentAtFirstStart();
}

void MainDialog::SizeToContentAtFirstStart() {
    char stored[kLFixedBufferSize] = {};
    _LUserSettingGetString(kLMainWindowSettings, "Width", "", stored);
    if (stored[0] || !pCocoaWindow)
        return;
    // The explorer bar beside the whole diagram and its vertical scroller; the saved size
    // restore that follows keeps the window on the screen.
    const float unit = blockDiagram.MapCharacterUnitsToPixels(1);
    const int scroller = GetScrollBarWidthPixels();
    const int bar = int(kMainExplorerBarWidthChars * fCharWidthPixels + 0.5f);
    int width = 0, height = 0;
    GetClientSizeMinusToolbarMinusStatusBar(width, height);
    width = std::max(width, bar + int(unit * blockDiagram.normal.extentX + 0.5f) + scroller);
    height = std::max(height, int(unit * blockDiagram.normal.extentY + 0.5f));
    SizeDialogPixels(width, height);
}

void MainDialog::UpdateBlockDiagramStatus() {
    for (const MainCommandFlag& rule : MainDiagramDimRules(profile)) {
        for (size_t row = 0; row < kMainDiagramBlockCount; ++row) {
            if (kMainDiagramBlocks[row].command != rule.command)
                continue;
            for (LBlockDiagramBlock* block : {wideBlocks[row], narrowBlocks[row]}) {
                if (!block)
                    continue;
                block->bDimmed = rule.on;
                if (rule.on)
                    blockDiagram.InvalidateBlock(*block);
            }
        }
    }
    blockDiagram.Update();
}

void MainDialog::UpdateExplorerBar() {
    if (!hWindow)
        return;
    for (const MainCommandFlag& rule : MainExplorerListRules(profile))
        explorerBar.HideTopicItem(rule.command, rule.on);
    UpdateBlockDiagramStatus();
}

void MainDialog::UpdateTodo() {
    if (!hWindow)
        return;
    MainTodoState state = MainTodoRules(profile);
    for (const MainCommandFlag& item : state.items)
        explorerBar.HideTopicItem(item.command, item.on);
    explorerBar.HideTopic(kMainTopicTodo, state.topicHidden);
    TimerSet(kMainTimerTodo, kMainTodoRefreshMs);
}

void MainDialog::CmReportMore() {
    for (int command : kMainReportItems)
        explorerBar.HideTopicItem(command, false);
    explorerBar.HideTopicItem(kMainReportMoreCommand, true);
    explorerBar.Update();
}
