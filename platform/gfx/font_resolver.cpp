// fontconfig lookup with the program's own aliases loaded into it.
#include "platform/gfx/font_resolver.h"

#include "platform/gfx/font_aliases.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <tuple>

namespace gfx {

namespace {

// The Windows Japanese faces the program names, and where they go here:
// font_aliases.conf, built into the program so that it needs no fontconfig
// file installed (the install puts the same file where fontconfig reads it,
// for other programs that name those faces).
constexpr const char* kAliases = kFontAliasesConf;

FcConfig* config() {
    static FcConfig* cfg = [] {
        FcConfig* c = FcInitLoadConfigAndFonts();
        if (c) {
            FcConfigParseAndLoadFromMemory(c, reinterpret_cast<const FcChar8*>(kAliases), FcFalse);
        }
        return c;
    }();
    return cfg;
}

bool hasJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) {
        return false;
    }
    // あ and 漢: a font with both draws the program's texts.
    return FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x6F22);
}

FontFile match(const std::string& family, int weight, bool italic, bool requireJapanese) {
    FontFile out;
    FcConfig* cfg = config();
    if (!cfg) {
        return out;
    }
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(cfg, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(cfg, pattern, &result);
    if (font && (!requireJapanese || hasJapanese(font))) {
        FcChar8* file = nullptr;
        int index = 0;
        int fontWeight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        if (FcPatternGetString(font, FC_FILE, 0, &file) == FcResultMatch) {
            out.path = reinterpret_cast<const char*>(file);
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            FcPatternGetInteger(font, FC_WEIGHT, 0, &fontWeight);
            FcPatternGetInteger(font, FC_SLANT, 0, &slant);
            out.index = index;
            out.bold = fontWeight >= FC_WEIGHT_DEMIBOLD;
            out.italic = slant != FC_SLANT_ROMAN;
        }
    }
    if (font) {
        FcPatternDestroy(font);
    }
    FcPatternDestroy(pattern);
    return out;
}

} // namespace

FontFile resolveFontFile(const std::string& faceNameUtf8, int weight, bool italic) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, bool, bool>, FontFile> known;
    std::lock_guard lock(mutex);
    auto key = std::make_tuple(faceNameUtf8, weight >= 600, italic);
    auto it = known.find(key);
    if (it != known.end()) {
        return it->second;
    }
    FontFile file = match(faceNameUtf8, weight, italic, true);
    if (file.path.empty()) {
        file = match("sans-serif", weight, italic, true);
    }
    if (file.path.empty()) {
        file = match("", weight, italic, false);
    }
    known.emplace(key, file);
    return file;
}

} // namespace gfx

#if defined(__SANITIZE_ADDRESS__)
#define QELVON_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QELVON_LEAK_CHECKED 1
#endif
#endif
#if defined(QELVON_LEAK_CHECKED)
// fontconfig loses a few hundred bytes while it parses the system's own
// configuration files; the leak checker is told that those are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
