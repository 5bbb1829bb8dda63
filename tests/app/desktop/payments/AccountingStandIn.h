#pragma once
// The companion accounting program's stand-in: it keeps the arguments it was given in
// <home>/arguments and the transaction file in <home>/imported, and deletes the file, as
// the program does.

#include "llib/gen/LFile.h"
#include "llib/gen/LUserSettings.h"
#include "tests/llib/platform/PlatformStandIns.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace tallion_test {

inline void InstallAccountingStandIn(const std::string& home) {
    platform_test::WriteStandIn(home + "/bin/accounting", home + "/arguments",
                                "cp \"$3\" '" + home + "/imported' && rm \"$3\"");
    LUserSettingSetString(kLCompanionsSection, "TallionAccounting",
                          (home + "/bin/accounting").c_str());
}

// The file the stand-in was given, once it has imported and deleted it; "" when it was
// not started in time.
inline std::string AccountingImported(const std::string& home) {
    const std::vector<std::string> arguments =
        platform_test::ReadRecordedArguments(home + "/arguments");
    if (arguments.size() != 3 || !platform_test::WaitForFile(home + "/imported", 60000))
        return "";
    for (int i = 0; i < 12000 && std::filesystem::exists(arguments[2]); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(home + "/imported", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The transaction file's bytes for a date and an amount text.
inline std::string TransactionFile(const std::string& date, const std::string& amount) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<transactions>\r\n\t<transaction>\r\n"
           "\t\t<type>1</type>\r\n\t\t<date>" +
           date + "</date>\r\n\t\t<amount>" + amount +
           "</amount>\r\n\t</transaction>\r\n</transactions>";
}

} // namespace tallion_test
