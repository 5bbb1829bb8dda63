#include "llib/gen/LZipFile.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <cstdint>
#include <sys/stat.h>
#include <vector>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::RunProgram;
using tallion_test::WriteFileBytes;

// Hostile entries cannot be made with the zip tool, so these archives are written by
// hand: stored entries made on a Unix host, with the mode in the external attributes.
struct ZipEntry {
    std::string name, data;
    uint32_t mode = 0100644;
};

uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
}

std::string MakeZip(const std::vector<ZipEntry>& entries) {
    std::string archive, directory;
    for (const ZipEntry& e : entries) {
        uint32_t offset = static_cast<uint32_t>(archive.size());
        uint32_t crc = Crc32(e.data), size = static_cast<uint32_t>(e.data.size());
        uint32_t nameLength = static_cast<uint32_t>(e.name.size());
        Put(archive, 0x04034B50, 4);
        for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u})
            Put(archive, v, 2);
        Put(archive, crc, 4);
        Put(archive, size, 4);
        Put(archive, size, 4);
        Put(archive, nameLength, 2);
        Put(archive, 0, 2);
        archive += e.name + e.data;

        Put(directory, 0x02014B50, 4);
        for (uint32_t v : {0x0314u, 20u, 0u, 0u, 0u, 0x21u})
            Put(directory, v, 2);
        Put(directory, crc, 4);
        Put(directory, size, 4);
        Put(directory, size, 4);
        for (uint32_t v : {nameLength, 0u, 0u, 0u, 0u})
            Put(directory, v, 2);
        Put(directory, e.mode << 16, 4);
        Put(directory, offset, 4);
        directory += e.name;
    }
    uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put(archive, 0x06054B50, 4);
    for (uint32_t v :
         {0u, 0u, static_cast<uint32_t>(entries.size()), static_cast<uint32_t>(entries.size())})
        Put(archive, v, 2);
    Put(archive, static_cast<uint32_t>(directory.size()), 4);
    Put(archive, directoryOffset, 4);
    Put(archive, 0, 2);
    return archive;
}

class LZipFileTest : public tallion_test::TestWithTemporaryHome {
protected:
    bool IsEmptyOrMissing(const std::string& folder) {
        std::string listing;
        RunProgram({"ls", "-A", folder}, "", &listing);
        return listing.empty();
    }
};

TEST_F(LZipFileTest, ExtractsWhateverCharactersThePathsHold) {
    // A zip made by the real tool, with names the shell would take apart.
    std::string source = Home().Path("source");
    ASSERT_EQ(mkdir(source.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((source + "/sub dir").c_str(), 0700), 0);
    WriteFileBytes(source + "/a \"quoted\" $HOME `id`.txt", "one");
    WriteFileBytes(source + "/sub dir/\xE8\xAB\x8B\xE6\xB1\x82.txt", "two");
    std::string archive = Home().Path("arch \"q\" $HOME `id` [1] *.zip");
    ASSERT_EQ(RunProgram({"zip", "-q", "-r", archive, "."}, source), 0);
    // Another archive the name would match as a pattern.
    ASSERT_EQ(
        RunProgram({"zip", "-q", "-r", Home().Path("arch \"q\" $HOME `id` 1 x.zip"), "sub dir"},
                   source),
        0);

    // The process may run in the C locale (a service started without LANG); non-ASCII
    // names still come out as they were stored.
    setenv("LC_ALL", "C", 1);
    std::string destination = Home().Path("out \"d\" $HOME [x] *");
    ASSERT_TRUE(LZipFileExtractAllFiles(archive.c_str(), destination.c_str()));
    unsetenv("LC_ALL");
    EXPECT_EQ(ReadFileBytes(destination + "/a \"quoted\" $HOME `id`.txt"), "one");
    EXPECT_EQ(ReadFileBytes(destination + "/sub dir/\xE8\xAB\x8B\xE6\xB1\x82.txt"), "two");

    // Existing files are replaced.
    WriteFileBytes(destination + "/a \"quoted\" $HOME `id`.txt", "changed");
    LZipFile zip(archive.c_str());
    ASSERT_TRUE(zip.ExtractAllFiles(destination.c_str()));
    EXPECT_EQ(ReadFileBytes(destination + "/a \"quoted\" $HOME `id`.txt"), "one");
}

TEST_F(LZipFileTest, AFolderThatLooksLikeAnOptionStaysAFolder) {
    std::string archive = Home().Path("plain.zip");
    WriteFileBytes(archive, MakeZip({{"file.txt", "data"}}));
    ASSERT_EQ(chdir(Home().Root().c_str()), 0);
    EXPECT_TRUE(LZipFileExtractAllFiles(archive.c_str(), "-o"));
    EXPECT_EQ(ReadFileBytes(Home().Path("-o/file.txt")), "data");
}

TEST_F(LZipFileTest, RefusesArchivesThatReachOutsideTheFolder) {
    std::string outside = Home().Path("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    const std::vector<ZipEntry> hostile[] = {
        {{"fine.txt", "x"}, {"../escaped.txt", "x"}},
        {{"a/../../escaped.txt", "x"}},
        {{"..\\escaped.txt", "x"}},
        {{"/tmp/escaped.txt", "x"}},
        {{"link", outside, 0120777}, {"link/escaped.txt", "x"}},
    };
    int n = 0;
    for (const std::vector<ZipEntry>& entries : hostile) {
        std::string archive = Home().Path("hostile" + std::to_string(n++) + ".zip");
        WriteFileBytes(archive, MakeZip(entries));
        std::string destination = Home().Path("dest/inner");
        EXPECT_FALSE(LZipFileExtractAllFiles(archive.c_str(), destination.c_str()))
            << entries.back().name;
        EXPECT_TRUE(IsEmptyOrMissing(destination)) << entries.back().name;
    }
    EXPECT_TRUE(IsEmptyOrMissing(outside));
    EXPECT_TRUE(IsEmptyOrMissing(Home().Path("dest")));

    // The same archive without the hostile entry is extracted.
    std::string archive = Home().Path("fine.zip");
    WriteFileBytes(archive, MakeZip({{"fine.txt", "x"}, {"..name is fine.txt", "y"}}));
    EXPECT_TRUE(LZipFileExtractAllFiles(archive.c_str(), Home().Path("dest").c_str()));
    EXPECT_EQ(ReadFileBytes(Home().Path("dest/..name is fine.txt")), "y");
}

TEST_F(LZipFileTest, FailsOnWhatIsNoArchive) {
    std::string destination = Home().Path("dest");
    WriteFileBytes(Home().Path("text.zip"), "not an archive");
    EXPECT_FALSE(LZipFileExtractAllFiles(Home().Path("missing.zip").c_str(), destination.c_str()));
    EXPECT_FALSE(LZipFileExtractAllFiles(Home().Path("text.zip").c_str(), destination.c_str()));
    EXPECT_FALSE(LZipFileExtractAllFiles(Home().Root().c_str(), destination.c_str()));
    WriteFileBytes(Home().Path("good.zip"), MakeZip({{"f", "x"}}));
    EXPECT_FALSE(LZipFileExtractAllFiles(Home().Path("good.zip").c_str(), ""));
}

} // namespace
