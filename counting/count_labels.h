// The labels of the counts, in the order the result picture shows them.
// The counter window draws them and the count command prints them, so both
// say the same. CP932 bytes.
#pragma once

#include "counting/counting.h"

#include <array>
#include <cstdint>
#include <string>

namespace qelvon {

inline constexpr char kKanaLabel[] = "\x94\xbc\x8a\x70\xb6\xc5 :";             // 半角ｶﾅ :
inline constexpr char kDoubleByteLabel[] = "SJIS :";                           // SJIS :
inline constexpr char kAsciiLabel[] = "ASCII :";                               // ASCII :
inline constexpr char kUnmappedLabel[] = "\x82\xbb\x82\xcc\x91\xbc :";         // その他 :
inline constexpr char kTotalLabel[] = "\x8d\x87\x8c\x76 :";                    // 合計 :
inline constexpr char kCharacterUnit[] = "\x8e\x9a";                           // 字
inline constexpr char kHiraganaLabel[] = "\x82\xd0\x82\xe7\x82\xaa\x82\xc8 :"; // ひらがな :
inline constexpr char kLevel1Label[] = "\x91\xe6\x88\xea\x90\x85\x8f\x80 :";   // 第一水準 :
inline constexpr char kLevel2Label[] = "\x91\xe6\x93\xf1\x90\x85\x8f\x80 :";   // 第二水準 :
inline constexpr char kKatakanaLabel[] = "\x83\x4a\x83\x5e\x83\x4a\x83\x69 :"; // カタカナ :
inline constexpr char kSymbolLabel[] = "\x89\x70\x90\x94\x8b\x4c\x8d\x86 :";   // 英数記号 :

// The three main counts, as the top of the result picture shows them.
struct CountLine {
    const char* label;
    std::int64_t (*value)(const CharTally&);
};
inline const std::array<CountLine, 3> kMainCountLines = {{
    {kKanaLabel, [](const CharTally& t) { return t.kanaCount; }},
    {kDoubleByteLabel, [](const CharTally& t) { return t.doubleByteCount; }},
    {kAsciiLabel, [](const CharTally& t) { return t.asciiCount; }},
}};
// The breakdown of the double-byte characters under the total.
inline const std::array<CountLine, 5> kBreakdownLines = {{
    {kHiraganaLabel, [](const CharTally& t) { return t.hiraganaCount; }},
    {kLevel1Label, [](const CharTally& t) { return t.level1Count; }},
    {kLevel2Label, [](const CharTally& t) { return t.level2Count; }},
    {kKatakanaLabel, [](const CharTally& t) { return t.katakanaCount; }},
    {kSymbolLabel, [](const CharTally& t) { return t.symbolCount(); }},
}};

// The manuscript figures (manuscript_counter.h), under the counts: each a
// label and its value with its units, "N 字", "N 枚 (M 行)", "約 N 分".
inline constexpr char kBodyLabel[] = "\x96\x7b\x95\xb6 :";                        // 本文 :
inline constexpr char kBodyNoSpaceLabel[] = "\x8b\xf3\x94\x92\x8f\x9c\x82\xad :"; // 空白除く :
inline constexpr char kManuscriptLabel[] = "\x8c\xb4\x8d\x65\x97\x70\x8e\x86 :";  // 原稿用紙 :
inline constexpr char kReadingLabel[] = "\x93\xc7\x97\xb9 :";                     // 読了 :
inline constexpr char kSheetUnit[] = "\x96\x87";                                  // 枚
inline constexpr char kRowUnit[] = "\x8d\x73";                                    // 行
inline constexpr char kAboutWord[] = "\x96\xf1";                                  // 約
inline constexpr char kMinuteUnit[] = "\x95\xaa";                                 // 分

struct ManuscriptLine {
    const char* label;
    std::string value;
};
inline std::array<ManuscriptLine, 4> manuscriptLines(const ManuscriptFigures& f) {
    const auto n = [](std::int64_t value) { return std::to_string(value); };
    return {{
        {kBodyLabel, n(f.bodyCount) + ' ' + kCharacterUnit},
        {kBodyNoSpaceLabel, n(f.bodyNoSpaceCount) + ' ' + kCharacterUnit},
        {kManuscriptLabel,
         n(f.sheets()) + ' ' + kSheetUnit + " (" + n(f.rows) + ' ' + kRowUnit + ')'},
        {kReadingLabel, std::string(kAboutWord) + ' ' + n(f.readingMinutes()) + ' ' + kMinuteUnit},
    }};
}

} // namespace qelvon
