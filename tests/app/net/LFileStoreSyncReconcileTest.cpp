/*
 * Drives the two passes of a sync device against a test store and compares every copy of a record
 * afterwards. A test first brings the live file and the store into some state, then hands relative
 * paths to SyncLocal (changes made here) or SyncRemote (the store's change list, each path with a
 * flag for deleted). After that it reads the live file, the reference and cloud folders, the
 * conflicts folder and the store. Where a pass cannot settle a file, the copies must be unchanged
 * and the file must be in the device's requeued list, so that a later pass can finish it.
 */
#include "tests/app/net/SyncTestDevice.h"

#include "llib/gen/LFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

using sync_test::Device;
using sync_test::SyncTest;

// The text that Read and StoreText give for a file that is not there, so a deletion can be
// expected with the same comparison as a content.
constexpr const char* kMissing = "<missing>";
constexpr const char* kRecord = "Customers/C1.dat";

enum class Change { kNone, kEdit, kDelete, kNew };

// One starting state and the texts expected after a local and a remote pass. The text in live is
// expected in the reference and cloud folders too; conflict is what the conflicts folder must
// hold.
struct OutcomeRow {
    const char* name;
    bool syncedBefore;
    Change local, store;
    const char* live;
    const char* inStore;
    const char* conflict;
};

class ReconcileTest : public SyncTest {
protected:
    // Brings the record to "v1" on the device and in the store.
    void SyncedAt(Device& device, const std::string& relative, const std::string& text) {
        Write(device.Live(relative), text);
        // A record that is new to both sides is uploaded by the local pass. It also leaves the
        // text in the reference folder, and the later edits and deletions of a test are changes
        // against that state.
        ASSERT_EQ(device.SyncLocal(*m_client, m_process, {relative}), kLProcessDone);
        ASSERT_EQ(StoreText(relative), text);
    }
    // Agreement means four equal copies: the live file, the reference, the cloud folder and the
    // store itself. Checking only the live file would miss a pass that forgot to move its
    // reference on.
    void ExpectAgreed(const Device& device, const std::string& relative, const std::string& text) {
        EXPECT_EQ(Read(device.Live(relative)), text);
        EXPECT_EQ(Read(device.folders.reference + "/" + relative), text);
        EXPECT_EQ(Read(device.folders.cloud + "/" + relative), text);
        EXPECT_EQ(StoreText(relative), text);
    }
};

TEST_F(ReconcileTest, OutcomeOfEachChangePair) {
    // The rules behind the rows: a change on one side is carried to the other, an edit wins over a
    // deletion on either side, and two different edits keep the local text live while the store's
    // text goes to the conflicts folder. Two equal new files are no conflict.
    const OutcomeRow rows[] = {
        {"store edit taken", true, Change::kNone, Change::kEdit, "store", "store", kMissing},
        {"local edit uploaded", true, Change::kEdit, Change::kNone, "local", "local", kMissing},
        {"both edited: local wins, store kept", true, Change::kEdit, Change::kEdit, "local",
         "local", "store"},
        {"new here uploaded", false, Change::kNew, Change::kNone, "local", "local", kMissing},
        {"new in store downloaded", false, Change::kNone, Change::kNew, "store", "store", kMissing},
        {"deleted here", true, Change::kDelete, Change::kNone, kMissing, kMissing, kMissing},
        {"deleted in store", true, Change::kNone, Change::kDelete, kMissing, kMissing, kMissing},
        {"edited here, deleted in store", true, Change::kEdit, Change::kDelete, "local", "local",
         kMissing},
        {"deleted here, edited in store", true, Change::kDelete, Change::kEdit, "store", "store",
         kMissing},
        {"same new file on both sides", false, Change::kNew, Change::kNew, "same", "same",
         kMissing},
    };
    // Each row gets a device and a record of its own, because all rows share one store. The first
    // row uses "device0" and R0.dat; the increment comes with the record name, after the device
    // name has been built.
    int index = 0;
    for (const OutcomeRow& row : rows) {
        SCOPED_TRACE(row.name);
        Device device = MakeDevice("device" + std::to_string(index));
        std::string relative = "Customers/R" + std::to_string(index++) + ".dat";
        if (row.syncedBefore)
            SyncedAt(device, relative, "v1");
        // In the row with equal new files both sides must write the same text; in the other rows
        // "local" and "store" differ, so the result shows which side won.
        bool same = std::string(row.live) == "same";
        if (row.local == Change::kEdit || row.local == Change::kNew)
            Write(device.Live(relative), same ? "same" : "local");
        if (row.local == Change::kDelete)
            unlink(device.Live(relative).c_str());
        if (row.store == Change::kEdit || row.store == Change::kNew)
            StorePut(relative, same ? "same" : "store");
        if (row.store == Change::kDelete)
            StoreDelete(relative);

        // As a pass of the thread: the local changes, then the store's change list.
        EXPECT_EQ(device.SyncLocal(*m_client, m_process, {relative}), kLProcessDone);
        // The deleted flag is read from the store after the local pass, as a change list fetched
        // then would show it. For "edited here, deleted in store" the local pass has already put
        // "local" back, so the flag is false; for "deleted here" the store has lost the file, so
        // it is true.
        EXPECT_EQ(
            device.SyncRemote(*m_client, m_process, {{relative, StoreText(relative) == kMissing}}),
            kLProcessDone);
        // An empty list means both passes settled the record and left nothing for a later one.
        EXPECT_TRUE(device.requeued.empty());
        EXPECT_EQ(Read(device.Live(relative)), row.live);
        EXPECT_EQ(StoreText(relative), row.inStore);
        EXPECT_EQ(Read(device.folders.reference + "/" + relative), row.live);
        EXPECT_EQ(Read(device.folders.cloud + "/" + relative), row.live);
        EXPECT_EQ(Read(device.folders.conflicts + "/" + relative), row.conflict);
    }
}

TEST_F(ReconcileTest, StoreDeletionRemovesOnlyTheAgreedRecord) {
    Device device = MakeDevice("device");
    SyncedAt(device, "Customers/Kept.dat", "v1");
    SyncedAt(device, "Customers/Gone.dat", "v1");
    // The live text now differs from the reference, which is still "v1". That makes Kept.dat an
    // edit against a deletion, while Gone.dat is unchanged here and simply follows the store.
    Write(device.Live("Customers/Kept.dat"), "edited here");
    StoreDelete("Customers/Kept.dat");
    StoreDelete("Customers/Gone.dat");

    EXPECT_EQ(device.SyncRemote(*m_client, m_process,
                                {{"Customers/Kept.dat", true}, {"Customers/Gone.dat", true}}),
              kLProcessDone);
    EXPECT_EQ(Read(device.Live("Customers/Gone.dat")), kMissing);
    EXPECT_EQ(Read(device.folders.reference + "/Customers/Gone.dat"), kMissing);
    // No local pass runs in this test, so the remote pass itself must have put the edited record
    // back into the store.
    ExpectAgreed(device, "Customers/Kept.dat", "edited here");
}

TEST_F(ReconcileTest, StorePathInOtherCaseMapsToTheLocalFile) {
    Device device = MakeDevice("device");
    SyncedAt(device, "Customers/abc.dat", "v1");
    StorePut("Customers/abc.dat", "v2");

    // The change list spells the path differently from the file on disk. The pass must find
    // abc.dat and update it; taking the path literally would create a second folder and a second
    // record on a file system that tells case apart.
    EXPECT_EQ(device.SyncRemote(*m_client, m_process, {{"customers/ABC.dat", false}}),
              kLProcessDone);
    EXPECT_EQ(Read(device.Live("Customers/abc.dat")), "v2");
    EXPECT_EQ(Read(device.Live("Customers/ABC.dat")), kMissing);
    EXPECT_FALSE(LFile::TestFileExists((device.folders.shared + "/customers").c_str()));
}

TEST_F(ReconcileTest, PathsOutsideTheRecordListsAreRefused) {
    Device device = MakeDevice("device");
    // Kinds of path to refuse: folders that are not synced, climbing out with "..", a folder below
    // a list, a business folder that is no number, the lock file, a hidden file and an empty file
    // name.
    const char* outside[] = {"SessionData/s.dat", "Accounts/a.dat", "Logs/l.dat", "Web/w.dat",
                             "Customers/../SessionData/s.dat", "../outside.dat",
                             "Customers/sub/x.dat", "MultiBus/x/Customers/a.dat",
                             "Customers/Tallion.lock", "Customers/.hidden", "Customers/",
                             // Each device sends its own stock queue to the inventory server.
                             "SyncItems/q.dat", "MultiBus/2/SyncItems/q.dat"};
    LFile::CreateFolderTree((device.folders.shared + "/SessionData").c_str());
    Write(device.Live("SessionData/s.dat"), "session");
    LFile::CreateFolderTree((device.folders.shared + "/SyncItems").c_str());
    Write(device.Live("SyncItems/q.dat"), "Name=A1&Qty=-1");
    Write(Home().Path("device/outside.dat"), "outside");
    std::vector<std::pair<std::string, bool>> deletions;
    // Each path is announced as deleted in the store, the most harmful change to follow: a path
    // let through would cost a file that the reads below look for.
    for (const char* path : outside)
        deletions.emplace_back(path, true);
    // Empties the request log, so that Requests() below shows only what the two passes sent.
    ClearLog();

    // A refused path is skipped and does not fail the pass, so one bad entry cannot hold up the
    // rest of a list.
    EXPECT_EQ(device.SyncRemote(*m_client, m_process, deletions), kLProcessDone);
    std::vector<std::string> locals(std::begin(outside), std::end(outside));
    EXPECT_EQ(device.SyncLocal(*m_client, m_process, locals), kLProcessDone);
    EXPECT_EQ(Read(device.Live("SessionData/s.dat")), "session");
    EXPECT_EQ(Read(device.Live("SyncItems/q.dat")), "Name=A1&Qty=-1");
    EXPECT_EQ(Read(Home().Path("device/outside.dat")), "outside");
    EXPECT_TRUE(Requests().empty());

    // A list folder that is a link to somewhere else is not followed.
    std::string elsewhere = Home().Path("elsewhere");
    LFile::CreateFolderTree(elsewhere.c_str());
    Write(elsewhere + "/secret.dat", "secret");
    // Items/secret.dat has the form of a record path, so only the link can be the reason for
    // refusing it.
    ASSERT_EQ(symlink(elsewhere.c_str(), (device.folders.shared + "/Items").c_str()), 0);
    EXPECT_EQ(device.SyncLocal(*m_client, m_process, {"Items/secret.dat"}), kLProcessDone);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(ReconcileTest, MultiBusinessRecordsSync) {
    Device device = MakeDevice("device");
    // With a number as its business folder the path is accepted, whereas "MultiBus/x" is refused
    // in the test above. The four copies keep the whole relative path, business folder included.
    LFile::CreateFolderTree((device.folders.shared + "/MultiBus/2/Invoices").c_str());
    Write(device.Live("MultiBus/2/Invoices/I1.dat"), "invoice");
    EXPECT_EQ(device.SyncLocal(*m_client, m_process, {"MultiBus/2/Invoices/I1.dat"}),
              kLProcessDone);
    ExpectAgreed(device, "MultiBus/2/Invoices/I1.dat", "invoice");
}

// Faults that must not cost a record: each leaves the copies as they were and queues
// the file again, and the next pass settles it.
TEST_F(ReconcileTest, DroppedDownloadDecidesNothing) {
    Device device = MakeDevice("device");
    SyncedAt(device, kRecord, "v1");
    SetFaults(R"({"drop": ["/2/files/download"]})");
    // One failed download does not fail the pass: the result is done, and the requeued list is
    // what tells that the record is still open.
    EXPECT_EQ(device.SyncRemote(*m_client, m_process, {{kRecord, false}}), kLProcessDone);
    EXPECT_EQ(Read(device.Live(kRecord)), "v1");
    EXPECT_EQ(Read(device.folders.reference + "/" + kRecord), "v1");
    // The queue holds the full live path, not the relative path that was passed in.
    EXPECT_EQ(device.requeued, std::vector<std::string>{device.Live(kRecord)});
    SetFaults("{}");
    EXPECT_EQ(StoreText(kRecord), "v1");
}

TEST_F(ReconcileTest, StoppedDownloadDecidesNothing) {
    Device device = MakeDevice("device");
    SyncedAt(device, kRecord, "v1");
    // The store holds the download back for an hour: the stop ends it, not a time-out.
    SetFaults(R"({"slow": {"/2/files/download": 3600}})");
    net_test::RecordingProcess stopping(300);
    // Unlike a dropped download, a stop ends the whole pass with its own result, yet the record is
    // still queued again.
    EXPECT_EQ(device.SyncRemote(*m_client, stopping, {{kRecord, false}}), kLProcessStopped);
    EXPECT_EQ(Read(device.Live(kRecord)), "v1");
    EXPECT_EQ(device.requeued.size(), 1u);
}

TEST_F(ReconcileTest, FailedUploadKeepsTheEditForTheNextPass) {
    Device device = MakeDevice("device");
    SyncedAt(device, kRecord, "v1");
    Write(device.Live(kRecord), "local");
    SetFaults(R"({"status": {"/2/files/upload": [500, null]}})");
    EXPECT_EQ(device.SyncLocal(*m_client, m_process, {kRecord}), kLProcessDone);
    // The reference must stay at "v1". If it moved on with the failed upload, the live text would
    // equal it and the edit would no longer look like a change to send.
    EXPECT_EQ(Read(device.folders.reference + "/" + kRecord), "v1");
    EXPECT_EQ(device.requeued.size(), 1u);

    SetFaults("{}");
    EXPECT_EQ(device.SyncLocal(*m_client, m_process, {kRecord}), kLProcessDone);
    ExpectAgreed(device, kRecord, "local");
}

TEST_F(ReconcileTest, AnotherDevicesFreshLockIsWaitedForAndKept) {
    Device device = MakeDevice("device");
    SyncedAt(device, kRecord, "v1");
    Write(device.Live(kRecord), "local");
    ASSERT_EQ(m_client->SyncFolderLock(m_process, "Customers", "other device"), kLProcessDone);
    // Shortens the wait for the foreign lock. Once it runs out, the pass gives the record up for
    // now and queues it again.
    device.lockWaitLimitMs = 1500;
    EXPECT_EQ(device.SyncLocal(*m_client, m_process, {kRecord}), kLProcessDone);
    EXPECT_EQ(device.requeued.size(), 1u);
    EXPECT_EQ(StoreText(kRecord), "v1");
    // The lock still carries the other device's text, so the pass neither removed it nor wrote its
    // own over it.
    EXPECT_EQ(StoreText("Customers/Tallion.lock"), "other device");

    ASSERT_EQ(m_client->SyncFolderUnlock(m_process, "Customers"), kLProcessDone);
    EXPECT_EQ(device.SyncLocal(*m_client, m_process, {kRecord}), kLProcessDone);
    ExpectAgreed(device, kRecord, "local");
    // The pass let its own lock go.
    EXPECT_EQ(StoreText("Customers/Tallion.lock"), kMissing);
}

TEST_F(ReconcileTest, RecordHeldByAWriterIsComparedLater) {
    Device device = MakeDevice("device");
    SyncedAt(device, kRecord, "v1");
    StorePut(kRecord, "store");
    int held = open(device.Live(kRecord).c_str(), O_RDONLY);
    // A flock belongs to the open file, not to the process, so this lock also blocks the pass,
    // which opens the record anew in the same process. A read-only descriptor is enough for an
    // exclusive flock.
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    EXPECT_EQ(device.SyncRemote(*m_client, m_process, {{kRecord, false}}), kLProcessDone);
    EXPECT_EQ(device.requeued.size(), 1u);
    EXPECT_EQ(Read(device.Live(kRecord)), "v1");
    EXPECT_EQ(StoreText(kRecord), "store");
    // Closing the only descriptor of this open file releases the lock, so the next pass can
    // compare the record.
    close(held);

    EXPECT_EQ(device.SyncRemote(*m_client, m_process, {{kRecord, false}}), kLProcessDone);
    ExpectAgreed(device, kRecord, "store");
}

TEST_F(ReconcileTest, EditOnTwoDevicesEndsWithTheLocalVersionEverywhere) {
    Device first = MakeDevice("first"), second = MakeDevice("second");
    SyncedAt(first, kRecord, "v1");
    // The second device starts without the record and gets "v1" from the store, so both devices
    // hold the same reference before they edit.
    ASSERT_EQ(second.SyncRemote(*m_client, m_process, {{kRecord, false}}), kLProcessDone);
    ExpectAgreed(second, kRecord, "v1");
    Write(first.Live(kRecord), "first");
    Write(second.Live(kRecord), "second");

    EXPECT_EQ(first.SyncLocal(*m_client, m_process, {kRecord}), kLProcessDone);
    // The store holds "first" by now while this device's reference is still "v1", so both sides
    // have changed: "second" wins and "first" goes to this device's conflicts folder.
    EXPECT_EQ(second.SyncLocal(*m_client, m_process, {kRecord}), kLProcessDone);
    // The first device has no edit since its upload, so it takes "second" as a plain change from
    // the store.
    EXPECT_EQ(first.SyncRemote(*m_client, m_process, {{kRecord, false}}), kLProcessDone);
    ExpectAgreed(first, kRecord, "second");
    ExpectAgreed(second, kRecord, "second");
    EXPECT_EQ(Read(second.folders.conflicts + "/" + kRecord), "first");
}

} // namespace
