#include "platform/text/vocabulary.h"

#include "platform/text/cp932.h"

#include <gtest/gtest.h>

#include <iconv.h>

namespace text {
namespace {

// What glibc's CP932 encoder writes for one code point, as one or two bytes
// (lead << 8 | trail); kNoCode when it writes nothing.
int glibcCode(char32_t codePoint) {
    iconv_t cd = iconv_open("CP932", "UTF-32LE");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return kNoCode;
    }
    char32_t in[1] = {codePoint};
    unsigned char out[4] = {};
    char* ip = reinterpret_cast<char*>(in);
    char* op = reinterpret_cast<char*>(out);
    std::size_t il = sizeof in;
    std::size_t ol = sizeof out;
    std::size_t done = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1)) {
        return kNoCode;
    }
    std::size_t written = sizeof out - ol;
    return written == 1 ? out[0] : written == 2 ? out[0] << 8 | out[1] : kNoCode;
}

struct DictionarySpelling {
    char32_t dictionary;
    int code;  // the CP932 code it reads back as
    bool sent; // whether that code goes to the dictionary as `dictionary`
};

// The JIS code points that Debian's ipadic (converted from EUC-JP) writes and
// that CP932 never decodes to.
constexpr DictionarySpelling kDictionarySpellings[] = {
    {U'\u2212', 0x817C, true},  {U'\u301C', 0x8160, true}, {U'\u2016', 0x8161, true},
    {U'\u00A2', 0x8191, true},  {U'\u00A3', 0x8192, true}, {U'\u00AC', 0x81CA, true},
    {U'\u2014', 0x815C, false}, {U'\u00A5', 0x5C, false},  {U'\u203E', 0x7E, false},
};

Cp932Char decodeCode(int code) {
    unsigned char bytes[2] = {static_cast<unsigned char>(code > 0xFF ? code >> 8 : code),
                              static_cast<unsigned char>(code & 0xFF)};
    return decodeCp932(bytes, code > 0xFF ? 2 : 1);
}

TEST(EucJpConvertedDictionary, ReadsBackAsGlibcWritesAndSendsTheSixCodesInItsSpelling) {
    // The analyzer's dictionary vocabulary is made of these spellings.
    const Vocabulary v{jisSpellings()};
    ASSERT_EQ(v.spellings().size(), std::size(kDictionarySpellings));
    for (const DictionarySpelling& s : kDictionarySpellings) {
        SCOPED_TRACE(testing::Message() << std::hex << "U+" << static_cast<unsigned>(s.dictionary));
        // CP932 has no code of its own for it: read back through its
        // Windows spelling, it takes the code glibc writes.
        EXPECT_EQ(encodeCp932(s.dictionary), kNoCode);
        EXPECT_EQ(glibcCode(s.dictionary), s.code);
        const char32_t windows = v.fromText(s.dictionary);
        EXPECT_EQ(encodeCp932(windows), s.code);

        Cp932Char decoded = decodeCode(s.code);
        ASSERT_TRUE(decoded.valid);
        EXPECT_EQ(decoded.codePoint, windows);
        EXPECT_EQ(v.toText(decoded.codePoint), s.sent ? s.dictionary : decoded.codePoint);
    }
    // The duplicates of ￢ (0xEEF9, 0xFA54) are the same character as 0x81CA.
    EXPECT_EQ(v.toText(decodeCode(0xFA54).codePoint), U'\u00AC');
}

} // namespace
} // namespace text
