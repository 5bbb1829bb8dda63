#pragma once
// Every test runs with HOME, the XDG folders and TZ pointing at a fresh temporary
// folder and a fixed zone, so that no test touches a real user's data or depends on
// the machine's time zone.

#include <gtest/gtest.h>

#include <list>
#include <string>

namespace tallion_test {

inline constexpr const char* kTestTimeZone = "Asia/Tokyo";

// Sets (or, for a null value, unsets) a variable and puts the old value back.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::string m_old;
    bool m_bHadValue = false;
};

// Makes a fresh private folder and points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_CACHE_HOME and TMPDIR into it; on destruction removes it and gives the variables
// back their values, so that later tests of the run do not use a removed folder.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

private:
    std::string m_root;
    std::list<ScopedVariable> m_variables;
};

// Base fixture: a fresh temporary home per test.
class TestWithTemporaryHome : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    const TemporaryHome& Home() const { return *m_pHome; }

private:
    TemporaryHome* m_pHome = nullptr;
};

// Removes a folder tree; used by the fixtures.
void RemoveTree(const std::string& path);

} // namespace tallion_test
