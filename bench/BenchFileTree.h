#pragma once
// The folder trees of the copy benchmarks: many small files of random letters and one large
// file of random bytes, made once under a root the runs keep (BENCH_FOLDER_COPY_DIR, else
// the temporary folder), the large file last so that a tree cut short is made again.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

inline std::string BenchFileTreeRoot(const char* name) {
    const char* folder = getenv("BENCH_FOLDER_COPY_DIR");
    return std::string(folder && folder[0] ? folder
                                           : std::filesystem::temp_directory_path().c_str()) +
           "/" + name;
}

struct BenchFileTree {
    std::string folderPrefix; // each small file's folder: the prefix and its number
    int folders;
    int filesPerFolder;
    size_t smallFileBytes;
    std::string largeFolder;
    size_t largeFileBytes;
    unsigned seed;
};

inline void BenchMakeFileTree(const BenchFileTree& tree) {
    namespace fs = std::filesystem;
    const std::string large = tree.largeFolder + "/large.bin";
    if (fs::exists(large))
        return;
    std::mt19937_64 random(tree.seed);
    std::string block(tree.smallFileBytes, ' ');
    for (int folder = 0; folder < tree.folders; ++folder) {
        const std::string path = tree.folderPrefix + std::to_string(folder);
        fs::create_directories(path);
        for (int file = 0; file < tree.filesPerFolder; ++file) {
            for (char& c : block)
                c = char('a' + random() % 26);
            std::ofstream(path + "/INV" + std::to_string(file) + ".txt", std::ios::binary) << block;
        }
    }
    fs::create_directories(tree.largeFolder);
    std::ofstream out(large + ".part", std::ios::binary);
    std::string chunk(1 << 20, ' ');
    for (size_t written = 0; written < tree.largeFileBytes; written += chunk.size()) {
        for (size_t i = 0; i < chunk.size(); i += 8)
            *reinterpret_cast<uint64_t*>(&chunk[i]) = random();
        out.write(chunk.data(),
                  std::streamsize(std::min(chunk.size(), tree.largeFileBytes - written)));
    }
    out.close();
    fs::rename(large + ".part", large);
}
