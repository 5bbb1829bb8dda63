#pragma once
// The main window's menu, tool bar and pop-up menus as constant tables, and the command
// ids the main window's own code names.

#include "llib/qt/LCocoaMenu.h"
#include "llib/qt/LToolBar.h"

#include <cstddef>

inline constexpr int kCmMainReportPopup = 103;
inline constexpr int kCmMainNewInvoice = 1001;
inline constexpr int kCmMainQuickEntry = 1002;
inline constexpr int kCmMainPayment = 1003;
inline constexpr int kCmMainFirstInvoice = 1013;
inline constexpr int kCmMainRunRecurring = 1401;
inline constexpr int kCmMainBackup = 1407;
inline constexpr int kCmMainLogoSettings = 1410;
inline constexpr int kCmMainNoLogo = 1411;
inline constexpr int kCmMainWebAccess = 1413;
inline constexpr int kCmMainDockOpen = 1601;
inline constexpr int kCmMainDiagramNewInvoice = 1603;
inline constexpr int kCmMainDiagramPayment = 1604;
inline constexpr int kCmMainListPopup = 3000;
inline constexpr int kCmMainSyncFileStore = 5033;
// Posted by whatever queued stock changes for the inventory link: wakes its sync.
inline constexpr int kCmMainWakeItemSync = 5555;
inline constexpr int kCmMainTrayQuit = 801;
inline constexpr int kCmMainTrayToBackground = 802;

inline constexpr size_t kMainDialogMenuRows = 74;
extern const LMenuItem kMainDialogMenu[kMainDialogMenuRows];

inline constexpr size_t kMainDialogToolBarRows = 8;
extern const LToolBar::ToolBarItem kMainDialogToolBarItems[kMainDialogToolBarRows];

// The list pop-up: a "表示" submenu whose items follow its header row.
inline constexpr size_t kMainDialogListMenuRows = 13;
extern const LMenuItem kMainDialogListMenu[kMainDialogListMenuRows];

// The report pop-up's items.
inline constexpr size_t kMainDialogReportMenuRows = 13;
extern const LMenuItem kMainDialogReportMenu[kMainDialogReportMenuRows];
