/*
 * Stores one observer pointer on each cairo context itself, so Of returns whatever Attach last put
 * there, or null.
 */
#include "llib/graphics/LPaintTextObserver.h"

#include <cairo.h>

namespace {

// Cairo tells user data apart by the key's address; its content does not matter.
const cairo_user_data_key_t kObserverKey = {};

} // namespace

void LPaintTextObserver::Attach(cairo_t* cr, LPaintTextObserver* observer) {
    if (cr)
        cairo_set_user_data(cr, &kObserverKey, observer, nullptr);
}

LPaintTextObserver* LPaintTextObserver::Of(cairo_t* cr) {
    return cr ? static_cast<LPaintTextObserver*>(cairo_get_user_data(cr, &kObserverKey)) : nullptr;
}
