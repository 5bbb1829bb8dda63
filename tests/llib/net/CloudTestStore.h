#pragma once
// The cloud store stand-in for the client tests: started per test in the test's home
// folder, with the client's host settings and token pointing at it, its request log
// read back as records and its fault switches written as JSON.

#include "llib/net/LDropBox.h"
#include "tests/common/LTestEnvironment.h"
#include "tests/llib/net/NetTestPeers.h"

#include <memory>
#include <string>
#include <vector>

namespace net_test {

// One logged request.
struct CloudRequest {
    std::string host, method, path, query, authorization, contentType, arg, body;
    long long length = 0;
};

class CloudStoreTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes faults.json (a JSON object text).
    void SetFaults(const std::string& json) const;
    std::vector<CloudRequest> Requests() const;
    // The requests made to path.
    std::vector<CloudRequest> Requests(const std::string& path) const;
    void ClearLog() const;
    // A local file with the given contents.
    std::string LocalFile(const std::string& name, const std::string& contents) const;
    std::string ReadLocal(const std::string& path) const;

    std::unique_ptr<PeerProcess> m_store;
    std::string m_root;
};

} // namespace net_test
