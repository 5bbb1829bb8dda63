/*
 * Drives a window by key events sent to whichever widget holds the focus. TabStops records where
 * Tab leads, while TypeThroughWithTab follows an expected list of stops and types at each. Focus
 * is looked up afresh after each Tab, and the kit gets its turn after typing or tabbing, so the
 * window has reacted before the next look. Problems are reported as non-fatal test failures, after
 * which the helper returns early.
 */
#include "tests/app/desktop/kit/TabWalk.h"

#include "llib/qt/LMacWindow.h"
#include "tests/app/desktop/kit/DesktopKit.h"
#include "tests/app/desktop/kit/UserSteps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>

namespace tallion_test {

void TypeKeys(QWidget* target, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 128) {
            QTest::keyClick(target, char(c.unicode()));
            continue;
        }
        // A character outside the basic plane takes two QChars. Both go in one event, since half a
        // pair is no valid text; a high surrogate at the very end is sent alone.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text.mid(i, length),
                            Qt::NoModifier);
        i += length - 1;
    }
}

void TypeIntoFocus(DesktopKit& kit, const std::string& text) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) {
        ADD_FAILURE() << "type «" << text << "»: nothing has the focus";
        return;
    }
    TypeKeys(focus, QString::fromStdString(text));
    kit.AfterStep();
}

// When nothing has the focus at the start, the test fails and the list is empty.
std::vector<int> TabStops(DesktopKit& kit) {
    // More stops than any window has: a chain that never comes back fails.
    constexpr int kMostStops = 200;
    std::vector<int> ids;
    QWidget* start = QApplication::focusWidget();
    if (!start) {
        ADD_FAILURE() << "Tab: nothing has the focus";
        return ids;
    }
    std::vector<QWidget*> visited = {start};
    ids.push_back(LMacWindow::GetControlId(start));
    QWidget* now = start;
    for (int i = 0; i < kMostStops; ++i) {
        QTest::keyClick(now, Qt::Key_Tab);
        kit.RunUntilIdle();
        now = QApplication::focusWidget();
        // Compared by widget and not by id, because several widgets may share -1. The repeated
        // widget is not listed again: a ring of A, B, C started at B gives B, C, A. Losing the
        // focus altogether also ends the walk, without a failure.
        if (!now || std::find(visited.begin(), visited.end(), now) != visited.end())
            return ids;
        visited.push_back(now);
        ids.push_back(LMacWindow::GetControlId(now));
    }
    ADD_FAILURE() << "Tab kept finding new widgets";
    return ids;
}

namespace {

// The control the focus is in: the focus widget's own id, else the nearest id above it (the
// field inside a composite control has none of its own).
int FocusedControlId() {
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const int id = LMacWindow::GetControlId(widget);
        if (id != -1)
            return id;
    }
    return -1;
}

} // namespace

void TypeThroughWithTab(DesktopKit& kit, UserSteps& window, const std::vector<TabWalkStop>& stops) {
    if (stops.empty())
        return;
    // Only the first stop is focused directly; the others must be reached by Tab, which is what
    // puts the focus chain to the test.
    window.Focus(stops.front().id);
    for (size_t i = 0; i < stops.size(); ++i) {
        const int at = FocusedControlId();
        if (at != stops[i].id) {
            ADD_FAILURE() << "stop " << i << ": the focus is at " << at << ", not at "
                          << stops[i].id;
            return;
        }
        if (!stops[i].text.empty())
            TypeIntoFocus(kit, stops[i].text);
        // No Tab after the last stop: the focus stays there for the caller.
        if (i + 1 < stops.size())
            window.Key(Qt::Key_Tab);
    }
}

} // namespace tallion_test
