// The catch-up of a recurring template that the desktop and the browser share: where it
// stops (the cap of one go, a due date that did not move, a run that failed), each with
// its log line, on a real business with a stand-in run that only moves the template on.
#include "app/net/LRecurringRunSteps.h"
#include "app/data/LBusinessStore.h"
#include "app/data/LProfile.h"
#include "app/data/LRecurring.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LFile.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

time_t At(const char* date) {
    time_t t = 0;
    LDateTime::SetDateTime(t, date, "09:00:00");
    return t;
}

std::string Logs() {
    char folder[kLFixedBufferSize];
    LFile::GetSharedDataFolderAppSubFolder("Logs", folder);
    std::string text;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        text += bytes.str();
    }
    return text;
}

class RecurringCatchUpTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_business = std::make_unique<LProfile>();
        LInvoice recurring;
        m_business->GetInvoicesRecurring().OpenAlways(recurring, "RCR1");
        recurring.SetString("RecurStart", "2020-01-06");
        recurring.SetString("RecurInterval", "0");
        ASSERT_TRUE(m_business->GetInvoicesRecurring().Save(recurring));
    }
    // A run that records nothing and moves the stored template to its due date, or not.
    LRecurringCatchUpResult CatchUp(bool moves, LProcessResult answer = kLProcessDone) {
        LInvoice recurring;
        EXPECT_TRUE(m_business->GetInvoicesRecurring().Open(recurring, "RCR1"));
        return LRecurringCatchUp(
            *m_business, recurring, kLListInvoicesRecurring, At("2026-03-20"), [&] {
                char due[kLFixedBufferSize];
                LDateTime::GetDateYYYYHMMHDD(LRecurringGetDueDate(recurring).t, due);
                if (moves) {
                    recurring.SetString("RecurLast", due);
                    recurring.Flush();
                }
                return answer;
            });
    }
    std::unique_ptr<LProfile> m_business;
};

TEST_F(RecurringCatchUpTest, StopsAtTheCapAtAStuckDueDateAndAtAFailedRun) {
    LRecurringCatchUpResult result = CatchUp(true);
    EXPECT_EQ(result.made, kLRecurringMaxRunsPerTemplate);
    EXPECT_EQ(result.last, kLProcessDone);
    EXPECT_NE(Logs().find("定期発行RCR1は1回の実行で作成できる上限（120通）に達した"),
              std::string::npos);
    // The next go goes on from there.
    EXPECT_EQ(CatchUp(true).made, kLRecurringMaxRunsPerTemplate);

    result = CatchUp(false);
    EXPECT_EQ(result.made, 1);
    EXPECT_NE(Logs().find("定期発行RCR1の次回期日が進まないため、作成を中止しました。"),
              std::string::npos);

    result = CatchUp(true, kLProcessFailed);
    EXPECT_EQ(result.made, 0);
    EXPECT_EQ(result.last, kLProcessFailed);
}

} // namespace
