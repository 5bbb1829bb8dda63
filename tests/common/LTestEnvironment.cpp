/*
 * Gives tests a private folder tree and environment, and undoes both afterwards. TemporaryHome
 * makes the tree first, then redirects the variables through ScopedVariable objects, whose
 * destructors restore the earlier values. The environment belongs to the whole process, so homes
 * must nest: the one made last has to go first.
 */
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
    // mkdtemp has replaced the X's in place, so the pattern is now the folder's real path.
    return pattern;
}

} // namespace

void RemoveTree(const std::string& path) {
    // FTW_DEPTH visits contents before their folder, since remove needs an empty one; FTW_PHYS
    // keeps links from being followed out of the tree.
    nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

ScopedVariable::ScopedVariable(const char* name, const char* value) : m_name(name) {
    const char* old = getenv(name);
    m_bHadValue = old != nullptr;
    // Copied before the change, because setenv may invalidate the pointer.
    if (old)
        m_old = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedVariable::~ScopedVariable() {
    if (m_bHadValue)
        setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        unsetenv(m_name.c_str());
}

TemporaryHome::TemporaryHome() : m_root(MakeTemporaryFolder()) {
    for (const char* folder : {"/.local", "/.local/share", "/.config", "/.cache", "/tmp"})
        mkdir((m_root + folder).c_str(), 0700);
    m_variables.emplace_back("HOME", m_root.c_str());
    m_variables.emplace_back("XDG_DATA_HOME", (m_root + "/.local/share").c_str());
    m_variables.emplace_back("XDG_CONFIG_HOME", (m_root + "/.config").c_str());
    m_variables.emplace_back("XDG_CACHE_HOME", (m_root + "/.cache").c_str());
    m_variables.emplace_back("TMPDIR", (m_root + "/tmp").c_str());
    m_variables.emplace_back("TZ", kTestTimeZone);
    tzset();
}

TemporaryHome::~TemporaryHome() {
    RemoveTree(m_root);
    // Restores TZ before tzset reads it again.
    m_variables.clear();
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
