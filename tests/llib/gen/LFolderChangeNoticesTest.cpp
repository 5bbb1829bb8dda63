// The kernel's change notices of a folder as one process reads them: a forked child that
// looks at the same folder never takes the parent's notices.
#include "llib/gen/LFolderChangeNotices.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class LFolderChangeNoticesTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LFolderChangeNoticesTest, AForkedChildLeavesTheParentItsNotices) {
    const std::string folder = Home().Path("records");
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    LFolderChangeNotices& notices = LFolderChangeNotices::Instance();
    LFolderChangeMark mark, now;
    ASSERT_TRUE(notices.Mark(folder, mark));
    std::ofstream(folder + "/A.dat") << "A";
    // The child looks at the folder after the change, as a writer that reads its lists does.
    const pid_t child = fork();
    if (child == 0) {
        LFolderChangeMark childMark, childNow;
        std::vector<std::string> names;
        const bool marked = notices.Mark(folder, childMark);
        std::ofstream(folder + "/B.dat") << "B";
        const bool seen = notices.ChangedSince(folder, childMark, names, childNow) &&
                          names == std::vector<std::string>(names.size(), "B.dat") &&
                          !names.empty();
        _exit(marked && seen ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_EQ(status, 0);
    std::vector<std::string> names;
    ASSERT_TRUE(notices.ChangedSince(folder, mark, names, now));
    bool a = false, b = false;
    for (const std::string& name : names) {
        a = a || name == "A.dat";
        b = b || name == "B.dat";
    }
    EXPECT_TRUE(a && b) << testing::PrintToString(names);
}

} // namespace
