/*
 * Runs the item synchronisation against a local Python inventory server and checks both
 * directions: queued quantity changes going out and the item list coming in. The fixture writes
 * the server's address and login into a profile in a temporary home, shapes the replies through
 * config.json and reads the requests back from requests.txt. Outgoing changes go through a real
 * ItemSyncThread whose errors a handler collects, while most download tests run the job directly
 * on the test's own thread. Configure has to come before the cycle or download it is meant to
 * shape.
 */
#include "app/net/ItemSyncThread.h"

#include "app/data/LBusinessStore.h"
#include "app/data/LStock.h"
#include "llib/gen/LClock.h"
#include "llib/gen/LMainLoop.h"
#include "llib/gen/LMoneyFormat.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// The inventory server's stand-in in this clone (written by the build).
extern const char kAppNetPeers[];

namespace {

using namespace std::chrono_literals;

// No main loop runs in these tests, so a posted call is executed at once on whichever thread posts
// it, and every thread is told it is the main one. Timers are accepted but do not fire.
class ImmediateLoop : public LMainLoopService {
public:
    bool IsMainThread() const override { return true; }
    void Post(LMainLoopCall call) override { call(); }
    void TimerStart(uint64_t, unsigned, LMainLoopCall) override {}
    void TimerStop(uint64_t) override {}
};

class Messages : public LQueuedNotifyDataHandler {
public:
    // Called in this destructor's body, while the mutex and the text list still exist; members are
    // destroyed only after the body ends.
    ~Messages() override { QueuedNotifyDataHandlerDestroy(); }
    void EvQueuedNotifyData(unsigned type, const void* data, unsigned long length) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Only an error notice of exactly the agreed buffer size is kept, and its data is read as
        // text up to the terminating zero. Other notices are dropped silently.
        if (type == kItemSyncNotifyError && data && length == kItemSyncMessageSize)
            m_texts.push_back(static_cast<const char*>(data));
    }
    // Returns a copy made under the lock, so the caller can examine it while further messages
    // arrive.
    std::vector<std::string> Texts() {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_texts;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_texts;
};

class ItemSyncTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        // Installed before the profile and any thread exist; the previous loop is kept so that
        // TearDown can put it back.
        m_previousLoop = LMainLoopInstall(std::make_shared<ImmediateLoop>());
        m_root = Home().Path("inventory");
        mkdir(m_root.c_str(), 0700);
        m_server = std::make_unique<net_test::PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", std::string(kAppNetPeers) + "/inventory_server.py",
            "--root", m_root});
        ASSERT_TRUE(m_server->IsRunning());
        m_profile = std::make_unique<LProfile>();
        LFileStoreListBase misc(m_profile->GetDataStore(), kLListMisc, kLListKeyField);
        ASSERT_TRUE(misc.Update("Options", [&](LRecord& options) {
            options.SetString("ServerAddress", "127.0.0.1");
            options.SetInt("ServerPort", m_server->Port());
            // The space, slash and equals sign make the escaping visible: the requests must carry
            // this key as k%20y%2F%3D, and the location below as Store%201.
            options.SetString("ClientAuthKey", "k y/=");
            options.SetString("ClientLocation", "Store 1");
            return true;
        }));
    }
    // Also runs when SetUp stopped at a failed assertion, where resetting a null pointer does no
    // harm. The profile goes before the base class ends the temporary home it was made in, and the
    // clock is released because one test fixes it.
    void TearDown() override {
        m_profile.reset();
        m_server.reset();
        LMainLoopInstall(m_previousLoop);
        LClockUseSystemTime();
        TestWithTemporaryHome::TearDown();
    }

    // The text is written under another name and then renamed over the old file, so the server
    // reads either the old settings or the new ones, not half a file. The unnamed stream closes at
    // the end of its statement, which puts the text on disk before the rename.
    void Configure(const std::string& json) const {
        std::ofstream(m_root + "/config.json.new") << json;
        rename((m_root + "/config.json.new").c_str(), (m_root + "/config.json").c_str());
    }
    // A request file that does not exist yet gives an empty list, so this can be polled before the
    // first request.
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream file(m_root + "/requests.txt");
        for (std::string line; std::getline(file, line);)
            lines.push_back(line);
        return lines;
    }
    void ClearRequests() const { unlink((m_root + "/requests.txt").c_str()); }
    // Each call adds a record of its own, even for an item already queued; adding them up is left
    // to the code under test.
    void Queue(const char* code, double quantity) const {
        SyncItemList list(*m_profile);
        LRecord change;
        list.CreateNewRecord(change);
        change.SetString("Name", code);
        change.SetFloat("Qty", quantity);
        ASSERT_TRUE(change.Flush());
    }
    // Item code -> summed "Qty" of the queued records, and their count.
    std::map<std::string, double> Queued(size_t* count = nullptr) const {
        std::map<std::string, double> out;
        SyncItemList list(*m_profile);
        size_t records = 0;
        for (const auto& entry : std::filesystem::directory_iterator(list.GetListFolder())) {
            if (entry.path().extension() != ".dat")
                continue;
            LRecord record;
            std::string key = entry.path().stem().string();
            // The file name without its extension is the record's key. A record that cannot be
            // loaded is left out of both the sums and the count.
            if (!list.Load(key.c_str(), record))
                continue;
            LStringLongTemplate<char> name;
            record.GetString("Name", "", name);
            out[name.c_str()] += record.GetFloat("Qty", 0);
            ++records;
        }
        if (count)
            *count = records;
        return out;
    }
    // Runs one cycle of the thread and stops it.
    std::vector<std::string> RunCycle() {
        // Declared outside the inner block so that the handler outlives the thread that reports to
        // it. The texts are read only once the thread object is gone.
        Messages messages;
        {
            ItemSyncThread thread(*m_profile, &messages);
            thread.Wake();
            thread.Start(kLThreadPriorityService);
            // The cycle ends in the 15-minute wait: the item download is its last request.
            EXPECT_TRUE(WaitFor([&] { return CycleDone(); })) << "the cycle's item download";
            // The server logs a request before its answer has been handled, so the thread gets a
            // moment to finish the download before it is destroyed.
            std::this_thread::sleep_for(200ms);
        }
        return messages.Texts();
    }
    // Only a guard against a hang: a busy machine takes seconds.
    static bool WaitFor(const std::function<bool()>& condition) {
        // The steady clock is unaffected by changes to the system time. The condition is tried
        // every 20 ms and given up after 60 seconds.
        const auto end = std::chrono::steady_clock::now() + 60s;
        while (!condition()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(20ms);
        }
        return true;
    }
    // Searches the whole request file, so a download left from an earlier cycle would count as
    // well; a test that runs several cycles calls ClearRequests before each.
    bool CycleDone() const {
        for (const std::string& line : Requests()) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test that accepts any parameters.
            if (line.rfind("GET /link-sync", 0) == 0)
                return true;
        }
        return false;
    }
    // The job works on the caller's data, which afterwards holds the error text. Passing the same
    // data again also carries over when the last download took place.
    LProcessResult DownloadItems(LinkSyncJobData& data) {
        LProcessInterfaceVoid process;
        LinkSyncItemUpdateData job{data};
        return Process(process, job);
    }
    std::string ItemText(const char* code, const char* field) const {
        LFileStoreListBase items(m_profile->GetDataStore(), kLListItems, kLListKeyField);
        LRecord item;
        // A marker tells an item that does not exist from one whose field is empty, which gives an
        // empty string.
        if (!items.Load(code, item))
            return "<missing>";
        LStringLongTemplate<char> text;
        item.GetString(field, "", text);
        return text.c_str();
    }

    std::string m_root;
    std::unique_ptr<net_test::PeerProcess> m_server;
    std::unique_ptr<LProfile> m_profile;
    std::shared_ptr<LMainLoopService> m_previousLoop;
};

// A-1 is queued as 3 and -1 and goes out once as 2.000000. C adds up to 1 - 1 = 0 and causes no
// request. B 2 is rejected by the server, yet it leaves the queue without an error message.
TEST_F(ItemSyncTest, QueuedChangesAreSummedAndSentOncePerItem) {
    Queue("A-1", 3);
    Queue("A-1", -1);
    Queue("B 2", 2.5);
    Queue("C", 1);
    Queue("C", -1);
    Configure(R"({"reject": ["B 2"]})");
    EXPECT_TRUE(RunCycle().empty());
    std::vector<std::string> changes;
    for (const std::string& line : Requests()) {
        if (line.find("link-quantitychange") != std::string::npos)
            changes.push_back(line);
    }
    EXPECT_EQ(changes,
              (std::vector<std::string>{
                  "GET /link-quantitychange?auth=k%20y%2F%3D&item=A-1&loc=Store%201&qty=2.000000 "
                  "HTTP/1.0",
                  "GET /link-quantitychange?auth=k%20y%2F%3D&item=B%202&loc=Store%201&qty=2.500000 "
                  "HTTP/1.0"}));
    // Sent, rejected and zero changes all leave the queue.
    EXPECT_TRUE(Queued().empty());
}

// Three records are queued: A twice with 1 and B once. After an error they must be merged, not
// just kept: A becomes one record of 2 and B stays at 1, so two records remain.
TEST_F(ItemSyncTest, ReplyDecidesWhatStaysQueued) {
    struct Case {
        const char* name;
        const char* reply;
        std::map<std::string, double> queued;
        size_t records;
        const char* message;
    };
    const Case cases[] = {
        {"error keeps one record per item",
         "Server busy\n",
         {{"A", 2}, {"B", 1}},
         2,
         "Server busy\n"},
        {"no quantity changes drops the queue", "Quantity Change Not Supported\n", {}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Queue("A", 1);
        Queue("A", 1);
        Queue("B", 1);
        // The reply in the table holds a real line break, while the JSON text needs it as
        // backslash and n, so the escaped form is chosen here. A case with another reply needs its
        // own branch.
        Configure(std::string(R"({"quantity_reply": ")") +
                  (strcmp(c.reply, "Server busy\n") == 0 ? "Server busy\\n"
                                                         : "Quantity Change Not Supported\\n") +
                  "\"}");
        ClearRequests();
        std::vector<std::string> messages = RunCycle();
        size_t records = 0;
        EXPECT_EQ(Queued(&records), c.queued);
        EXPECT_EQ(records, c.records);
        EXPECT_EQ(messages.empty() ? std::string() : messages[0], c.message);
        // Empty the queue for the next case.
        SyncItemList list(*m_profile);
        for (const auto& entry : std::filesystem::directory_iterator(list.GetListFolder()))
            std::filesystem::remove(entry.path());
    }
}

TEST_F(ItemSyncTest, FullDownloadAppliesRowsAndDropsOnlyVanishedLinkedItems) {
    // OLD carries the Sync mark and is absent from the downloaded list, so it must go. HAND lacks
    // the mark and must survive although the list does not name it either.
    LFileStoreListBase items(m_profile->GetDataStore(), kLListItems, kLListKeyField);
    ASSERT_TRUE(items.Update("OLD", [](LRecord& r) {
        r.SetString("Sync", "1");
        return true;
    }));
    ASSERT_TRUE(items.Update("HAND", [](LRecord& r) {
        r.SetString("Description", "made here");
        return true;
    }));
    // A1 comes twice and the later row wins: quantity 6 and price 1300. Its blank columns leave
    // the earlier value alone, so IdealQuantity stays 10. B2 has too few fields, C3 a price that
    // is no number and D4 a broken escape.
    Configure(R"({"csv": "A1,x,1200,Blue%20pen,5,1,10,2\r\nB2,x\r\nC3,x,abc,Desc,1\r\n)"
              R"(D4,x,100,bad%zz,1\r\nA1,x,1300,Blue%20pen,6,0,,\r\n"})");
    LinkSyncJobData data(*m_profile);
    ASSERT_EQ(DownloadItems(data), kLProcessDone) << data.szError;
    auto requests = Requests();
    // Fatal on purpose, because the two checks below index into the list.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], "GET /link-sync?auth=k%20y%2F%3D&loc=Store%201 HTTP/1.0");
    EXPECT_EQ(requests[1], "GET / HTTP/1.0");
    EXPECT_EQ(ItemText("A1", "Description"), "Blue pen");
    EXPECT_EQ(std::stod(ItemText("A1", "Quantity")), 6);
    EXPECT_EQ(ItemText("A1", "Sync"), "1");
    EXPECT_EQ(ItemText("A1", "TaxRate"), "1");
    EXPECT_EQ(std::stod(ItemText("A1", "IdealQuantity")), 10);
    EXPECT_EQ(ItemText("A1", "Value"),
              std::to_string(LLocaleFormatTextToCurrency(m_profile->GetCurrencyProfile(), "1300")));
    for (const char* refused : {"B2", "C3", "D4", "OLD"})
        EXPECT_EQ(ItemText(refused, "Sync"), "<missing>") << refused;
    EXPECT_EQ(ItemText("HAND", "Description"), "made here");
}

// A damaged row of an item the server still has keeps that item; a row without a code
// could name any item, so nothing is deleted.
TEST_F(ItemSyncTest, DamagedRowsDeleteNoItemTheServerStillHas) {
    LFileStoreListBase items(m_profile->GetDataStore(), kLListItems, kLListKeyField);
    // Puts an item into the state of one already received from the server; "before" shows later
    // whether a row changed it.
    auto link = [&](const char* code) {
        ASSERT_TRUE(items.Update(code, [](LRecord& r) {
            r.SetString("Sync", "1");
            r.SetString("Description", "before");
            return true;
        }));
    };
    for (const char* code : {"B2", "C3", "D4", "E5", "OLD"})
        link(code);
    // B2 has an invalid escape, C3 a percent sign with nothing after it and D4 a price that is no
    // number, so all three keep their old text. E5 has two fields more than the format uses and is
    // still applied.
    Configure(R"({"csv": "A1,x,1,a,1\r\nB2,x,1,bad%zz,1\r\nC3,x,1,100%,1\r\n)"
              R"(D4,x,abc,Desc,1\r\nE5,x,5,Extra,2,0,,,surplus,more\r\n"})");
    LinkSyncJobData data(*m_profile);
    ASSERT_EQ(DownloadItems(data), kLProcessDone) << data.szError;
    for (const char* kept : {"B2", "C3", "D4"})
        EXPECT_EQ(ItemText(kept, "Description"), "before") << kept;
    EXPECT_EQ(ItemText("E5", "Description"), "Extra");
    EXPECT_EQ(ItemText("OLD", "Sync"), "<missing>");

    // Three ways for a code to be empty: nothing at all, a pair of quotes and a single space. The
    // backslashes belong to the JSON text, so the server sends plain quotes.
    for (const char* row : {R"(,x,1,a,1)", R"(\"\",x,1,a,1,0,,,more)", R"( ,x)"}) {
        SCOPED_TRACE(row);
        // The download before the loop deleted OLD, so it is made anew for each row.
        link("OLD");
        Configure(std::string(R"({"csv": "A1,x,1,a,1\r\n)") + row + R"(\r\n"})");
        // New job data has no earlier download behind it, so this is a full download, the kind
        // that could delete OLD.
        LinkSyncJobData again(*m_profile);
        ASSERT_EQ(DownloadItems(again), kLProcessDone) << again.szError;
        EXPECT_EQ(ItemText("OLD", "Sync"), "1");
        EXPECT_EQ(ItemText("A1", "Sync"), "1");
    }
}

TEST_F(ItemSyncTest, DownloadsAreFullDailyAndPartialEveryQuarterHour) {
    const time_t start = 1704164645;
    Configure(R"({"csv": "A1,x,1,a,1\r\n"})");
    // One object serves all the steps, since it remembers the earlier downloads from which the
    // next request is worked out.
    LinkSyncJobData data(*m_profile);
    data.bTest = true;
    struct Step {
        time_t at;
        const char* request; // null: no request
    };
    // After 600 seconds the quarter hour (900) is not over, so nothing is sent. At 1200 a partial
    // download asks for 1201 seconds, one more than has passed. The last step lies 86401 seconds
    // after that, just over a day, and is full again without sinceseconds.
    const Step steps[] = {
        {start, "GET /link-sync?auth=k%20y%2F%3D&test=1&loc=Store%201 HTTP/1.0"},
        {start + 600, nullptr},
        {start + 1200,
         "GET /link-sync?auth=k%20y%2F%3D&sinceseconds=1201&test=1&loc=Store%201 HTTP/1.0"},
        {start + 86401 + 1200, "GET /link-sync?auth=k%20y%2F%3D&test=1&loc=Store%201 HTTP/1.0"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at - start);
        ClearRequests();
        LClockSetFixedTime(step.at);
        ASSERT_EQ(DownloadItems(data), kLProcessDone) << data.szError;
        // Gives a request time to reach the log, which matters most for the step that expects
        // none.
        std::this_thread::sleep_for(100ms);
        auto requests = Requests();
        if (step.request) {
            ASSERT_FALSE(requests.empty());
            EXPECT_EQ(requests[0], step.request);
        } else {
            EXPECT_TRUE(requests.empty() || requests[0].empty());
        }
    }
}

TEST_F(ItemSyncTest, RefusalsAndBrokenFilesDeleteNothing) {
    LFileStoreListBase items(m_profile->GetDataStore(), kLListItems, kLListKeyField);
    // None of the lists below names this linked item, so a download wrongly taken as complete
    // would delete it.
    ASSERT_TRUE(items.Update("OLD", [](LRecord& r) {
        r.SetString("Sync", "1");
        return true;
    }));
    struct Case {
        const char* name;
        const char* config;
        LProcessResult result;
        bool error;
    };
    // The accepting line must match exactly: one trailing space is enough for a refusal. An empty
    // list and one with only bad rows count as done without an error, but they must not be read as
    // "the server has no items".
    const Case cases[] = {
        {"anything after the accepting line", R"({"first_line": "Connection Accepted "})",
         kLProcessFailed, true},
        {"refused", R"({"first_line": "Go away"})", kLProcessFailed, true},
        {"cut file", R"({"csv": "A1,x,1,a,1\r\n", "cut": true})", kLProcessFailed, true},
        {"empty file", R"({"csv": ""})", kLProcessDone, false},
        {"only bad rows", R"({"csv": "B2,x\r\n"})", kLProcessDone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Configure(c.config);
        LinkSyncJobData data(*m_profile);
        EXPECT_EQ(DownloadItems(data), c.result);
        EXPECT_EQ(data.szError[0] != 0, c.error) << data.szError;
        EXPECT_EQ(ItemText("OLD", "Sync"), "1");
    }
}

TEST_F(ItemSyncTest, UnreachableServerIsReportedAndStopEndsTheWaitForIt) {
    Configure(R"({"silent": true})");
    // Declared before the thread and so destroyed after it, which keeps the handler valid for as
    // long as the thread can report.
    Messages messages;
    ItemSyncThread thread(*m_profile, &messages);
    thread.Start(kLThreadPriorityService);
    ASSERT_TRUE(WaitFor([&] { return CycleDone(); })) << "the item download's request";
    // The server holds its answer back: a wait that ran out would report its failure.
    thread.StopThreadNow();
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{});

    // Ends the server while the profile still holds its port, so the next connection finds nobody
    // listening. TearDown resets the pointer again without effect.
    m_server.reset();
    LinkSyncJobData data(*m_profile);
    EXPECT_EQ(DownloadItems(data), kLProcessFailed);
    // Only a fragment of the Japanese message is looked for, so the text around it may vary.
    EXPECT_NE(strstr(data.szError, "経由で接続できません"), nullptr) << data.szError;
}

} // namespace
