/*
 * Checks that zip extraction handles awkward names, refuses entries that would land outside the
 * destination, and leaves nothing behind when it fails. One test uses the real zip program; the
 * others mostly write archives byte by byte with MakeZip, which can hold entries that program
 * would not produce. Results are read back from the temporary home through file contents, modes
 * and folder listings. Several tests place the destination one or two levels below the home, so
 * that anything escaping from it still lands where the test can see it.
 */
#include "llib/gen/LZipFile.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <cstdint>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using tallion_test::ReadFileBytes;
using tallion_test::RunProgram;
using tallion_test::WriteFileBytes;

// Hostile entries cannot be made with the zip tool, so these archives are written by
// hand: stored entries made on a Unix host, with the mode in the external attributes.
struct ZipEntry {
    std::string name, data;
    // Octal Unix mode with the file type in the high bits: 0100644 is a regular file, 040777 a
    // folder and 0120777 a symbolic link, whose data is then the path it points to.
    uint32_t mode = 0100644;
};

// The CRC-32 that zip uses, worked out bit by bit from the low end: it starts with all bits set
// and is inverted at the end, so empty data gives 0. The bytes are read as unsigned char, since a
// negative char would spread its sign bit over the whole register.
uint32_t Crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// Appends the low bytes of the value, lowest first, as zip stores numbers: 0x04034B50 in 4 bytes
// becomes 50 4B 03 04, which starts with "PK". The count must not exceed 4, or the shift would
// reach the width of the value.
void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>(value >> (8 * i));
}

// Builds both halves in one pass: each entry's local header and data go into the archive, and its
// matching record goes into the directory, which is appended after the last entry. Names are
// copied unchecked, which is what lets the tests store "../".
std::string MakeZip(const std::vector<ZipEntry>& entries) {
    std::string archive, directory;
    for (const ZipEntry& e : entries) {
        // Taken before the header is written, because the directory record must point at the start
        // of the local header.
        uint32_t offset = static_cast<uint32_t>(archive.size());
        uint32_t crc = Crc32(e.data), size = static_cast<uint32_t>(e.data.size());
        uint32_t nameLength = static_cast<uint32_t>(e.name.size());
        Put(archive, 0x04034B50, 4);
        // Version 2.0 needed, no flags, method 0 for stored data, time 0, and 0x21 for the date 1
        // January 1980.
        for (uint32_t v : {20u, 0u, 0u, 0u, 0x21u})
            Put(archive, v, 2);
        Put(archive, crc, 4);
        // Compressed and uncompressed size are the same number because the data is stored as it
        // is.
        Put(archive, size, 4);
        Put(archive, size, 4);
        Put(archive, nameLength, 2);
        Put(archive, 0, 2);
        archive += e.name + e.data;

        Put(directory, 0x02014B50, 4);
        // The first value says which system made the entry: the high byte 3 means Unix, which
        // gives the mode below its meaning.
        for (uint32_t v : {0x0314u, 20u, 0u, 0u, 0u, 0x21u})
            Put(directory, v, 2);
        Put(directory, crc, 4);
        Put(directory, size, 4);
        Put(directory, size, 4);
        for (uint32_t v : {nameLength, 0u, 0u, 0u, 0u})
            Put(directory, v, 2);
        // The Unix mode sits in the upper half of the external attributes: 0100644 is 0x81A4,
        // stored as 0x81A40000.
        Put(directory, e.mode << 16, 4);
        Put(directory, offset, 4);
        directory += e.name;
    }
    // Must be read before the directory is appended, since the end record has to say where the
    // directory starts.
    uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    Put(archive, 0x06054B50, 4);
    // Two disk numbers, then the entry count for this disk and for the whole archive. Both counts
    // are two bytes wide, so 65535 entries is the most that fits.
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
    // A missing folder makes ls print no names, so it looks the same as an empty one. The -A
    // option includes hidden files, so a leftover whose name starts with a dot is noticed too.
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
    // Read as a pattern, [1] matches "1" and * matches "x", so this name would also fit the second
    // archive made below.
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
    // The destination is a relative name, so the working folder has to be the home for
    // "-o/file.txt" to be found there.
    ASSERT_EQ(chdir(Home().Root().c_str()), 0);
    EXPECT_TRUE(LZipFileExtractAllFiles(archive.c_str(), "-o"));
    EXPECT_EQ(ReadFileBytes(Home().Path("-o/file.txt")), "data");
}

TEST_F(LZipFileTest, RefusesArchivesThatReachOutsideTheFolder) {
    std::string outside = Home().Path("outside");
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    // In turn: a parent step after a harmless entry, a parent step hidden behind a folder, a
    // backslash as separator, an absolute path, and a link followed by a file that would be
    // written through it.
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
        // The inner folder leaves room for "../escaped.txt" to land in dest, where the last check
        // of this group would find it.
        std::string destination = Home().Path("dest/inner");
        EXPECT_FALSE(LZipFileExtractAllFiles(archive.c_str(), destination.c_str()))
            << entries.back().name;
        // Holds for fine.txt as well: one bad entry refuses the whole archive, including entries
        // that come before it.
        EXPECT_TRUE(IsEmptyOrMissing(destination)) << entries.back().name;
    }
    EXPECT_TRUE(IsEmptyOrMissing(outside));
    EXPECT_TRUE(IsEmptyOrMissing(Home().Path("dest")));

    // The same archive without the hostile entry is extracted.
    std::string archive = Home().Path("fine.zip");
    // A name may begin with two dots; it is ".." as a whole path component that leads upwards.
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
    // The archive is good here, so the empty destination is the sole reason to fail.
    EXPECT_FALSE(LZipFileExtractAllFiles(Home().Path("good.zip").c_str(), ""));
}

TEST_F(LZipFileTest, EntriesComeOutPrivateWhateverModesTheArchiveGives) {
    std::string archive = Home().Path("modes.zip");
    WriteFileBytes(archive, MakeZip({{"run.sh", "x", 0100777},
                                     {"shared/", "", 040777},
                                     {"shared/open.txt", "y", 0100666}}));
    for (bool exists : {false, true}) {
        // For "new/inner" neither level exists yet, so extraction has to create both.
        std::string destination = Home().Path(exists ? "existing" : "new/inner");
        if (exists) {
            ASSERT_EQ(mkdir(destination.c_str(), 0755), 0);
        }
        ASSERT_TRUE(LZipFileExtractAllFiles(archive.c_str(), destination.c_str()));
        for (const auto& [name, mode] : std::vector<std::pair<std::string, mode_t>>{
                 {"run.sh", 0600}, {"shared", 0700}, {"shared/open.txt", 0600}}) {
            struct stat status;
            ASSERT_EQ(stat((destination + "/" + name).c_str(), &status), 0) << name;
            // The mask takes in the permission bits and the set-id and sticky bits. Files come out
            // as 0600 and folders as 0700, so run.sh loses its execute bits too.
            EXPECT_EQ(status.st_mode & 07777, mode) << name;
        }
        EXPECT_EQ(ReadFileBytes(destination + "/shared/open.txt"), "y");
        // Nothing else is left beside or inside the destination.
        std::string inside, beside;
        RunProgram({"ls", "-A", destination}, "", &inside);
        EXPECT_EQ(inside, "run.sh\nshared\n");
        if (!exists) {
            RunProgram({"ls", "-A", Home().Path("new")}, "", &beside);
            EXPECT_EQ(beside, "inner\n");
        }
    }
}

TEST_F(LZipFileTest, ALinkInTheDestinationNeverLeadsAnEntryOutside) {
    std::string outside = Home().Path("outside"), destination = Home().Path("dest");
    ASSERT_EQ(mkdir(outside.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(destination.c_str(), 0700), 0);
    WriteFileBytes(outside + "/target.txt", "original");
    ASSERT_EQ(symlink(outside.c_str(), (destination + "/sub").c_str()), 0);
    ASSERT_EQ(symlink((outside + "/target.txt").c_str(), (destination + "/file.txt").c_str()), 0);

    // A folder entry where the destination has a link: refused whole, nothing moves.
    std::string archive = Home().Path("into-link.zip");
    WriteFileBytes(archive, MakeZip({{"first.txt", "1"}, {"sub/escaped.txt", "x"}}));
    EXPECT_FALSE(LZipFileExtractAllFiles(archive.c_str(), destination.c_str()));
    // Not empty, because target.txt was put there at the start; the next line is the one that
    // checks for an escaped file.
    EXPECT_FALSE(IsEmptyOrMissing(outside));
    EXPECT_FALSE(access((outside + "/escaped.txt").c_str(), F_OK) == 0);
    // The entry first.txt comes before the refused one and must still be absent: the archive is
    // judged as a whole before its files appear in the destination.
    EXPECT_FALSE(access((destination + "/first.txt").c_str(), F_OK) == 0);

    // A file entry over a link replaces the link, not the file it points to.
    archive = Home().Path("over-link.zip");
    WriteFileBytes(archive, MakeZip({{"file.txt", "new"}}));
    ASSERT_TRUE(LZipFileExtractAllFiles(archive.c_str(), destination.c_str()));
    EXPECT_EQ(ReadFileBytes(outside + "/target.txt"), "original");
    EXPECT_EQ(ReadFileBytes(destination + "/file.txt"), "new");
    struct stat status;
    // lstat looks at the name itself; stat would follow a link and report a regular file even if
    // the link were still there.
    ASSERT_EQ(lstat((destination + "/file.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
}

TEST_F(LZipFileTest, AFailedExtractionLeavesNothing) {
    std::string archive = Home().Path("damaged.zip");
    std::string bytes = MakeZip({{"a.txt", "first"}, {"b.txt", "second"}});
    // The second entry's data no longer matches its checksum.
    bytes.replace(bytes.find("second"), 6, "SECOND");
    WriteFileBytes(archive, bytes);
    std::string existing = Home().Path("existing");
    ASSERT_EQ(mkdir(existing.c_str(), 0700), 0);
    WriteFileBytes(existing + "/keep.txt", "kept");
    // Covers a destination that extraction would have to create and one that already holds a file:
    // the first must stay empty or absent, and the second must keep just keep.txt, without a.txt.
    for (const std::string& destination : {Home().Path("missing/inner"), existing}) {
        EXPECT_FALSE(LZipFileExtractAllFiles(archive.c_str(), destination.c_str()));
        std::string listing;
        RunProgram({"ls", "-A", destination}, "", &listing);
        EXPECT_EQ(listing, destination == existing ? "keep.txt\n" : "") << destination;
    }
    EXPECT_TRUE(IsEmptyOrMissing(Home().Path("missing")));
}

} // namespace
