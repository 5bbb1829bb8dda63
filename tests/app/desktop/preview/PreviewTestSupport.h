#pragma once
// What the preview tests share: a print function that draws a set number of pages and
// counts its runs, and readers of a preview window's tool bar, menu and counter.

#include "llib/graphics/LPrintSurface.h"
#include "llib/qt/LPrintPreviewWindow.h"
#include "tests/app/desktop/kit/DesktopKit.h"
#include "tests/app/desktop/kit/UserSteps.h"

#include <string>

namespace preview_test {

// Draws pages pages, each a grey band, and counts how often it ran.
class PagesFunction : public LPrintFunction {
public:
    explicit PagesFunction(int count) : pages(count) {}
    void Print(LPrintSurface& surface) override;

    int pages;
    int runs = 0;
};

// The preview window a script runs in.
LPrintPreviewWindow& PreviewOf(tallion_test::UserSteps& user);
// The counter in the second status part ("1ページ目（全3ページ）").
std::string Counter(LPrintPreviewWindow& window);
// Clicks the tool-bar button of the label; fails when it is hidden or disabled.
void ClickTool(tallion_test::DesktopKit& kit, tallion_test::UserSteps& user, const char* label);
bool ToolVisible(LPrintPreviewWindow& window, int command);
bool ToolEnabled(LPrintPreviewWindow& window, int command);

} // namespace preview_test
