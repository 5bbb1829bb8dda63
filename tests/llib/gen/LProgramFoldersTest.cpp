/*
 * Checks where the program looks for its data, cache, user and application folders, and which of
 * them it creates. Each test runs in a temporary home and steers the lookups through XDG
 * environment variables, the user-dirs.dirs file or a user setting. Get turns the buffer-filling
 * functions into strings, while IsFolder and Mode look at the result on disk. Several tests change
 * a source between two calls, so they also require that lookups are not cached.
 */
#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <cstdlib>
#include <sys/stat.h>

namespace {

class LProgramFoldersTest : public tallion_test::TestWithTemporaryHome {
protected:
    using Getter = void (*)(char*);

    // The buffer starts with "stale", so a getter that writes nothing is noticed. Getter is a
    // plain function pointer; lambdas without captures convert to it, which lets a test supply a
    // subfolder name.
    static std::string Get(Getter getter) {
        char out[kLFixedBufferSize] = "stale";
        getter(out);
        return out;
    }
    static bool IsFolder(const std::string& path) {
        struct stat status;
        return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    // status starts zeroed, so a failed stat gives mode 0 and can't pass for 0700. The mask
    // removes the file type bits.
    static mode_t Mode(const std::string& path) {
        struct stat status {};
        stat(path.c_str(), &status);
        return status.st_mode & 07777;
    }
};

TEST_F(LProgramFoldersTest, DataFoldersLiveInTheXDGFoldersAndArePrivate) {
    // Fixes the mask so that the expected 0700 doesn't depend on the one the tests were started
    // with. It applies to the whole process and is therefore put back below.
    mode_t previous = umask(077);
    std::string data = Home().Path(".local/share/Tallion");
    EXPECT_EQ(Get([](char* out) { LFile::GetUserDataFolderApp(out); }), data);
    EXPECT_EQ(Get(LFile::GetSharedDataFolderApp), data + "/Shared");
    EXPECT_EQ(Get([](char* out) { LFile::GetUserDataFolderAppSubFolder("Logs", out); }),
              data + "/Logs");
    EXPECT_EQ(Get([](char* out) { LFile::GetSharedDataFolderAppSubFolder("MultiBus/1", out); }),
              data + "/Shared/MultiBus/1");
    EXPECT_EQ(Get(LFile::GetTempFolder), Home().Path(".cache/Tallion"));
    // "/Shared/MultiBus" was not asked for itself: it checks that a parent made on the way to
    // "MultiBus/1" is private too.
    for (const char* folder : {"", "/Shared", "/Logs", "/Shared/MultiBus", "/Shared/MultiBus/1"}) {
        EXPECT_TRUE(IsFolder(data + folder)) << folder;
        EXPECT_EQ(Mode(data + folder), 0700u) << folder;
    }
    EXPECT_EQ(Mode(Home().Path(".cache/Tallion")), 0700u);
    umask(previous);

    // Missing base folders are made; relative XDG values do not count.
    setenv("XDG_DATA_HOME", Home().Path("data/home").c_str(), 1);
    setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(Get(LFile::GetSharedDataFolderApp), Home().Path("data/home/Tallion/Shared"));
    EXPECT_TRUE(IsFolder(Home().Path("data/home/Tallion/Shared")));
    EXPECT_EQ(Get(LFile::GetTempFolder), Home().Path(".cache/Tallion"));
    // With the variable gone, the default location applies again at the next call.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Get(LFile::GetSharedDataFolderApp), Home().Path(".local/share/Tallion/Shared"));
}

TEST_F(LProgramFoldersTest, UserFoldersComeFromUserDirs) {
    // Without user-dirs.dirs: the fallback in the home folder, made when missing.
    EXPECT_EQ(Get(LFile::GetUserDocumentsFolder), Home().Path("Documents"));
    EXPECT_TRUE(IsFolder(Home().Path("Documents")));

    // Covers a comment line, $HOME with a non-ASCII name, an indented entry and an absolute path.
    // The relative download path is refused, so that folder falls back to Downloads in the home
    // folder.
    tallion_test::WriteFileBytes(Home().Path(".config/user-dirs.dirs"),
                                 "# written by xdg-user-dirs-update\n"
                                 "XDG_DOCUMENTS_DIR=\"$HOME/\xE6\x96\x87\xE6\x9B\xB8\"\n"
                                 "  XDG_PICTURES_DIR=\"/srv/pictures\"\n"
                                 "XDG_DOWNLOAD_DIR=\"relative/path\"\n");
    EXPECT_EQ(Get(LFile::GetUserDocumentsFolder), Home().Path("\xE6\x96\x87\xE6\x9B\xB8"));
    EXPECT_EQ(Get(LFile::GetUserPicturesFolder), "/srv/pictures");
    EXPECT_EQ(Get(LFile::GetUserDownloadFolder), Home().Path("Downloads"));
}

TEST_F(LProgramFoldersTest, ProgramResourcesAndInstalledApplications) {
    std::string program = Get(LFile::GetProgramFolderApp);
    EXPECT_TRUE(IsFolder(program));
    std::string help = Get(LFile::GetHelpFolder);
    EXPECT_EQ(help, Get(LFile::GetResourcesFolder) + "/help");
    // 15 is the length of "/resources/help".
    EXPECT_EQ(help.substr(help.size() - 15), "/resources/help");

    // An application is the companion its setting names, when that may be run.
    char out[kLFixedBufferSize];
    EXPECT_FALSE(LFile::GetInstalledApplicationExePath(out, "TallionBooks.app"));
    const std::string companion = Home().Path("bin/tallion-books");
    mkdir(Home().Path("bin").c_str(), 0700);
    tallion_test::WriteFileBytes(companion, "#!/bin/sh\n");
    struct Case {
        const char* setting;
        mode_t mode;
        bool installed;
    };
    const Case cases[] = {
        {"bin/tallion-books", 0700, false}, // not absolute
        {"", 0600, false},                  // not runnable
        {"", 0700, true},
        {"bin", 0700, false}, // a folder
    };
    for (const Case& c : cases) {
        // Turns the short table entry into the stored setting: an empty entry stands for the
        // companion's full path and "bin" for the folder holding it, while the remaining relative
        // path is stored unchanged to be refused.
        const std::string setting =
            c.setting[0] == '/' || !c.setting[0]
                ? companion
                : (std::string(c.setting) == "bin" ? Home().Path("bin") : c.setting);
        ASSERT_TRUE(LUserSettingSetString(kLCompanionsSection, "TallionBooks", setting.c_str()));
        // The mode is applied to the companion file in each case. The folder case needs its own
        // check, since a folder with mode 0700 has the execute bit as well.
        chmod(companion.c_str(), c.mode);
        // The name is looked up with and without ".app", and both must reach the same setting.
        EXPECT_EQ(LFile::GetInstalledApplicationExePath(out, "TallionBooks.app"), c.installed)
            << setting;
        EXPECT_EQ(LFile::GetInstalledApplicationExePath(out, "TallionBooks"), c.installed);
        // out is shared by the cases, so a failed lookup must clear the path that the successful
        // case before it left there.
        EXPECT_EQ(std::string(out), c.installed ? companion : "");
    }

    mkdir(Home().Path(".local/share/applications").c_str(), 0700);
    // The first entry doesn't exist, so the search must go on to the second. When no listed folder
    // fits, /usr/share/applications is the answer.
    setenv("XDG_DATA_DIRS", (Home().Path("none") + ":" + Home().Path(".local/share")).c_str(), 1);
    EXPECT_EQ(Get(LFile::GetApplicationsFolder), Home().Path(".local/share/applications"));
    setenv("XDG_DATA_DIRS", Home().Path("none").c_str(), 1);
    EXPECT_EQ(Get(LFile::GetApplicationsFolder), "/usr/share/applications");
    unsetenv("XDG_DATA_DIRS");
}

} // namespace
