#include "llib/platform/LHangDetector.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LPrintf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

std::atomic<int> gwDebugCurrentCommand{kLHangMarkerRunning};
LHangDetector gLHangDetector;

namespace {

constexpr size_t kRecordSize = 16;
constexpr int64_t kToleranceMs = 2000;

struct Record {
    int64_t startSeconds;
    uint64_t startMilliseconds;
};
static_assert(sizeof(Record) == kRecordSize);

uint32_t LowMilliseconds(int64_t seconds, int64_t microseconds) {
    return uint32_t(uint64_t(seconds) * 1000 + uint64_t(microseconds / 1000));
}

const char* UserName() {
    for (const char* name : {"LOGNAME", "USER"}) {
        const char* value = getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

// The run recorded is the one that would have started then: its milliseconds, moved on by
// the seconds since, lie within two seconds of now's (the low 32 bits wrap around).
bool IsRecordOfThisClock(const Record& record, int64_t nowSeconds, int64_t nowMicroseconds) {
    const uint32_t now = LowMilliseconds(nowSeconds, nowMicroseconds);
    const uint32_t expected = uint32_t(record.startMilliseconds) +
                              uint32_t(uint64_t(nowSeconds - record.startSeconds) * 1000);
    const int32_t difference = int32_t(now - expected);
    return difference > -kToleranceMs && difference < kToleranceMs;
}

} // namespace

LHangDetector::~LHangDetector() {
    Destroy();
}

void LHangDetector::SetPath(const char* path) {
    utf8strlcpy(m_szPath, path, sizeof m_szPath);
}

const char* LHangDetector::GetPath() {
    if (!m_szPath[0]) {
        char caches[kLFixedBufferSize], name[kLFixedBufferSize];
        LFile::GetTempFolder(caches);
        tplsnprintf(name, sizeof name, "_tallion_rl_%s", UserName());
        if (!LFile::MakeFilePathWhole(m_szPath, caches, name, ""))
            m_szPath[0] = 0;
    }
    return m_szPath;
}

LHangDetector::Finding LHangDetector::InitAndTest() {
    timeval now{};
    gettimeofday(&now, nullptr);
    return InitAndTest(now.tv_sec, now.tv_usec);
}

LHangDetector::Finding LHangDetector::InitAndTest(int64_t nowSeconds, int64_t nowMicroseconds) {
    // 1. A file this run holds already is this run's: read back, it would be taken for
    // one left behind.
    if (m_descriptor >= 0)
        return Finding::kNone;
    const char* path = GetPath();
    if (!path[0])
        return Finding::kNone;
    // 2. A link at the path is never followed, whether to create or to read.
    const int created =
        open(path, O_RDWR | O_CREAT | O_EXCL | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (created >= 0) {
        if (flock(created, LOCK_EX | LOCK_NB) != 0) {
            close(created);
            return Finding::kNone;
        }
        const Record record{nowSeconds, LowMilliseconds(nowSeconds, nowMicroseconds)};
        if (write(created, &record, sizeof record) != ssize_t(sizeof record)) {
            // A record that cannot be kept would be taken for a crash at the next start.
            unlink(path);
            close(created);
            return Finding::kNone;
        }
        m_descriptor = created;
        return Finding::kNone;
    }
    if (errno != EEXIST)
        return Finding::kNone;
    // 3. Another instance holds its exclusive lock: this one neither asks nor deletes.
    const int existing = open(path, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (existing < 0) {
        // A link or anything else that cannot be opened as the file: out of the way.
        struct stat status;
        if (lstat(path, &status) == 0 && !S_ISREG(status.st_mode))
            unlink(path);
        return Finding::kNone;
    }
    if (flock(existing, LOCK_SH | LOCK_NB) != 0) {
        close(existing);
        return Finding::kNone;
    }
    // 4. Read one byte more than the record: a file of another size is no record.
    unsigned char bytes[kRecordSize + 1];
    const ssize_t count = read(existing, bytes, sizeof bytes);
    close(existing);
    unlink(path);
    if (count != ssize_t(kRecordSize))
        return Finding::kNone;
    Record record;
    memcpy(&record, bytes, sizeof record);
    // 5.
    return IsRecordOfThisClock(record, nowSeconds, nowMicroseconds) ? Finding::kAbnormalEnd
                                                                    : Finding::kNone;
}

void LHangDetector::Destroy() {
    if (m_descriptor < 0)
        return;
    // Deleted while still locked, so no other start takes it for one left behind.
    unlink(m_szPath);
    close(m_descriptor);
    m_descriptor = -1;
}

void LDebugHangDetectorDestroy() {
    gLHangDetector.Destroy();
}
