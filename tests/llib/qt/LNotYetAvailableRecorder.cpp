// Counts the not-yet-available messages asked through the question seam instead of
// showing them.
#include "llib/qt/LGuiQuestions.h"
#include "llib/qt/LNotYetAvailable.h"

#include <cstring>

int gNotYetAvailableCalls = 0;

namespace {

class NotYetAvailableCounter : public LGuiQuestionAsker {
public:
    LGuiAnswer Ask(LMacWindow*, const LGuiQuestion& question) override {
        if (strcmp(question.text.c_str(), kLNotYetAvailableText) == 0)
            ++gNotYetAvailableCalls;
        LGuiAnswer answer;
        answer.choice = 0;
        return answer;
    }
};

NotYetAvailableCounter gCounter;

} // namespace

void CountNotYetAvailableMessages(bool on) {
    gNotYetAvailableCalls = 0;
    LGuiSetQuestionAsker(on ? &gCounter : nullptr);
}
