/*
 * Exercises the background sync thread through its outer edges: the pipe, the list of changed
 * files, the stored cursor and the notifications. A reported path arrives as a fixed-size block on
 * a Unix socket and becomes a line of bgsync.lst; a local pass takes those lines and uploads the
 * files, and a remote pass applies the store's changes and then moves the cursor. Many tests call
 * these steps directly on the test's own thread; others start the real thread and must stop it
 * before the objects it uses go away. What happens in the background is awaited by polling with a
 * generous limit.
 */
#include "tests/app/net/SyncTestDevice.h"

#include "app/net/LFileStoreSyncThread.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LFileLock.h"
#include "llib/gen/LFileStoreSync.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LNamedPipe.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

extern char** environ;

namespace {

using sync_test::SyncTest;
using namespace std::chrono_literals;

// Runs posted calls at once, on the posting thread: the notifications are only recorded.
class ImmediateLoop : public LMainLoopService {
public:
    bool IsMainThread() const override { return true; }
    void Post(LMainLoopCall call) override { call(); }
    // Timers are ignored: a call handed to TimerStart does not run under this loop, so no test
    // here can rely on one.
    void TimerStart(uint64_t, unsigned, LMainLoopCall) override {}
    void TimerStop(uint64_t) override {}
};

// Records the notification codes in the order they arrive. The loop above runs calls on the
// posting thread, which can be the sync thread while the test reads the codes, hence the mutex.
class Notifications : public LQueuedNotifyDataHandler {
public:
    // Done in this destructor, while the mutex, the codes and the override still exist. From a
    // base class destructor a virtual call would no longer reach this class.
    ~Notifications() override { QueuedNotifyDataHandlerDestroy(); }
    void EvQueuedNotifyData(unsigned type, const void*, unsigned long) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_codes.push_back(type);
    }
    // Returns a copy made under the mutex, so a test can go through it while further codes arrive.
    std::vector<unsigned> Codes() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_codes;
    }

private:
    std::mutex m_mutex;
    std::vector<unsigned> m_codes;
};

// The limit only guards against a hang: a busy machine takes seconds.
constexpr auto kEventLimit = 60s;

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = kEventLimit) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(20ms);
    }
    // A last look after the limit, so a condition that came true during the final sleep still
    // counts. A limit of zero thus still checks once.
    return condition();
}

// Built anew on each call with the pipe name the thread's header supplies, so tests and listener
// agree on the place.
std::string PipePath() {
    char path[kLFixedBufferSize];
    LNamedPipeRef::MakeFilePath(path, kLFileStoreSyncPipeName);
    return path;
}

// Returns a connected descriptor that the caller must close, or -1 after closing it here.
int Connect() {
    int descriptor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string path = PipePath();
    // Copies the ending NUL as well. The path and its NUL must fit into sun_path, which has 108
    // bytes on Linux.
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

// Whether the pipe takes connections: its file is there from the bind, a moment before the
// listener listens.
bool PipeListens() {
    // A real connection is the only proof that somebody listens. It is closed without a byte, so
    // the listener sees a peer that reports nothing.
    const int descriptor = Connect();
    if (descriptor < 0)
        return false;
    close(descriptor);
    return true;
}

// Sends the block in pieces of the given sizes (the rest last) with a pause between.
void SendBlock(const std::string& block, std::vector<size_t> pieces = {}) {
    int descriptor = Connect();
    ASSERT_GE(descriptor, 0);
    size_t sent = 0;
    for (size_t piece : pieces) {
        // The pieces together must not be longer than the block. With {5, 100} the listener first
        // gets 5 bytes, then 100, then the block size less 105. MSG_NOSIGNAL turns a closed peer
        // into an error instead of a SIGPIPE that would end the test program.
        ASSERT_EQ(send(descriptor, block.data() + sent, piece, MSG_NOSIGNAL), (ssize_t)piece);
        sent += piece;
        std::this_thread::sleep_for(30ms);
    }
    send(descriptor, block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
    close(descriptor);
}

std::string Block(const std::string& path) {
    std::string block = path;
    // Fills the path up with NULs to the one size the listener takes; a longer path would be cut
    // and lose its NUL. An empty path gives a block of NULs only.
    block.resize(kLFileStoreSyncBlockSize, '\0');
    return block;
}

class SyncThreadTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // The loop must be in place before the thread exists, since the notifications are posted
        // through it. The former loop is kept and put back in TearDown.
        m_previousLoop = LMainLoopInstall(std::make_shared<ImmediateLoop>());
        m_folders = LFileStoreSyncFolders::Current();
        for (const char* list : {"Customers", "Invoices", "SessionData", "SyncItems", "Web"})
            LFile::CreateFolderTree((m_folders.shared + "/" + list).c_str());
        m_thread = std::make_unique<LFileStoreSyncThread>();
        m_thread->Configure(m_client.get(), &m_notifications, &fileStoreSyncFolderVetoer);
        m_thread->SetLockWaitLimitMs(2000);
    }
    void TearDown() override {
        // The thread goes first: it was given plain pointers to the client and to the notification
        // handler, and both must outlive it.
        m_thread.reset();
        LMainLoopInstall(m_previousLoop);
        SyncTest::TearDown();
    }
    std::string ListText() const { return Read(m_folders.shared + "/bgsync.lst"); }
    std::string Live(const std::string& relative) const {
        return m_folders.shared + "/" + relative;
    }

    LFileStoreSyncFolders m_folders;
    Notifications m_notifications;
    std::unique_ptr<LFileStoreSyncThread> m_thread;
    std::shared_ptr<LMainLoopService> m_previousLoop;
};

TEST_F(SyncThreadTest, PipeTakesWholeBlocksOfSyncedPathsOnly) {
    // Bounds how long one silent connection can hold the pipe, which the end of this test depends
    // on.
    m_thread->SetPipeReadLimitMs(500);
    m_thread->CreatePipe();
    ASSERT_TRUE(WaitFor(PipeListens)) << "the pipe";
    struct stat status {};
    ASSERT_EQ(stat(PipePath().c_str(), &status), 0);
    // Only the owner may read or write the socket file; other users get no access to it.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    std::string customer = Live("Customers/C1.dat");
    std::string invoice = Live("Invoices/I1.dat");
    // A block that arrives in three parts must be put together before it is judged.
    SendBlock(Block(customer), {5, 100});
    SendBlock(Block(customer));                            // reported twice: one line
    SendBlock(Block(invoice).substr(0, 100));              // short block
    SendBlock(std::string(kLFileStoreSyncBlockSize, 'x')); // no NUL
    SendBlock(Block(""));                                  // carries nothing
    SendBlock(Block(Live("SessionData/S1.dat")));
    SendBlock(Block(Live("Web/W1.dat")));
    // Begins like a customer record but leads into SessionData, so a check of the path's beginning
    // alone would let it through.
    SendBlock(Block(Live("Customers/../SessionData/S1.dat")));
    SendBlock(Block("/etc/passwd"));
    // The change list itself lies in the shared folder, yet it is no record and must not be
    // queued.
    SendBlock(Block(m_folders.shared + "/bgsync.lst"));
    // A connection that never sends holds the pipe only until the read limit.
    int silent = Connect();
    ASSERT_GE(silent, 0);
    // Gives the listener time to accept the silent peer first, so that the next block really has
    // to wait behind it.
    std::this_thread::sleep_for(50ms);
    SendBlock(Block(invoice));
    // Compares the whole list, so a single refused block that slipped in would show. The valid
    // invoice is sent last, and its line appears only after the listener has got past the blocks
    // before it.
    EXPECT_TRUE(WaitFor([&] { return ListText() == customer + "\n" + invoice + "\n"; }))
        << ListText();
    close(silent);
}

TEST_F(SyncThreadTest, PipeClosesPeersOfAnotherUser) {
    // Only a privileged process may change to another user and group.
    if (getuid() != 0)
        GTEST_SKIP() << "needs to switch user";
    m_thread->CreatePipe();
    ASSERT_TRUE(WaitFor(PipeListens)) << "the pipe";
    // Open the way for the other user, as a careless setup would: only the folders of the
    // test's own home, never those above it.
    ASSERT_EQ(PipePath().rfind(Home().Root() + "/", 0), 0u);
    // Goes up from the pipe's folder to the root of the test's home, that folder included, and
    // ends when the path becomes shorter than it. With a root "/t/h" and a pipe "/t/h/a/p" it
    // changes /t/h/a and /t/h but not /t. Mode 0711 lets others pass through without listing the
    // folders.
    for (std::string folder = PipePath().substr(0, PipePath().rfind('/'));
         folder.size() >= Home().Root().size(); folder = folder.substr(0, folder.rfind('/')))
        chmod(folder.c_str(), 0711);
    chmod(PipePath().c_str(), 0666);
    std::string block = Block(Live("Customers/C1.dat"));
    pid_t child = fork();
    if (child == 0) {
        // The group is changed first, because after giving up the user the process may no longer
        // change its group. _exit ends the child without running the test program's exit handlers,
        // and the codes 3 and 4 tell which step failed.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        int descriptor = Connect();
        if (descriptor < 0)
            _exit(4);
        send(descriptor, block.data(), block.size(), MSG_NOSIGNAL);
        close(descriptor);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Zero means that the child did connect. The empty list below is then due to the listener
    // turning the peer away, not to file permissions.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(ListText(), "");
    // The same bytes from the test's own user are accepted, so the user is the only difference
    // between the two attempts.
    SendBlock(block);
    EXPECT_TRUE(WaitFor([&] { return !ListText().empty(); })) << "the own user's block";
}

TEST_F(SyncThreadTest, PipeFolderThatOthersCanWriteIsRefused) {
    std::string folder = PipePath().substr(0, PipePath().rfind('/'));
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    m_thread->CreatePipe();
    // There is no event to wait for when nothing should happen, so the test gives the listener a
    // fixed time in which a pipe could have appeared.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(LFile::TestFileExists(PipePath().c_str()));
    chmod(folder.c_str(), 0700);
}

TEST_F(SyncThreadTest, ChangeListKeepsItsLinesUnderItsLock) {
    std::string list = m_folders.shared + "/bgsync.lst";
    std::string customer = Live("Customers/C1.dat");
    // A list with every kind of odd line: control characters, an empty line, an overlong one, a
    // line given twice and a last line without a line end.
    Write(list, "garbage \x01\x02\n\n" + std::string(400, 'y') + "\n" + customer + "\n" + customer +
                    "\nnot-a-path");
    int held = open(list.c_str(), O_RDWR);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    // Runs on a thread of its own because the call blocks for as long as this test holds the lock.
    std::thread adder([&] { m_thread->AddSyncItem(Live("Invoices/I1.dat").c_str()); });
    std::this_thread::sleep_for(400ms);
    // The adder waits for the lock instead of writing past it.
    EXPECT_EQ(Read(list).find("I1.dat"), std::string::npos);
    close(held);
    adder.join();

    std::vector<std::string> paths;
    ASSERT_TRUE(m_thread->TakeSyncItems(paths));
    // The empty and the overlong line are dropped and the repeated one appears once. Lines that
    // are no paths are still handed on. The new item stands apart from "not-a-path", although that
    // line had no line end when the item was added.
    EXPECT_EQ(paths, (std::vector<std::string>{"garbage \x01\x02", customer, "not-a-path",
                                               Live("Invoices/I1.dat")}));
    // Taking the items also empties the file; they are not handed out twice.
    EXPECT_EQ(Read(list), "");
}

TEST_F(SyncThreadTest, SeedUploadsTheListsAndAdoptTakesTheStore) {
    Write(Live("Customers/C1.dat"), "customer");
    Write(Live("SessionData/S1.dat"), "session");
    Write(Live("Web/W1.dat"), "web");
    Write(Live("SyncItems/Q1.dat"), "Name=A1&Qty=-1");
    // True makes this device the source: its record lists go up to the store, while session, web
    // and stock queue files stay here.
    m_thread->SetInitialPass(true);
    m_thread->LFileStoreSyncInitialize();
    EXPECT_EQ(StoreText("Customers/C1.dat"), "customer");
    EXPECT_EQ(StoreText("SessionData/S1.dat"), "<missing>");
    EXPECT_EQ(StoreText("SyncItems/Q1.dat"), "<missing>");
    EXPECT_EQ(StoreText("Web/W1.dat"), "<missing>");
    LStringLongTemplate<char> cursor;
    _LSettingGetString(kLSettingCurrentUser, kLDropBoxSection, "Cursor", "", cursor);
    // Seeding leaves a cursor behind, so later passes start from this state instead of listing the
    // whole store.
    EXPECT_FALSE(cursor.IsEmpty());

    // Adopting: the device's own files are put aside and the whole store is taken.
    StorePut("Invoices/I9.dat", "from the store");
    // Another device's stock queue (put there by an older version) stays its own.
    StorePut("SyncItems/Q9.dat", "Name=A1&Qty=-5");
    // An edit that was not uploaded. Adopting must neither send it nor lose it, which the search
    // at the end of the test checks.
    Write(Live("Customers/C1.dat"), "old here");
    m_thread->SetInitialPass(false);
    m_thread->LFileStoreSyncInitialize();
    _LSettingGetString(kLSettingCurrentUser, kLDropBoxSection, "Cursor", "", cursor);
    // Without a cursor the next remote pass takes the store from the beginning, which a device
    // needs once its own records are put aside.
    EXPECT_TRUE(cursor.IsEmpty());
    EXPECT_EQ(Read(Live("Customers/C1.dat")), "<missing>");
    m_thread->ApplyRemoteChanges();
    EXPECT_EQ(Read(Live("Customers/C1.dat")), "customer");
    EXPECT_EQ(Read(Live("Invoices/I9.dat")), "from the store");
    // The device's own stock queue is still in its live folder after adopting, unlike the customer
    // record.
    EXPECT_EQ(Read(Live("SyncItems/Q1.dat")), "Name=A1&Qty=-1");
    EXPECT_EQ(Read(Live("SyncItems/Q9.dat")), "<missing>");
    EXPECT_EQ(m_notifications.Codes(),
              (std::vector<unsigned>{kLFileStoreSyncNotifySyncing, kLFileStoreSyncNotifySynced}));
    char data[kLFixedBufferSize];
    LFile::GetUserDataFolderApp(data);
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(data)) {
        // Only the beginning of the folder's name is fixed, so the data folder is searched. The
        // old text must lie there under its former path, below "Shared".
        if (entry.path().filename().string().rfind("Replaced ", 0) == 0 &&
            Read(entry.path().string() + "/Shared/Customers/C1.dat") == "old here")
            keptAside = true;
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(SyncThreadTest, CursorMovesOnlyOnceItsPageIsApplied) {
    StorePut("Customers/C1.dat", "v1");
    // Puts the cursor behind "v1", so that the edit to "v2" is the one change still to be applied.
    ASSERT_EQ(m_client->UpdateCursor(m_process), kLProcessDone);
    StorePut("Customers/C1.dat", "v2");
    LStringLongTemplate<char> before, after;
    _LSettingGetString(kLSettingCurrentUser, kLDropBoxSection, "Cursor", "", before);
    SetFaults(R"({"changes": true, "slow": {"/2/files/download": 3}})");
    // ApplyRemoteChanges blocks this thread, so the stop has to come from another one. It comes
    // after 400 ms, well inside the three seconds for which the store holds the download back.
    std::thread stopper([&] {
        std::this_thread::sleep_for(400ms);
        m_thread->StopThreadSoon();
    });
    m_thread->ApplyRemoteChanges();
    stopper.join();
    _LSettingGetString(kLSettingCurrentUser, kLDropBoxSection, "Cursor", "", after);
    // The unchanged cursor makes the next pass get the same page again. Had it moved before the
    // page was applied, "v2" would never have been offered again.
    EXPECT_STREQ(after.c_str(), before.c_str());
    EXPECT_EQ(m_notifications.Codes(), (std::vector<unsigned>{kLFileStoreSyncNotifySyncing,
                                                              kLFileStoreSyncNotifyNotSynced}));
}

// A store pass that cannot apply another device's edit for a moment keeps it on the store
// side: the next passes bring it in, and a later local edit builds on it.
TEST_F(SyncThreadTest, StoreEditLeftForLaterIsAppliedBeforeALocalEdit) {
    // One way to keep the store's edit from being applied: a fault in the store, or a lock held on
    // the live record.
    struct Case {
        const char* name;
        const char* faults;
        bool holdRecord;
    };
    const Case cases[] = {
        {"dropped download", R"({"changes": true, "drop_first": {"/2/files/download": 1}})", false},
        {"record held by a writer", R"({"changes": true})", true},
    };
    int number = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::string relative = "Customers/C" + std::to_string(++number) + ".dat";
        SetFaults(R"({"changes": true})");
        // Brings the record to an agreed "v1" and the cursor past it, so that the next remote pass
        // sees nothing but the other device's edit.
        Write(Live(relative), "Name=v1");
        m_thread->AddSyncItem(Live(relative).c_str());
        m_thread->SyncLocalChanges();
        ASSERT_EQ(StoreText(relative), "Name=v1");
        ASSERT_EQ(m_client->UpdateCursor(m_process), kLProcessDone);

        StorePut(relative, "Name=other device");
        SetFaults(test.faults);
        {
            // Opened in both cases but locked only in one. The descriptor closes at the end of
            // this block, which frees the record before the next passes run.
            LFileDescriptor writer(open(Live(relative).c_str(), O_RDONLY | O_CLOEXEC));
            if (test.holdRecord) {
                ASSERT_EQ(flock(writer.Get(), LOCK_EX), 0);
            }
            m_thread->ApplyRemoteChanges();
        }
        EXPECT_EQ(Read(Live(relative)), "Name=v1");

        SetFaults(R"({"changes": true})");
        // A local pass comes before the store's edit is applied. It must not send the stale "v1",
        // which would overwrite the other device's text.
        m_thread->SyncLocalChanges();
        m_thread->ApplyRemoteChanges();
        EXPECT_EQ(Read(Live(relative)), "Name=other device");

        // Builds on the text that was just taken over. If the reference had stayed at "v1", this
        // edit would count as a change on both sides and leave a conflict copy.
        Write(Live(relative), "Name=other device&Memo=here");
        m_thread->AddSyncItem(Live(relative).c_str());
        m_thread->SyncLocalChanges();
        EXPECT_EQ(StoreText(relative), "Name=other device&Memo=here");
        EXPECT_EQ(Read(m_folders.conflicts + "/" + relative), "<missing>");
        // The list of store changes put off until later must be empty again, or the record would
        // be handled once more for nothing.
        EXPECT_EQ(Read(m_folders.shared + "/bgsync-remote.lst"), "");
    }
}

TEST_F(SyncThreadTest, RunningThreadSyncsReportedChangesAndStopsMidTransfer) {
    SetFaults(R"({"changes": true})");
    m_thread->SetIdleWaitMs(100);
    m_thread->CreatePipe();
    m_thread->Start(kLThreadPriorityService);
    ASSERT_TRUE(WaitFor(PipeListens)) << "the pipe";
    // The listener can be up before the thread's loop is, so the test waits for the mark that the
    // thread itself sets.
    ASSERT_TRUE(WaitFor([] {
        char value[kLFixedBufferSize];
        _LSharedSettingGetString("Settings", "SyncIsActive", "", value);
        return value[0] == '1';
    })) << "the thread marked active";
    Write(Live("Customers/C1.dat"), "saved");
    // Reported through the free function, not through m_thread, so the whole way from a saved
    // record to its upload is covered.
    LFileStoreSyncFileChanged(Live("Customers/C1.dat").c_str());
    EXPECT_TRUE(WaitFor([&] { return StoreText("Customers/C1.dat") == "saved"; }))
        << "the reported change uploaded";
    EXPECT_TRUE(WaitFor([] {
        char elapsed[kLFixedBufferSize];
        LUserSettingGetString("Sync", "SyncLastUpdateTime", "", elapsed);
        return elapsed[0] != 0;
    })) << "a pass's time noted";

    // A stop in the middle of a transfer: the store now holds back every answer of a pass
    // for an hour, so the stop returning at all ended the wait. The store logs a request
    // only once it answers, so the pause only gives the thread time to get there.
    SetFaults(R"({"changes": true, "slow": {"/2/files/list_folder/longpoll": 3600,
                                              "/2/files/list_folder/continue": 3600}})");
    std::this_thread::sleep_for(600ms);
    m_thread->StopPipe();
    m_thread->StopThreadNow();
    char value[kLFixedBufferSize];
    _LSharedSettingGetString("Settings", "SyncIsActive", "", value);
    // The thread also resets its mark when it is stopped in the middle of a wait.
    EXPECT_STREQ(value, "0");
}

TEST_F(SyncThreadTest, LongPollBackOffHoldsEvenWhenWoken) {
    ASSERT_EQ(m_client->UpdateCursor(m_process), kLProcessDone);
    // The store answers each long poll with no changes and asks for a pause of two seconds.
    SetFaults(R"({"changes": false, "backoff": 2})");
    m_thread->SetIdleWaitMs(100);
    const auto started = std::chrono::steady_clock::now();
    m_thread->Start(kLThreadPriorityService);
    ASSERT_TRUE(WaitFor([&] { return !Requests("/2/files/list_folder/longpoll").empty(); }))
        << "the first long poll";
    // Queues an item during the back-off. Neither this wake-up nor the idle wait of 100 ms may
    // bring the next long poll forward.
    m_thread->AddSyncItem(Live("Customers/C1.dat").c_str());
    EXPECT_TRUE(WaitFor([&] { return Requests("/2/files/list_folder/longpoll").size() >= 2; }))
        << "the long poll after the back-off";
    // The back-off counts from the first poll, which came after the start.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 2s);
    m_thread->StopThreadNow();
    auto codes = m_notifications.Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes[0], kLFileStoreSyncNotifySynced);
}

TEST_F(SyncThreadTest, RefusedTokenIsReportedOnce) {
    LUserSettingSetPassword(kLDropBoxSection, "Token", "wrong");
    // Made after the wrong token is stored. It lives on this test's stack while the thread points
    // to it, so the thread must be stopped before the test returns.
    LDropBox refused;
    m_thread->Configure(&refused, &m_notifications, &fileStoreSyncFolderVetoer);
    m_thread->SetIdleWaitMs(60000);
    m_thread->Start(kLThreadPriorityService);
    EXPECT_TRUE(WaitFor([&] { return !m_notifications.Codes().empty(); })) << "a notification";
    m_thread->StopThreadNow();
    auto codes = m_notifications.Codes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes[0], kLFileStoreSyncNotifyNotAuthorized);
    // The refusal may be met by several steps, but the user is to be told once.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kLFileStoreSyncNotifyNotAuthorized), 1);
}

} // namespace
