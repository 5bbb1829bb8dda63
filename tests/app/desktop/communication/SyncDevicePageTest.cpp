// The page "デバイスを同期" against the cloud store stand-in on loopback (and the browser
// stand-in for the sign-in): the first device becomes head with a one-empty-line list,
// later devices take the next letters, a failed read or write leaves the store's list as
// it was, and disconnecting signs out.
#include "app/desktop/LSyncDevicePage.h"
#include "app/net/LSyncDevices.h"
#include "llib/gen/LSharedSettings.h"
#include "llib/net/LDropBox.h"
#include "tests/app/desktop/communication/CommunicationTestSupport.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/MailTestPeers.h"
#include "tests/llib/net/NetTestPeers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace tallion_test {
namespace {

constexpr const char* kPageTitle = "デバイスを同期";
constexpr const char* kBecomeHead = "このデバイスの現在のバージョンをベースバージョンとして";
constexpr const char* kJoin = "クラウド上に保存されているバージョンのTallionを使って";

class SyncDevicePageTest : public CommunicationTest {
protected:
    void SetUp() override {
        CommunicationTest::SetUp();
        ASSERT_TRUE(net_test::TestCertificates().ok);
        m_root = Home().Path("store");
        mkdir(m_root.c_str(), 0700);
        m_store = std::make_unique<net_test::PeerProcess>(std::vector<std::string>{
            "/usr/bin/python3", net_test::PeerScript("cloud_store.py"), "--root", m_root, "--cert",
            net_test::TestCertificates().server, "--key", net_test::TestCertificates().key});
        ASSERT_TRUE(m_store->IsRunning());
        const char* keys[] = {"APIHost", "ContentHost", "NotifyHost", "WebHost"};
        for (size_t i = 0; i < 4; ++i)
            LUserSettingSetString(kLDropBoxSection, keys[i],
                                  ("127.0.0.1:" + std::to_string(m_store->Port(i))).c_str());
        LUserSettingSetPassword(kLDropBoxSection, "Token", "token-1");
        // xdg-open on PATH plays the browser of the sign-in.
        const std::string bin = Home().Path("bin");
        mkdir(bin.c_str(), 0700);
        ASSERT_EQ(symlink(net_test::PeerScript("xdg_open.py").c_str(), (bin + "/xdg-open").c_str()),
                  0);
        m_path = std::make_unique<ScopedVariable>("PATH", (bin + ":/usr/bin:/bin").c_str());
    }
    void TearDown() override {
        m_path.reset();
        m_store.reset();
        CommunicationTest::TearDown();
    }
    void SetFaults(const std::string& json) const {
        net_test::WriteFile(m_root + "/faults.json", json);
    }
    // The store's list, or "<missing>".
    std::string StoreList() {
        LDropBox client;
        const std::string copy = Home().Path("list.copy");
        unlink(copy.c_str());
        LProcessInterfaceVoid process;
        if (client.DownloadFile(process, "/devices.dat", copy.c_str(), 0, nullptr) != kLProcessDone)
            return "<missing>";
        return net_test::ReadFile(copy);
    }
    void PutStoreList(const std::string& text) {
        const std::string file = Home().Path("list.put");
        net_test::WriteFile(file, text);
        LDropBox client;
        LProcessInterfaceVoid process;
        ASSERT_EQ(client.UploadFile(process, "/devices.dat", file.c_str(), nullptr, true, nullptr),
                  kLProcessDone);
    }
    // Ticks sync and the storage and connects; the steps after it get the page.
    bool Connect(std::function<void(UserSteps& page)> after = nullptr) {
        return OnPage(kSettingsPageSyncDevices, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            if (!page.Checked(kIdSyncDevicesOn))
                page.Tick(kIdSyncDevicesOn);
            page.Tick(kIdSyncDevicesStorage);
            page.Press(kIdSyncDevicesConnect);
            if (after)
                after(page);
            sheet.Press(kCmOk);
        });
    }
    static std::string Shared(const char* key) {
        char value[kLFixedBufferSize];
        return _LSharedSettingGetString("Sync", key, "(none)", value) ? value : "(none)";
    }

    std::string m_root;
    std::unique_ptr<net_test::PeerProcess> m_store;
    std::unique_ptr<ScopedVariable> m_path;
};

// Without a token the browser sign-in comes first; with no list in the store the device
// becomes head: empty prefix, a list of one empty line. The next devices take "A", then
// "B"; a head that connects again is asked nothing and gets no prefix.
TEST_F(SyncDevicePageTest, TheFirstDeviceIsHeadAndTheOthersTakeLetters) {
    LUserSettingDeleteItem(kLDropBoxSection, "Token");
    Kit().Answer(kBecomeHead, "クラウドと同期");
    EXPECT_TRUE(Connect([](UserSteps& page) {
        EXPECT_EQ(page.Text(kIdSyncDevicesPrefix), "");
        EXPECT_TRUE(page.Enabled(kIdSyncDevicesDisconnect));
        EXPECT_FALSE(page.Enabled(kIdSyncDevicesConnect));
    }));
    EXPECT_NE(std::find(Kit().ShownWindows().begin(), Kit().ShownWindows().end(), "認証しています"),
              Kit().ShownWindows().end());
    EXPECT_EQ(Password(kLDropBoxSection, "Token"), "token-1");
    EXPECT_EQ(StoreList(), "\"\"\r\n");
    EXPECT_EQ(UserSetting("Sync", "bIsHeadDevice"), "1");
    EXPECT_EQ(UserSetting("Sync", "SyncDevicePrefix"), "");
    EXPECT_EQ(Shared("SyncDeviceEnabled"), "1");
    EXPECT_EQ(Shared("SyncDeviceStoragePlatform"), "0");

    // The head again after a disconnect: no question, no prefix, the list as it was.
    LSharedSettingSetString("Sync", "SyncDeviceEnabled", "0");
    const size_t asked = Kit().Questions().size();
    EXPECT_TRUE(Connect());
    EXPECT_EQ(Kit().Questions().size(), asked);
    EXPECT_EQ(StoreList(), "\"\"\r\n");

    // Two other devices.
    LUserSettingDeleteItem("Sync", "bIsHeadDevice");
    for (const char* prefix : {"A", "B"}) {
        LSharedSettingSetString("Sync", "SyncDeviceEnabled", "0");
        Kit().Answer(kJoin, "バックアップせずに同期");
        EXPECT_TRUE(
            Connect([&](UserSteps& page) { EXPECT_EQ(page.Text(kIdSyncDevicesPrefix), prefix); }));
        EXPECT_EQ(UserSetting("Sync", "SyncDevicePrefix"), prefix);
        LUserSettingSetString("Sync", "SyncDevicePrefix", "");
    }
    EXPECT_EQ(StoreList(), "\"\",\"A\",\"B\"\r\n");
}

// A list the store cannot give, or will not take, stays as it was in the store, and the
// device keeps its prefix and stays unconnected.
TEST_F(SyncDevicePageTest, AFailedReadOrWriteLeavesTheListAlone) {
    PutStoreList("\"\",\"A\"\r\n");
    const struct {
        const char* faults;
        const char* alert;
    } cases[] = {
        {R"({"status": {"/2/files/download": [500, null]}})", "クラウドストアのサーバーでエラー"},
        {R"({"status": {"/2/files/get_metadata": [503, null]}})",
         "クラウドストアのサーバーでエラー"},
        {R"({"status": {"/2/files/upload": [409, "path/conflict/file/.."]}})", "path/conflict"},
    };
    for (const auto& c : cases) {
        SetFaults(c.faults);
        if (std::string(c.faults).find("get_metadata") == std::string::npos)
            Kit().Answer(kJoin, "バックアップせずに同期");
        Kit().Answer(c.alert, "続行する");
        OnPage(kSettingsPageSyncDevices, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            page.Tick(kIdSyncDevicesOn);
            page.Tick(kIdSyncDevicesStorage);
            page.Press(kIdSyncDevicesConnect);
            EXPECT_EQ(page.Text(kIdSyncDevicesPrefix), "") << c.faults;
            EXPECT_TRUE(page.Enabled(kIdSyncDevicesConnect)) << c.faults;
            sheet.Press(kCmCancel);
        });
        SetFaults("{}");
        EXPECT_EQ(StoreList(), "\"\",\"A\"\r\n") << c.faults;
    }
}

// Unticking sync asks first: "いいえ" keeps both ticks, "切断する" turns sync off and signs
// out. Sync ticked without a storage is not saved.
TEST_F(SyncDevicePageTest, DisconnectingAsksAndSignsOut) {
    LSharedSettingSetString("Sync", "SyncDeviceEnabled", "1");
    LSharedSettingSetString("Sync", "SyncDeviceStoragePlatform", "0");
    LUserSettingSetString("Sync", "SyncDevicePrefix", "C");
    LUserSettingSetString(kLDropBoxSection, "Cursor", "c5|/|1");
    Kit().Answer("サーバーの接続を切断しますか？", "いいえ");
    Kit().Answer("サーバーの接続を切断しますか？", "切断する");
    EXPECT_TRUE(
        OnPage(kSettingsPageSyncDevices, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            EXPECT_EQ(page.Text(kIdSyncDevicesPrefix), "C");
            EXPECT_FALSE(page.Enabled(kIdSyncDevicesPrefix));
            page.Tick(kIdSyncDevicesOn, false);
            EXPECT_TRUE(page.Checked(kIdSyncDevicesOn));
            EXPECT_TRUE(page.Checked(kIdSyncDevicesStorage));
            page.Tick(kIdSyncDevicesOn, false);
            EXPECT_FALSE(page.Checked(kIdSyncDevicesStorage));
            sheet.Press(kCmOk);
        }));
    EXPECT_EQ(Shared("SyncDeviceEnabled"), "0");
    EXPECT_EQ(Password(kLDropBoxSection, "Token"), "");
    EXPECT_EQ(UserSetting(kLDropBoxSection, "Cursor"), "");
    EXPECT_EQ(UserSetting("Sync", "SyncDevicePrefix"), "C");

    EXPECT_FALSE(
        OnPage(kSettingsPageSyncDevices, kPageTitle, [&](UserSteps& page, UserSteps& sheet) {
            page.Tick(kIdSyncDevicesOn);
            sheet.Press(kCmOk);
            EXPECT_EQ(page.BubbleId(), kIdSyncDevicesStorage);
            EXPECT_EQ(page.BubbleText(), "倉庫を選択する。");
            sheet.Press(kCmCancel);
        }));
    EXPECT_EQ(Shared("SyncDeviceEnabled"), "0");
}

} // namespace
} // namespace tallion_test
