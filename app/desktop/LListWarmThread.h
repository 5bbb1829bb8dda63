#pragma once
// The kept facts of a business's largest lists made in the background once the business
// opens: the first opening of the invoice list, the customer list or the payment dialog
// then finds them made, instead of reading every invoice on the main thread while the
// user waits.

#include "llib/gen/LThread.h"

#include <functional>
#include <string>

// Makes the kept facts of the business in folder: the invoices' (and the invoice list's
// rows as its window first shows them), the customers' and the payments' and credit notes'
// index. Asks toStop between
// them; reads only.
void LListWarmBusiness(const char* folder, const std::function<bool()>& toStop);

class LListWarmThread : public LThread {
public:
    explicit LListWarmThread(std::string folder) : m_folder(std::move(folder)) {}
    ~LListWarmThread() override { StopThreadNow(); }

protected:
    void ThreadFunction() override;

private:
    std::string m_folder;
};
