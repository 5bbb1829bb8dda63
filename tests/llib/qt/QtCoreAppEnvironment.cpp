// The program's core application object and its main loop, made before the first test.
#include "llib/qt/LQtMainLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

// Builds the application and then its loop, and tears them down in reverse once the tests end,
// through an environment that GoogleTest owns after registration. argc and argv are static because
// QCoreApplication refers to them for its whole life.
class CoreAppEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "test_llib_qt_core";
        static char* argv[] = {name, nullptr};
        m_pApp = std::make_unique<QCoreApplication>(argc, argv);
        m_pLoop = std::make_unique<LQtMainLoop>();
    }
    void TearDown() override {
        m_pLoop.reset();
        m_pApp.reset();
    }

private:
    std::unique_ptr<QCoreApplication> m_pApp;
    std::unique_ptr<LQtMainLoop> m_pLoop;
};

const ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new CoreAppEnvironment);

} // namespace
