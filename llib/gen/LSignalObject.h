#pragma once
// Event flags on self-pipes, so that a thread can wait on several of them and on its
// own stop request with one poll. Setting writes one byte; the signal is set while the
// read end holds unread bytes; Reset drains it.

#include <cstddef>

// Time-outs are milliseconds; this one waits without limit.
inline constexpr unsigned kLWaitForever = 0xFFFFFFFFu;

// The time-out for poll: -1 for kLWaitForever, else the milliseconds.
int LSignalObjectPollTimeout(unsigned timeoutMs);

// The two descriptors of a signal, copied by value and not owned.
class LSignalObjectRef {
public:
    LSignalObjectRef() = default;
    LSignalObjectRef(int readDescriptor, int writeDescriptor)
        : m_readDescriptor(readDescriptor), m_writeDescriptor(writeDescriptor) {}

    bool IsSignaled() const;
    // True when the signal became set within the time-out; the byte stays.
    bool WaitSignal(unsigned timeoutMs) const;
    void Set() const;
    void Reset() const;

    int GetReadDescriptor() const { return m_readDescriptor; }
    int GetWriteDescriptor() const { return m_writeDescriptor; }

protected:
    int m_readDescriptor = -1;
    int m_writeDescriptor = -1;
};

// Owns its pipe; both ends are non-blocking and close-on-exec. A pipe that cannot be
// made leaves -1 descriptors: waits on it time out and setting it does nothing.
class LSignalObject : public LSignalObjectRef {
public:
    LSignalObject();
    ~LSignalObject();
    LSignalObject(const LSignalObject&) = delete;
    LSignalObject& operator=(const LSignalObject&) = delete;

    LSignalObjectRef GetRef() const { return *this; }
};

// Up to 256 descriptors waited on together for reading.
class LSignalObjectGroup {
public:
    static constexpr size_t kMaxEntries = 256;

    // False when the group is full.
    bool Add(const LSignalObjectRef& signal);
    bool AddDescriptor(int descriptor);
    size_t GetCount() const { return m_count; }
    void Clear() { m_count = 0; }

    // The poll entries, for the waits of the process interfaces.
    struct Entry {
        int descriptor;
        short events;
        short revents;
    };
    Entry* GetEntries() { return m_entries; }
    // After a poll: whether the entry became readable.
    bool IsReady(size_t index) const;

private:
    Entry m_entries[kMaxEntries];
    size_t m_count = 0;
};

// poll of the group's entries: true when one became ready in time; false for an empty
// group.
bool LSignalObjectGroupPoll(LSignalObjectGroup& group, unsigned timeoutMs);
