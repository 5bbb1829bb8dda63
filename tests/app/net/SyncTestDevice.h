#pragma once
// Devices for the sync tests: each has its own "Shared", "Cloud", "Reference" and
// "Conflicts" folders below the test's home and reconciles against the cloud store
// stand-in through a client of its own; what a pass leaves for later is collected.

#include "app/net/LFileStoreSyncReconcile.h"
#include "llib/net/LDropBox.h"
#include "tests/llib/net/CloudTestStore.h"

#include <memory>
#include <string>
#include <vector>

namespace sync_test {

struct Device {
    LFileStoreSyncFolders folders;
    std::vector<std::string> requeued;
    unsigned lockWaitLimitMs = 2000;

    std::string Live(const std::string& relative) const { return folders.shared + "/" + relative; }
    // Reconciles the given relative paths as local changes.
    LProcessResult SyncLocal(LCloud& store, LProcessInterface& process,
                             const std::vector<std::string>& relatives);
    // Reconciles store entries (path, deleted) as the change list gives them.
    LProcessResult SyncRemote(LCloud& store, LProcessInterface& process,
                              const std::vector<std::pair<std::string, bool>>& entries);
};

class SyncTest : public net_test::CloudStoreTest {
protected:
    void SetUp() override;

    Device MakeDevice(const std::string& name) const;
    // The store's copy of a relative path, or "<missing>".
    std::string StoreText(const std::string& relative);
    void StorePut(const std::string& relative, const std::string& text);
    void StoreDelete(const std::string& relative);

    static void Write(const std::string& path, const std::string& text);
    // The file's bytes, or "<missing>".
    static std::string Read(const std::string& path);

    std::unique_ptr<LDropBox> m_client;
    net_test::RecordingProcess m_process;
};

} // namespace sync_test
