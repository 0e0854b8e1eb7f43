// The vocabulary of the analyzer's dictionary.
#pragma once

#include "platform/text/vocabulary.h"

namespace qelvon {

// The vocabulary of a UTF-8 dictionary converted from EUC-JP, such as
// Debian's ipadic for ChaSen and mecab-ipadic-utf8 for MeCab: its words are
// spelt with JIS code points (〜 and − are 記号-一般 in it, while ～ and －
// are unknown words), so ～ － ∥ ￠ ￡ ￢ are sent as U+301C U+2212 U+2016
// U+00A2 U+00A3 U+00AC, and those and U+2014 U+00A5 U+203E read back as the
// CP932 codes that glibc's encoder gives them.
const text::Vocabulary& eucJpConvertedDictionary();

// The vocabulary of a dictionary written in UTF-8 from the start, such as
// UniDic for MeCab: it knows the JIS spellings above too, but its dash is
// U+2014 — (U+2015 ―, as CP932 decodes 0x815C, is an unknown word to it,
// and ―― an unknown noun), so ― is sent as U+2014 besides.
const text::Vocabulary& nativeUtf8Dictionary();

} // namespace qelvon
