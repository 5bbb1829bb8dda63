/*
 * Checks the machine description sent with bug and crash reports, and the fault record kept in the
 * settings. The fixture builds a small machine under the temporary home and points the library at
 * it with LMachineDataSetRootFolder, so processor and adapter data come from files the test wrote.
 * That root is state of the library, not of the test object, so TearDown clears it. The settings
 * tests work on the user and shared settings directly.
 */
#include "llib/platform/LMachineData.h"

#include "llib/gen/LSharedSettings.h"
#include "llib/gen/LUserSettings.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class MachineDataTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override {
        TestWithTemporaryHome::SetUp();
        m_root = Home().Path("machine");
        fs::create_directories(m_root + "/proc");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the root is set. The second processor block has no model name.
        std::ofstream(m_root + "/proc/cpuinfo")
            << "processor\t: 0\nmodel name\t: Test CPU @ 3.00GHz\n\nprocessor\t: 1\n";
        LMachineDataSetRootFolder(m_root.c_str());
    }
    void TearDown() override {
        // Reset before the base class tears down, the reverse of SetUp, so the library no longer
        // points into the temporary home by then.
        LMachineDataSetRootFolder(nullptr);
        TestWithTemporaryHome::TearDown();
    }
    // Writes the two id files of one card, each value ended by a newline that must not show up in
    // the description.
    void Adapter(const std::string& card, const char* vendor, const char* device) {
        const std::string folder = m_root + "/sys/class/drm/" + card + "/device";
        fs::create_directories(folder);
        std::ofstream(folder + "/vendor") << vendor << "\n";
        std::ofstream(folder + "/device") << device << "\n";
    }
    std::vector<std::string> Adapters() {
        LStringListTemplate<char> list;
        LMachineGetGPUDescriptions(list);
        std::vector<std::string> names;
        for (size_t i = 0; i < list.GetCount(); ++i)
            names.emplace_back(list[i]);
        return names;
    }
    std::string m_root;
};

TEST_F(MachineDataTest, AdaptersAreNamedFromPciIdsInCardOrder) {
    // No adapters at all: an empty display part.
    EXPECT_TRUE(Adapters().empty());
    std::string data;
    LDebugGetMachineDataForBugReport(data);
    EXPECT_NE(data.find("&cpu=Test CPU @ 3.00GHz ("), std::string::npos) << data;
    // "&disp=" is 6 characters long, so the report must end right after the equals sign.
    EXPECT_EQ(data.substr(data.size() - 6), "&disp=") << data;
    EXPECT_EQ(data.rfind("&memphys=", 0), 0u);

    fs::create_directories(m_root + "/usr/share/misc");
    // Vendors start in the first column, devices after one tab, subsystems after two. The
    // subsystem line must not be read as a device.
    std::ofstream(m_root + "/usr/share/misc/pci.ids")
        << "# comment\n10de  NVIDIA Corporation\n\t1c82  GP107 [GeForce GTX 1050 Ti]\n"
           "\t\t1043 8613  subsystem line\n8086  Intel Corporation\n\t3e92  UHD Graphics 630\n";
    // card1 is made before card0, and its vendor comes first in the list, so the expected order
    // can come from the card names alone.
    Adapter("card1", "0x10de", "0x1c82");
    Adapter("card0", "0x8086", "0x3e92");
    // A connector and an adapter unknown to the list.
    fs::create_directories(m_root + "/sys/class/drm/card0-HDMI-A-1");
    Adapter("card10", "0x1234", "0xabcd");
    EXPECT_EQ(Adapters(), (std::vector<std::string>{
                              "Intel Corporation UHD Graphics 630",
                              "NVIDIA Corporation GP107 [GeForce GTX 1050 Ti]", "1234:abcd"}));
    data.clear();
    LDebugGetMachineDataForBugReport(data);
    // Adapters are numbered from 0 and follow each other with no separator.
    EXPECT_NE(data.find("&disp=GPU0:Intel Corporation UHD Graphics 630GPU1:NVIDIA"),
              std::string::npos)
        << data;
}

TEST_F(MachineDataTest, CrashDataCarriesTheUploadNameAndIsEncodedWhole) {
    std::string data;
    LDebugGetMachineDataForCrashReport(data, "Linux_Tallion_x.crash", 12, 34);
    // The double & arises because the machine data begins with its own &.
    EXPECT_EQ(data.rfind("dump=Linux_Tallion_x.crash&memfrhp=12&memfrlg=34&&memphys=", 0), 0u)
        << data;
    const std::string encoded = LDebugGetMachineDataForCrashReportEncoded("", 1, 2);
    // An empty name drops the dump part altogether.
    EXPECT_EQ(encoded.rfind("memfrhp%3D1%26memfrlg%3D2%26%26memphys%3D", 0), 0u) << encoded;
    // Each & becomes the 3 characters %26. 2730 whole escapes make 8190, and one more would pass
    // 8192.
    EXPECT_EQ(LMachineDataEncode(std::string(5000, '&'), 8192).size(), 8190u);
}

TEST_F(MachineDataTest, TheFaultRecordIsTheOlderNonZeroOfUserAndSharedSettings) {
    EXPECT_EQ(LRDFaultGetLatest(), "");
    LUserSettingSetString("RDF", "Time", "200");
    LUserSettingSetString("RDF", "ID", "A&B");
    LUserSettingSetString("RDF", "Thread", "7");
    EXPECT_EQ(LRDFaultGetRecord(), "id=A%26B&th=7&cs=");
    // The finished record is encoded once more, so the %26 inside the id turns into %2526.
    EXPECT_EQ(LRDFaultGetLatest(), "id%3DA%2526B%26th%3D7%26cs%3D");
    // 100 is older than 200, so the shared record wins. With 300 below, the user record wins
    // again, which also shows that reading does not use a record up.
    LSharedSettingSetString("RDF", "Time", "100");
    LSharedSettingSetString("RDF", "ID", "shared");
    LSharedSettingSetString("RDF", "Thread", "WEBC");
    EXPECT_EQ(LRDFaultGetRecord(), "id=shared&th=WEBC&cs=");
    LSharedSettingSetString("RDF", "Time", "300");
    EXPECT_EQ(LRDFaultGetRecord(), "id=A%26B&th=7&cs=");
}

} // namespace
