// Windows keep their place and size from one opening to the next, come back maximised,
// and fit the screen's available area with their frame: on the offscreen platform, and
// through geometry_xvfb.sh on an X server at 1280 x 800 with a window manager, which
// draws the frames and carries out the maximising.
#include "app/data/LInvoiceListRows.h"
#include "app/desktop/LCustomerListTables.h"
#include "app/desktop/LCustomerListWindow.h"
#include "app/desktop/LInvoiceListTables.h"
#include "app/desktop/LInvoiceListWindow.h"
#include "llib/gen/LUserSettings.h"
#include "llib/qt/LMacWindowManager.h"
#include "tests/app/desktop/kit/DesktopTest.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/qt/LMainWindowTestHost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <functional>
#include <sstream>
#include <vector>

namespace tallion_test {
namespace {

// Only a guard against a window manager that never does it: a busy machine takes seconds.
constexpr int kWindowManagerWaitMs = 60000;

bool OnAWindowManager() {
    return QCoreApplication::instance() &&
           QGuiApplication::platformName() != QLatin1String("offscreen");
}

// Runs the loop until the window manager has done what done tells, or gives up.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < kWindowManagerWaitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // Late configure events of the same change.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return done();
}

// A shown window has its frame once the window manager has framed it.
void WaitForFrame(QWidget* top) {
    WaitFor([top] { return !OnAWindowManager() || top->frameGeometry() != top->geometry(); });
}

std::string Describe(const QRect& r) {
    std::ostringstream out;
    out << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    return out.str();
}

::testing::AssertionResult FitsTheScreen(QWidget* top) {
    const QRect area = top->screen()->availableGeometry();
    if (area.contains(top->frameGeometry()))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "frame " << Describe(top->frameGeometry()) << " is not inside " << Describe(area);
}

class WindowGeometryTest : public DesktopTest {
protected:
    // Opens the invoice list and hands its top-level widget to check before closing it.
    void OpenInvoiceList(const std::function<void(QWidget*)>& check) {
        Kit().When(kLInvoiceListCaptionText, [&](UserSteps& list) {
            QWidget* top = list.Window().GetCocoaWindow();
            WaitForFrame(top);
            check(top);
            list.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { LOpenInvoiceList(Kit().HostView(), Profile()); });
    }
};

TEST_F(WindowGeometryTest, AListWindowKeepsItsPlaceOverFiveOpenings) {
    std::vector<QRect> seen;
    for (int i = 0; i < 5; ++i)
        OpenInvoiceList([&](QWidget* top) {
            EXPECT_TRUE(FitsTheScreen(top)) << "opening " << i + 1;
            seen.push_back(top->geometry());
        });
    ASSERT_EQ(seen.size(), 5u);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_EQ(Describe(seen[i]), Describe(seen[0])) << "opening " << i + 1;
}

// Opened for the first time, with no place stored, each list window's frame is inside the
// screen: the default size is chosen before the window manager has framed it.
TEST_F(WindowGeometryTest, EachListWindowFitsTheScreenAtItsFirstOpening) {
    const struct {
        const char* caption;
        void (*open)(QWidget*, LProfile&);
    } lists[] = {
        {kLInvoiceListCaptionText, LOpenInvoiceList},
        {kLCustomerListCaptionText, LOpenCustomerList},
    };
    for (const auto& list : lists) {
        Kit().When(list.caption, [&](UserSteps& window) {
            QWidget* top = window.Window().GetCocoaWindow();
            WaitForFrame(top);
            EXPECT_TRUE(FitsTheScreen(top)) << list.caption;
            window.Key(Qt::Key_Escape);
        });
        Kit().Run([&] { list.open(Kit().HostView(), Profile()); });
    }
}

TEST_F(WindowGeometryTest, AStoredPlaceLargerThanTheScreenIsFittedToIt) {
    const struct {
        const char* key;
        const char* value;
    } stored[] = {
        {"X", "-300"}, {"Y", "-200"}, {"Width", "5000"}, {"Height", "4000"}, {"Maximized", "0"}};
    for (const auto& setting : stored)
        LUserSettingSetString(kLInvoiceListName, setting.key, setting.value);
    OpenInvoiceList([](QWidget* top) {
        EXPECT_TRUE(FitsTheScreen(top));
        EXPECT_FALSE(top->isMaximized());
    });
    // Stored beyond the bottom right corner: moved back onto the screen.
    LUserSettingSetString(kLInvoiceListName, "X", "3000");
    LUserSettingSetString(kLInvoiceListName, "Y", "2000");
    LUserSettingSetString(kLInvoiceListName, "Width", "600");
    LUserSettingSetString(kLInvoiceListName, "Height", "300");
    OpenInvoiceList([](QWidget* top) { EXPECT_TRUE(FitsTheScreen(top)); });
}

class MainWindowGeometryTest : public TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        // No notification service: notifications fall back to the info bar.
        m_pBus = std::make_unique<ScopedVariable>("DBUS_SESSION_BUS_ADDRESS",
                                                  ("unix:path=" + Home().Path("no-bus")).c_str());
    }
    void TearDown() override {
        m_pBus.reset();
        TestWithTemporaryHome::TearDown();
    }
    static void Open(LMainWindowTestHost& window) {
        ASSERT_TRUE(window.InitApplication());
        window.MainWindowInitCommon();
        WaitForFrame(window.pCocoaWindow);
    }

    std::unique_ptr<ScopedVariable> m_pBus;
};

TEST_F(MainWindowGeometryTest, QuitMaximisedComesBackMaximisedAndFitsWhenRestored) {
    {
        LMainWindowTestHost window;
        Open(window);
        QWidget* top = window.pCocoaWindow;
        // The first start, at the default size.
        EXPECT_TRUE(FitsTheScreen(top));
        top->showMaximized();
        EXPECT_TRUE(WaitFor([top] { return top->isMaximized(); }));
        window.Close();
    }
    EXPECT_EQ(LUserSettingGet<int>(kLMainWindowSettings, "Maximized", 0), 1);
    {
        LMainWindowTestHost window;
        Open(window);
        QWidget* top = window.pCocoaWindow;
        EXPECT_TRUE(WaitFor([top] { return top->isMaximized(); }));
        top->showNormal();
        EXPECT_TRUE(WaitFor([top] { return !top->isMaximized(); }));
        WaitForFrame(top);
        EXPECT_TRUE(FitsTheScreen(top));
        window.Close();
    }
    EXPECT_EQ(LUserSettingGet<int>(kLMainWindowSettings, "Maximized", 1), 0);
}

} // namespace
} // namespace tallion_test
