#pragma once
// The writes that fail on a thread, for work that needs all of its writes to land (the
// settings sheet's save): while a watch lives on a thread, every write there of a file put
// in place (a record, a settings file) that fails is counted, with the error of the first.
// Watches nest; each counts what failed while it lives.

class LWriteFailureWatch {
public:
    LWriteFailureWatch();
    ~LWriteFailureWatch();
    LWriteFailureWatch(const LWriteFailureWatch&) = delete;
    LWriteFailureWatch& operator=(const LWriteFailureWatch&) = delete;

    int Count() const { return m_count; }
    // The errno of the first failure; 0 when none failed.
    int FirstError() const { return m_error; }

private:
    friend void LWriteFailureReport();
    LWriteFailureWatch* m_pOuter;
    int m_count = 0;
    int m_error = 0;
};

// Told by a writer at once when a write failed: errno says why, and is left as it was.
void LWriteFailureReport();

// The cause of a failed write as the user is told it: no space, no permission, or other.
const char* LWriteFailureCause(int error);
