/*
 * Answers questions about fonts by name through fontconfig and adds the program's own
 * configuration to it. A face counts as a family when it is installed or when the substitution
 * rules treat it differently from a made-up name. Those answers are kept for the life of the
 * program, so LFontConfigLoadProgramFonts belongs before the first question. The null
 * configuration passed to the queries means the current one, which is also the one the program's
 * file is loaded into.
 */
#include "llib/graphics/LFontConfig.h"

#include "llib/gen/LCharsets.h"
#include "llib/gen/LFile.h"
#include "llib/gen/LString.h"

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// A family name no rule mentions: what substitution does for it, it does for any
// unknown face.
constexpr const char* kProbeFamily = "tallion-probe-no-such-face";

// The families substitution puts into a pattern that asks for family, less family
// itself.
std::vector<std::string> SubstitutedFamilies(const char* family) {
    std::vector<std::string> families;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return families;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    if (FcConfigSubstitute(nullptr, pattern, FcMatchPattern)) {
        FcChar8* value = nullptr;
        // The values belong to the pattern, so they are copied into strings before it is
        // destroyed.
        for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
            const char* name = reinterpret_cast<const char*>(value);
            // Leaving out the requested name makes the lists of two different faces comparable.
            if (strcmp(name, family) != 0)
                families.emplace_back(name);
        }
    }
    FcPatternDestroy(pattern);
    return families;
}

bool IsInstalledFamily(const char* face) {
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    bool found = false;
    if (pattern && objects) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face));
        // FcFontList returns only fonts that match the pattern, whereas FcFontMatch would fall
        // back to the nearest font and make any face look installed.
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            found = fonts->nfont > 0;
            FcFontSetDestroy(fonts);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return found;
}

// The first installed font whose property (a name) equals name.
bool FindFontBy(const char* property, const char* name, char* family, int& weight, bool& italic) {
    FcPattern* pattern = FcPatternCreate();
    // Listed fonts carry only the properties named here, so weight and slant must be included to
    // be read below.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_WEIGHT, FC_SLANT, nullptr);
    bool found = false;
    if (pattern && objects) {
        FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8*>(name));
        if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
            FcChar8* value = nullptr;
            if (fonts->nfont > 0 &&
                FcPatternGetString(fonts->fonts[0], FC_FAMILY, 0, &value) == FcResultMatch) {
                utf8strlcpy(family, reinterpret_cast<const char*>(value), kLFixedBufferSize);
                // These defaults stand when the font does not state a weight or slant.
                int fcWeight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
                FcPatternGetInteger(fonts->fonts[0], FC_WEIGHT, 0, &fcWeight);
                FcPatternGetInteger(fonts->fonts[0], FC_SLANT, 0, &slant);
                // Fontconfig has its own weight scale: its regular 80 becomes 400, its bold 200
                // becomes 700.
                weight = FcWeightToOpenType(fcWeight);
                // Oblique faces count as italic too.
                italic = slant != FC_SLANT_ROMAN;
                found = true;
            }
            FcFontSetDestroy(fonts);
        }
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    return found;
}

} // namespace

bool LFontConfigLoadProgramFonts() {
    static std::once_flag once;
    static bool loaded = false;
    // Simultaneous first callers wait for the one load, and later calls return its result; a
    // failed load is not tried again.
    std::call_once(once, [] {
        char folder[kLFixedBufferSize], path[kLFixedBufferSize];
        LFile::GetResourcesFolder(folder);
        FcConfig* config = FcConfigGetCurrent();
        loaded = config && LFile::MakeFilePathWhole(path, folder, kLFontConfigFileName, "") &&
                 FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(path), FcTrue);
    });
    return loaded;
}

bool LFontConfigIsFamily(const char* face) {
    if (!face || !face[0])
        return false;
    // The fonts and rules do not change while the program runs: each face is asked once.
    static std::mutex mutex;
    static std::map<std::string, bool> answers;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto known = answers.find(face);
        if (known != answers.end())
            return known->second;
    }
    // An uninstalled face with an alias rule gains families that the probe does not, so the lists
    // differ. The lock is not held during these queries; two threads may both ask about one face,
    // and emplace then keeps the first answer.
    bool family =
        IsInstalledFamily(face) || SubstitutedFamilies(face) != SubstitutedFamilies(kProbeFamily);
    std::lock_guard<std::mutex> lock(mutex);
    answers.emplace(face, family);
    return family;
}

bool LFontConfigFindFontByName(const char* name, char* family, int& weight, bool& italic) {
    if (!name || !name[0])
        return false;
    // The full name is tried only when no PostScript name matches. The outputs are written only on
    // a match, so they stay untouched when both fail.
    return FindFontBy(FC_POSTSCRIPT_NAME, name, family, weight, italic) ||
           FindFontBy(FC_FULLNAME, name, family, weight, italic);
}
