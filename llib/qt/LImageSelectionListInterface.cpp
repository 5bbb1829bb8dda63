/*
 * Ties a list to its control by storing the list's address as a dynamic property of the control's
 * widget, from which the lookup reads it back. The property owns nothing, so null has to be
 * registered before the list is deleted.
 */
#include "llib/qt/LImageSelectionListInterface.h"

#include "llib/qt/LMacWindow.h"

#include <QVariant>
#include <QWidget>

namespace {

// The view property that holds the bound list.
constexpr const char* kImageSelectionListProperty = "limageselectionlist";

} // namespace

void RegisterImageSelectionList(LMacWindow& window, int id, LImageSelectionListInterface* list) {
    QWidget* view = window.GetControl(id);
    if (!view)
        return;
    // Setting an invalid QVariant removes the dynamic property, which the lookup then reports as
    // null.
    view->setProperty(kImageSelectionListProperty,
                      list ? QVariant::fromValue(reinterpret_cast<quintptr>(list)) : QVariant());
}

LImageSelectionListInterface* ImageSelectionListOf(const QWidget* view) {
    if (!view)
        return nullptr;
    QVariant value = view->property(kImageSelectionListProperty);
    return value.isValid()
               ? reinterpret_cast<LImageSelectionListInterface*>(value.value<quintptr>())
               : nullptr;
}
