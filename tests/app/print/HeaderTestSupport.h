#pragma once
// Helpers of the header-block tests: pictures in the images folder (where logos and seal
// stamps are taken from), a business of its own per test, and checks of the recorded
// text boxes.

#include "app/data/LProfile.h"
#include "llib/graphics/LGuiColor.h"
#include "tests/app/print/LRecordingSurface.h"
#include "tests/common/LTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace print_test {

// A PNG of one colour in the images folder; its path.
std::string WriteImagesPicture(const std::string& name, int width, int height, LGuiColor colour);
// The same picture anywhere else.
std::string WritePictureAt(const std::string& path, int width, int height, LGuiColor colour);

// A text box drawn at (x, y) in (width, height), as the recording surface has it.
::testing::AssertionResult TextAt(const RecordedOp& op, const std::string& text, int x, int y,
                                  int width, int height);
// An image drawn scaled into the rectangle.
::testing::AssertionResult ImageAt(const RecordedOp& op, int x, int y, int width, int height);
// A fill of that rectangle.
::testing::AssertionResult FillAt(const RecordedOp& op, int x, int y, int width, int height);

// A test with a fresh home and the default business opened in it.
class BusinessTest : public tallion_test::TestWithTemporaryHome {
protected:
    void SetUp() override;
    void TearDown() override;
    LProfile& Profile() { return *m_pProfile; }
    // The path of a record file of the business's "Misc" list.
    std::string MiscFile(const char* key) const;

private:
    std::unique_ptr<LProfile> m_pProfile;
};

} // namespace print_test
