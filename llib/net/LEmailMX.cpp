/*
 * Turns a mail domain into the list of hosts to try, best first. The DNS query blocks, so
 * LEmailMXLookup hands it to LNetRunBlocking; the query returns pairs of preference and name,
 * already sorted, and the lookup keeps just the names. Unless it is stopped, the lookup leaves at
 * least one host, because the domain itself stands in for missing MX records.
 */
#include "llib/net/LEmailSMTP.h"

#include "llib/net/LNetWait.h"

#include <arpa/nameser.h>
#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>
#include <utility>

namespace {

// Preference and exchange of every MX record of the answer; empty for no answer, a
// malformed one, or one without MX records.
std::vector<std::pair<int, std::string>> QueryMX(const std::string& domain) {
    std::vector<std::pair<int, std::string>> found;
    struct __res_state state = {};
    if (res_ninit(&state) != 0)
        return found;
    unsigned char answer[NS_PACKETSZ];
    int length = res_nquery(&state, domain.c_str(), ns_c_in, ns_t_mx, answer, sizeof answer);
    ns_msg message;
    if (length > 0 && ns_initparse(answer, length, &message) == 0) {
        for (int i = 0; i < ns_msg_count(message, ns_s_an); ++i) {
            ns_rr record;
            if (ns_parserr(&message, ns_s_an, i, &record) != 0)
                break;
            // The record data is a two-byte preference followed by the name, so fewer than 3 bytes
            // cannot hold both.
            if (ns_rr_type(record) != ns_t_mx || ns_rr_rdlen(record) < 3)
                continue;
            char exchange[NS_MAXDNAME];
            const unsigned char* data = ns_rr_rdata(record);
            if (dn_expand(ns_msg_base(message), ns_msg_end(message), data + 2, exchange,
                          sizeof exchange) < 0 ||
                exchange[0] == 0)
                continue;
            found.emplace_back(ns_get16(data), exchange);
        }
    }
    res_nclose(&state);
    // Lower preference comes first, and equal ones keep the order of the answer: 20 b, 10 a, 10 c
    // becomes a, c, b.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return found;
}

} // namespace

LProcessResult LEmailMXLookup(LProcessInterface& process, const char* domain,
                              std::vector<std::string>& hosts) {
    hosts.clear();
    std::string name = domain;
    std::vector<std::pair<int, std::string>> found;
    LProcessResult result = LNetRunBlocking<std::vector<std::pair<int, std::string>>>(
        process, [name] { return QueryMX(name); }, found);
    if (result == kLProcessStopped)
        return result;
    for (auto& entry : found)
        hosts.push_back(entry.second);
    if (hosts.empty())
        hosts.push_back(name);
    return kLProcessDone;
}
