/*
 * Links the live watches of a thread from the innermost outwards and adds a reported failure to
 * each of them. Watches must end in reverse order of their creation, on their own thread.
 */
#include "llib/gen/LWriteFailureWatch.h"

#include <cerrno>

namespace {

thread_local LWriteFailureWatch* tInnermost = nullptr;

} // namespace

LWriteFailureWatch::LWriteFailureWatch() : m_pOuter(tInnermost) {
    tInnermost = this;
}

LWriteFailureWatch::~LWriteFailureWatch() {
    tInnermost = m_pOuter;
}

void LWriteFailureReport() {
    const int error = errno;
    for (LWriteFailureWatch* watch = tInnermost; watch; watch = watch->m_pOuter) {
        // Later failures only raise the count.
        if (watch->m_count++ == 0)
            watch->m_error = error;
    }
}

const char* LWriteFailureCause(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return "ディスクの空き容量が足りません。";
    case EACCES:
    case EPERM:
    case EROFS:
        return "保存先に書き込む権限がありません。";
    default:
        return "ディスクに書き込めませんでした。";
    }
}
