/*
 * Builds the two vocabularies that MeCabLibrary::vocabulary chooses between, each on first use and
 * then kept until the process ends.
 */
#include "analysis/analyzer/dictionary_vocabulary.h"

#include <span>
#include <vector>

namespace qelvon {
namespace {

// The JIS spellings, with ― sent as U+2014 too.
std::span<const text::Spelling> spellingsWithDashSent() {
    // Static because the span returned points into this vector, which must outlive the call. The
    // shared JIS table itself stays unmarked, as the change is made on a copy.
    static const std::vector<text::Spelling> spellings = [] {
        const std::span<const text::Spelling> jis = text::jisSpellings();
        std::vector<text::Spelling> all(jis.begin(), jis.end());
        for (text::Spelling& spelling : all) {
            spelling.sent = spelling.sent || spelling.windows == U'\u2015';
        }
        return all;
    }();
    return spellings;
}

} // namespace

const text::Vocabulary& eucJpConvertedDictionary() {
    static const text::Vocabulary instance{text::jisSpellings()};
    return instance;
}

const text::Vocabulary& nativeUtf8Dictionary() {
    static const text::Vocabulary instance{spellingsWithDashSent()};
    return instance;
}

} // namespace qelvon
