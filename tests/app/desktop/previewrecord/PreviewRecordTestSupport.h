#pragma once
// The fixture of the preview record commands' tests: a yen business with one customer and
// one stocked item, documents written as record files, and a stand-in for the preview
// window: a real view inside the kit's host window that notes what the commands asked of
// the window.
#include "app/desktop/LPreviewRecordCommands.h"
#include "app/desktop/LPreviewRecordKinds.h"
#include "tests/app/desktop/kit/DesktopTest.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tallion_test {

inline constexpr const char* kPreviewCustomer = "山田商店";

class RecordingPreviewHost : public LPreviewRecordHost {
public:
    explicit RecordingPreviewHost(QWidget* parent) : m_view(new QWidget(parent)) {}
    ~RecordingPreviewHost() override { delete m_view.data(); }

    QWidget* PreviewView() override { return m_view; }
    void RefreshPage() override { ++refreshes; }
    void EnablePreviewCommand(int id, bool enable) override { enabled.emplace_back(id, enable); }
    void ClosePreview() override { ++closes; }

    int refreshes = 0;
    int closes = 0;
    std::vector<std::pair<int, bool>> enabled;

private:
    QPointer<QWidget> m_view;
};

class PreviewRecordTest : public DesktopTest {
protected:
    using Fields = std::initializer_list<std::pair<const char*, std::string>>;

    void SetUp() override {
        DesktopTest::SetUp();
        MakeCustomer(kPreviewCustomer, 10000);
        MakeItem("W", 100);
    }
    // A document of the customer with two of item W at 5000 yen, and the fields given.
    void MakeDocument(const char* list, const char* key, const char* date, Fields fields = {}) {
        List(list).Delete(key);
        MakeRecord(list, key,
                   {{"Customer", kPreviewCustomer},
                    {"Date", date},
                    {"ItemCount", "1"},
                    {"Item1Code", "W"},
                    {"Item1Description", "保守"},
                    {"Item1Qty", "2"},
                    {"Item1UnitValue", "5000"},
                    {"Item1TaxName", "無し"},
                    {"Total", "10000"}});
        LRecord record;
        ASSERT_TRUE(List(list).Open(record, key));
        for (const auto& [name, value] : fields)
            record.SetString(name, value.c_str());
        ASSERT_TRUE(record.Flush());
    }
    std::vector<std::string> Keys(const char* list) const {
        return StoredRecord::Keys(SharedFolder(), list);
    }
    // The one key of the list that is not among those given.
    std::string NewKey(const char* list, const std::vector<std::string>& old) const {
        std::string found;
        for (const std::string& key : Keys(list))
            if (std::find(old.begin(), old.end(), key) == old.end()) {
                EXPECT_TRUE(found.empty()) << "two new records in " << list;
                found = key;
            }
        return found;
    }

    RecordingPreviewHost& Host() {
        if (!m_pHost)
            m_pHost = std::make_unique<RecordingPreviewHost>(Kit().HostView());
        return *m_pHost;
    }
    void TearDown() override {
        m_pHost.reset();
        DesktopTest::TearDown();
    }

private:
    std::unique_ptr<RecordingPreviewHost> m_pHost;
};

} // namespace tallion_test
