/*
 * Supplies the answers that hold without a window framework, and keeps the one process-wide
 * pointer to the services in use. LGuiSetSystemServices swaps that pointer, and the backing scale
 * lookup reads it when it is given no view.
 */
#include "llib/graphics/LPaintView.h"

#include <algorithm>
#include <atomic>

namespace {

// The window background before the system had one of its own.
constexpr uint8_t kDefaultWindowBackgroundGrey = 236;
// The blue of the keyboard-focus ring.
constexpr LGuiColor kDefaultKeyboardFocusColour(59, 153, 252);

const LGuiSystemServices kDefaultServices;
// Never null: it starts at the defaults and a null install becomes them again, so the getter
// dereferences it unchecked. Only the pointer is atomic; it does not keep the object alive.
std::atomic<const LGuiSystemServices*> gServices{&kDefaultServices};

} // namespace

double LGuiSystemServices::GetMainScreenBackingScaleFactor() const {
    return 1;
}

LGuiColor LGuiSystemServices::GetWindowBackgroundColor() const {
    return LGuiColor(kDefaultWindowBackgroundGrey, kDefaultWindowBackgroundGrey,
                     kDefaultWindowBackgroundGrey);
}

LGuiColor LGuiSystemServices::GetWindowFrameTextColor() const {
    return LGuiColor(0, 0, 0);
}

LGuiColor LGuiSystemServices::GetKeyboardFocusIndicatorColor() const {
    return kDefaultKeyboardFocusColour;
}

void LGuiSetSystemServices(const LGuiSystemServices* services) {
    gServices.store(services ? services : &kDefaultServices);
}

const LGuiSystemServices& LGuiGetSystemServices() {
    return *gServices.load();
}

double LPaintViewGetBackingScaleFactor(const LPaintView* view) {
    double factor = view ? view->GetBackingScaleFactor()
                         : LGuiGetSystemServices().GetMainScreenBackingScaleFactor();
    // A reported 0 becomes 1, so callers can multiply sizes by the result.
    return std::max(factor, 1.0);
}
