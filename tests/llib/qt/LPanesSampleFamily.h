#pragma once
// An explorer bar of three topics (the last one collapsed) and a workflow diagram of four
// blocks and three arrows, with Japanese texts, for sample windows and tests.

class LMacWindow;

inline constexpr int kIdPanesSampleBar = 101;
inline constexpr int kIdPanesSampleDiagram = 1602;
// The commands of the diagram's first block and of the bar's first item.
inline constexpr int kCmPanesSampleQuote = 2001;
inline constexpr int kCmPanesSampleNewInvoice = 3001;

// Places the bar and the diagram side by side from (x, y) in pixels of the window's
// content, width pixels wide together; the window owns and destroys them. Below about
// 600 pixels the diagram shows its narrow layout.
void AddPanesSampleFamily(LMacWindow& w, int x, int y, int width);
