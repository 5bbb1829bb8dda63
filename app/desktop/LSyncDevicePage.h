#pragma once
// The settings page "デバイスを同期": joins this computer to the devices that share the
// business through the cloud store. The first device becomes the head (empty prefix);
// every other gets a letter prefix for the records it makes, kept in the store's
// "devices.dat". Disconnecting stops the record-file sync and signs out. Every step that
// talks to the store runs under a progress window whose Cancel reaches it.

#include "llib/gen/LProcessInterface.h"
#include "llib/qt/LEmbeddedWindow.h"

#include <functional>
#include <memory>

class LCloud;
class LProfile;

inline constexpr int kIdSyncDevicesOn = 10002;
inline constexpr int kIdSyncDevicesStorage = 10005;
inline constexpr int kIdSyncDevicesPrefix = 10008;
inline constexpr int kIdSyncDevicesConnect = 10010;
inline constexpr int kIdSyncDevicesDisconnect = 10011;

class LSyncDevicePage : public LEmbeddedPage {
public:
    explicit LSyncDevicePage(LProfile& business);
    ~LSyncDevicePage() override;

    void InitDialog() override;
    bool CmCheck() override;
    bool CmOk() override;
    void EnableControls() override;
    void Command(int id, int detail) override;
    void CmHelp() override;

    void CmSyncDeviceConnect();
    void CmSyncDeviceDisconnect();
    // A new prefix into prefix (260 bytes): 0 done, 2 failed.
    LProcessResult GetNextPrefixValue(LProcessInterface& process, char* prefix);
    // Writes this device's entry into the store's list: 0 done, 2 failed.
    LProcessResult UpdateDevicesFile(LProcessInterface& process, const char* prefix);

private:
    void NewCloudClient();
    // Runs a store step under a progress window with the caption; the busy flag is set
    // meanwhile.
    LProcessResult RunStep(const char* caption,
                           const std::function<LProcessResult(LProcessInterface&)>& step);
    void Unconnected();
    static bool SyncEnabled();

    LProfile& m_business;
    std::unique_ptr<LCloud> m_pCloud;
    char m_szPrefix[260] = {};
    bool m_bConnected = false;
    bool m_bBusy = false;
    // Set when this connect computed the prefix, so that a list written meanwhile by
    // another device makes it take the next free one.
    bool m_bPrefixComputed = false;
};

// The private folder of the local copies of the device list (260 bytes).
void LSyncDevicesLocalFolder(char* out);
