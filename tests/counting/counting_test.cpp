/*
 * Checks the CP932 character counter in two ways: against tallies worked out by hand in a table,
 * and against a slow reference that applies the rules to one byte at a time. Byte sequences go
 * through a fresh counter in one or two feeds and a finish, and the resulting tally is compared
 * whole. The table's cases are run alone and again inside longer text, where the reference
 * supplies the expected tally. Random bytes then compare both scan modes with the reference, and a
 * last test checks the byte class lookup for all 256 values.
 */
#include "counting/counting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace qelvon {
namespace {

using Bytes = std::vector<unsigned char>;

// The rules written out one byte at a time, straight from their statement,
// as the yardstick for the scanner (which pairs bytes in vectors).
CharTally countByRules(const Bytes& bytes) {
    auto isLead = [](unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    auto isTrail = [](unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); };
    CharTally t;
    // The last byte that may still be waiting for its trail. Zero means none, which works because
    // zero is not a lead byte.
    int pending = 0;
    for (unsigned c : bytes) {
        // Pairing is tried before the single-byte classes, since a trail can also look like ASCII
        // or half-width kana: 0x83 0x41 is one katakana, not a lost lead and an A.
        if (isLead(static_cast<unsigned>(pending)) && isTrail(c)) {
            const unsigned code = static_cast<unsigned>(pending) * 256 + c;
            ++t.doubleByteCount;
            // The tallies overlap: 0x82A0 adds to the double-byte, hiragana and non-kanji counts
            // at once.
            t.hiraganaCount += code >= 0x829F && code <= 0x82F1;
            t.katakanaCount +=
                (code >= 0x8340 && code <= 0x837E) || (code >= 0x8380 && code <= 0x8396);
            // These three ranges do not cover every pair. 0x9873 lies between the levels and
            // 0xEAA5 above them, so such codes raise only the double-byte count.
            t.nonKanjiCount += code < 0x889F;
            t.level1Count += code >= 0x889F && code <= 0x9872;
            t.level2Count += code >= 0x989F && code <= 0xEAA4;
            pending = 0;
        } else if (c >= 0x20 && c <= 0x7E) {
            // The waiting byte is kept here, unlike in the branches below. In 0x82 0x20 0xA0 the
            // space counts as ASCII, and 0xA0 then still pairs with 0x82 into 0x82A0.
            ++t.asciiCount;
        } else if (c >= 0xA1 && c <= 0xDF) {
            ++t.kanaCount;
            pending = 0;
        } else if (c <= 0x1F || c == 0x7F) {
            pending = 0;
        } else {
            // Whatever was waiting is replaced uncounted. Bytes that cannot lead, such as 0x80 or
            // 0xFF, are stored too, but fail the lead test on the next turn and so never pair.
            pending = static_cast<int>(c);
        }
    }
    // A lead still waiting at the end is dropped without being counted.
    return t;
}

// Declared ahead because PrintTo, outside the unnamed namespace, calls it. The unnamed namespace
// reopened below is the same one, so the later definition matches.
std::string describe(const CharTally& t);

// A split strictly inside the bytes makes two feeds of one counter, so a lead ending the first
// must be remembered for the second. Zero, the default, or a split at or past the end feeds
// everything at once.
CharTally countWith(CharCounter::Scan scan, const Bytes& bytes, std::size_t split = 0) {
    CharCounter counter(scan);
    if (split == 0 || split >= bytes.size()) {
        counter.feed(bytes.data(), bytes.size());
    } else {
        counter.feed(bytes.data(), split);
        counter.feed(bytes.data() + split, bytes.size() - split);
    }
    counter.finish();
    return counter.tally();
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay out of the unnamed
// namespace; failed comparisons then show named counts instead of raw bytes.
void PrintTo(const CharTally& t, std::ostream* out) {
    *out << describe(t);
}

namespace {

std::string describe(const CharTally& t) {
    return "kana " + std::to_string(t.kanaCount) + ", double " + std::to_string(t.doubleByteCount) +
           ", ascii " + std::to_string(t.asciiCount) + ", hiragana " +
           std::to_string(t.hiraganaCount) + ", level1 " + std::to_string(t.level1Count) +
           ", level2 " + std::to_string(t.level2Count) + ", katakana " +
           std::to_string(t.katakanaCount) + ", nonKanji " + std::to_string(t.nonKanjiCount);
}

struct Case {
    const char* name;
    Bytes bytes;
    // Filled by position in the table, so the order of the fields in CharTally matters.
    CharTally expected; // kana, double, ascii, hiragana, level1, level2, katakana, nonKanji
};

// Built on the first call and shared by the tests that walk it. In the last case before the empty
// one, 0x83 waits through 0x3F, pairs with the second 0x83 as katakana 0x8383, and leaves 0x40 to
// count as ASCII.
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"hiragana a then ascii a", {0x82, 0xA0, 0x61}, {0, 1, 1, 1, 0, 0, 0, 1}},
        {"space between lead and trail", {0x82, 0x20, 0xA0}, {0, 1, 1, 1, 0, 0, 0, 1}},
        {"question mark between lead and trail", {0x82, 0x3F, 0xA0}, {0, 1, 1, 1, 0, 0, 0, 1}},
        {"half-width ka", {0xB1}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"CR LF", {0x0D, 0x0A}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"tab and DEL", {0x09, 0x7F}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"ideographic space", {0x81, 0x40}, {0, 1, 0, 0, 0, 0, 0, 1}},
        {"trail 0x40-0x7E is not ascii", {0x83, 0x41}, {0, 1, 0, 0, 0, 0, 1, 1}},
        {"half-width byte after lead is a trail", {0x82, 0xB1}, {0, 1, 0, 1, 0, 0, 0, 1}},
        {"lead lost before line feed", {0x82, 0x0A, 0x61}, {0, 0, 1, 0, 0, 0, 0, 0}},
        {"lead lost before 0xFF", {0x88, 0xFF, 0xA0}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"lead lost at the end", {0x61, 0x82}, {0, 0, 1, 0, 0, 0, 0, 0}},
        {"lead after lead pairs", {0x88, 0x88, 0x88}, {0, 1, 0, 0, 0, 0, 0, 1}},
        {"0x80 and 0xA0 cannot lead", {0x80, 0x40, 0xA0, 0x40}, {0, 0, 2, 0, 0, 0, 0, 0}},
        {"0xFD-0xFF cannot lead", {0xFD, 0x40, 0xFE, 0x80, 0xFF}, {0, 0, 1, 0, 0, 0, 0, 0}},
        {"level-1 first and last", {0x88, 0x9F, 0x98, 0x72}, {0, 2, 0, 0, 2, 0, 0, 0}},
        {"gap between the levels", {0x98, 0x73, 0x98, 0x9E}, {0, 2, 0, 0, 0, 0, 0, 0}},
        {"level-2 first and last", {0x98, 0x9F, 0xEA, 0xA4}, {0, 2, 0, 0, 0, 2, 0, 0}},
        {"above level 2", {0xEA, 0xA5, 0xFC, 0xFC}, {0, 2, 0, 0, 0, 0, 0, 0}},
        {"last non-kanji", {0x88, 0x9E}, {0, 1, 0, 0, 0, 0, 0, 1}},
        {"hiragana bounds",
         {0x82, 0x9E, 0x82, 0x9F, 0x82, 0xF1, 0x82, 0xF2},
         {0, 4, 0, 2, 0, 0, 0, 4}},
        {"katakana bounds",
         {0x0A, 0x83, 0x3F, 0x0A, 0x83, 0x40, 0x83, 0x7E, 0x83, 0x80, 0x83, 0x96, 0x83, 0x97},
         {0, 5, 1, 0, 0, 0, 4, 5}},
        {"a waiting lead pairs with a lead after a printable byte",
         {0x83, 0x3F, 0x83, 0x40},
         {0, 1, 2, 0, 0, 0, 1, 1}},
        {"empty", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    return table;
}

TEST(Counting, ClassifiesTheCasesOfTheTable) {
    for (const Case& c : cases()) {
        for (auto scan : {CharCounter::Scan::Fastest, CharCounter::Scan::BytesOnly}) {
            const CharTally got = countWith(scan, c.bytes);
            EXPECT_EQ(got, c.expected) << c.name;
        }
    }
}

// A hiragana is also a non-kanji, yet must not show up as a symbol; the ideographic space 0x8140
// must.
TEST(Counting, TheAHiraganaCaseShowsNoSymbol) {
    const CharTally t = countWith(CharCounter::Scan::Fastest, {0x82, 0xA0, 0x61});
    EXPECT_EQ(t.symbolCount(), 0);
    EXPECT_EQ(t.total(), 2);
    EXPECT_EQ(countWith(CharCounter::Scan::Fastest, {0x81, 0x40}).symbolCount(), 1);
}

TEST(Counting, TheEndOfTheStreamIsOneMoreReadThatAddsNothing) {
    CharCounter counter;
    // Ends on a lead with no trail, so finishing has something waiting that it must not count.
    const Bytes bytes = {0x61, 0x82};
    counter.feed(bytes.data(), bytes.size());
    const CharTally before = counter.tally();
    EXPECT_EQ(counter.reads(), 2u);
    counter.finish();
    EXPECT_EQ(counter.reads(), 3u);
    EXPECT_EQ(counter.tally(), before);
}

// Each case of the table inside longer text, at every offset, so that the
// case's bytes fall on and across the vector scan's chunk edges.
TEST(Counting, CasesCountTheSameAtEveryOffsetInLongText) {
    // 「日本語のテキスト。」 and ASCII, repeated: real double-byte text.
    const Bytes prose = {0x93, 0xfa, 0x96, 0x7b, 0x8c, 0xea, 0x82, 0xcc, 0x83, 0x65, 0x83, 0x4c,
                         0x83, 0x58, 0x83, 0x67, 0x81, 0x42, 'a',  'b',  ' ',  '1',  '\r', '\n'};
    for (const Case& c : cases()) {
        for (std::size_t offset = 0; offset < 140; ++offset) {
            Bytes text;
            while (text.size() < offset) {
                // Only printable filler, which leaves no lead waiting and moves the case along one
                // byte per offset.
                text.push_back(text.size() % 2 ? 'x' : ' ');
            }
            text.push_back('\n'); // nothing waits before the case
            text.insert(text.end(), c.bytes.begin(), c.bytes.end());
            text.push_back('\n'); // nor after it
            for (int i = 0; i < 8; ++i) {
                text.insert(text.end(), prose.begin(), prose.end());
            }
            // Taken from the reference rather than from the table, because the filler and the
            // prose add counts of their own.
            const CharTally expected = countByRules(text);
            ASSERT_EQ(countWith(CharCounter::Scan::Fastest, text), expected)
                << c.name << " at offset " << offset;
        }
    }
}

// Random bytes drawn mostly from the bytes the rules treat specially, fed
// whole and split at random points: the scanner must agree with the rules.
TEST(Counting, AgreesWithTheRulesOnRandomBytesAndSplits) {
    const Bytes interesting = {0x00, 0x0A, 0x0D, 0x1F, 0x20, 0x3F, 0x40, 0x61, 0x7E, 0x7F,
                               0x80, 0x81, 0x82, 0x83, 0x88, 0x98, 0x9F, 0xA0, 0xA1, 0xB1,
                               0xDF, 0xE0, 0xEA, 0xFC, 0xFD, 0xFF, 0x9E, 0x72, 0xA4, 0xF1};
    // A fixed seed gives the same rounds on every run, so a reported round number can be
    // reproduced.
    std::mt19937 random(20261220);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t size = random() % 700;
        // Some rounds favour lead bytes, so long lead-and-trail runs occur.
        const unsigned leadBias = round % 3 == 0 ? 6 : 1;
        Bytes bytes(size);
        for (auto& b : bytes) {
            // With a bias of 6 the pick has 40 values, 24 of which give a byte from 0x81 to 0x9F,
            // or 60 percent. With a bias of 1 it is 4 of 20.
            const unsigned pick = random() % (16 + leadBias * 4);
            if (pick < 8) {
                b = interesting[random() % interesting.size()];
            } else if (pick < 16) {
                b = static_cast<unsigned char>(random());
            } else {
                // The remainder runs from 0 to 0x1E, so the byte stays within 0x81 to 0x9F. Each
                // of these is both a lead and a trail, so one shifted pairing would carry on down
                // the run.
                b = static_cast<unsigned char>(0x81 + random() % 0x1F);
            }
        }
        const CharTally expected = countByRules(bytes);
        // Guards against a remainder by zero when the round drew no bytes.
        const std::size_t split = size ? random() % size : 0;
        ASSERT_EQ(countWith(CharCounter::Scan::Fastest, bytes, split), expected)
            << "round " << round << " split " << split;
        ASSERT_EQ(countWith(CharCounter::Scan::BytesOnly, bytes, split), expected)
            << "round " << round;
    }
}

TEST(Counting, ByteClassesFollowTheTable) {
    // The counter is wider than a byte on purpose: an 8-bit one would wrap to 0 and never reach
    // 256.
    for (unsigned b = 0; b < 256; ++b) {
        const std::uint8_t classes = byteClasses(static_cast<std::uint8_t>(b));
        // Each class is tested by its own mask, since a byte can have several: 0x41 is printable
        // and a trail, 0x81 a lead and a trail, while 0xFD has none of the five.
        EXPECT_EQ((classes & kLeadByte) != 0, (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC))
            << b;
        EXPECT_EQ((classes & kTrailByte) != 0, (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC))
            << b;
        EXPECT_EQ((classes & kHalfWidthKana) != 0, b >= 0xA1 && b <= 0xDF) << b;
        EXPECT_EQ((classes & kPrintableByte) != 0, b >= 0x20 && b <= 0x7E) << b;
        EXPECT_EQ((classes & kControlByte) != 0, b <= 0x1F || b == 0x7F) << b;
    }
}

} // namespace
} // namespace qelvon
