/*
 * Checks how a system version is taken from an ordered list of release files and reduced to three
 * bytes. Version writes up to two such files in the temporary home, runs the reader on both paths
 * and joins the result as "major.minor.patch".
 */
#include "llib/gen/LOSVersion.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class LOSVersion : public tallion_test::TestWithTemporaryHome {
protected:
    // An empty text leaves its file uncreated, so the reader meets a missing path. The temporary
    // streams close at the end of their statements, before the files are read.
    std::string Version(const std::string& firstFile, const std::string& secondFile = "") {
        std::string first = Home().Path("first"), second = Home().Path("second");
        if (!firstFile.empty())
            std::ofstream(first) << firstFile;
        if (!secondFile.empty())
            std::ofstream(second) << secondFile;
        const char* paths[] = {first.c_str(), second.c_str()};
        unsigned char major = 0, minor = 0, patch = 0;
        LOSVersionFromReleaseFiles(paths, 2, major, minor, patch);
        return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    }
};

// The first file with a usable VERSION_ID wins. Parts above 255 are capped to fit a byte; a
// missing, wordy or very low version such as 3.19.1 is replaced as a whole by 12.0.0.
TEST_F(LOSVersion, DistributionVersionsNeverReadAsOld) {
    struct Case {
        const char* first;
        const char* second;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n", "", "12.0.0"},
        {"VERSION_ID=\"22.04\"\n", "", "22.4.0"},
        {"VERSION_ID=39\n", "", "39.0.0"},
        {"VERSION_ID='24.1.3'\n", "", "24.1.3"},
        {"VERSION_ID=\"300.1.999\"\n", "", "255.1.255"},
        {"VERSION_ID=3.19.1\n", "", "12.0.0"},
        {"ID=arch\n", "", "12.0.0"},
        {"VERSION_ID=rolling\n", "", "12.0.0"},
        {"", "", "12.0.0"},
        {"", "VERSION_ID=\"40\"\n", "40.0.0"},
        {"ID=x\n", "VERSION_ID=\"40\"\n", "40.0.0"},
        {"VERSION_ID=13\n", "VERSION_ID=\"40\"\n", "13.0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Version(c.first, c.second), c.expected) << c.first << "|" << c.second;
        // Version doesn't remove old files, so one left here would leak into the next case.
        tallion_test::RemoveTree(Home().Path("first"));
        tallion_test::RemoveTree(Home().Path("second"));
    }
}

TEST_F(LOSVersion, RunningSystemCountsAsCurrent) {
    unsigned char major = 0, minor = 0;
    LGetOSVersion(major, minor);
    EXPECT_GE(major, kLOSVersionCurrentMajor);
}

} // namespace
