#pragma once
// INI-style data files: a "[section]" line, its "key=value" lines and an empty line,
// section after section, each line ended by CR LF. The process-wide system holds the
// files the program has changed and saves the dirty ones when the process ends.

#include "llib/gen/LList.h"
#include "llib/gen/LString.h"

#include <ctime>
#include <mutex>

struct LDatFileNativeEntry {
    LDatFileNativeEntry* pNext = nullptr;
    char szKey[kLFixedBufferSize];
    LStringLongTemplate<char> value;
};

class LDatFileNativeSection {
public:
    explicit LDatFileNativeSection(const char* name);

    // Appends an entry; entries are written in the order they were added.
    void AddEntry(const char* key, const char* value);
    const char* GetName() const { return m_szName; }
    const LList<LDatFileNativeEntry>& GetEntries() const { return m_entries; }

    LDatFileNativeSection* pNext = nullptr;

private:
    char m_szName[kLFixedBufferSize];
    LList<LDatFileNativeEntry> m_entries;
};

class LDatFileNativeFile {
public:
    explicit LDatFileNativeFile(const char* path);

    // Appends a section and marks the file dirty.
    LDatFileNativeSection* AddSection(const char* name);
    void SetDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }
    // Writes the whole file under an exclusive lock (waited for up to 1 s). A line is
    // written whole however long it is. True, with the file clean, when all was written;
    // false, with the file left as it was and still dirty, when it could not be opened or
    // locked.
    bool Save();
    // As seen after the last save: 0 when the file could not be looked at.
    time_t GetModificationTime() const { return m_modificationTime; }
    long long GetSize() const { return m_size; }
    const char* GetPath() const { return m_szPath; }

    LDatFileNativeFile* pNext = nullptr;

private:
    char m_szPath[kLFixedBufferSize];
    bool m_bDirty = false;
    time_t m_modificationTime = 0;
    long long m_size = 0;
    LList<LDatFileNativeSection> m_sections;
};

class LDatFileNativeSystem {
public:
    LDatFileNativeSystem() = default;
    // Saves every dirty file.
    ~LDatFileNativeSystem();
    LDatFileNativeSystem(const LDatFileNativeSystem&) = delete;
    LDatFileNativeSystem& operator=(const LDatFileNativeSystem&) = delete;

    // Holds a new file for path; change it only while holding GetMutex().
    LDatFileNativeFile* AddFile(const char* path);
    std::recursive_mutex& GetMutex() { return m_mutex; }

private:
    std::recursive_mutex m_mutex;
    LList<LDatFileNativeFile> m_files;
};

extern LDatFileNativeSystem gDatFileNativeSystem;
