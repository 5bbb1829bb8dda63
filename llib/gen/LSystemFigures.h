#pragma once
// Figures of the running system: memory, the process list and the program's resources
// folder, read from /proc and the kernel.

#include <cstddef>

// The memory figures answer this when they cannot say; to LMemoryLargeArrayNew it reads
// as no limit.
inline constexpr unsigned long long kLMemorySizeUnknown = ~0ULL;

// Bytes that can be had without swapping (MemAvailable); 0 when it cannot be read.
unsigned long long LMemoryGetAvailableVirtualMemorySize();
// The smaller of the available memory and what the data-size limit leaves above the
// process's virtual size; kLMemorySizeUnknown when the limit cannot be read.
unsigned long long LMemoryGetFreeHeapSize();
// Bytes of memory in no use at all; 0 when it cannot be read.
unsigned long long LMemoryGetLargestFreeRegionSize();
// Bytes of this process's memory in RAM (its resident set); 0 when it cannot be read.
unsigned long long LMemoryGetOwnResidentSize();

// True when a process has exactly this command name. Linux keeps 15 bytes of a command
// name, so a longer name never matches.
bool LIsApplicationRunning(const char* name);

// The program's resources folder, cut to size at a whole character; empty when there is
// none.
void LGetInstalledApplicationResourcesFolder(char* out, size_t size);
