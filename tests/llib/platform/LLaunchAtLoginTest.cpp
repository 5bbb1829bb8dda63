/*
 * Checks the start at login, which consists of a desktop entry in the autostart folder and the
 * setting DisableLaunchAtLogin. Registering writes the entry and clears the setting; removing
 * deletes the entry and sets it to "1". The tests read the results back, have
 * desktop-file-validate judge them, and place entries of their own to see which count as this
 * program's. Since an entry names the running program, the quoting test starts this same test
 * program again through a link with an awkward name.
 */
#include "llib/platform/LLaunchAtLogin.h"

#include "llib/gen/LUnixCommand.h"
#include "llib/gen/LUserSettings.h"

#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ProgramPath() {
    char path[PATH_MAX];
    // readlink adds no terminating zero and returns the length, so the string is built from that
    // length. A failure gives an empty path.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, size_t(length)) : "";
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// desktop-file-validate's verdict: empty when the entry is valid.
std::string Validate(const std::string& entry) {
    const char* arguments[] = {"desktop-file-validate", entry.c_str(), nullptr};
    LStringLongTemplate<char> output;
    EXPECT_TRUE(LRunCommandAndGetOutputAsString(output, arguments));
    return output.c_str();
}

// Runs a program and answers its exit status.
int RunProgram(const std::vector<std::string>& arguments) {
    // The pointers refer to the caller's strings, which stay alive until the program has ended.
    std::vector<char*> vector;
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    pid_t child;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    if (posix_spawn(&child, vector[0], nullptr, nullptr, vector.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // A program ended by a signal has no exit status. It gives -1, which cannot be mistaken for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LLaunchAtLoginTest : public tallion_test::TestWithTemporaryHome {
protected:
    // The default place below the home. The quoting test redirects the folder through
    // XDG_CONFIG_HOME and so looks elsewhere.
    std::string Entry() const { return Home().Path(".config/autostart/jp.tev.tallion.desktop"); }
    void WriteEntry(const std::string& text) {
        fs::create_directories(fs::path(Entry()).parent_path());
        std::ofstream(Entry(), std::ios::binary) << text;
    }
    std::string DisableSetting() {
        char value[kLFixedBufferSize];
        // An absent setting gives the default "", the same as a cleared one.
        LUserSettingGetString("Settings", "DisableLaunchAtLogin", "", value);
        return value;
    }
};

TEST_F(LLaunchAtLoginTest, RegisteringWritesAValidEntryForThisProgram) {
    // Starting from "1" shows that registering clears the mark left by an earlier removal.
    LUserSettingSetString("Settings", "DisableLaunchAtLogin", "1");
    EXPECT_FALSE(LIsLaunchAtLoginUser());
    ASSERT_TRUE(LLaunchAtLoginUser());
    EXPECT_EQ(DisableSetting(), "");
    EXPECT_EQ(Validate(Entry()), "");
    const std::string text = ReadFile(Entry());
    // The newlines on both sides demand the whole line, without quotes or arguments. This holds
    // while the test program's own path contains nothing that needs quoting.
    EXPECT_NE(text.find("\nExec=" + ProgramPath() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nX-GNOME-Autostart-enabled=true\n"), std::string::npos);
    struct stat folder, file;
    ASSERT_EQ(stat(fs::path(Entry()).parent_path().c_str(), &folder), 0);
    // The autostart folder did not exist in the fresh home, so this is the mode that registering
    // gave it: open to its owner only. The entry itself may be read by others.
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(Entry().c_str(), &file), 0);
    EXPECT_EQ(file.st_mode & 0777, 0644u);
    EXPECT_TRUE(LIsLaunchAtLogin(Entry().c_str()));
    EXPECT_TRUE(LIsLaunchAtLoginUser());

    // Removed twice: the second time there is nothing to remove.
    EXPECT_TRUE(LLaunchAtLoginUserRemove());
    EXPECT_EQ(DisableSetting(), "1");
    EXPECT_FALSE(fs::exists(Entry()));
    // The false only tells that no entry was there; the program still counts as not registered.
    EXPECT_FALSE(LLaunchAtLoginUserRemove());
    EXPECT_FALSE(LIsLaunchAtLoginUser());
    // At exit an entry still there goes.
    ASSERT_TRUE(LLaunchAtLoginUser());
    LLaunchAtLoginRemoveAtExit();
    EXPECT_FALSE(fs::exists(Entry()));
}

TEST_F(LLaunchAtLoginTest, EntriesWrittenByHandOrForAnotherCopy) {
    const std::string self = ProgramPath();
    // ours says whether the entry starts this program and is switched on; kept says whether the
    // file survives the question.
    struct Case {
        const char* name;
        std::string text;
        bool ours;
        bool kept; // by LIsLaunchAtLoginUser
    };
    // Only an entry whose program no longer exists is deleted. One for another existing program is
    // kept although it is not ours, and "true" without a folder counts as existing because it is
    // found on PATH. The last text exceeds 70000 bytes and is left alone too, but not accepted,
    // even though its Exec line would fit.
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nName=T\nExec=" + self + "\n", true, true},
        {"quoted with an argument, CR LF",
         "# mine\r\n[Desktop Entry]\r\nType = Application\r\nExec=\"" + self + "\" --hidden\r\n",
         true, true},
        {"hidden", "[Desktop Entry]\nType=Application\nExec=" + self + "\nHidden=true\n", false,
         true},
        {"switched off",
         "[Desktop Entry]\nType=Application\nExec=" + self + "\nX-GNOME-Autostart-enabled=false\n",
         false, true},
        {"another group only", "[Other]\nType=Application\nExec=" + self + "\n", false, true},
        {"another copy", "[Desktop Entry]\nType=Application\nExec=/bin/true\n", false, true},
        {"a program on PATH", "[Desktop Entry]\nType=Application\nExec=true\n", false, true},
        {"program gone", "[Desktop Entry]\nType=Application\nExec=\"/opt/gone/tallion\" -x\n",
         false, false},
        {"too large",
         "[Desktop Entry]\nType=Application\nExec=" + self + "\n#" + std::string(70000, 'x') + "\n",
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The "program gone" case leaves the setting at "1", while the case after it expects it
        // empty.
        LUserSettingDeleteItem("Settings", "DisableLaunchAtLogin");
        WriteEntry(c.text);
        // Asked before LIsLaunchAtLoginUser(), because that call may delete the entry.
        EXPECT_EQ(LIsLaunchAtLogin(Entry().c_str()), c.ours);
        EXPECT_EQ(LIsLaunchAtLoginUser(), c.ours);
        EXPECT_EQ(fs::exists(Entry()), c.kept);
        // Deleting a stale entry also records the start at login as disabled, just as removing it
        // by hand does.
        EXPECT_EQ(DisableSetting(), c.kept ? "" : "1");
    }
}

// Writes the entry for the program as it was started; run by the next test through a link
// to this program under an awkward name.
TEST_F(LLaunchAtLoginTest, WriteEntryForTheQuotingTest) {
    // In an ordinary run the variable is absent and the test skips itself; only the process
    // started by the quoting test has it.
    const char* folder = getenv("TALLION_TEST_AUTOSTART_HOME");
    if (!folder)
        GTEST_SKIP() << "run by ProgramPathsAreQuotedAsDesktopEntriesQuote";
    // The entry must land in the folder of the calling test, as this process has a temporary home
    // of its own. Nothing restores the variable, which is harmless because the filter runs this
    // single test in the process.
    setenv("XDG_CONFIG_HOME", folder, 1);
    ASSERT_TRUE(LLaunchAtLoginUser());
    ASSERT_TRUE(LIsLaunchAtLoginUser());
}

TEST_F(LLaunchAtLoginTest, ProgramPathsAreQuotedAsDesktopEntriesQuote) {
    const std::string folder = Home().Path("my $tools (100%) \"x\"");
    fs::create_directories(folder);
    const std::string link = folder + "/tallion`a`\\b";
    // A hard link keeps its own name in /proc/self/exe, where a symbolic link would show the
    // original path. The "::" is needed because the local string link hides the function. Hard
    // links cannot cross file systems, hence the skip.
    if (::link(ProgramPath().c_str(), link.c_str()) != 0)
        GTEST_SKIP() << "the test program cannot be linked into the temporary folder";
    const std::string config = Home().Path("other-config");
    // RunProgram() passes on the current environment, so the variable has to be set before it is
    // called.
    tallion_test::ScopedVariable home("TALLION_TEST_AUTOSTART_HOME", config.c_str());
    ASSERT_EQ(RunProgram({link, "--gtest_filter=LLaunchAtLoginTest.WriteEntryForTheQuotingTest"}),
              0);
    const std::string entry = config + "/autostart/jp.tev.tallion.desktop";
    EXPECT_EQ(Validate(entry), "");
    const std::string text = ReadFile(entry);
    const std::string expected =
        "\nExec=\"" +
        Home().Path("my \\\\$tools (100%%) \\\\\"x\\\\\"/tallion\\\\`a\\\\`\\\\\\\\b") + "\"\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

} // namespace
