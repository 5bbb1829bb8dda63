#pragma once
// The customers of the benchmarks' businesses: "株式会社サンプル商事00001" onwards, each
// with a Tokyo address, a phone number and an e-mail address; a benchmark adds the
// fields it measures through more.

#include "app/data/LBusinessStore.h"
#include "app/data/LCustomer.h"
#include "app/data/LProfile.h"

#include <cstdio>
#include <functional>
#include <string>

// Writes count customers and answers the folder that holds their files.
inline std::string BenchWriteCustomers(LProfile& profile, int count,
                                       const std::function<void(LCustomer&, int)>& more = {}) {
    const LFileStoreListBase customers(profile.GetDataStore(), kLListCustomers, kLListKeyField);
    for (int i = 0; i < count; ++i) {
        char name[64], phone[32];
        snprintf(name, sizeof name, "株式会社サンプル商事%05d", i + 1);
        snprintf(phone, sizeof phone, "03-%04d-%04d", i % 10000, (i * 7) % 10000);
        LCustomer customer;
        customers.CreateNewRecord(customer, name);
        customer.SetString("Name", name);
        customer.SetString("FullAddress", "東京都千代田区丸の内1-2-3\r\nサンプルビル5階");
        customer.SetString("Phone", phone);
        customer.SetString("Email", "office@example.test");
        if (more)
            more(customer, i);
        customer.Flush();
    }
    return customers.GetListFolder();
}
