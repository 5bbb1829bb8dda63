#pragma once
// Runs of the row processors on a temporary business: a CSV file written for the test, all
// columns assigned in file order, a process that records what the run reported.

#include "app/import/LProcessImportBusiness.h"
#include "tests/app/data/LDocumentTestSupport.h"
#include "tests/app/data/LProcessTestSupport.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace tallion_test {

// Every file of a folder tree with its bytes.
inline std::map<std::string, std::string> FolderTree(const std::string& folder) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), folder).string()] = bytes.str();
    }
    return files;
}

// Staging folders that units left beside a business.
inline int StagingFolders(const std::string& business) {
    namespace fs = std::filesystem;
    int count = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(business).parent_path()))
        count += entry.path().filename().string().find(".staging.") != std::string::npos;
    return count;
}

class ImportTest : public DocumentTest {
protected:
    std::string WriteFile(const std::string& bytes, const char* name = "import.csv") {
        std::string path = Home().Path(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Runs the processor over the file with columns 0.. assigned to fields columns[0..].
    LProcessResult Run(LProcessImportCSV& processor, const std::string& bytes,
                       const std::vector<int>& columns, int stopAt = INT_MAX) {
        processor.SetFilePath(WriteFile(bytes).c_str());
        for (size_t field = 0; field < columns.size(); ++field)
            processor.Assign(static_cast<int>(field), columns[field]);
        RecordingProcess process(stopAt);
        return processor.Process(process);
    }
    static std::vector<std::string> Log(const LProcessImportCSV& processor) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < processor.GetResultLog().GetCount(); ++i)
            lines.push_back(processor.GetResultLog()[i]);
        return lines;
    }
};

} // namespace tallion_test
