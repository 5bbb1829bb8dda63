#pragma once
// The kept facts of businesses' largest lists made in the background ahead of their first
// showing: when the desktop opens a business, and when the service starts for the
// businesses its browser users may open. The first opening of the invoice list, the
// customer list or the payment dialog then finds them made, instead of reading every
// invoice while the user waits; a list asked for while they are being made waits for the
// facts under way and makes only what is still missing.

#include "llib/gen/LThread.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class LProfile;

// Makes the invoice list's rows of the business as its first showing asks for them (its
// stored filter, its money texts or none); making them makes the facts every query of the
// list uses.
using LListWarmInvoiceRows = std::function<void(LProfile&)>;

// Makes the kept facts of the business in folder: the invoices' (and the invoice list's rows
// through invoiceRows), the customers' and the payments' and credit notes' index. Asks toStop
// between them; reads only.
void LListWarmBusiness(const char* folder, const LListWarmInvoiceRows& invoiceRows,
                       const std::function<bool()>& toStop);

// The desktop invoice list window's first rows: its stored filter, with money texts.
void LListWarmDesktopInvoiceRows(LProfile& business);

class LListWarmThread : public LThread {
public:
    // The businesses in folders, one after another.
    LListWarmThread(std::vector<std::string> folders, LListWarmInvoiceRows invoiceRows)
        : m_folders(std::move(folders)), m_invoiceRows(std::move(invoiceRows)) {}
    ~LListWarmThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override;

private:
    std::vector<std::string> m_folders;
    LListWarmInvoiceRows m_invoiceRows;
};
