#pragma once
// The company logo of a document's header: the picture that the company options name,
// drawn at a fixed height with the width its proportions give, squeezed (never scaled
// down) into the width the caller allows. The company details block measures it to
// decide whether it goes beside or above the text.
//
// Pictures are read only from the images folder (LOptionImages.h) and only when the path
// names a regular file; anything else draws nothing. Each call loads, draws and releases
// its picture: nothing is cached between calls.

#include "app/data/LCompanyOptions.h"
#include "app/print/LReportSurface.h"
#include "llib/graphics/LGuiImage.h"

// Whether path names a regular file itself (not a link, not a folder).
bool LReportIsRegularFile(const char* path);

// Loads a logo or seal-stamp picture: path must be a regular file. False, with the
// picture empty, when it cannot be used.
bool LReportLoadPicture(LGuiJPG& picture, const char* path);

// Runs one of the options' stale-path repairs. The repaired path is for this printout
// only: the record is not left with a change that closing it would save.
template <class Record>
void LReportRepairImagePath(Record& record, void (Record::*repair)()) {
    bool unsaved = record.HasUnsavedChanges();
    (record.*repair)();
    if (!unsaved)
        record.ClearUnsavedChanges();
}

// The size a picture of w x h pixels is drawn at: height int(ppi x inches), width
// int(w / h x inches x ppi) in that order.
template <class S>
void LReportPictureSize(const S& s, int w, int h, double inches, int& width, int& height) {
    double ppi = s.pixelsPerInch;
    height = int(ppi * inches);
    width = int(double(w) / double(h) * inches * ppi);
}

// Draws the picture scaled into the rectangle; nothing for a rectangle without area.
template <class S>
void LReportDrawPicture(S& s, const LGuiJPG& picture, int x, int y, int width, int height) {
    if (width > 0 && height > 0)
        LReportSurfaceDrawImage(s, picture, x, y, width, height);
}

// Steps 1 to 5 shared by printing and measuring: the logo loaded into picture and its
// drawn size. False, with picture empty, when there is no logo.
template <class S>
bool LReportLoadCompanyLogo(const S& s, LCompanyOptions& company, int maximumWidth,
                            double logoHeight, LGuiJPG& picture, int& width, int& height) {
    // A stale path looked for in the images folder.
    LReportRepairImagePath(company, &LCompanyOptions::CheckLogoJpegPath);
    // The logo's path, a regular file of the images folder.
    char path[kLFixedBufferSize];
    if (!company.GetLogoJpegPath(path))
        return false;
    // The picture and its pixel size.
    int w = 0, h = 0;
    if (!LReportLoadPicture(picture, path) || !picture.GetSize(w, h) || h == 0) {
        picture.Release();
        return false;
    }
    // Fixed height; the width limited, so a wide logo is squeezed.
    LReportPictureSize(s, w, h, logoHeight, width, height);
    if (width > maximumWidth)
        width = maximumWidth;
    return true;
}

// Draws the logo with its top-left corner at (x, y), centred in maximumWidth when centre
// is set, and moves x to its right edge and y below it. Without a logo nothing changes.
template <class S>
void PrintCompanyLogo(S& s, LCompanyOptions& company, int& x, int& y, int maximumWidth,
                      double logoHeight, bool centre) {
    LGuiJPG picture;
    int width = 0, height = 0;
    if (!LReportLoadCompanyLogo(s, company, maximumWidth, logoHeight, picture, width, height))
        return;
    // Centred.
    if (centre)
        x += (maximumWidth - width) / 2;
    // The picture.
    LReportDrawPicture(s, picture, x, y, width, height);
    // Past it.
    y += height;
    x += width;
    picture.Release();
}

// The size PrintCompanyLogo would draw the logo at; without a logo width and height are
// left as they are (callers start them at 0).
template <class S>
void MeasureCompanyLogo(S& s, LCompanyOptions& company, int maximumWidth, double logoHeight,
                        int& width, int& height) {
    LGuiJPG picture;
    int drawnWidth = 0, drawnHeight = 0;
    if (!LReportLoadCompanyLogo(s, company, maximumWidth, logoHeight, picture, drawnWidth,
                                drawnHeight))
        return;
    width = drawnWidth;
    height = drawnHeight;
    picture.Release();
}
