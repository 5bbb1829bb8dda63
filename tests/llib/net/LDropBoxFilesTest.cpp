/*
 * Tests the Dropbox client from its building blocks up to whole file operations. The first tests
 * check path clean-up and the JSON arguments directly, without a client. The others run an
 * LDropBox against a test store that records requests and can be told through SetFaults to
 * misbehave, then compare the result code, the error text handed to the process and the exact
 * request sent. Steps within a test build on each other, since files and revisions left by one
 * call are used by the next.
 */
#include "llib/net/LDropBox.h"
#include "llib/net/LDropBoxInternal.h"
#include "llib/net/LDropBoxJSON.h"

#include "llib/gen/LUserSettings.h"
#include "tests/llib/net/CloudTestStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using net_test::CloudStoreTest;
using net_test::RecordingProcess;

namespace {

// The root is written as an empty string and other paths get one leading slash, so "a/b" and
// "/a/b" come out the same. A null path counts as the root.
TEST(LDropBoxConventionsTest, RemotePathSanitize) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"", ""}, {"/", ""}, {"a/b", "/a/b"}, {"/a/b", "/a/b"}, {nullptr, ""}};
    for (const Case& c : cases) {
        char out[kLFixedBufferSize];
        LDropBox::RemotePathSanitize(out, c.in);
        // Streaming a null char pointer is undefined, so the null case is given a printable name.
        EXPECT_STREQ(out, c.out) << (c.in ? c.in : "(null)");
    }
}

// The constructor flag picks the escaping: true gives pure ASCII for use in a header, false leaves
// UTF-8 as it is. Quotes, backslashes and control characters are escaped either way.
TEST(LDropBoxConventionsTest, ArgumentsInHeadersAreASCIIAndBodiesKeepUTF8) {
    ldropbox::JSONWriter header(true), body(false);
    // The emoji is U+1F600, beyond 16 bits, so the ASCII form needs the surrogate pair D83D DE00,
    // while the Japanese characters take one escape each.
    const char* name = "/請求書/\"a\\b\"\t\x01 😀";
    header.Text("path", name);
    body.Text("path", name);
    EXPECT_STREQ(header.Finish(),
                 "{\"path\":\"/\\u8ACB\\u6C42\\u66F8/\\\"a\\\\b\\\"\\t\\u0001 \\uD83D\\uDE00\"}");
    EXPECT_STREQ(body.Finish(), "{\"path\":\"/請求書/\\\"a\\\\b\\\"\\t\\u0001 😀\"}");
    ldropbox::JSONWriter broken(true);
    // 0xC3 opens a two-byte sequence, but "(" cannot continue it. Just the broken byte turns into
    // U+FFFD and the bracket survives.
    broken.Text("p", "a\xC3(");
    EXPECT_STREQ(broken.Finish(), "{\"p\":\"a\\uFFFD(\"}");
}

// Overwrite wins over a revision, as the first row shows with "r1" given but not sent. Otherwise a
// revision asks for an update of exactly that revision, and an empty or null one asks for an add,
// which must not replace an existing file.
TEST(LDropBoxConventionsTest, UploadModesAndSessionArguments) {
    struct Case {
        bool overwrite;
        const char* revision;
        // A negative stage tests the argument of a single upload. Stages 0, 1 and 2 are the start,
        // the continuation and the finish of an upload session; the last alone names the path and
        // the write mode.
        int stage;
        const char* expected;
    } cases[] = {
        {true, "r1", -1, "{\"path\":\"/f\",\"mode\":\"overwrite\"}"},
        {false, "r1", -1,
         "{\"path\":\"/f\",\"mode\":{\".tag\":\"update\",\"update\":\"r1\"},\"autorename\":false}"},
        {false, "", -1, "{\"path\":\"/f\",\"mode\":\"add\",\"autorename\":false}"},
        {false, nullptr, 0, "{\"close\":false}"},
        {false, nullptr, 1,
         "{\"cursor\":{\"session_id\":\"s1\",\"offset\":4294967297},\"close\":false}"},
        {true, nullptr, 2,
         "{\"cursor\":{\"session_id\":\"s1\",\"offset\":4294967297},\"commit\":{\"path\":\"/f\","
         "\"mode\":\"overwrite\",\"autorename\":false,\"mute\":false}}"},
        {false, "r2", 2,
         "{\"cursor\":{\"session_id\":\"s1\",\"offset\":4294967297},\"commit\":{\"path\":\"/f\","
         "\"mode\":{\".tag\":\"update\",\"update\":\"r2\"},\"autorename\":false,\"mute\":false}}"},
    };
    for (const Case& c : cases) {
        std::string text;
        if (c.stage < 0) {
            ldropbox::JSONWriter json(true);
            json.Text("path", "/f");
            ldropbox::WriteMode(json, c.overwrite, c.revision, false);
            text = json.Finish();
        } else {
            // The offset is 2^32 + 1, so passing it through a 32-bit value anywhere would print 1
            // and fail the comparison.
            text = ldropbox::SessionArgument(c.stage, "s1", 4294967297ull, "/f", c.overwrite,
                                             c.revision);
        }
        EXPECT_EQ(text, c.expected);
    }
}

class LDropBoxFilesTest : public CloudStoreTest {};

// Follows one file through upload, update, download, copy, move and delete. The order matters: the
// revision read after the first upload serves first as the valid base for an update and later as
// the name of the old contents.
TEST_F(LDropBoxFilesTest, FilesRoundTrip) {
    LDropBox client;
    RecordingProcess process;
    std::string one = LocalFile("one.txt", "first");
    // The remote path has no leading slash here, yet the request below must carry one.
    ASSERT_EQ(client.UploadFile(process, "docs/one.txt", one.c_str(), nullptr, false, nullptr),
              kLProcessDone);
    auto uploads = Requests("/2/files/upload");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].arg, "{\"path\":\"/docs/one.txt\",\"mode\":\"add\",\"autorename\":false}");
    EXPECT_EQ(uploads[0].authorization, "Bearer token-1");
    EXPECT_EQ(uploads[0].contentType, "application/octet-stream");

    EXPECT_EQ(client.TestFileExists(process, "/docs/one.txt"), kLProcessDone);
    EXPECT_EQ(client.TestFolderExists(process, "docs"), kLProcessDone);
    EXPECT_EQ(client.TestFileExists(process, "/docs/none.txt"), kLProcessFailed);
    char revision[kLFixedBufferSize];
    ASSERT_EQ(client.GetFileRevision(process, "/docs/one.txt", revision), kLProcessDone);
    auto metadata = Requests("/2/files/get_metadata");
    // Metadata is requested with deleted entries included, so the client has to look at the entry
    // itself to tell a deleted file from an existing one.
    EXPECT_EQ(metadata.back().body, "{\"path\":\"/docs/one.txt\",\"include_deleted\":true}");
    EXPECT_EQ(metadata.back().contentType, "application/json");

    // Update in the revision read; a stale revision or a second add is refused.
    std::string two = LocalFile("two.txt", "second");
    EXPECT_EQ(client.UploadFile(process, "/docs/one.txt", two.c_str(), nullptr, false, "0"),
              kLProcessFailed);
    // The store's summary is kept in the client and also reported to the process, so both places
    // are checked.
    EXPECT_STREQ(client.GetLastError(), "path/conflict/file/..");
    EXPECT_EQ(process.error, "path/conflict/file/..");
    EXPECT_EQ(client.UploadFile(process, "/docs/one.txt", two.c_str(), nullptr, false, nullptr),
              kLProcessFailed);
    // The two refused uploads left the file untouched, so the revision read earlier still matches.
    // This upload makes it the previous one.
    EXPECT_EQ(client.UploadFile(process, "/docs/one.txt", two.c_str(), nullptr, false, revision),
              kLProcessDone);
    std::string down = Home().Path("down.txt");
    ASSERT_EQ(client.DownloadFile(process, "docs/one.txt", down.c_str(), 0, nullptr),
              kLProcessDone);
    EXPECT_EQ(ReadLocal(down), "second");
    // With a revision given, the request names "rev:" plus the revision in place of the path,
    // which brings back "first" although the file now holds "second".
    ASSERT_EQ(client.DownloadFile(process, "docs/one.txt", down.c_str(), 0, revision),
              kLProcessDone);
    EXPECT_EQ(ReadLocal(down), "first");
    EXPECT_EQ(Requests("/2/files/download").back().arg,
              std::string("{\"path\":\"rev:") + revision + "\"}");

    EXPECT_EQ(client.CopyFile(process, "/docs/one.txt", "/docs/copy.txt"), kLProcessDone);
    EXPECT_EQ(client.MoveFile(process, "/docs/copy.txt", "/moved/copy.txt"), kLProcessDone);
    EXPECT_EQ(Requests("/2/files/move_v2").back().body,
              "{\"from_path\":\"/docs/copy.txt\",\"to_path\":\"/moved/copy.txt\"}");
    EXPECT_EQ(client.CreateFolder(process, "new"), kLProcessDone);
    // Creating an existing folder is a conflict, not a silent success.
    EXPECT_EQ(client.CreateFolder(process, "new"), kLProcessFailed);
    EXPECT_EQ(process.error, "path/conflict/folder/..");
    EXPECT_EQ(client.Delete(process, "/moved/copy.txt", 0), kLProcessDone);
    // A deleted entry counts as missing.
    EXPECT_EQ(client.TestFileExists(process, "/moved/copy.txt"), kLProcessFailed);
    // "0" was refused as a stale revision above. With overwrite set it is ignored and the upload
    // goes through.
    EXPECT_EQ(client.UploadFile(process, "/docs/one.txt", one.c_str(), nullptr, true, "0"),
              kLProcessDone);
    EXPECT_EQ(Requests("/2/files/upload").back().arg,
              "{\"path\":\"/docs/one.txt\",\"mode\":\"overwrite\"}");
}

// Both valid rows must give the same number in whatever time zone the test runs.
// 2024-01-02T03:04:05Z is 1704153600 for midnight plus 11045 seconds, which makes 1704164645. The
// July row would expose a summer-time shift.
TEST_F(LDropBoxFilesTest, ModificationTimeIsUTC) {
    LDropBox client;
    RecordingProcess process;
    std::string one = LocalFile("one.txt", "x");
    ASSERT_EQ(client.UploadFile(process, "/a.txt", one.c_str(), nullptr, true, nullptr),
              kLProcessDone);
    struct Case {
        const char* text;
        LProcessResult result;
        time_t t;
    } cases[] = {
        {"2024-01-02T03:04:05Z", kLProcessDone, 1704164645},
        {"2024-07-01T00:00:00Z", kLProcessDone, 1719792000},
        {"2024-01-02 03:04:05", kLProcessFailed, 0},
        {"2024-13-02T03:04:05Z", kLProcessFailed, 0},
        {"", kLProcessFailed, 0},
    };
    for (const Case& c : cases) {
        // Replaces the time the store reports for this one file, so the upload above need not be
        // repeated.
        SetFaults(std::string("{\"mtime\": {\"/a.txt\": \"") + c.text + "\"}}");
        LDateTime time;
        process.error.clear();
        EXPECT_EQ(client.GetFileModificationDateTime(process, time, "/a.txt"), c.result) << c.text;
        // A rejected text must leave the time at 0 and not half filled. That covers a missing T
        // and Z, month 13 and an empty string.
        EXPECT_EQ(time.t, c.t) << c.text;
        EXPECT_EQ(process.error.empty(), c.result == kLProcessDone) << c.text;
    }
}

// Every refusal and broken reply fails with 2 and a text.
TEST_F(LDropBoxFilesTest, RefusalsAndBrokenReplies) {
    // One client serves all rows, so a failure in one row must not spoil the next request.
    LDropBox client;
    const char* path = "/2/files/get_metadata";
    // The rows cover refusals by status code, bodies that are not a JSON object, a field of the
    // wrong type and a dropped connection. For 409 the store's own summary is passed on when there
    // is one.
    struct Case {
        std::string faults;
        const char* error; // exact text, or null for any text
    } cases[] = {
        {R"({"status": {"P": [401, null]}})", "クラウドストアへのアクセスが承認されていません。"},
        {R"({"status": {"P": [403, null]}})", "クラウドストアへのアクセスが拒否されました。"},
        {R"({"status": {"P": [409, "path/not_found/"]}})", "path/not_found/"},
        {R"({"status": {"P": [409, null]}})", nullptr},
        {R"({"status": {"P": [429, null]}})", nullptr},
        {R"({"status": {"P": [503, null]}})",
         "クラウドストアのサーバーでエラーが発生しました（503）。"},
        {R"({"raw": {"P": "<html>busy</html>"}})", "クラウドストアの応答を読み取れませんでした。"},
        {R"({"raw": {"P": "[1, 2]"}})", "クラウドストアの応答を読み取れませんでした。"},
        {R"({"raw": {"P": "{\"rev\": 12}"}})", "クラウドストアの応答の「rev」が正しくありません。"},
        {R"({"drop": ["P"]})", nullptr},
    };
    for (Case& c : cases) {
        std::string faults = c.faults;
        // "P" stands for the request path in the table. The three characters replaced are the
        // letter and its quotes, and a row lacking them would make find return npos and replace
        // throw.
        faults.replace(faults.find("\"P\""), 3, std::string("\"") + path + "\"");
        SetFaults(faults);
        RecordingProcess process;
        char revision[kLFixedBufferSize];
        EXPECT_EQ(client.GetFileRevision(process, "/a.txt", revision), kLProcessFailed) << faults;
        if (c.error) {
            EXPECT_EQ(process.error, c.error) << faults;
        } else if (!strstr(faults.c_str(), "drop")) {
            // Rows without a fixed text must still say something. For a dropped connection just
            // the result code is checked.
            EXPECT_FALSE(process.error.empty()) << faults;
        }
    }
}

// The result says whether the check succeeded, the state what is known about the token. A 401
// means it is no longer accepted and a 500 leaves the question open. A dropped connection fails
// but keeps the state authorized, so being offline does not look like a lost login.
TEST_F(LDropBoxFilesTest, AccountStates) {
    struct Case {
        const char* faults;
        bool token;
        LProcessResult result;
        LCloudAuthResult state;
    } cases[] = {
        {"{}", true, kLProcessDone, kLCloudAuthorized},
        {"{}", false, kLProcessFailed, kLCloudNotAuthorized},
        {R"({"status": {"/2/users/get_current_account": [401, null]}})", true, kLProcessFailed,
         kLCloudNotAuthorized},
        {R"({"status": {"/2/users/get_current_account": [500, null]}})", true, kLProcessFailed,
         kLCloudAuthTestFailed},
        {R"({"drop": ["/2/users/get_current_account"]})", true, kLProcessFailed, kLCloudAuthorized},
    };
    for (const Case& c : cases) {
        SetFaults(c.faults);
        if (!c.token)
            LUserSettingDeleteItem(kLDropBoxSection, "Token");
        else
            LUserSettingSetPassword(kLDropBoxSection, "Token", "token-1");
        // Created after the token has been set or removed, so that no row works with a token left
        // from the row before.
        LDropBox client;
        RecordingProcess process;
        LCloudAuthResult state = kLCloudAuthTestFailed;
        EXPECT_EQ(client.TestAuthorizationStatus(process, state, 0), c.result) << c.faults;
        EXPECT_EQ(state, c.state) << c.faults;
    }
}

TEST_F(LDropBoxFilesTest, DeAuthorizeForgetsBothKeys) {
    LDropBox client;
    // Puts a plain value under "Token", so that removal is checked for this key as well as for
    // "__Token".
    ASSERT_TRUE(LUserSettingSetString(kLDropBoxSection, "Token", "old plain"));
    client.DeAuthorizeApplication();
    EXPECT_STREQ(client.GetAccessToken(), "");
    EXPECT_FALSE(LUserSettingTestExists(kLDropBoxSection, "Token"));
    EXPECT_FALSE(LUserSettingTestExists(kLDropBoxSection, "__Token"));
}

} // namespace
