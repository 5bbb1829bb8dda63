// The kernel's change notices of a folder as one process reads them: a forked child that
// looks at the same folder never takes the parent's notices, and folders marked together
// see another process's change at their next marks.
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

// Another process's change, made and finished between two marks of the folders together.
void WriteFromAChild(const std::string& path) {
    const pid_t child = fork();
    if (child == 0) {
        std::ofstream(path) << "changed";
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(status, 0);
}

TEST_F(LFolderChangeNoticesTest, FoldersMarkedTogetherSeeAnotherProcessesChangeAtTheirNextMarks) {
    const std::vector<std::string> folders = {Home().Path("first"), Home().Path("second"),
                                              Home().Path("third")};
    for (const std::string& folder : folders)
        ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    LFolderChangeNotices& notices = LFolderChangeNotices::Instance();
    std::vector<LFolderChangeMark> marks, again;
    ASSERT_TRUE(notices.Mark(folders, marks));
    ASSERT_TRUE(notices.Mark(folders, again));
    EXPECT_EQ(again, marks);
    // Each folder changed in turn, each time with the marks of all taken in between.
    for (size_t changed = 0; changed < folders.size(); ++changed) {
        WriteFromAChild(folders[changed] + "/R" + std::to_string(changed) + ".dat");
        ASSERT_TRUE(notices.Mark(folders, again));
        for (size_t i = 0; i < folders.size(); ++i)
            EXPECT_EQ(again[i] == marks[i], i != changed) << changed << " " << i;
        std::vector<std::string> names;
        LFolderChangeMark now;
        ASSERT_TRUE(notices.ChangedSince(folders[changed], marks[changed], names, now));
        EXPECT_EQ(now, again[changed]);
        EXPECT_FALSE(names.empty());
        for (const std::string& name : names)
            EXPECT_EQ(name, "R" + std::to_string(changed) + ".dat");
        marks = again;
    }
    // A folder that cannot be watched fails the marks of all.
    EXPECT_FALSE(notices.Mark({folders[0], Home().Path("missing")}, again));
}

} // namespace
