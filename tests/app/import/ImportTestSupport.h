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
