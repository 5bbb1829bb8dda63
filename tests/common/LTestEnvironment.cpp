#include "tests/common/LTestEnvironment.h"

#include <cstdlib>
#include <ftw.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace tallion_test {

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    return remove(path);
}

std::string MakeTemporaryFolder() {
    const char* base = getenv("TALLION_TEST_TMP");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tallion-test.XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    return pattern;
}

} // namespace

void RemoveTree(const std::string& path) {
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

TemporaryHome::TemporaryHome() : m_root(MakeTemporaryFolder()) {
    for (const char* folder : {"/.local", "/.local/share", "/.config", "/.cache", "/tmp"})
        mkdir((m_root + folder).c_str(), 0700);
    for (const char* name :
         {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "TMPDIR", "TZ"}) {
        const char* value = getenv(name);
        m_saved.emplace_back(name, value ? value : "");
        m_wasSet.push_back(value != nullptr);
    }
    setenv("HOME", m_root.c_str(), 1);
    setenv("XDG_DATA_HOME", (m_root + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (m_root + "/.config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (m_root + "/.cache").c_str(), 1);
    setenv("TMPDIR", (m_root + "/tmp").c_str(), 1);
    setenv("TZ", kTestTimeZone, 1);
    tzset();
}

TemporaryHome::~TemporaryHome() {
    RemoveTree(m_root);
    for (size_t i = 0; i < m_saved.size(); ++i) {
        if (m_wasSet[i])
            setenv(m_saved[i].first.c_str(), m_saved[i].second.c_str(), 1);
        else
            unsetenv(m_saved[i].first.c_str());
    }
    tzset();
}

void TestWithTemporaryHome::SetUp() {
    m_pHome = new TemporaryHome;
}

void TestWithTemporaryHome::TearDown() {
    delete m_pHome;
    m_pHome = nullptr;
}

} // namespace tallion_test
