#pragma once
// The link to an inventory server on the local network: the stock changes that documents
// queue in "SyncItems" are summed per item and sent, and the server's item list is
// downloaded into "Items" (in full once a day, else what changed since the last time).
// Runs every 15 minutes or when woken; failures reach the main window as notification
// 400 with their text. The access key and the request addresses are never logged.

#include "app/data/LProfile.h"
#include "llib/gen/LQueuedNotify.h"
#include "llib/gen/LSignalObject.h"
#include "llib/gen/LThread.h"

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr unsigned kItemSyncNotifyError = 400;
inline constexpr size_t kItemSyncMessageSize = 520;
inline constexpr unsigned kItemSyncIntervalMs = 900000;
inline constexpr const char* kItemSyncFileName = "itemsync.csv";

// What both jobs share.
// The inventory server's address, port, access code and this business's warehouse.
struct LinkSyncConnection {
    std::string address;
    std::string key;
    std::string location;
    int port = 0;
};

struct LinkSyncJobData {
    explicit LinkSyncJobData(LProfile& business) : profile(business) {}

    LProfile& profile;
    // The connection to use instead of the one the "Options" record holds: a settings page
    // tests what was typed before it saves anything.
    std::optional<LinkSyncConnection> typed;
    char szError[260] = {};
    time_t lastFullDownload = 0;
    time_t lastDownload = 0;
    bool bTest = false;
    // Item code -> summed change, and the "SyncItems" keys that make it up.
    std::map<std::string, double> quantities;
    std::map<std::string, std::vector<std::string>> markedKeys;
};

struct LinkSyncQuantityChangeData {
    LinkSyncJobData& data;
};
struct LinkSyncItemUpdateData {
    LinkSyncJobData& data;
};

LProcessResult Process(LProcessInterface& process, LinkSyncQuantityChangeData& job);
LProcessResult Process(LProcessInterface& process, LinkSyncItemUpdateData& job);

// Percent-encodes a value for a request: letters, digits and "-._~!" stay; at most 259
// characters.
std::string ItemSyncEncode(const char* text);

class ItemSyncThread : public LThread {
public:
    ItemSyncThread(LProfile& profile, LQueuedNotifyDataHandler* handler);
    ~ItemSyncThread() override;

    // Runs a cycle now.
    void Wake() { m_wake.Set(); }
    LinkSyncJobData& GetJobData() { return m_data; }

protected:
    void ThreadFunction() override;

private:
    // Sums the queued changes, sends them and queues again what was not sent; the error
    // text goes to message.
    void SendQuantityChanges(std::string& message);

    LQueuedNotifyDataSender m_sender;
    LinkSyncJobData m_data;
    LSignalObject m_wake;
};
