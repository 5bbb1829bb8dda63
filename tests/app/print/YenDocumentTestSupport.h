#pragma once
// The business of the table tests: yen with the symbol before the amount, no minor
// digits, "," between thousands and "." as the decimal symbol.

#include "tests/app/data/LDocumentTestSupport.h"

namespace print_test {

class YenDocumentTest : public tallion_test::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        UseYen("¥");
    }
};

} // namespace print_test
