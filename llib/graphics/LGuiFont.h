#pragma once
// Fonts. Sizes in the program are line heights in pixels ("program units"); the
// platform works in points, and a program size divided by LMacFontSizeGetRatio() is
// its point size. The platform font is a font description that the text layer hands
// to the layout: a face name (whose fallbacks the font rules supply), a weight, a slant
// and a point size.

#include "llib/graphics/LGeometry.h"

typedef struct _PangoFontDescription PangoFontDescription;

class LPaintView;
class LPaintContext;

// Line height over point size: a program size of 17 is a 13-point font.
inline constexpr float kLFontSizeRatio = 17.0f / 13.0f;
float LMacFontSizeGetRatio();

// The system font of the user interface and of text with no face.
inline constexpr const char* kLSystemFontFamily = "IPAGothic";
inline constexpr float kLSystemFontPointSize = 13.0f;
// The face name that means the system font.
inline constexpr const char* kLSystemFontAlias = ".AppleSystemUIFont";

inline constexpr int kLFontWeightRegular = 400;
inline constexpr int kLFontWeightBold = 700;
// From this weight on a font counts as bold.
inline constexpr int kLFontWeightBoldFrom = 600;

// How a style is chosen when a font is derived from a control's font.
enum LFontStyleValue : int {
    kLFontStyleFromControl = 0,
    kLFontStyleOff = 1,
    kLFontStyleOn = 2,
};

class LGuiFont {
public:
    // No platform font yet: text then uses the system font at the system size.
    LGuiFont() = default;
    LGuiFont(float size, bool bold, bool underline, bool italic, const char* face,
             bool strikethrough);
    // weight 100-900, or 0 for regular.
    LGuiFont(float size, int weight, int, bool underline, bool italic, const char* face,
             bool strikethrough);
    ~LGuiFont();
    LGuiFont(const LGuiFont& other);
    LGuiFont& operator=(const LGuiFont& other);

    // Makes the platform font: a missing or empty face, or the system alias, is the
    // system font; otherwise the face as a family, else as the name of one font, else
    // the system font. A weight of 0 takes regular or bold by the flag.
    void CocoaFontCreate(const char* face, float pointSize, bool bold, bool italic, int weight);
    // A font derived from the control's font (the system font without a view or font):
    // its point size times relative, each style from the control (0), on (2) or off.
    void CreateFromControl(const LPaintView* view, float relative, const char* face,
                           LFontStyleValue bold, LFontStyleValue italic, LFontStyleValue underline,
                           LFontStyleValue strikethrough);
    // The control's face at its size plus change (program units).
    void CreateFromControl(const LPaintView* view, float change, bool bold, bool underline);
    // The system font at the view's backing scale plus change (program units).
    void CreateFromDialog(const LPaintView* view, float change, bool bold, bool underline);
    // CreateFromControl without a control, the relative size times the backing scale.
    void CreateFromDialog(const LPaintView* view, float relative, const char* face,
                          LFontStyleValue bold, LFontStyleValue italic, LFontStyleValue underline,
                          LFontStyleValue strikethrough);
    void SetFont(const LGuiFont& other) { *this = other; }
    void SetBold(bool bold);

    bool HasPlatformFont() const { return m_pDescription != nullptr; }
    const PangoFontDescription* GetPlatformFont() const { return m_pDescription; }
    // The point size, the system size without a platform font.
    float GetPointSize() const;
    bool IsBold() const;
    bool IsItalic() const;
    int GetWeight() const;
    // The face the font was made with (at most 259 bytes), empty without a platform font.
    void GetFamilyName(char* out) const;

    bool bSystemFont = true;
    bool bUnderline = false;
    bool bStrikethrough = false;

private:
    void Release();
    void SetDescription(const char* family, float pointSize, int weight, bool italic);

    PangoFontDescription* m_pDescription = nullptr;
};

// A font made only as a copy of another.
class LGuiFontEx : public LGuiFont {
public:
    explicit LGuiFontEx(const LGuiFont& font) : LGuiFont(font) {}
};

// The average character width and the line height of the system font.
struct LCharacterSize {
    float width = 0;
    float height = 0;
};
LCharacterSize LMacCharacterSize();

// Installs the control font at 1.25 (large) or 0.85 times its size as the context's
// font, keeping the old one as the previous font.
void SetFontSize(LPaintContext& context, bool large);
