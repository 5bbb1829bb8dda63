#pragma once
// Bringing items into the business from elsewhere, started from the item list.

class LProfile;
class QWidget;

// Copies chosen items of another business of the installation into this one
// ("他の会社から品目をインポート"); true when its dialog closed with "インポート".
bool LItemListImportFromBusiness(QWidget* parentView, LProfile& business);
