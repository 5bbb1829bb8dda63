// The change notices after a fork: a child that watches and reads notices takes none of
// its parent's, so the parent still learns every change, the child's own included.
#include "llib/gen/LFolderChangeNotices.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class LFolderChangeNoticesTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LFolderChangeNoticesTest, AForkedChildLeavesItsParentsNoticesAlone) {
    const std::string folder = Home().Path("List");
    std::filesystem::create_directories(folder);
    LFolderChangeNotices& notices = LFolderChangeNotices::Instance();
    LFolderChangeMark before;
    ASSERT_TRUE(notices.Mark(folder, before));

    const pid_t child = fork();
    if (child == 0) {
        // Writes a file and looks at the notices, as a writer that keeps facts does.
        std::ofstream(folder + "/child.dat") << "Total=1\n";
        LFolderChangeMark mark, now;
        std::vector<std::string> names;
        const bool marked = notices.Mark(folder, mark);
        notices.ChangedSince(folder, before, names, now);
        _exit(marked ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);

    std::vector<std::string> names;
    LFolderChangeMark now;
    ASSERT_TRUE(notices.ChangedSince(folder, before, names, now));
    EXPECT_NE(std::find(names.begin(), names.end(), "child.dat"), names.end());
}

} // namespace
