#include "tests/llib/net/CloudTestStore.h"

#include "llib/gen/LJSONValueReader.h"
#include "llib/gen/LUserSettings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace net_test {

namespace {

std::string TextMember(const LJSONValueTemplate<char>& root, const char* name) {
    const auto* member = root.FindMember(name);
    return member && member->value.GetKind() == kLJSONKindString ? member->value.GetText().c_str()
                                                                 : "";
}

} // namespace

void CloudStoreTest::SetUp() {
    TestWithTemporaryHome::SetUp();
    ASSERT_TRUE(TestCertificates().ok);
    m_root = Home().Path("store");
    mkdir(m_root.c_str(), 0700);
    m_store = std::make_unique<PeerProcess>(std::vector<std::string>{
        "/usr/bin/python3", PeerScript("cloud_store.py"), "--root", m_root, "--cert",
        TestCertificates().server, "--key", TestCertificates().key});
    ASSERT_TRUE(m_store->IsRunning());
    const char* keys[] = {"APIHost", "ContentHost", "NotifyHost", "WebHost"};
    for (size_t i = 0; i < 4; ++i) {
        std::string host = "127.0.0.1:" + std::to_string(m_store->Port(i));
        ASSERT_TRUE(LUserSettingSetString(kLDropBoxSection, keys[i], host.c_str()));
    }
    ASSERT_TRUE(LUserSettingSetPassword(kLDropBoxSection, "Token", "token-1"));
}

void CloudStoreTest::TearDown() {
    m_store.reset();
    TestWithTemporaryHome::TearDown();
}

void CloudStoreTest::SetFaults(const std::string& json) const {
    std::string temporary = m_root + "/faults.json.new";
    std::ofstream(temporary) << json;
    rename(temporary.c_str(), (m_root + "/faults.json").c_str());
}

std::vector<CloudRequest> CloudStoreTest::Requests() const {
    std::vector<CloudRequest> out;
    std::ifstream log(m_root + "/log.jsonl");
    std::string line;
    while (std::getline(log, line)) {
        LJSONValueTemplate<char> root;
        LProcessInterfaceVoid process;
        LJSONValueReaderTemplate<char> reader;
        if (reader.Read(process, root, line.c_str()) != kLProcessDone)
            continue;
        CloudRequest request;
        request.host = TextMember(root, "host");
        request.method = TextMember(root, "method");
        request.path = TextMember(root, "path");
        request.query = TextMember(root, "query");
        request.authorization = TextMember(root, "authorization");
        request.contentType = TextMember(root, "content_type");
        request.arg = TextMember(root, "arg");
        request.body = TextMember(root, "body");
        if (const auto* length = root.FindMember("length"))
            request.length = length->value.GetInteger();
        out.push_back(request);
    }
    return out;
}

std::vector<CloudRequest> CloudStoreTest::Requests(const std::string& path) const {
    std::vector<CloudRequest> out;
    for (const CloudRequest& request : Requests()) {
        if (request.path == path)
            out.push_back(request);
    }
    return out;
}

void CloudStoreTest::ClearLog() const {
    unlink((m_root + "/log.jsonl").c_str());
}

std::string CloudStoreTest::LocalFile(const std::string& name, const std::string& contents) const {
    std::string path = Home().Path(name);
    std::ofstream(path, std::ios::binary) << contents;
    return path;
}

std::string CloudStoreTest::ReadLocal(const std::string& path) const {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace net_test
