#pragma once
// What the main window's explorer bar and workflow diagram hold: the seven topics and
// their link items, and the thirteen blocks with the arrows between them
// in a wide and a narrow layout. Every entry sends the same command as the menus.

#include "llib/qt/LExplorerBar.h"

#include <cstddef>
#include <ctime>

class LBlockDiagramPanel;
struct LBlockDiagramBlock;

inline constexpr int kMainDiagramBackgroundIcon = 50;
// The blocks' pictures: this resource number and the next twelve, in block table order.
inline constexpr int kMainDiagramFirstPicture = 410;

// Topic indexes of the explorer bar.
inline constexpr int kMainTopicTodo = 0;
inline constexpr int kMainTopicOrders = 2;
inline constexpr int kMainTopicCount = 7;
// The topics' pictures by resource number, in topic order.
inline constexpr int kMainExplorerTopicPictures[kMainTopicCount] = {430, 431, 432, 433,
                                                                    434, 435, 436};

// The topics, ending with a null caption.
extern const LExplorerBarTopicBase kMainExplorerTopics[kMainTopicCount + 1];
// The items, ending with a null caption.
extern const LExplorerBarItemBase kMainExplorerItems[];

// The reports the explorer bar shows at start, and those it hides until "その他...".
inline constexpr int kMainReportMoreCommand = 1210;
inline constexpr int kMainReportsShownAtStart[] = {1201, 1202, 1205, kMainReportMoreCommand};
inline constexpr int kMainReportsHiddenAtStart[] = {1203, 1204, 1206, 1207, 1211,
                                                    1208, 1209, 1212, 1213, 1214};
// Every report item, in the order "その他..." shows them.
inline constexpr int kMainReportItems[] = {1201, 1202, 1203, 1204, 1205, 1206, 1207,
                                           1211, 1208, 1209, 1212, 1213, 1214};

// The tutorial-video page among the maker's pages (settings section "MakerPages"), which
// item 1412 opens; the help menu's link to it comes with the help-links component.
inline constexpr const char* kMainTutorialPageKey = "TutorialVideo";

// One block of the diagram in both layouts (character units).
struct MainDiagramBlockRow {
    int command;
    const char* title;
    const char* tip;
    bool green;
    float wide[4];   // left, top, width, height
    float narrow[4]; // left, top, width, height
};
inline constexpr size_t kMainDiagramBlockCount = 13;
// In the order the wide layout adds them.
extern const MainDiagramBlockRow kMainDiagramBlocks[kMainDiagramBlockCount];
// The commands in the order the narrow layout adds them.
extern const int kMainDiagramNarrowOrder[kMainDiagramBlockCount];

// Fills the panel with both layouts: the wide blocks in table order, then its arrows,
// then the narrow blocks in their order, then its arrows. wide and narrow (13 pointers
// each) receive the blocks of each table row.
void MainDiagramAddContent(LBlockDiagramPanel& panel, LBlockDiagramBlock* wide[],
                           LBlockDiagramBlock* narrow[]);

// The state of the explorer bar at start: the first reports shown and the rest hidden
// until "その他...", topic 2 collapsed unless "EBar"/"topic2" exists, and item 1002 by the
// quick-entry rule.
void MainExplorerSetInitialState(LExplorerBar& bar, time_t now);
