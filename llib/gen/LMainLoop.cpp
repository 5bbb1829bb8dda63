/*
 * Keeps the process's one loop service in an atomic shared pointer, through which installing,
 * posting and thread checks work without a lock.
 */
#include "llib/gen/LMainLoop.h"

#include <atomic>

namespace {

std::atomic<std::shared_ptr<LMainLoopService>> gService;
std::atomic<uint64_t> gLastTimer{0};

} // namespace

std::shared_ptr<LMainLoopService> LMainLoopInstall(std::shared_ptr<LMainLoopService> service) {
    return gService.exchange(std::move(service));
}

std::shared_ptr<LMainLoopService> LMainLoopGet() {
    return gService.load();
}

bool LMainLoopPost(LMainLoopCall call) {
    // This local reference keeps the service alive during Post even if another thread installs a
    // different one meanwhile.
    std::shared_ptr<LMainLoopService> service = gService.load();
    if (!service)
        return false;
    service->Post(std::move(call));
    return true;
}

bool LMainLoopIsMainThread() {
    std::shared_ptr<LMainLoopService> service = gService.load();
    return service && service->IsMainThread();
}

uint64_t LMainLoopNewTimer() {
    return ++gLastTimer;
}
