/*
 * Checks on disk that a picture's path is usable before the image loader opens it.
 */
#include "app/print/LCompanyLogo.h"

#include <sys/stat.h>

bool LReportIsRegularFile(const char* path) {
    struct stat status;
    return path && path[0] && lstat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool LReportLoadPicture(LGuiJPG& picture, const char* path) {
    // Released first, so a refused path leaves no earlier image behind.
    picture.Release();
    return LReportIsRegularFile(path) && LLogoImageFileLoad(picture, path);
}
