#pragma once
// The backup tests' files: a file written with its folders, and a tree read back as
// relative paths and bytes (a folder as "/", a link as "->", never followed).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace backup_test {

inline void WriteFile(const std::string& path, const std::string& content) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

inline std::map<std::string, std::string> Tree(const std::string& root) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        std::string bytes = it->is_symlink() ? "->" : "/";
        if (it->is_regular_file() && !it->is_symlink()) {
            std::ifstream in(it->path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        tree[fs::relative(it->path(), root).string()] = bytes;
    }
    return tree;
}

} // namespace backup_test
