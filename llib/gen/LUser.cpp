/*
 * Answers who runs the process from its real and effective ids, its groups and the system's user
 * and group databases.
 */
#include "llib/gen/LUser.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LString.h"

#include <climits>
#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Room for one entry of the user or group database.
constexpr size_t kDatabaseEntrySize = 16384;

bool FindGroupId(const char* name, gid_t& id) {
    group entry, *found = nullptr;
    std::vector<char> buffer(kDatabaseEntrySize);
    // An unknown group is no error to getgrnam_r: it returns 0 and leaves found null, so both are
    // tested.
    if (getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    id = found->gr_gid;
    return true;
}

bool IsInSupplementaryGroup(gid_t id) {
    long most = sysconf(_SC_NGROUPS_MAX);
    // The extra place is for the effective group id, which getgroups may add to the supplementary
    // ones.
    std::vector<gid_t> groups(static_cast<size_t>(most > 0 ? most : NGROUPS_MAX) + 1);
    // On failure count is -1, the loop does not run and the answer is false.
    int count = getgroups(static_cast<int>(groups.size()), groups.data());
    for (int i = 0; i < count; ++i)
        if (groups[static_cast<size_t>(i)] == id)
            return true;
    return false;
}

} // namespace

bool LIsUserRoot() {
    return getuid() == 0;
}

bool LIsUserAdministrator() {
    if (LIsUserRoot())
        return true;
    for (const char* name : kLAdministratorGroupNames) {
        gid_t administrators;
        if (FindGroupId(name, administrators) && IsInSupplementaryGroup(administrators))
            return true;
    }
    return false;
}

// This can differ from LIsUserRoot: a set-user-id root program started by user 1000 has real id
// 1000 and effective id 0.
bool LIsUserRunningAsAdministrator() {
    return geteuid() == 0;
}

void LGetLoginName(char* out) {
    passwd entry, *found = nullptr;
    std::vector<char> buffer(kDatabaseEntrySize);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        utf8strlcpy(out, found->pw_name, kLFixedBufferSize);
    else
        out[0] = 0;
}
