// The widgets application of the window tests, with Qt's windows in Japanese as in the
// program, and its main loop, made before the first test: on the offscreen platform, or
// on the one TALLION_TEST_QPA_PLATFORM names (the X server of a screenshot script).
#include "llib/qt/LQtMainLoop.h"
#include "llib/qt/LQtTranslations.h"
#include "llib/qt/LResourceIcons.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

namespace {

class WidgetsAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* platform = getenv("TALLION_TEST_QPA_PLATFORM");
        setenv("QT_QPA_PLATFORM", platform && *platform ? platform : "offscreen", 1);
        static int argc = 1;
        static char name[] = "test_llib_qt";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QApplication>(argc, argv);
        LQtInstallJapaneseTranslations(*m_pApp);
        LQtInstallResourceIcons();
        m_pLoop = std::make_unique<LQtMainLoop>();
    }
    void TearDown() override {
        m_pLoop.reset();
        m_pApp.reset();
    }

private:
    std::unique_ptr<QApplication> m_pApp;
    std::unique_ptr<LQtMainLoop> m_pLoop;
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetsAppEnvironment);

} // namespace

// Fontconfig, Pango's font map and, on an X server, the accessibility bus keep caches for the life
// of the process that the leak checker cannot see being reachable.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpangoft2-1.0.so\nleak:libdbus-1.so\n";
}
