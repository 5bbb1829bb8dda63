#pragma once
// Items and customers copied from another business of the installation into the open one.
// The other business is only read: nothing is made there, and an option record it lacks
// reads as its defaults. The copy is one staged unit of the open business, so a stop keeps
// nothing. Records the open business has already are passed over.

#include "llib/gen/LProcessInterface.h"

#include <string>
#include <vector>

class LProfile;

// The business folders the copy can read from: every listed business but the open one,
// which is recognised by its folder's identity.
std::vector<std::string> LOtherBusinessFolders(const LProfile& open);

struct LItemCopyFromBusiness {
    LProfile* pBusiness = nullptr;
    std::string otherFolder;
    std::vector<std::string> codes; // the ticked rows, in list order
    bool importTaxes = false;
    bool importDefaultRate = false;
    std::string error; // why nothing was copied
};

struct LCustomerCopyFromBusiness {
    LProfile* pBusiness = nullptr;
    std::string otherFolder;
    std::vector<std::string> names;
    std::string error;
};

// 0 done (also with nothing ticked), 1 stopped (nothing kept), 2 failed (nothing kept).
LProcessResult Process(LProcessInterface& process, LItemCopyFromBusiness& copy);
LProcessResult Process(LProcessInterface& process, LCustomerCopyFromBusiness& copy);

// An amount of p currency digits in q digits, truncated toward zero; false when it does not
// fit.
bool LConvertCurrencyDigits(long long value, int p, int q, long long& out);
