/*
 * Checks the table in which threads register a short name, their id and the last dialog they
 * opened. Threads are started for nearly every case, so that registering and leaving do not touch
 * the thread that runs the tests. An entry belongs to a thread from its start call to its end call
 * and is then free for another. The same calls also set the name the operating system shows, which
 * has its own length limit.
 */
#include "llib/gen/LDebugThreads.h"
#include "llib/gen/LSignalObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <pthread.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Looks at the part of the table in use and returns null for a thread that is not registered.
const LDebugThreadData* FindEntry(pid_t threadId) {
    for (int i = 0; i < gnDebugThreads; ++i) {
        if (gDebugThreadData[i].port == threadId)
            return &gDebugThreadData[i];
    }
    return nullptr;
}

std::string OSThreadName() {
    // Linux thread names take at most 16 bytes, terminator included.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// Registers on its own thread, reports where, and stays registered until released.
class RegisteredThread {
public:
    // Returns once the new thread has registered and looked up its entry. The signal is set after
    // both fields are written, so the creator can read them without further locking. If the table
    // was full, the entry stays null.
    explicit RegisteredThread(const char* name)
        : m_thread([this, name] {
              LDebugThreadDataStartThread(name);
              m_threadId = gettid();
              m_pEntry = FindEntry(m_threadId);
              m_registered.Set();
              m_release.WaitSignal(kLWaitForever);
              LDebugThreadDataEndThread();
          }) {
        m_registered.WaitSignal(kLWaitForever);
    }
    // The thread must be released before the join, or the join would wait for ever.
    ~RegisteredThread() {
        m_release.Set();
        m_thread.join();
    }

    const LDebugThreadData* Entry() const { return m_pEntry; }
    pid_t ThreadId() const { return m_threadId; }

private:
    LSignalObject m_registered, m_release;
    const LDebugThreadData* m_pEntry = nullptr;
    pid_t m_threadId = 0;
    // Declared last because members are built in this order: the thread starts at once and uses
    // the signals and fields above.
    std::thread m_thread;
};

TEST(LDebugThreads, RegistersShortNamesAndRenames) {
    std::thread([] {
        LDebugThreadDataStartThread("CONNECTION");
        const LDebugThreadData* entry = FindEntry(gettid());
        ASSERT_NE(entry, nullptr);
        // The table keeps four bytes of the name, while the operating system gets the longer form.
        EXPECT_STREQ(entry->name, "CONN");
        EXPECT_EQ(entry->flags, 0);
        EXPECT_EQ(OSThreadName(), "CONNECTION");

        // A cut keeps whole characters: "日" is three bytes, "日本" six.
        LDebugThreadSetName("日本");
        EXPECT_STREQ(entry->name, "日");
        EXPECT_EQ(OSThreadName(), "日本");
        LDebugThreadDataEndThread();
        EXPECT_EQ(FindEntry(gettid()), nullptr);
    }).join();

    std::thread([] {
        LDebugThreadDataStartThread(nullptr);
        const LDebugThreadData* entry = FindEntry(gettid());
        ASSERT_NE(entry, nullptr);
        char expected[8];
        // Without a name, the last four digits of the thread id are used, with leading zeros:
        // 12345 gives "2345" and 70012 gives "0012".
        snprintf(expected, sizeof expected, "%.4d", gettid() % 10000);
        EXPECT_STREQ(entry->name, expected);
        LDebugThreadDataEndThread();
    }).join();

    // An unregistered thread is only named for debuggers.
    std::thread([] {
        const int count = gnDebugThreads;
        LDebugThreadSetName("IDLE");
        EXPECT_EQ(gnDebugThreads, count);
        EXPECT_EQ(FindEntry(gettid()), nullptr);
        EXPECT_EQ(OSThreadName(), "IDLE");
    }).join();
}

TEST(LDebugThreads, TheLastDialogCarriesTheThreadDigitsAndIsCutAtAWholeCharacter) {
    std::thread([] {
        // Not registered: nothing is recorded anywhere.
        LDebugThreadSetLastDialog("none");
        LDebugThreadDataStartThread("DLG");
        const LDebugThreadData* entry = FindEntry(gettid());
        ASSERT_NE(entry, nullptr);
        const int id = gettid();
        LDebugThreadSetLastDialog("invoiceprop");
        char expected[32];
        // The last three digits of the id follow the dialog name in reverse order: id 12345 gives
        // "invoiceprop543".
        snprintf(expected, sizeof expected, "invoiceprop%d%d%d", id % 10, id % 100 / 10,
                 id % 1000 / 100);
        EXPECT_STREQ(entry->lastDialog, expected);
        // 31 bytes at most: ten three-byte characters fill 30, the eleventh does not fit.
        LDebugThreadSetLastDialog("請求書の編集ダイアログです");
        // The cut text fills the field, so the id digits do not appear here.
        EXPECT_STREQ(entry->lastDialog, "請求書の編集ダイアロ");
        LDebugThreadDataEndThread();
    }).join();
}

TEST(LDebugThreads, NamingTheMainThreadKeepsTheProcessName) {
    // These ids are equal just on the main thread, whose system name is also the process name read
    // from /proc/self/comm. Registering it must change the table entry alone.
    ASSERT_EQ(gettid(), getpid());
    std::string before;
    std::getline(std::ifstream("/proc/self/comm"), before);
    LDebugThreadDataStartThread("MAIN");
    LDebugThreadSetName("MAIN");
    std::string after;
    std::getline(std::ifstream("/proc/self/comm"), after);
    EXPECT_EQ(after, before);
    ASSERT_NE(FindEntry(gettid()), nullptr);
    EXPECT_STREQ(FindEntry(gettid())->name, "MAIN");
    LDebugThreadDataEndThread();
}

TEST(LDebugThreads, TableHoldsAtMost64AndReusesFreedEntries) {
    std::vector<std::unique_ptr<RegisteredThread>> threads;
    // Each object keeps its thread registered, so the table fills up one entry at a time. The
    // count can reach the limit exactly only if earlier tests have left the table.
    for (size_t i = 0; i < kLDebugThreadsMax; ++i) {
        threads.push_back(std::make_unique<RegisteredThread>("FILL"));
        ASSERT_NE(threads.back()->Entry(), nullptr);
        ASSERT_LE(gnDebugThreads, static_cast<int>(kLDebugThreadsMax));
    }
    EXPECT_EQ(gnDebugThreads, static_cast<int>(kLDebugThreadsMax));

    {
        // With the table full, a thread still runs and ends normally but is recorded nowhere.
        RegisteredThread extra("XTRA");
        EXPECT_EQ(extra.Entry(), nullptr);
        EXPECT_EQ(gnDebugThreads, static_cast<int>(kLDebugThreadsMax));
        for (const LDebugThreadData& entry : gDebugThreadData)
            EXPECT_STRNE(entry.name, "XTRA");
    }

    // The pointer refers to the table, not to the thread, so it can still be read after reset has
    // ended and joined that thread.
    const LDebugThreadData* freed = threads[10]->Entry();
    threads[10].reset();
    EXPECT_EQ(freed->port, kLDebugThreadPortFree);
    // The freed entry is the single free place, so the next thread must take it.
    RegisteredThread next("NEXT");
    EXPECT_EQ(next.Entry(), freed);
    EXPECT_STREQ(freed->name, "NEXT");
    EXPECT_EQ(freed->port, next.ThreadId());
}

} // namespace
