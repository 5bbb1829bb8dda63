/*
 * Tests how the Dropbox client reads listings and follows changes. GetFileList gathers the pages
 * of one folder, while GetDelta hands out a page of changes with a cursor that the caller stores
 * through SetCursorInRegistry, and the next GetDelta or long poll starts from that stored cursor.
 * Faulty replies are injected with SetFaults, and a failure must leave the result list empty. The
 * last test uploads a local folder tree.
 */
#include "llib/net/LDropBox.h"

#include "llib/gen/LUserSettings.h"
#include "tests/llib/net/CloudTestStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>

#include <string>
#include <vector>

using net_test::CloudStoreTest;
using net_test::RecordingProcess;

namespace {

// Flattens a list into strings that keep the order and the kind: "-" marks a deleted entry, "d " a
// folder and no mark a file. Deleted is tested first and so wins over folder.
std::vector<std::string> Paths(const LList<LCloudFile>& files) {
    std::vector<std::string> out;
    for (LCloudFile* f = files.GetFirst(); f; f = f->pNext)
        out.push_back(std::string(f->bDeleted ? "-" : f->bFolder ? "d " : "") + f->szPath);
    return out;
}

class LDropBoxListingTest : public CloudStoreTest {
protected:
    // Uploads with overwrite, so a path may be put again, and reuses one local file for the
    // contents. A failed ASSERT in here leaves just this helper; the calling test goes on.
    void Put(LDropBox& client, const char* remote, const std::string& contents = "x") {
        RecordingProcess process;
        std::string local = LocalFile("upload.tmp", contents);
        ASSERT_EQ(client.UploadFile(process, remote, local.c_str(), nullptr, true, nullptr),
                  kLProcessDone)
            << remote << process.error;
    }
};

TEST_F(LDropBoxListingTest, FolderListingFollowsPages) {
    LDropBox client;
    // "/f/sub/d" brings the folder "/f/sub" into being. The listing must show that folder but not
    // the file in it.
    for (const char* name : {"/f/a", "/f/b", "/f/c", "/f/sub/d", "/f/e"})
        Put(client, name, "12345");
    SetFaults(R"({"page_size": 2})");
    RecordingProcess process;
    LList<LCloudFile> files;
    ASSERT_EQ(client.GetFileList(process, "f", files), kLProcessDone) << process.error;

    // Five direct children at two per page make three pages: one first request and the two
    // continuations counted below.
    EXPECT_EQ(Paths(files), (std::vector<std::string>{"/f/a", "/f/b", "/f/c", "/f/e", "d /f/sub"}));
    EXPECT_EQ(files.GetFirst()->uSize, 5u);
    EXPECT_EQ(Requests("/2/files/list_folder").back().body, "{\"path\":\"/f\"}");
    EXPECT_EQ(Requests("/2/files/list_folder/continue").size(), 2u);

    // A cursor that stops moving ends the listing with nothing.
    SetFaults(R"({"page_size": 2, "stuck_cursor": true})");
    // The list still holds five entries from the call above, so this also proves that old contents
    // are cleared on failure.
    EXPECT_EQ(client.GetFileList(process, "f", files), kLProcessFailed);
    EXPECT_TRUE(files.IsEmpty());
    EXPECT_EQ(process.error, "クラウドストアの一覧が先に進みません。");
}

// Entries from the store are checked before anything is taken from them.
TEST_F(LDropBoxListingTest, MalformedEntriesFail) {
    LDropBox client;
    // In order: a path without a leading slash, a path with a ".." part, a negative size, and a
    // size sent as text.
    const char* entries[] = {
        R"({".tag": "file", "name": "a", "path_display": "a", "size": 1})",
        R"({".tag": "file", "name": "a", "path_display": "/x/../a", "size": 1})",
        R"({".tag": "file", "name": "a", "path_display": "/a", "size": -1})",
        R"({".tag": "file", "name": "a", "path_display": "/a", "size": "1"})",
    };
    for (const char* entry : entries) {
        for (const char* path : {"/2/files/list_folder", "/2/files/list_folder/continue"}) {
            SetFaults(std::string(R"({"replies": {")") + path + R"(": [{"entries": [)" + entry +
                      R"(], "cursor": "c9", "has_more": false}]}})");
            RecordingProcess process;
            LList<LCloudFile> files;
            LStringLongTemplate<char> cursor;
            bool listing = std::string(path) == "/2/files/list_folder";
            // The stored cursor decides where GetDelta asks: with "c1" it goes to the continue
            // request, so the same bad entries reach both ways of reading a page.
            client.SetCursorInRegistry(listing ? "" : "c1");
            LProcessResult result = listing ? client.GetFileList(process, "/", files)
                                            : client.GetDelta(process, "", files, cursor);
            EXPECT_EQ(result, kLProcessFailed) << entry << path;
            EXPECT_FALSE(process.error.empty()) << entry << path;
            EXPECT_TRUE(files.IsEmpty());
        }
    }
}

TEST_F(LDropBoxListingTest, ChangesInReverseOrderWithoutLockObjects) {
    LDropBox client;
    Put(client, "/r/one.dat");
    // The lock object is written in a different case from "Tallion.lock", so leaving it out has to
    // work without regard to case.
    Put(client, "/r/Tallion.LOCK");
    Put(client, "/r/sub/two.dat");
    RecordingProcess process;
    LList<LCloudFile> changes;
    LStringLongTemplate<char> cursor;
    ASSERT_EQ(client.GetDelta(process, "", changes, cursor), kLProcessDone) << process.error;
    // With no cursor stored, the first call lists everything from the root, recursively.
    EXPECT_EQ(Requests("/2/files/list_folder").back().body, "{\"path\":\"\",\"recursive\":true}");
    // Reversed order puts "r/sub/two.dat" before "r/sub" and "r/one.dat" before "r", so contents
    // come ahead of their folder. Paths lack the leading slash here, unlike those from
    // GetFileList.
    EXPECT_EQ(Paths(changes),
              (std::vector<std::string>{"r/sub/two.dat", "d r/sub", "r/one.dat", "d r"}));
    EXPECT_STREQ(changes.GetFirst()->szName, "two.dat");
    // The position is the caller's to store once it has applied the page.
    EXPECT_FALSE(cursor.IsEmpty());
    char stored[kLFixedBufferSize];
    LUserSettingGetString(kLDropBoxSection, "Cursor", "", stored);
    EXPECT_STREQ(stored, "");
    ASSERT_EQ(client.SetCursorInRegistry(cursor), kLProcessDone);
    // A copy is needed because the next GetDelta writes its new position into the same variable.
    std::string position = cursor.c_str();

    Put(client, "/r/three.dat");
    ASSERT_EQ(client.Delete(process, "/r/one.dat", 0), kLProcessDone);
    ASSERT_EQ(client.GetDelta(process, "", changes, cursor), kLProcessDone) << process.error;
    EXPECT_EQ(Requests("/2/files/list_folder/continue").back().body,
              "{\"cursor\":\"" + position + "\"}");
    // The deletion came after the upload, so it is listed first. Entries already reported do not
    // appear again.
    EXPECT_EQ(Paths(changes), (std::vector<std::string>{"-r/one.dat", "r/three.dat"}));

    // A failed request hands back no position.
    SetFaults(R"({"status": {"/2/files/list_folder/continue": [500, null]}})");
    EXPECT_EQ(client.GetDelta(process, "", changes, cursor), kLProcessFailed);
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_TRUE(changes.IsEmpty());
}

// Cursors are kept whole; a page that does not move the position on fails.
TEST_F(LDropBoxListingTest, LongCursorsStayWholeAndStuckPagesFail) {
    LDropBox client;
    RecordingProcess process;
    // Long enough to show up a cut: the cursor must come back unchanged from GetDelta, and again
    // from the settings when the last check reads it in the request body.
    std::string position(400, 'q');
    SetFaults(R"({"replies": {"/2/files/list_folder": [{"entries": [], "cursor": ")" + position +
              R"(", "has_more": true}]}})");
    LList<LCloudFile> changes;
    LStringLongTemplate<char> cursor;
    // The reply announces more pages, yet the call is done after this one and returns its cursor.
    // Fetching the rest is left to further calls.
    ASSERT_EQ(client.GetDelta(process, "", changes, cursor), kLProcessDone) << process.error;
    EXPECT_EQ(std::string(cursor.c_str()), position);
    ASSERT_EQ(client.SetCursorInRegistry(cursor), kLProcessDone);
    SetFaults(R"({"stuck_cursor": true})");
    // The store now answers with the cursor it was sent. Accepting that would have the caller ask
    // for the same page for ever.
    EXPECT_EQ(client.GetDelta(process, "", changes, cursor), kLProcessFailed);
    EXPECT_EQ(process.error, "クラウドストアの一覧が先に進みません。");
    EXPECT_EQ(Requests("/2/files/list_folder/continue").back().body,
              "{\"cursor\":\"" + position + "\"}");
}

TEST_F(LDropBoxListingTest, LongPollAndBackOff) {
    LDropBox client;
    RecordingProcess process;
    int backoff = 7;
    EXPECT_EQ(client.LongPollDelta(process, backoff), kLProcessFailed); // no cursor yet
    // Fetches the newest position without listing anything and stores it, which gives the polls
    // below a cursor to send.
    ASSERT_EQ(client.UpdateCursor(process), kLProcessDone);
    EXPECT_EQ(Requests("/2/files/list_folder/get_latest_cursor").back().body, "{\"path\":\"\"}");
    // Done means there are changes, stopped means there are none yet. The store gives the wait in
    // seconds and the caller gets milliseconds, so 30 becomes 30000. Zero, negative, overlong or
    // non-numeric values leave the caller's 7 alone, and all but zero fail the call. An empty
    // reply counts as no changes.
    struct Case {
        const char* faults;
        LProcessResult result;
        int backoff;
    } cases[] = {
        {R"({"changes": true})", kLProcessDone, 7},
        {R"({"changes": false, "backoff": 30})", kLProcessStopped, 30000},
        {R"({"changes": true, "backoff": 0})", kLProcessDone, 7},
        {R"({"backoff": -1})", kLProcessFailed, 7},
        {R"({"backoff": 86400})", kLProcessFailed, 7},
        {R"({"backoff": "30"})", kLProcessFailed, 7},
        {R"({"raw": {"/2/files/list_folder/longpoll": ""}})", kLProcessStopped, 7},
        {R"({"status": {"/2/files/list_folder/longpoll": [429, null]}})", kLProcessFailed, 7},
    };
    for (const Case& c : cases) {
        SetFaults(c.faults);
        backoff = 7;
        EXPECT_EQ(client.LongPollDelta(process, backoff), c.result) << c.faults;
        EXPECT_EQ(backoff, c.backoff) << c.faults;
    }
    auto polls = Requests("/2/files/list_folder/longpoll");
    ASSERT_FALSE(polls.empty());
    // Polling goes to a separate host and carries no token; the cursor in the body is what
    // identifies the position.
    EXPECT_EQ(polls[0].host, "notify");
    EXPECT_EQ(polls[0].authorization, "");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(polls[0].body.rfind("{\"cursor\":\"", 0), 0u);
}

TEST_F(LDropBoxListingTest, UploadLocalTreeSkipsFinderFiles) {
    LDropBox client;
    std::string tree = Home().Path("tree");
    // The folders have to exist before files are written into them.
    mkdir(tree.c_str(), 0700);
    mkdir((tree + "/sub").c_str(), 0700);
    LocalFile("tree/a.dat", "a");
    LocalFile("tree/.DS_Store", "junk");
    LocalFile("tree/sub/b.dat", "b");
    LocalFile("tree/sub/.DS_Store", "junk");
    RecordingProcess process;
    ASSERT_EQ(client.SyncFolderUploadLocalChanges(process, "/remote", tree.c_str()), kLProcessDone);
    std::vector<std::string> args;
    for (const auto& request : Requests("/2/files/upload"))
        args.push_back(request.arg);
    // Sorted because the order in which the tree is walked is not part of what is tested. The
    // comparison also shows that neither .DS_Store was sent, at the top or in the subfolder.
    std::sort(args.begin(), args.end());
    EXPECT_EQ(args, (std::vector<std::string>{
                        "{\"path\":\"/remote/a.dat\",\"mode\":\"overwrite\"}",
                        "{\"path\":\"/remote/sub/b.dat\",\"mode\":\"overwrite\"}"}));
}

} // namespace
