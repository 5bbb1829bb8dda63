// The folders' change notices across a fork: a child that marks folders of its own never
// takes notices from the parent's queue, which it shares.
#include "llib/gen/LFolderChangeNotices.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class LFolderChangeNoticesTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LFolderChangeNoticesTest, AChildThatMarksTheFolderLeavesItsWriteToTheParent) {
    const std::string folder = Home().Path("List");
    std::filesystem::create_directories(folder);
    LFolderChangeNotices& notices = LFolderChangeNotices::Instance();
    LFolderChangeMark before;
    ASSERT_TRUE(notices.Mark(folder, before));

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        tallion_test::WriteFileBytes(folder + "/a", "1");
        // Marking reads the notices there are: the child's own, never the parent's.
        LFolderChangeMark mark;
        _exit(notices.Mark(folder, mark) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<std::string> names;
    LFolderChangeMark now;
    ASSERT_TRUE(notices.ChangedSince(folder, before, names, now));
    EXPECT_FALSE(names.empty());
    EXPECT_NE(std::find(names.begin(), names.end(), "a"), names.end());
    EXPECT_FALSE(now == before);
}

} // namespace
