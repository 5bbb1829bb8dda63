#pragma once
// The inventory server's warehouse list: "GET /link-locreq?auth=<code> HTTP/1.0" over a
// plain socket (the server speaks only this), answered by one bare line of warehouse
// names separated by commas, "Locations Not Supported", or a line that begins
// "Connection rejected". The access code and the server's address are never logged.

#include "llib/gen/LProcessInterface.h"
#include "llib/gen/LString.h"

class LProfile;

// The longest answer line taken; a longer one fails as a failed receive.
inline constexpr size_t kLocationAnswerLimit = 65536;

struct LocationRequestData {
    explicit LocationRequestData(LProfile* business) : pProfile(business) {}

    // On success the server's answer line; empty when the server keeps no warehouses.
    LStringLongTemplate<char> answer;
    char szError[260] = {};
    LProfile* pProfile;
};

LProcessResult Process(LProcessInterface& process, LocationRequestData& job);
