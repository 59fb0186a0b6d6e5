#pragma once
// Installed fonts, found through fontconfig: a family name such as "Arial"
// resolves to the closest installed font, and a character that a font lacks
// to an installed font that has it. Answers are cached for the process.
// Engine thread only, but for prepareSystemFonts.
#include <string>

namespace engine {
namespace text {

/// A font inside a file (collections such as .ttc hold several).
struct FontFileRef {
    std::string path;
    int index = 0;
    bool valid() const { return !path.empty(); }
};

/// The installed font that fontconfig picks for `family` (its substitute
/// when the family is not installed; the default sans font for an empty
/// name). Empty only when no font is installed at all.
FontFileRef findSystemFont(const std::string& family);

/// An installed font that has a glyph for `c`, preferring sans fonts; empty
/// when no installed font has one.
FontFileRef findFontWithCharacter(char32_t c);

/// Loads the font configuration (some 20 ms) on a thread of its own, once a
/// process, so that the first label need not wait for it. Any thread; the
/// functions above wait for that load when they come first.
void prepareSystemFonts();

}  // namespace text
}  // namespace engine
