#pragma once
// A resource images folder of the test's own, in its temporary folder, that the program
// reads resource images from while the object lives. Pictures are written by ImageMagick.

#include <string>

namespace resource_test {

class ResourceImagesFolder {
public:
    ResourceImagesFolder();
    ~ResourceImagesFolder();
    ResourceImagesFolder(const ResourceImagesFolder&) = delete;
    ResourceImagesFolder& operator=(const ResourceImagesFolder&) = delete;

    // "<type>/<name>.<type>" holding a red picture of the size; a "cur" file is a cursor
    // file with the hot spot (0, 0).
    std::string Add(const std::string& type, const std::string& name, int width, int height);
    // "cur/<name>.cur": a picture of the size in a file of the kind (1 icon, 2 cursor)
    // whose first image has the hot spot.
    std::string AddCursor(const std::string& name, int width, int height, int kind, int hotSpotX,
                          int hotSpotY);
    void Remove(const std::string& type, const std::string& name);
    std::string Path(const std::string& type, const std::string& name) const;

private:
    std::string m_folder;
};

} // namespace resource_test
