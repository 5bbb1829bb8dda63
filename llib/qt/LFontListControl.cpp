/*
 * Refills a pull-down list from the font database: the list is emptied, the families are filtered
 * and sorted, and each is added under its own name.
 */
#include "llib/qt/LFontListControl.h"

#include "llib/qt/LCocoaPullDownList.h"
#include "llib/qt/LMacWindow.h"

#include <QFontDatabase>

#include <algorithm>

// The cast gives null for a missing control or another kind, and nothing happens.
void LFontListControl::FontListPopulate(int id, LWindow& window) {
    if (auto* list = dynamic_cast<LCocoaPullDownListImpl*>(window.GetControl(id)))
        FontListPopulate(*list);
}

void LFontListControl::FontListPopulate(LCocoaPullDownListImpl& list) {
    list.deleteAllItems();
    QStringList families = QFontDatabase::families();
    // Families the system keeps for itself are not offered.
    families.removeIf([](const QString& family) { return QFontDatabase::isPrivateFamily(family); });
    std::sort(families.begin(), families.end(), [](const QString& a, const QString& b) {
        return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()) < 0;
    });
    for (const QString& family : families) {
        // Keeps the UTF-8 bytes alive during the call below.
        QByteArray name = family.toUtf8();
        list.addItemWithFont(name.constData(), name.constData());
    }
}
