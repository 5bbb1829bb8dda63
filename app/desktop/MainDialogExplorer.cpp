// The main window's refreshes of its explorer bar, to-do topic and workflow diagram.

#include "app/desktop/MainDialog.h"
#include "app/desktop/MainDialogContent.h"
#include "app/desktop/MainDialogRules.h"

void MainDialog::AddBlockDiagram() {
    blockDiagram.InitBlockDiagramPanel(*this, kMainDialogDiagramId);
    blockDiagram.SetBackgroundIcon(kMainDiagramBackgroundIcon);
    MainDiagramAddContent(blockDiagram, wideBlocks, narrowBlocks);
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
