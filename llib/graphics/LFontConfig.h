#pragma once
// The program's own font rules and the font look-ups that fonts are made with. The
// rules file maps the faces documents name ("MS Gothic", "Helvetica", ...) to installed
// fonts; the process entry loads it before anything draws text, and the text layer
// makes sure of it again before its first layout.

// The rules file inside the resources folder.
inline constexpr const char* kLFontConfigFileName = "fonts/tallion-fonts.conf";

// Loads the rules file into the current font configuration, once per process; later
// calls answer the first call's result.
bool LFontConfigLoadProgramFonts();

// Whether the face names a font family: an installed family, or a name the rules
// (the program's and the system's) map to other families.
bool LFontConfigIsFamily(const char* face);

// Looks the name up as the PostScript or full name of one installed font; on success
// gives that font's family (at most 259 bytes), weight (100-900) and slant.
bool LFontConfigFindFontByName(const char* name, char* family, int& weight, bool& italic);
