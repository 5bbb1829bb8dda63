#include "tests/app/desktop/kit/TabWalk.h"

#include "llib/qt/LMacWindow.h"
#include "tests/app/desktop/kit/DesktopKit.h"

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
        if (!now || std::find(visited.begin(), visited.end(), now) != visited.end())
            return ids;
        visited.push_back(now);
        ids.push_back(LMacWindow::GetControlId(now));
    }
    ADD_FAILURE() << "Tab kept finding new widgets";
    return ids;
}

} // namespace tallion_test
