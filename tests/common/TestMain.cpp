// The main of every test program: the whole run gets a temporary home and a fixed time
// zone before any test starts, and the C locale for numbers.
#include "tests/common/LTestEnvironment.h"

#include <clocale>
#include <memory>

namespace {

class ProgramEnvironment : public ::testing::Environment {
public:
    void SetUp() override { m_pHome = std::make_unique<tallion_test::TemporaryHome>(); }
    void TearDown() override { m_pHome.reset(); }

private:
    std::unique_ptr<tallion_test::TemporaryHome> m_pHome;
};

} // namespace

int main(int argc, char** argv) {
    setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ProgramEnvironment);
    return RUN_ALL_TESTS();
}
