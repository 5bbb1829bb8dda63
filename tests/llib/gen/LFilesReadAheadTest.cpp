// Files read ahead of a reader: each regular file is handed as it is, names that are no
// regular file's (a pipe without a writer, a folder, a link, a file gone) are left to the
// reader and hold no thread, threads waiting for the reader end when the read-ahead is
// dropped, and the files are left as they were.
#include "llib/gen/LFilesReadAhead.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

class LFilesReadAheadTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LFilesReadAheadTest, FilesAreHandedAsTheyAreAndOddNamesHoldNoThread) {
    struct Case {
        const char* what;
        size_t files;
        size_t window;
        // How far the reader gets before the read-ahead is dropped.
        size_t readerAt;
    } cases[] = {
        {"the reader reaches the end", 40, 8, 40},
        {"the reader outruns the threads", 300, 1, 300},
        {"the reader stops half way, the threads wait at the window", 200, 2, 100},
        {"the reader never moves", 500, 1000, 0},
    };
    const std::string folder = Home().Path("records");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A pipe nobody writes to (opened plainly it would wait for ever), a folder, a link to a
    // file and a name whose file is gone, among the files.
    ASSERT_EQ(mkfifo((folder + "/pipe.dat").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((folder + "/folder.dat").c_str(), 0700), 0);
    ASSERT_EQ(symlink("0.dat", (folder + "/link.dat").c_str()), 0);
    std::vector<std::string> names = {"pipe.dat", "folder.dat", "link.dat", "gone.dat"};
    for (size_t i = 0; i < 500; ++i) {
        names.push_back(std::to_string(i) + ".dat");
        tallion_test::WriteFileBytes(folder + "/" + names.back(), std::string(100 + i * 40, 'x'));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            LFilesReadAhead ahead(folder,
                                  std::vector<std::string>(names.begin(), names.begin() + c.files),
                                  4, c.window);
            for (size_t i = 0; i < c.readerAt; ++i) {
                LFileReadAhead file;
                if (!ahead.Take(i, file))
                    continue;
                const std::string expected = std::string(100 + (i - 4) * 40, 'x');
                ASSERT_GE(i, 4u) << names[i] << " was handed";
                EXPECT_EQ(std::string(file.text.c_str(), file.text.GetLength()), expected);
                EXPECT_EQ(file.opened.st_size, static_cast<off_t>(expected.size()));
                EXPECT_EQ(file.opened.st_ino, file.read.st_ino);
            }
        }
        EXPECT_EQ(tallion_test::ReadFileBytes(folder + "/499.dat"),
                  std::string(100 + 499 * 40, 'x'));
    }
    // A folder that is gone starts no thread.
    LFilesReadAhead gone(folder + "/none", names, 4, 8);
    LFileReadAhead file;
    EXPECT_FALSE(gone.Take(5, file));
}

} // namespace
