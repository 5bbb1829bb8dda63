/*
 * Checks what the start of a program does to its arguments, file mask, locale and open files
 * limit, and where user rights and the login name come from. Tests that alter the process run a
 * lambda in a death-test child: Check gathers the differences, Report prints them and exits, and
 * the parent expects code 0. The argument and login name tests run in the test process itself.
 */
#include "llib/gen/LUnixApp.h"
#include "llib/gen/LString.h"
#include "llib/gen/LUser.h"
#include "llib/gen/LVector.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LProgramTestSupport.h"

#include <climits>
#include <clocale>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Turns the globals into strings for comparison by content, and checks that the list ends with a
// null pointer as argv does.
std::vector<std::string> KeptArguments() {
    std::vector<std::string> kept;
    for (int i = 0; i < gargc; ++i)
        kept.push_back(gargv[i]);
    EXPECT_EQ(gargv[gargc], nullptr);
    return kept;
}

// A second argument that begins with "-psn" is dropped, with or without digits after it. The same
// text in third place stays, and so does "-ps" in second.
TEST(LUnixAppArguments, LeaveOutOnlyASerialNumberInSecondPlace) {
    struct Case {
        std::vector<const char*> arguments;
        std::vector<std::string> kept;
    } cases[] = {
        {{"prog", "-psn_0_12345", "x"}, {"prog", "x"}},
        {{"prog", "-psn"}, {"prog"}},
        {{"prog", "x", "-psn_0_1"}, {"prog", "x", "-psn_0_1"}},
        {{"prog", "-ps", "-version"}, {"prog", "-ps", "-version"}},
        {{"prog"}, {"prog"}},
        {{}, {}},
    };
    for (Case& c : cases) {
        // These arrays have no closing null, so the one KeptArguments finds must come from the
        // copy. With a count of 0, gargv must still be a list that holds just the null.
        LUnixAppCopyCommandLineArguments(static_cast<int>(c.arguments.size()),
                                         const_cast<char**>(c.arguments.data()));
        EXPECT_EQ(KeptArguments(), c.kept);
        if (!c.arguments.empty()) {
            EXPECT_EQ(gargv[0], c.arguments[0]) << "the pointers are kept, not copies";
        }
    }
}

// The start and the user changes act on the whole process, so each such run happens in
// a child, which reports what differed on its standard error and exits with 1.
void Check(std::string& problems, bool condition, const char* what) {
    // A difference is noted and the run goes on, so one child can report several.
    if (!condition)
        problems += std::string(what) + "\n";
}

// _exit skips the exit handlers and static destructors the child inherited from the test process.
[[noreturn]] void Report(const std::string& problems) {
    fputs(problems.c_str(), stderr);
    _exit(problems.empty() ? 0 : 1);
}

class LUnixAppInit : public tallion_test::TestWithTemporaryHome {
protected:
    static rlim_t SoftOpenFilesLimit() {
        rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        return limit.rlim_cur;
    }
};

TEST_F(LUnixAppInit, PreparesTheProcess) {
    std::string file = Home().Path("created");
    auto run = [&] {
        std::string problems;
        // With a mask of 0 still in force, the open with 0666 below would give 0666; the expected
        // 0600 shows that the start set a mask of its own.
        umask(0);
        setenv("LC_ALL", "ja_JP.UTF-8", 1);
        rlimit limit;
        getrlimit(RLIMIT_NOFILE, &limit);
        // Starts the soft limit below 4096 so that a raise can be seen; the hard limit stays as it
        // was read.
        limit.rlim_cur = 256;
        setrlimit(RLIMIT_NOFILE, &limit);
        const char* arguments[] = {"tallion", "-psn_0_99", "-version", nullptr};
        Check(problems, LUnixAppInitCommon(3, const_cast<char**>(arguments)), "answer");

        Check(problems, gargc == 2 && strcmp(gargv[1], "-version") == 0 && !gargv[2], "arguments");
        int descriptor = open(file.c_str(), O_CREAT | O_WRONLY, 0666);
        struct stat status {};
        // If the open failed, status stays zeroed and the mode check reports it.
        fstat(descriptor, &status);
        Check(problems, (status.st_mode & 0777) == 0600, "a new file is the user's alone");
        Check(problems, strcmp(setlocale(LC_ALL, nullptr), "ja_JP.UTF-8") == 0, "system locale");
        // A hard limit of 1024 gives 1024, one of 65536 gives 4096.
        rlim_t expected = limit.rlim_max < 4096 ? limit.rlim_max : 4096;
        Check(problems, SoftOpenFilesLimit() == expected, "open files limit");
        Check(problems, LMemoryReportedFreeHeapSize() < ~0ULL, "free memory figure");
        Report(problems);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST_F(LUnixAppInit, NeverLowersTheOpenFilesLimit) {
    rlimit limit;
    getrlimit(RLIMIT_NOFILE, &limit);
    if (limit.rlim_max <= 4096)
        GTEST_SKIP() << "the hard limit leaves no room above 4096";
    auto run = [&] {
        std::string problems;
        rlimit higher = limit;
        // A soft limit may not exceed the hard one: a hard limit of 6000 gives 6000 here, still
        // above 4096.
        higher.rlim_cur = limit.rlim_max < 8192 ? limit.rlim_max : 8192;
        setrlimit(RLIMIT_NOFILE, &higher);
        const char* arguments[] = {"tallion", nullptr};
        LUnixAppInitCommon(1, const_cast<char**>(arguments));
        Check(problems, SoftOpenFilesLimit() == higher.rlim_cur, "limit kept");
        Report(problems);
    };
    EXPECT_EXIT(run(), testing::ExitedWithCode(0), "");
}

TEST(LUser, RightsComeFromTheProcessNotTheEnvironment) {
    // The first answer follows the real user id, the second the effective one; they differ in a
    // set-uid program.
    EXPECT_EQ(LIsUserRoot(), getuid() == 0);
    EXPECT_EQ(LIsUserRunningAsAdministrator(), geteuid() == 0);
    if (getuid() != 0)
        GTEST_SKIP() << "changing users needs root";
    EXPECT_TRUE(LIsUserAdministrator());
    passwd* nobody = getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody";
    // The ids are copied because a later lookup may reuse the storage behind the pointer.
    uid_t nobodyId = nobody->pw_uid;
    gid_t nobodyGroup = nobody->pw_gid;

    // A user becomes administrator only by one of the groups, never by USER=root, and
    // runs as administrator only as root.
    int groupsTried = 0;
    for (const char* name : kLAdministratorGroupNames) {
        group* administrators = getgrnam(name);
        if (!administrators)
            continue;
        ++groupsTried;
        gid_t administratorsId = administrators->gr_gid;
        // Each case needs its own child, since a process that has become nobody cannot turn back
        // into root.
        for (bool inGroup : {true, false}) {
            auto run = [&] {
                std::string problems;
                // The order matters: setgroups and setgid need root's rights, which setuid gives
                // up. Replacing the supplementary groups removes those inherited from root, and a
                // count of 0 leaves none.
                if (setgroups(inGroup ? 1 : 0, &administratorsId) != 0 ||
                    setgid(nobodyGroup) != 0 || setuid(nobodyId) != 0)
                    Report("cannot become nobody");
                setenv("USER", "root", 1);
                Check(problems, !LIsUserRoot(), "USER=root is not root");
                Check(problems, LIsUserAdministrator() == inGroup, "administrator by the group");
                Check(problems, !LIsUserRunningAsAdministrator(), "not running as root");
                Report(problems);
            };
            EXPECT_EXIT(run(), testing::ExitedWithCode(0), "") << name << " " << inGroup;
        }
    }
    if (!groupsTried)
        GTEST_SKIP() << "no administrators' group";
}

TEST(LUser, LoginNameFromTheUserDatabaseWhateverTheEnvironmentSays) {
    passwd* own = getpwuid(getuid());
    ASSERT_TRUE(own);
    // Copied before the call under test, which may look up a user and overwrite the entry.
    const std::string ownName = own->pw_name;
    const char* values[] = {"alice", "", nullptr};
    for (const char* value : values) {
        tallion_test::ScopedVariable logname("LOGNAME", value);
        // USER gets another wrong name, or is unset together with LOGNAME, so neither variable can
        // supply the expected answer.
        tallion_test::ScopedVariable user("USER", value ? "bob" : nullptr);
        char out[kLFixedBufferSize] = "stale";
        LGetLoginName(out);
        EXPECT_EQ(std::string(out), ownName) << (value ? value : "(unset)");
    }
}

} // namespace
