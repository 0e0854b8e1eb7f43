#include "analysis/analyzer/dictionary_vocabulary.h"

namespace qelvon {

const text::Vocabulary& eucJpConvertedDictionary() {
    static const text::Vocabulary instance{text::jisSpellings()};
    return instance;
}

} // namespace qelvon
