/*
 * Checks the static file helpers of LFile and its folder iterators on real files in a temporary
 * home. The fixture turns short relative names into full paths, builds files and folders there,
 * and reads modes and listings back. Several tests place a symbolic link next to or inside a tree
 * and then look at its target, to show that copying, deleting and changing modes do not reach
 * through links. Calls that must fail are followed by a look at what they left behind.
 */
#include "llib/gen/LFile.h"

#include "tests/common/LTestEnvironment.h"
#include "tests/llib/gen/LFileTestSupport.h"

#include <set>
#include <sys/stat.h>

namespace {

using Names = std::set<std::string>;
using tallion_test::ReadFileBytes;
using tallion_test::WriteFileBytes;

class LFileTest : public tallion_test::TestWithTemporaryHome {
protected:
    std::string Path(const std::string& relative) const { return Home().Path(relative); }
    // Makes one level only, so the tests create parents before children. A failed ASSERT leaves
    // just this helper, not the test that called it.
    void MakeFolder(const std::string& relative) const {
        ASSERT_EQ(mkdir(Path(relative).c_str(), 0700), 0) << relative;
    }
    void MakeFile(const std::string& relative, const std::string& bytes = "x") const {
        WriteFileBytes(Path(relative), bytes);
    }
    // Relies on the function under test, so a dangling link counts as existing here too.
    bool Exists(const std::string& relative) const {
        return LFile::TestFileExists(Path(relative).c_str());
    }
    // Uses lstat, so a link reports itself and not its target; the S_ISLNK checks depend on this.
    // The result includes the file type, so comparisons of permissions mask it with 07777.
    mode_t Mode(const std::string& relative) const {
        struct stat status {};
        lstat(Path(relative).c_str(), &status);
        return status.st_mode;
    }
    // Expects the result of Open as its second argument. A successful Open already stands on the
    // first entry, so the name is taken before Next is called; a failed one gives an empty set.
    static Names List(LFile::FolderIterator& it, bool opened) {
        Names names;
        for (bool more = opened; more; more = it.Next())
            names.insert(it.GetFileName());
        return names;
    }
};

TEST_F(LFileTest, ExistenceTests) {
    MakeFile("file");
    // Nothing named "gone" is ever made, so the link has no target.
    ASSERT_EQ(symlink(Path("gone").c_str(), Path("dangling").c_str()), 0);
    EXPECT_TRUE(Exists("file"));
    EXPECT_TRUE(LFile::TestFileExists(Home().Root().c_str()));
    EXPECT_TRUE(Exists("dangling")); // an entry, even if it leads nowhere
    EXPECT_FALSE(Exists("missing"));
    EXPECT_FALSE(LFile::TestFileExists(""));
    EXPECT_FALSE(LFile::TestFileExists(nullptr));
}

TEST_F(LFileTest, CreateFolderTree) {
    // False for a folder that is there already: true means that the call made something.
    EXPECT_FALSE(LFile::CreateFolderTree(Home().Root().c_str()));
    EXPECT_TRUE(LFile::CreateFolderTree(Path("a/b/c").c_str()));
    EXPECT_TRUE(S_ISDIR(Mode("a/b/c")));
    // Part of this path exists from the call before, and the slash at the end must not matter.
    EXPECT_TRUE(LFile::CreateFolderTree(Path("a/x/y/").c_str()));
    EXPECT_TRUE(S_ISDIR(Mode("a/x/y")));
    MakeFile("file");
    // A file stands where a folder is needed.
    EXPECT_FALSE(LFile::CreateFolderTree(Path("file/sub").c_str()));
}

TEST_F(LFileTest, UniqueOrderedFilePath) {
    char out[kLFixedBufferSize];
    std::string folder = Home().Root();
    EXPECT_EQ(LFile::MakeUniqueOrderedFilePath(out, folder.c_str(), "x", ".pdf"), out);
    EXPECT_EQ(std::string(out), Path("x.pdf"));
    for (const char* next : {"x_0.pdf", "x_1.pdf", "x_2.pdf"}) {
        // Occupies the path just given out, so that the next call has to move on. The plain name
        // comes first, and the numbers start at 0.
        WriteFileBytes(out, "");
        LFile::MakeUniqueOrderedFilePath(out, folder.c_str(), "x", ".pdf");
        EXPECT_EQ(std::string(out), Path(next));
    }

    // A name too long for the path is shortened so that suffix and extension stay.
    std::string longName(300, 'n');
    LFile::MakeUniqueOrderedFilePath(out, folder.c_str(), longName.c_str(), ".pdf");
    std::string first = out;
    // The buffer has 260 characters, so 259 are left beside the closing NUL.
    EXPECT_EQ(first.size(), 259u);
    EXPECT_EQ(first.substr(first.size() - 5), "n.pdf");
    WriteFileBytes(first, "");
    LFile::MakeUniqueOrderedFilePath(out, folder.c_str(), longName.c_str(), ".pdf");
    // The name has to give up some of its characters to make room for "_0", since the path was
    // already at its limit.
    EXPECT_EQ(std::string(out).substr(strlen(out) - 7), "n_0.pdf");
}

TEST_F(LFileTest, SaveFileWritesWholeUnderTheLock) {
    std::string path = Path("saved.txt");
    EXPECT_TRUE(LFile::SaveFile(path.c_str(), "long content", 12, 100));
    // Shorter than what is there: a save that did not cut the file would leave the tail of "long
    // content" behind.
    EXPECT_TRUE(LFile::SaveFile(path.c_str(), "short", 5, 100));
    EXPECT_EQ(ReadFileBytes(path), "short");
    {
        tallion_test::LockHeldByChild reader(path, LOCK_SH);
        // A shared lock, as a reader holds it, is enough to stop the save, and the old bytes must
        // survive.
        EXPECT_FALSE(LFile::SaveFile(path.c_str(), "other", 5, 100));
        EXPECT_EQ(ReadFileBytes(path), "short");
    }
    // Saving does not create folders on the way.
    EXPECT_FALSE(LFile::SaveFile(Path("missing/x").c_str(), "x", 1, 100));
    EXPECT_FALSE(Exists("missing"));
}

TEST_F(LFileTest, CopyFileReplacesTheTargetWholeWithTheSourcesMetadata) {
    MakeFile("source", "new data");
    ASSERT_EQ(chmod(Path("source").c_str(), 0640), 0);
    // Access time first, modification time second. The second is the one checked on the copy.
    const timespec times[2] = {{1000000000, 0}, {1200000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("source").c_str(), times, 0), 0);

    EXPECT_TRUE(LFile::CopyFile(Path("source").c_str(), Path("copy").c_str()));
    EXPECT_EQ(ReadFileBytes(Path("copy")), "new data");
    EXPECT_EQ(Mode("copy") & 07777, 0640u);
    struct stat status;
    ASSERT_EQ(stat(Path("copy").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtim.tv_sec, 1200000000);

    // Longer than the source, so that leftovers of the old data would show.
    MakeFile("copy", "old and longer data");
    EXPECT_TRUE(LFile::CopyFile(Path("source").c_str(), Path("copy").c_str()));
    EXPECT_EQ(ReadFileBytes(Path("copy")), "new data");

    // A link at the target is replaced, not written through.
    MakeFile("elsewhere", "keep");
    ASSERT_EQ(symlink(Path("elsewhere").c_str(), Path("link").c_str()), 0);
    EXPECT_TRUE(LFile::CopyFile(Path("source").c_str(), Path("link").c_str()));
    EXPECT_TRUE(S_ISREG(Mode("link")));
    EXPECT_EQ(ReadFileBytes(Path("elsewhere")), "keep");

    // A link as source is copied as a link.
    ASSERT_EQ(symlink("elsewhere", Path("relative-link").c_str()), 0);
    EXPECT_TRUE(LFile::CopyFile(Path("relative-link").c_str(), Path("link-copy").c_str()));
    EXPECT_TRUE(S_ISLNK(Mode("link-copy")));
    EXPECT_EQ(ReadFileBytes(Path("link-copy")), "keep");

    // Neither failure may harm the copy made before; a missing source in particular must not empty
    // the target.
    EXPECT_FALSE(LFile::CopyFile(Path("missing").c_str(), Path("copy").c_str()));
    EXPECT_FALSE(LFile::CopyFile(Path("source").c_str(), Path("no-folder/copy").c_str()));
    EXPECT_EQ(ReadFileBytes(Path("copy")), "new data");

    LFile::FolderIteratorAllFiles it;
    // The iterator for all files is used because it hides nothing, so a leftover temporary file
    // would appear under any name. The entries tmp, .local, .config and .cache belong to the
    // temporary home.
    Names expected{".",         "..",     "source",  "copy",
                   "elsewhere", "link",   "tmp",     "relative-link",
                   "link-copy", ".local", ".config", ".cache"};
    EXPECT_EQ(List(it, it.Open(Home().Root().c_str(), "*")), expected); // no copies left behind
}

TEST_F(LFileTest, CopyFolderFilesCopiesTheTreeAndLinksAsLinks) {
    MakeFolder("src");
    MakeFolder("src/sub");
    MakeFile("src/a.txt", "a");
    MakeFile("src/sub/b.txt", "b");
    MakeFolder("outside");
    MakeFile("outside/big", "not copied");
    // Following this link would copy the folder "outside" into the target.
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("src/link").c_str()), 0);

    // Neither dst nor dst/deeper exists yet; the copy makes both.
    LFile::CopyFolderFiles(Path("src").c_str(), Path("dst/deeper").c_str());
    EXPECT_EQ(ReadFileBytes(Path("dst/deeper/a.txt")), "a");
    EXPECT_EQ(ReadFileBytes(Path("dst/deeper/sub/b.txt")), "b");
    EXPECT_TRUE(S_ISLNK(Mode("dst/deeper/link")));

    // A missing source must not leave an empty target folder.
    LFile::CopyFolderFiles(Path("missing").c_str(), Path("dst2").c_str());
    EXPECT_FALSE(Exists("dst2"));
}

TEST_F(LFileTest, DeletingTrees) {
    MakeFolder("tree");
    MakeFolder("tree/sub");
    MakeFile("tree/sub/file");
    MakeFile("tree/.hidden");
    MakeFolder("outside");
    MakeFile("outside/keep");
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("tree/link").c_str()), 0);
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("top-link").c_str()), 0);

    EXPECT_FALSE(LFile::DeleteFolderTree(""));
    EXPECT_FALSE(LFile::DeleteFolderTree(Path("top-link").c_str())); // never walked into
    // Hidden files go with the tree. The link inside is removed as an entry, and what it points to
    // stays.
    EXPECT_TRUE(LFile::DeleteFolderTree(Path("tree").c_str()));
    EXPECT_FALSE(Exists("tree"));
    EXPECT_TRUE(Exists("outside/keep"));

    MakeFolder("locked");
    MakeFolder("locked/ro");
    MakeFile("locked/ro/file");
    // Without write permission on the folder, an ordinary user cannot remove the file in it.
    // DeleteFolderTreeAlways has to get past that.
    ASSERT_EQ(chmod(Path("locked/ro").c_str(), 0500), 0);
    EXPECT_TRUE(LFile::DeleteFolderTreeAlways(Path("locked").c_str()));
    EXPECT_FALSE(Exists("locked"));

    MakeFolder("flat");
    MakeFolder("flat/sub");
    MakeFile("flat/file");
    // Removes the files directly inside but no subfolders. False therefore does not mean that
    // nothing was done: flat/file is gone while flat/sub keeps the folder alive.
    EXPECT_FALSE(LFile::DeleteFolderAndFiles(Path("flat").c_str()));
    EXPECT_FALSE(Exists("flat/file"));
    EXPECT_TRUE(Exists("flat/sub"));
    ASSERT_EQ(rmdir(Path("flat/sub").c_str()), 0);
    EXPECT_TRUE(LFile::DeleteFolderAndFiles(Path("flat").c_str()));
}

TEST_F(LFileTest, FolderSecurityGivesTheOwnerAccessAndNobodyElse) {
    MakeFolder("shared");
    MakeFolder("shared/sub");
    MakeFile("shared/sub/file");
    MakeFile("outside");
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("shared/link").c_str()), 0);
    // Starts from modes that deny the owner writing, so that the call has something to add.
    ASSERT_EQ(chmod(Path("shared/sub/file").c_str(), 0400), 0);
    ASSERT_EQ(chmod(Path("outside").c_str(), 0400), 0);
    ASSERT_EQ(chmod(Path("shared/sub").c_str(), 0500), 0);

    // Folders end at 0700 and files at 0600, at every depth. The file behind the link keeps its
    // 0400.
    LFile::SetFolderSecurityAllAccess(Path("shared").c_str());
    EXPECT_EQ(Mode("shared") & 07777, 0700u);
    EXPECT_EQ(Mode("shared/sub") & 07777, 0700u);
    EXPECT_EQ(Mode("shared/sub/file") & 07777, 0600u);
    EXPECT_EQ(Mode("outside") & 07777, 0400u);
}

TEST_F(LFileTest, SubFoldersByIdentity) {
    ASSERT_TRUE(LFile::CreateFolderTree(Path("a/b/c").c_str()));
    ASSERT_EQ(symlink(Path("a").c_str(), Path("alias").c_str()), 0);
    EXPECT_TRUE(LFile::IsSubFolder(Path("a").c_str(), Path("a/b/c").c_str()));
    // A folder counts as its own subfolder.
    EXPECT_TRUE(LFile::IsSubFolder(Path("a/b/c").c_str(), Path("a/b/c").c_str()));
    // The two paths share no spelling, one going through a link and the other through "./", so
    // comparing text would fail here.
    EXPECT_TRUE(LFile::IsSubFolder(Path("alias").c_str(), Path("a/./b").c_str()));
    EXPECT_FALSE(LFile::IsSubFolder(Path("a/b").c_str(), Path("a").c_str()));
    EXPECT_FALSE(LFile::IsSubFolder(Path("missing").c_str(), Path("a").c_str()));
    EXPECT_FALSE(LFile::IsSubFolder("/", Path("a").c_str())); // the root is never compared
}

TEST_F(LFileTest, ShareWriteBlockedAndFolderWritable) {
    MakeFile("doc.pdf");
    EXPECT_FALSE(LFile::TestFileShareWriteBlocked(Path("doc.pdf").c_str()));
    // A missing file is not reported as blocked.
    EXPECT_FALSE(LFile::TestFileShareWriteBlocked(Path("missing").c_str()));
    {
        tallion_test::LockHeldByChild viewer(Path("doc.pdf"), LOCK_SH);
        EXPECT_TRUE(LFile::TestFileShareWriteBlocked(Path("doc.pdf").c_str()));
    }

    MakeFolder("out");
    EXPECT_TRUE(LFile::TestFolderWritable(Path("out").c_str()));
    LFile::FolderIterator it;
    // Open fails when no entry matches, so false here means that the folder is empty.
    EXPECT_FALSE(it.Open(Path("out").c_str(), "*")); // the test file is gone again
    EXPECT_FALSE(LFile::TestFolderWritable(Path("missing").c_str()));
}

TEST_F(LFileTest, FolderIterators) {
    MakeFolder("f");
    for (const char* name : {"a.dat", "B.Dat", "c.txt", "__MACOSX", "__MACOSX.dat", ".hidden.dat"})
        MakeFile(std::string("f/") + name);
    MakeFolder("f/sub.dat");

    LFile::FolderIterator it;
    // The pattern ignores case and matches folders as well as files. Names that begin with
    // __MACOSX are skipped even when they match, hidden ones are not.
    EXPECT_EQ(List(it, it.Open(Path("f").c_str(), "*.DAT")),
              (Names{"a.dat", "B.Dat", ".hidden.dat", "sub.dat"}));
    // Running past the last entry closes the iterator.
    EXPECT_FALSE(it.IsOpen());
    // Without a pattern everything is listed except the dot folders and the two __MACOSX names,
    // which leaves five.
    EXPECT_EQ(List(it, it.Open(Path("f").c_str())).size(), 5u);
    // The path of a file, given without a pattern, yields that one file.
    EXPECT_EQ(List(it, it.Open(Path("f/c.txt").c_str())), Names{"c.txt"});
    // Wildcards work in the pattern argument only, not within the path.
    EXPECT_FALSE(it.Open(Path("f/*.dat").c_str()));
    EXPECT_FALSE(it.Open(Path("missing").c_str(), "*"));
    EXPECT_FALSE(it.Open(Path("f/c.txt").c_str(), "*"));

    LFile::FolderIteratorAllFiles all;
    // This iterator filters nothing and takes no notice of the pattern.
    EXPECT_EQ(List(all, all.Open(Path("f").c_str(), "ignored")),
              (Names{".", "..", "a.dat", "B.Dat", "c.txt", "__MACOSX", "__MACOSX.dat",
                     ".hidden.dat", "sub.dat"}));

    // The step the program's own loops take, and the path of the current entry.
    ASSERT_TRUE(it.Open(Path("f").c_str(), "c.*"));
    char path[kLFixedBufferSize];
    EXPECT_TRUE(it.GetFilePath(path));
    EXPECT_EQ(std::string(path), Path("f/c.txt"));
    bool found = false;
    // Open stands on c.txt already, the only match, so stepping on finds no other and ends with a
    // closed iterator.
    while (it._GetNextFile())
        found = found || it._Matches(it.GetFileName());
    EXPECT_FALSE(found);
    EXPECT_FALSE(it.IsOpen());

    EXPECT_TRUE(LFile::FolderIterator::IsDotFolderOrMetadata(".."));
    // The metadata name is matched by its beginning, while the dot folders must match in full:
    // "..." is an ordinary name.
    EXPECT_TRUE(LFile::FolderIterator::IsDotFolderOrMetadata("__MACOSX_x"));
    EXPECT_FALSE(LFile::FolderIterator::IsDotFolderOrMetadata("..."));
    EXPECT_FALSE(LFile::FolderIterator::IsDotFolderOrMetadata(nullptr));
}

} // namespace
