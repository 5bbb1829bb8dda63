/*
 * Takes the share commands without an address out of the window's menu, hides the tool-bar item if
 * nothing remains, and opens the address of a chosen command.
 */
#include "app/desktop/LToolBarShareLinkBarOrButton.h"

#include "llib/platform/LMakerServices.h"
#include "llib/platform/LShareLinks.h"
#include "llib/qt/LCocoaMenuImpl.h"
#include "llib/qt/LMainWindow.h"

#include <QMenu>

#include <string>

namespace {

constexpr int kShareItems[] = {kCmShareMakerOnFacebook, kCmShareFacebook, kCmShareTwitter,
                               kCmShareLinkedIn};

} // namespace

void LToolBarShareLinkBarOrButton::Fit(LMainWindow& window) {
    QWidget* menu = window.menuShare.pNSMenu;
    for (int id : kShareItems)
        if (LShareLinkAddress(id).empty())
            LCocoaMenuImpl::removeItem(menu, id);
    // This runs after the removals, so the emptiness test sees only the commands that kept an
    // address. A null menu hides the item too, and the null test must stay first.
    window.HideToolBarItem(kCmShareMenu, !menu || menu->actions().isEmpty());
}

bool LToolBarShareLinkBarOrButton::HandleCommand(LMainWindow& window, int id) {
    switch (id) {
    case kCmShareMenu:
        window.ShowShareLinkButtonMenu();
        return true;
    case kCmShareFacebook:
    case kCmShareTwitter:
    case kCmShareLinkedIn:
    case kCmShareMakerOnFacebook:
        LMakerOpenWebAddress(LShareLinkAddress(id).c_str());
        return true;
    default:
        return false;
    }
}
