#include "tests/llib/graphics/ResourceImagesFolder.h"

#include "llib/graphics/LGuiImage.h"
#include "tests/llib/graphics/ImageTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace resource_test {

namespace {

constexpr const char* kCursorType = "cur";

} // namespace

ResourceImagesFolder::ResourceImagesFolder() : m_folder(image_test::TempPath("resource-images")) {
    mkdir(m_folder.c_str(), 0700);
    LGuiSetImageResourcesFolder(m_folder.c_str());
}

ResourceImagesFolder::~ResourceImagesFolder() {
    LGuiSetImageResourcesFolder(nullptr);
}

std::string ResourceImagesFolder::Path(const std::string& type, const std::string& name) const {
    return m_folder + "/" + type + "/" + name + "." + type;
}

std::string ResourceImagesFolder::Add(const std::string& type, const std::string& name, int width,
                                      int height) {
    if (type == kCursorType)
        return AddCursor(name, width, height, 2, 0, 0);
    mkdir((m_folder + "/" + type).c_str(), 0700);
    std::string path = Path(type, name);
    EXPECT_TRUE(image_test::RunTool({"convert", "-size",
                                     std::to_string(width) + "x" + std::to_string(height), "xc:red",
                                     type + ":" + path}))
        << path;
    return path;
}

std::string ResourceImagesFolder::AddCursor(const std::string& name, int width, int height,
                                            int kind, int hotSpotX, int hotSpotY) {
    mkdir((m_folder + "/" + kCursorType).c_str(), 0700);
    std::string path = Path(kCursorType, name);
    EXPECT_TRUE(image_test::RunTool({"convert", "-size",
                                     std::to_string(width) + "x" + std::to_string(height), "xc:red",
                                     "ico:" + path}));
    // ImageMagick writes icons: the kind and the hot spot go into the header.
    image_test::Bytes bytes = image_test::ReadFileBytes(path);
    EXPECT_GT(bytes.size(), 22u);
    if (bytes.size() > 22) {
        bytes[2] = uint8_t(kind);
        bytes[10] = uint8_t(hotSpotX), bytes[11] = uint8_t(hotSpotX >> 8);
        bytes[12] = uint8_t(hotSpotY), bytes[13] = uint8_t(hotSpotY >> 8);
    }
    image_test::WriteFileBytes(path, bytes);
    return path;
}

void ResourceImagesFolder::Remove(const std::string& type, const std::string& name) {
    unlink(Path(type, name).c_str());
}

} // namespace resource_test
