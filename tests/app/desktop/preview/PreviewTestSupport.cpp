/*
 * Helpers the preview tests share: a print function that draws a set number of pages and counts
 * its runs, and lookups that read or click the open preview window's tool bar.
 */
#include "tests/app/desktop/preview/PreviewTestSupport.h"

#include "llib/graphics/LPaintSurface.h"
#include "llib/qt/LCocoaToolbarImpl.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace preview_test {

void PagesFunction::Print(LPrintSurface& surface) {
    // Counts calls, not pages, so a run with zero pages still adds one.
    ++runs;
    for (int page = 0; page < pages; ++page) {
        surface.StartPage();
        LPaintSurface::FillRectAA(surface.context, LGuiColorRef(90, 90, 90), 255, 20, 20,
                                  float(surface.pageWidth - 40), 40);
        surface.EndPage();
    }
}

LPrintPreviewWindow& PreviewOf(tallion_test::UserSteps& user) {
    // A reference cast throws std::bad_cast when another kind of window is open.
    return dynamic_cast<LPrintPreviewWindow&>(user.Window());
}

std::string Counter(LPrintPreviewWindow& window) {
    return window.GetPartCount() > 1 ? window.GetPart(1).text : "";
}

void ClickTool(tallion_test::DesktopKit& kit, tallion_test::UserSteps& user, const char* label) {
    LPrintPreviewWindow& window = PreviewOf(user);
    QToolButton* found = nullptr;
    if (window.pCocoaToolbar)
        for (QToolButton* button : window.pCocoaToolbar->buttons())
            if (button->text() == QString::fromUtf8(label))
                found = button;
    // ADD_FAILURE doesn't stop the test, so the return keeps a null or disabled button from being
    // clicked.
    if (!found || !found->isVisible() || !found->isEnabled()) {
        ADD_FAILURE() << "the tool «" << label << "» cannot be clicked";
        return;
    }
    QTest::mouseClick(found, Qt::LeftButton);
    kit.AfterStep();
}

bool ToolVisible(LPrintPreviewWindow& window, int command) {
    return window.pCocoaToolbar && window.pCocoaToolbar->isItemVisible(command);
}

bool ToolEnabled(LPrintPreviewWindow& window, int command) {
    // Asks the window, not the button, so callers check visibility separately.
    return window.IsToolBarItemEnabled(command);
}

} // namespace preview_test
