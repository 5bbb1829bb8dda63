/*
 * Checks which error lines are queued for mailing and what text the queue then holds. The fixture
 * switches the EmailErrors setting on and installs a recording engine; lines reach it through
 * LEmailErrorsError or through LLog. IsRunning tells whether a line started the engine, and Send
 * hands back the collected text and leaves the queue empty for the next line.
 */
#include "llib/gen/LEmailErrors.h"
#include "llib/gen/LLog.h"
#include "llib/gen/LUserSettings.h"

#include "tests/llib/gen/LLogTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using tallion_test::RecordingEmailErrorsEngine;

class LEmailErrorsTest : public tallion_test::LogTestBase {
protected:
    void SetUp() override {
        LogTestBase::SetUp();
        ASSERT_TRUE(LUserSettingSetString("EmailErrors", "On", "1"));
        LEmailErrorsSetEngine(&m_engine);
    }
    void TearDown() override {
        // The engine is a member of this fixture, so the pointer to it is cleared before the
        // member is destroyed.
        LEmailErrorsSetEngine(nullptr);
        LogTestBase::TearDown();
    }

    RecordingEmailErrorsEngine m_engine;
};

TEST_F(LEmailErrorsTest, LinesCollectUntilTheThreadSendsThemAndTheNextLineStartsItAgain) {
    LEmailErrorsError("first");
    LEmailErrorsError("ディスクがいっぱいです");
    EXPECT_TRUE(m_engine.IsRunning());
    EXPECT_EQ(m_engine.Send(), "first\r\nディスクがいっぱいです\r\n");

    LEmailErrorsError("later");
    EXPECT_EQ(m_engine.Send(), "later\r\n");
}

TEST_F(LEmailErrorsTest, NothingIsQueuedUnlessErrorEmailsAreOn) {
    struct Case {
        const char* on;
        bool queued;
    };
    // "0 off" is still off, so text after the 0 does not switch mails on, while a word such as
    // "yes" does.
    const Case cases[] = {{nullptr, false}, {"", false}, {"0", false},
                          {"0 off", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        if (c.on)
            ASSERT_TRUE(LUserSettingSetString("EmailErrors", "On", c.on));
        else
            ASSERT_TRUE(LUserSettingDeleteItem("EmailErrors", "On"));
        LEmailErrorsError("error");
        EXPECT_EQ(m_engine.IsRunning(), c.queued) << (c.on ? c.on : "unset");
        // Sending takes the text away, so the second case that queues again yields a single line.
        if (c.queued) {
            EXPECT_EQ(m_engine.Send(), "error\r\n");
        }
    }
}

TEST_F(LEmailErrorsTest, LinesBeforeTheNextAllowedTimeAreDropped) {
    const time_t now = LClockGetTime();
    m_engine.SetNextAllowedTime(now + 60);
    LEmailErrorsError("dropped");
    EXPECT_FALSE(m_engine.IsRunning());

    // The limit itself is allowed: at exactly now + 60 the line is queued. Send returns it alone,
    // so the earlier line was not kept for later.
    LClockSetFixedTime(now + 60);
    LEmailErrorsError("queued");
    EXPECT_EQ(m_engine.Send(), "queued\r\n");
}

TEST_F(LEmailErrorsTest, NothingIsQueuedWhileTheThreadIsStopping) {
    m_engine.StopThreadSoon();
    LEmailErrorsError("at shutdown");
    EXPECT_FALSE(m_engine.IsRunning());
    LStringLongTemplate<char> pending;
    // IsRunning would not reveal a line that was stored without starting the thread, so the
    // pending text is checked too.
    m_engine.TakePendingText(pending);
    EXPECT_STREQ(pending.c_str(), "");
}

TEST_F(LEmailErrorsTest, TheLogQueuesErrorLinesUnlessAStatusWindowShowsThem) {
    tallion_test::RecordingStatusWindow window;
    LLog log;
    log.Log("warning", kLLogWarning);
    log.LogWithoutEmailing("not for mail", kLLogError);
    EXPECT_FALSE(m_engine.IsRunning());

    log.AttachStatusWindow(&window);
    log.Log("seen by the user", kLLogError);
    EXPECT_FALSE(m_engine.IsRunning());

    log.AttachStatusWindow(nullptr);
    log.Log("error", kLLogError);
    // Names no log object, yet its formatted line lands behind the one from log in the same
    // engine.
    LOGERRORF("error %d", 2);
    EXPECT_EQ(m_engine.Send(), "error\r\nerror 2\r\n");
}

} // namespace
