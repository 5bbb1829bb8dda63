/*
 * Runs sync passes for a test device and gives access to the store it syncs with. SyncLocal and
 * SyncRemote turn plain paths into the entry list of a pass and hand it to Run, which builds a
 * reconciler on the device's folders. Paths put off by a pass collect in Device::requeued. The
 * store helpers go through m_client, so SetUp must have run before they are used.
 */
#include "tests/app/net/SyncTestDevice.h"

#include "llib/gen/LFile.h"

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace sync_test {

namespace {

// The reconciler lives for one pass, while the device carries the state between passes. Nothing
// here empties requeued, so a test that looks at one pass has to clear it first. The wait limit is
// set before SyncThread so that a held lock can't stall the test for longer than the device
// allows.
LProcessResult Run(Device& device, LCloud& store, LProcessInterface& process,
                   LList<LCloudFile>& entries, bool remote) {
    LFileStoreSyncReconciler reconciler(store, process, device.folders,
                                        [&](const char* path) { device.requeued.push_back(path); });
    reconciler.GetLock().SetWaitLimitMs(device.lockWaitLimitMs);
    return reconciler.SyncThread(entries, remote);
}

} // namespace

LProcessResult Device::SyncLocal(LCloud& store, LProcessInterface& process,
                                 const std::vector<std::string>& relatives) {
    LList<LCloudFile> entries;
    for (const std::string& relative : relatives)
        SyncLocalItem(entries, Live(relative).c_str());
    return Run(*this, store, process, entries, false);
}

LProcessResult Device::SyncRemote(LCloud& store, LProcessInterface& process,
                                  const std::vector<std::pair<std::string, bool>>& entries) {
    LList<LCloudFile> list;
    for (const auto& [path, deleted] : entries) {
        auto* entry = new LCloudFile("", path.c_str(), false, 0, "");
        entry->bDeleted = deleted;
        // AddHead puts each entry in front of the last, so the pass gets the list in the reverse
        // of the order given: a, b becomes b, a.
        list.AddHead(entry);
    }
    return Run(*this, store, process, list, true);
}

void SyncTest::SetUp() {
    CloudStoreTest::SetUp();
    m_client = std::make_unique<LDropBox>();
}

Device SyncTest::MakeDevice(const std::string& name) const {
    Device device;
    std::string root = Home().Path(name);
    // The values go in by position, in the order shared, reference, cloud, conflicts. The loop
    // below creates no "Conflicts" folder, so it does not exist when the first pass begins.
    device.folders = {root + "/Shared", root + "/Reference", root + "/Cloud", root + "/Conflicts"};
    for (const char* list : {"/Shared/Customers", "/Shared/Invoices", "/Reference", "/Cloud"})
        LFile::CreateFolderTree((root + list).c_str());
    return device;
}

std::string SyncTest::StoreText(const std::string& relative) {
    std::string copy = Home().Path("store.copy");
    // The copy of an earlier call is removed first, so its text can't pass for the result of this
    // download.
    unlink(copy.c_str());
    if (m_client->DownloadFile(m_process, ("/" + relative).c_str(), copy.c_str(), 0, nullptr) !=
        kLProcessDone)
        return "<missing>";
    return Read(copy);
}

void SyncTest::StorePut(const std::string& relative, const std::string& text) {
    // The text goes through a local file because the client uploads from a path.
    std::string file = LocalFile("store.put", text);
    ASSERT_EQ(m_client->UploadFile(m_process, ("/" + relative).c_str(), file.c_str(), nullptr, true,
                                   nullptr),
              kLProcessDone)
        << m_process.error;
}

void SyncTest::StoreDelete(const std::string& relative) {
    ASSERT_EQ(m_client->Delete(m_process, ("/" + relative).c_str(), 0), kLProcessDone);
}

void SyncTest::Write(const std::string& path, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text has left its
    // buffer when Write returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::string SyncTest::Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing>";
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace sync_test
