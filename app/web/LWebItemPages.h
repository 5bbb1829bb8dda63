#pragma once
// The items in the browser: the list ("itemlist") with its edit and delete links, and the
// item dialog ("itemprop") with the price, the tax and the stock levels. The rows come from
// the item list's query and every check and save from the item sheet's rules in app/data;
// these pages only write and read the forms.

#include "app/web/LWebDialogQV.h"

class LWebItemsPage : public LWebPageEx {
public:
    explicit LWebItemsPage(LWebletForm& form);
    void Generate() override;
};

class LWebItemDialog : public LWebDialogQV {
public:
    explicit LWebItemDialog(LWebletForm& form);
    void Generate() override;
    void InitDialog() override;
    bool CmOk() override;
    void EnableControls() override;

private:
    std::string m_key;
    // The version of the item the page opened, and the stock on hand it showed (managed
    // items only), for its form.
    std::string m_version;
    bool m_shownManaged = false;
    std::string m_shownQuantity;
    // The request's id may name a record (or is empty, for a new one).
    bool m_keyValid = true;
};
