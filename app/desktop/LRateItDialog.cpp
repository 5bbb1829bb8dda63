/*
 * Asks how the operator likes the program and opens the web page that goes with the answer. The
 * closing main window runs its usage steps here too, one after another, with the rate prompt among
 * them.
 */
#include "app/desktop/LRateItDialog.h"

#include "llib/platform/LMakerServices.h"
#include "llib/platform/LRelatedPrograms.h"
#include "llib/platform/LUsageStats.h"
#include "llib/qt/LDialogMenu.h"

#include <string>

namespace {

const LDialogMenuItem kRateItems[] = {
    {5000, "とても気に入ってます。", "とても良いプログラムです"},
    {5001, "まあまあです", "このプログラムは許容範囲です。"},
    {5002, "もう少し改良の余地があり", "使うことはできるが改善も必要です"},
    {5003, "気に入りませんでした", "Tallionがお気に召さなかった場合"},
    {0, nullptr, nullptr},
};

} // namespace

void RateItDialogOpen(QWidget* parentView) {
    LDialogMenu menu(parentView, "Tallionを評価してください", "Tallionの使い心地はいかがですか？",
                     nullptr, kRateItems, 5000, true);
    // The id of the chosen item selects the address; a result without a page gives an empty
    // address, and nothing is opened.
    const std::string address = LRateItPageAddress(menu.Run());
    if (!address.empty())
        LMakerOpenWebAddress(address.c_str());
}

void LMainWindowUsageStepsAtClose() {
    LTrackDaysUsedProgram();
    LTrackingCheckLongTerm();
    if (LCheckRateItCount())
        RateItDialogOpen(nullptr);
    LCheckRelatedPrograms(); // never offers: no related program exists for this platform
    LOptionsCountSave();
}
