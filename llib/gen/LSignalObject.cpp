/*
 * Implements event flags on pipes, where unread bytes mean "set", and waits on one or many of them
 * with poll. Waiting leaves the bytes in place, so a signal stays set for every waiter until
 * Reset. Calls interrupted by a system signal are started again.
 */
#include "llib/gen/LSignalObject.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// This checks the size only; the fields of Entry must also keep pollfd's order, because
// LSignalObjectGroupPoll casts the array.
static_assert(sizeof(LSignalObjectGroup::Entry) == sizeof(pollfd),
              "group entries are handed to poll as they are");

int LSignalObjectPollTimeout(unsigned timeoutMs) {
    // Larger values are capped because a plain cast would turn 3,000,000,000 negative, which poll
    // takes as no limit; it becomes 2,147,483,647 instead.
    return timeoutMs == kLWaitForever
               ? -1
               : static_cast<int>(timeoutMs > 0x7FFFFFFF ? 0x7FFFFFFF : timeoutMs);
}

namespace {

bool PollReadable(int descriptor, unsigned timeoutMs) {
    if (descriptor < 0)
        return false;
    pollfd entry{descriptor, POLLIN, 0};
    for (;;) {
        int n = poll(&entry, 1, LSignalObjectPollTimeout(timeoutMs));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0 && (entry.revents & (POLLIN | POLLHUP));
    }
}

} // namespace

bool LSignalObjectRef::IsSignaled() const {
    return PollReadable(m_readDescriptor, 0);
}

bool LSignalObjectRef::WaitSignal(unsigned timeoutMs) const {
    return PollReadable(m_readDescriptor, timeoutMs);
}

void LSignalObjectRef::Set() const {
    if (m_writeDescriptor < 0)
        return;
    const char one = 1;
    // A full pipe also ends the loop: its unread bytes already keep the signal set, so nothing is
    // lost.
    while (write(m_writeDescriptor, &one, 1) < 0 && errno == EINTR) {
    }
}

void LSignalObjectRef::Reset() const {
    if (m_readDescriptor < 0)
        return;
    char byte;
    // Takes out the bytes of all earlier Set calls. The loop ends when the empty pipe refuses the
    // read, which needs the non-blocking read end.
    for (;;) {
        ssize_t n = read(m_readDescriptor, &byte, 1);
        if (n == 1)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
}

LSignalObject::LSignalObject() {
    int descriptors[2];
    if (pipe2(descriptors, O_NONBLOCK | O_CLOEXEC) == 0) {
        m_readDescriptor = descriptors[0];
        m_writeDescriptor = descriptors[1];
    }
}

LSignalObject::~LSignalObject() {
    if (m_readDescriptor >= 0)
        close(m_readDescriptor);
    if (m_writeDescriptor >= 0)
        close(m_writeDescriptor);
}

bool LSignalObjectGroup::Add(const LSignalObjectRef& signal) {
    return AddDescriptor(signal.GetReadDescriptor());
}

bool LSignalObjectGroup::AddDescriptor(int descriptor) {
    if (m_count >= kMaxEntries)
        return false;
    // A descriptor of -1 still takes a slot, so indexes stay in step with the calls; poll ignores
    // it and it never becomes ready.
    m_entries[m_count++] = Entry{descriptor, POLLIN, 0};
    return true;
}

bool LSignalObjectGroup::IsReady(size_t index) const {
    return index < m_count && (m_entries[index].revents & (POLLIN | POLLHUP));
}

bool LSignalObjectGroupPoll(LSignalObjectGroup& group, unsigned timeoutMs) {
    if (group.GetCount() == 0)
        return false;
    pollfd* entries = reinterpret_cast<pollfd*>(group.GetEntries());
    for (;;) {
        int n = poll(entries, group.GetCount(), LSignalObjectPollTimeout(timeoutMs));
        if (n < 0 && errno == EINTR)
            continue;
        return n > 0;
    }
}
