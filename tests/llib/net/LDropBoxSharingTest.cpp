/*
 * Tests shared folders in the Dropbox client: sharing and adding or removing members, listing
 * members, and finding and mounting folders shared by others. Sharing works on a path, but the
 * member requests need the shared folder id, so the tests fetch that id and look for it in the
 * recorded bodies. Listings are fed through prepared replies of two pages, which shows that the
 * client follows the cursor and filters and orders the entries across pages.
 */
#include "llib/net/LDropBox.h"

#include "tests/llib/net/CloudTestStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using net_test::CloudStoreTest;
using net_test::RecordingProcess;

namespace {

class LDropBoxSharingTest : public CloudStoreTest {};

// Each step relies on the one before: the folder must exist to be shared, and be shared before its
// members can change.
TEST_F(LDropBoxSharingTest, ShareAddAndRemoveMembers) {
    LDropBox client;
    RecordingProcess process;
    ASSERT_EQ(client.CreateFolder(process, "/team"), kLProcessDone);
    // Sharing with a person takes two requests: one turns the folder into a shared one, the other
    // adds the member with the message. The final flag gives "viewer" when true and "editor" when
    // false.
    ASSERT_EQ(client.ShareFolder(process, "/team", "a@example.com", "請求書です", true),
              kLProcessDone)
        << process.error;
    auto shares = Requests("/2/sharing/share_folder");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].body, "{\"path\":\"/team\"}");
    char id[kLFixedBufferSize];
    // The id is assigned by the store, so it is read back and not written into the expected texts.
    ASSERT_EQ(client.GetSharedFolderID(process, "/team", id), kLProcessDone);
    auto adds = Requests("/2/sharing/add_folder_member");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].body, std::string("{\"shared_folder_id\":\"") + id +
                                "\",\"custom_message\":\"請求書です\",\"members\":[{\"member\":"
                                "{\".tag\":\"email\",\"email\":\"a@example.com\"},"
                                "\"access_level\":\"viewer\"}]}");
    // Shared already: the member is added to the existing share.
    ASSERT_EQ(client.ShareFolder(process, "team", "b@example.com", "", false), kLProcessDone);
    // Still one share request after the second call, although the path was given without its
    // slash.
    EXPECT_EQ(Requests("/2/sharing/share_folder").size(), 1u);
    EXPECT_NE(
        Requests("/2/sharing/add_folder_member").back().body.find("\"access_level\":\"editor\""),
        std::string::npos);

    // Removes this one person by mail address.
    ASSERT_EQ(client.UnshareFolder(process, "/team", "a@example.com"), kLProcessDone);
    EXPECT_EQ(Requests("/2/sharing/remove_folder_member").back().body,
              std::string("{\"shared_folder_id\":\"") + id +
                  "\",\"member\":{\".tag\":\"email\",\"email\":\"a@example.com\"},"
                  "\"leave_a_copy\":false}");
    // A folder that is not shared cannot be unshared; a refused member fails.
    ASSERT_EQ(client.CreateFolder(process, "/alone"), kLProcessDone);
    EXPECT_EQ(client.UnshareFolder(process, "/alone", "a@example.com"), kLProcessFailed);
    // The refusal arrives as an error_summary inside the reply, and the client must not take such
    // a reply for success.
    SetFaults(
        R"({"replies": {"/2/sharing/add_folder_member": [{"error_summary": "bad_member/"}]}})");
    EXPECT_EQ(client.AddFolderMember(process, id, "c@example.com", "", false), kLProcessFailed);
}

// Members are sorted by access kind over both pages: 0 for owner and for the unknown "other", 1
// for editor, 2 for viewer and "viewer_no_comment". Within one kind they stay in order of arrival,
// so "o" from the first page precedes "t" from the second. Users and invitees are treated alike,
// and the editor without an address is dropped.
TEST_F(LDropBoxSharingTest, MembersOrderedByKindAcrossPages) {
    LDropBox client;
    RecordingProcess process;
    ASSERT_EQ(client.CreateFolder(process, "/team"), kLProcessDone);
    char id[kLFixedBufferSize];
    // This overload hands back the shared folder id, which the request check below compares.
    ASSERT_EQ(client.ShareFolder(process, "/team", "x@example.com", id), kLProcessDone);
    SetFaults(R"({"replies": {
        "/2/sharing/list_folder_members": [{"users": [
            {"access_type": {".tag": "viewer"}, "user": {"email": "v@example.com"}},
            {"access_type": {".tag": "owner"}, "user": {"email": "o@example.com"}},
            {"access_type": {".tag": "editor"}, "user": {}}], "cursor": "m2"}],
        "/2/sharing/list_folder_members/continue": [{"users": [], "invitees": [
            {"access_type": {".tag": "editor"}, "invitee": {"email": "e@example.com"}},
            {"access_type": {".tag": "viewer_no_comment"}, "invitee": {"email": "n@example.com"}},
            {"access_type": {".tag": "other"}, "invitee": {"email": "t@example.com"}}]}]}})");
    LList<LCloudShareMember> members;
    ASSERT_EQ(client.GetSharedFolderMembers(process, "/team", members), kLProcessDone);
    std::vector<std::string> order;
    // The access number is put in front of the address, so one comparison covers both the kind and
    // the order.
    for (LCloudShareMember* m = members.GetFirst(); m; m = m->pNext)
        order.push_back(std::to_string(m->access) + m->szEmail);
    EXPECT_EQ(order, (std::vector<std::string>{"0o@example.com", "0t@example.com", "1e@example.com",
                                               "2v@example.com", "2n@example.com"}));
    EXPECT_EQ(Requests("/2/sharing/list_folder_members").back().body,
              std::string("{\"shared_folder_id\":\"") + id + "\",\"limit\":1000}");
    EXPECT_EQ(Requests("/2/sharing/list_folder_members/continue").back().body,
              "{\"cursor\":\"m2\"}");
}

// Of the four folders just A and D are offered. B has a path and is therefore mounted already, and
// C gives viewer access, not editor. D comes from the second page, so the cursor must have been
// followed.
TEST_F(LDropBoxSharingTest, MountableFoldersAndMounting) {
    LDropBox client;
    RecordingProcess process;
    SetFaults(R"({"replies": {
        "/2/sharing/list_folders": [{"entries": [
            {"access_type": {".tag": "editor"}, "name": "A", "shared_folder_id": "id1"},
            {"access_type": {".tag": "editor"}, "name": "B", "shared_folder_id": "id2",
             "path_lower": "/b"},
            {"access_type": {".tag": "viewer"}, "name": "C", "shared_folder_id": "id3"}],
            "cursor": "n2"}],
        "/2/sharing/list_folders/continue": [{"entries": [
            {"access_type": {".tag": "editor"}, "name": "D", "shared_folder_id": "id4"}]}]}})");
    LList<LCloudFile> folders;
    ASSERT_EQ(client.GetSharedFileList(process, folders), kLProcessDone) << process.error;
    std::vector<std::string> found;
    // The shared folder id travels in szRevision, so an entry from this list can be passed
    // straight to MountSharedFolder.
    for (LCloudFile* f = folders.GetFirst(); f; f = f->pNext)
        found.push_back(std::string(f->szName) + ":" + f->szRevision + (f->bFolder ? "/" : ""));
    EXPECT_EQ(found, (std::vector<std::string>{"A:id1/", "D:id4/"}));
    EXPECT_EQ(Requests("/2/sharing/list_folders").back().body, "{\"limit\":100}");

    // The store mounts the folder at the root; it is moved to the target.
    ASSERT_EQ(client.CreateFolder(process, "/A"), kLProcessDone);
    // The first entry is A, and its "id1" is what the mount request must name. The folder "/A"
    // created above is there for the move to "/Shared/A".
    ASSERT_EQ(client.MountSharedFolder(process, *folders.GetFirst(), "/Shared/A"), kLProcessDone)
        << process.error;
    EXPECT_EQ(Requests("/2/sharing/mount_folder").back().body, "{\"shared_folder_id\":\"id1\"}");
    EXPECT_EQ(client.TestFolderExists(process, "/Shared/A"), kLProcessDone);
}

} // namespace
