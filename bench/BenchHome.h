#pragma once
// A private home for a benchmark's business and output: HOME and the XDG folders point
// into a fresh folder under /tmp, removed with the object.

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>

struct BenchHome {
    std::string path;
    BenchHome() {
        char pattern[] = "/tmp/tallion-bench.XXXXXX";
        path = mkdtemp(pattern);
        for (const char* variable : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            setenv(variable, path.c_str(), 1);
    }
    ~BenchHome() { nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

private:
    static int RemoveEntry(const char* entry, const struct stat*, int, struct FTW*) {
        return remove(entry);
    }
};
