/*
 * Checks what the LCloud base class does on its own and how the shared store pointer is filled. A
 * minimal subclass is driven through the operations it leaves to the base class, and those must
 * report failure. The second test covers entry ids, the lock path and the switch to Dropbox, where
 * the token goes into the user settings before the store is assigned and the shared pointer is
 * emptied at the end.
 */
#include "llib/net/LCloud.h"
#include "llib/net/LDropBox.h"

#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// A store that offers only what every store must.
class BareStore : public LCloud {
public:
    BareStore() : LCloud(7) {}
    LProcessResult TestAuthorizationStatus(LProcessInterface&, LCloudAuthResult&,
                                           LCloudAuthScope) override {
        // The overrides in this class return kLProcessDone, so a kLProcessFailed seen by the test
        // comes from the base class.
        return kLProcessDone;
    }
    LProcessResult AuthorizeApplication(LProcessInterface&, LCloudAuthScope) override {
        return kLProcessDone;
    }
    void DeAuthorizeApplication() override {}
    LProcessResult UploadFile(LProcessInterface&, const char*, const char*, const char*, bool,
                              const char*) override {
        return kLProcessDone;
    }
    LProcessResult DownloadFile(LProcessInterface&, const char*, const char*, unsigned,
                                const char*) override {
        return kLProcessDone;
    }
    LProcessResult Delete(LProcessInterface&, const char*, unsigned) override {
        return kLProcessDone;
    }
    LProcessResult TestFileExists(LProcessInterface&, const char*) override {
        return kLProcessDone;
    }
    using LCloud::GetFileList;
    // Without the using-declaration above, this override would hide the other GetFileList
    // overloads of LCloud by name.
    LProcessResult GetFileList(LProcessInterface&, const char*, LList<LCloudFile>&) override {
        return kLProcessDone;
    }
};

class LCloudTest : public tallion_test::TestWithTemporaryHome {};

TEST_F(LCloudTest, OperationsAStoreDoesNotOfferFail) {
    BareStore store;
    LProcessInterfaceVoid process;
    LList<LCloudFile> files;
    LStringLongTemplate<char> cursor;
    LDateTime time;
    char revision[kLFixedBufferSize];
    int backoff = 0;
    EXPECT_FALSE(store.SupportsCloudSync());
    EXPECT_EQ(store.TestFolderExists(process, "/a"), kLProcessFailed);
    EXPECT_EQ(store.GetDelta(process, "", files, cursor), kLProcessFailed);
    EXPECT_EQ(store.LongPollDelta(process, backoff), kLProcessFailed);
    EXPECT_EQ(store.GetFileModificationDateTime(process, time, "/a"), kLProcessFailed);
    EXPECT_EQ(store.GetFileRevision(process, "/a", revision), kLProcessFailed);
    EXPECT_EQ(store.MoveFolder(process, "/a", "/b"), kLProcessFailed);
    EXPECT_EQ(store.SetCursorInRegistry("c"), kLProcessFailed);
    // Without a modification time the lock is never taken.
    EXPECT_EQ(store.SyncFolderLock(process, "/F", "1"), kLProcessFailed);
}

TEST_F(LCloudTest, EntriesAndTheCurrentStore) {
    // Ids come from a counter shared by the whole process, so the start is read, not assumed: if
    // it stands at 10, a gets 10 and b gets 11.
    uint32_t first = LCloudFile::uNextID;
    LCloudFile a("a", "/x/a", false, 5, "r");
    LCloudFile b("b", "/x/b", true, 0, "");
    EXPECT_EQ(a.uID, first);
    EXPECT_EQ(b.uID, first + 1);
    EXPECT_FALSE(a.bDeleted);
    char lockPath[kLFixedBufferSize];
    // The backslash becomes a slash, and the lock file name is joined on with a single separator.
    LCloudGetLockPath(lockPath, "Shared\\Items");
    EXPECT_STREQ(lockPath, "Shared/Items/Tallion.lock");

    ASSERT_TRUE(LUserSettingSetPassword(kLDropBoxSection, "Token", "stored"));
    CloudStoreAssignDropbox();
    // An assertion that ends the test, because the lines below dereference the pointer.
    ASSERT_TRUE(gpCloudStore);
    EXPECT_EQ(gpCloudStore->GetServiceName(), kLCloudServiceDropbox);
    EXPECT_TRUE(gpCloudStore->SupportsCloudSync());
    EXPECT_STREQ(static_cast<LDropBox&>(*gpCloudStore).GetAccessToken(), "stored");
    // The pointer is global and would otherwise carry this store into whatever test runs next.
    gpCloudStore.reset();
}

} // namespace
