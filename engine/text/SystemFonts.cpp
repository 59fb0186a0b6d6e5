/*
 * Resolves family names and single characters to installed font files through fontconfig, caching
 * each answer for the process in a map of its own. Both lookups share one configuration, loaded by
 * the first call to config(), which can come early from the detached thread that
 * prepareSystemFonts starts. A character lookup walks one font list, sorted once by sans
 * preference, and takes the first font whose charset holds the character. Empty answers are cached
 * too, so a missing family is logged only once and a missing character is never searched for
 * again.
 */
#include "engine/text/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"

namespace engine {
namespace text {

namespace {

// Loaded once; a caller that comes while another thread loads it waits.
FcConfig* config() {
    // Initialisation of a function-local static is thread-safe, so a second caller blocks until
    // the load returns; a null result stays null, and every caller checks it.
    static FcConfig* current = FcInitLoadConfigAndFonts();
    return current;
}

FontFileRef fileOf(FcPattern* font) {
    FontFileRef ref;
    FcChar8* file = nullptr;
    int index = 0;
    // A pattern with no file leaves the ref empty (invalid); without FC_INDEX the index stays 0,
    // the file's first face.
    if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch && file) {
        ref.path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) ref.index = index;
    }
    return ref;
}

// A pattern for scalable fonts of `family`, with the configuration's
// substitutions applied (that is where "Arial" learns its metric twins).
FcPattern* scalablePattern(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.empty() ? "sans-serif" : family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration substitution has to come before matching or sorting; FcDefaultSubstitute then
    // fills in whatever is still unset.
    FcConfigSubstitute(config(), pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

FontFileRef matchFamily(const std::string& family) {
    FcPattern* pattern = scalablePattern(family);
    FcResult result = FcResultNoMatch;
    // The match is a new pattern owned here, destroyed once its file has been copied out.
    FcPattern* match = FcFontMatch(config(), pattern, &result);
    FontFileRef ref = match ? fileOf(match) : FontFileRef();
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return ref;
}

// Every installed font, best sans fonts first; sorted once, since sorting
// is by far the slow part of a fallback search.
FcFontSet* fontsBySansPreference() {
    static FcFontSet* fonts = [] {
        FcPattern* pattern = scalablePattern("sans-serif");
        FcResult result = FcResultNoMatch;
        // FcFalse keeps every font, even those that add no new characters, so a character found
        // only in a low-ranked font is still reached. The set is kept for the process.
        FcFontSet* sorted = FcFontSort(config(), pattern, FcFalse, nullptr, &result);
        FcPatternDestroy(pattern);
        return sorted;
    }();
    return fonts;
}

FontFileRef matchCharacter(char32_t c) {
    FcFontSet* fonts = fontsBySansPreference();
    // A null set (the sort failed) finds nothing, and the empty ref is cached by the caller.
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcCharSet* charset = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) == FcResultMatch &&
            FcCharSetHasChar(charset, c)) {
            return fileOf(fonts->fonts[i]);
        }
    }
    return {};
}

}  // namespace

FontFileRef findSystemFont(const std::string& family) {
    static std::map<std::string, FontFileRef> cache;
    auto it = cache.find(family);
    if (it != cache.end()) return it->second;
    FontFileRef ref = config() ? matchFamily(family) : FontFileRef();
    if (!ref.valid()) log("SystemFonts: no installed font for the family \"%s\"", family.c_str());
    // Failures are stored as well, so the log line appears once per family.
    return cache[family] = ref;
}

FontFileRef findFontWithCharacter(char32_t c) {
    static std::map<char32_t, FontFileRef> cache;
    auto it = cache.find(c);
    if (it != cache.end()) return it->second;
    return cache[c] = config() ? matchCharacter(c) : FontFileRef();
}

void prepareSystemFonts() {
    static std::once_flag started;
    // call_once turns later calls into no-ops; nothing waits for the detached thread, and
    // config()'s static initialisation orders it against the lookups.
    std::call_once(started, [] { std::thread([] { config(); }).detach(); });
}

}  // namespace text
}  // namespace engine
