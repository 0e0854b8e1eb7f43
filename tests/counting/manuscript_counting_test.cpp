// The manuscript figures as the counters give them, in the same pass as the
// counts, against the rules on the characters the counting rules find.
#include "counting/counting.h"
#include "platform/text/cp932.h"
#include "tests/counting/manuscript_reference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace qelvon {
void PrintTo(const ManuscriptFigures& f, std::ostream* out);

namespace testing {
namespace {

using Bytes = std::string;

// The characters of CP932 bytes in the order the counting rules count them
// (a lead byte waits across a printable byte; a lead byte before anything
// but a trail byte is lost), line feeds and other control bytes as
// themselves. A pair CP932 does not map stands for a plain character. A
// byte that becomes no character is text all the same (a line after the
// last line feed is open): it stands as the control character U+0001.
std::u32string charactersByRules(const Bytes& bytes) {
    auto isLead = [](unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); };
    auto isTrail = [](unsigned b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); };
    std::u32string out;
    unsigned pending = 0;
    for (unsigned char byte : bytes) {
        const unsigned c = byte;
        if (pending != 0 && isTrail(c)) {
            const unsigned char pair[2] = {static_cast<unsigned char>(pending), byte};
            const text::Cp932Char ch = text::decodeCp932(pair, 2);
            out.push_back(ch.valid && ch.length == 2 ? ch.codePoint : U'\uFFFD');
            pending = 0;
        } else if (c >= 0x20 && c <= 0x7E) {
            out.push_back(c);
        } else if (c >= 0xA1 && c <= 0xDF) {
            if (pending != 0) {
                out.push_back(U'\x01'); // the lead byte it ends
            }
            out.push_back(0xFF61 + (c - 0xA1));
            pending = 0;
        } else {
            if (pending != 0) {
                out.push_back(U'\x01');
            }
            pending = 0;
            if (isLead(c)) {
                pending = c;
            } else if (c < 0x20 || c == 0x7F) {
                out.push_back(c);
            } else {
                out.push_back(U'\x01'); // 0x80, 0xA0, 0xFD-0xFF start nothing
            }
        }
    }
    if (pending != 0) {
        out.push_back(U'\x01');
    }
    return out;
}

Bytes cp932(std::u32string_view text) {
    Bytes out;
    for (char32_t c : text) {
        const int code = text::encodeCp932(c);
        EXPECT_NE(code, text::kNoCode) << static_cast<unsigned>(c);
        text::appendCp932(out, code);
    }
    return out;
}

// Each block is fed from a buffer of its own that is scribbled over once
// the counter has it, as a reader reuses its buffers: the walk, which goes
// on after feed() returns, must not read it then.
ManuscriptFigures countedBy(CharCounter::Scan scan, const Bytes& bytes,
                            const std::vector<std::size_t>& cuts = {}) {
    CharCounter counter(scan);
    std::vector<unsigned char> buffer;
    std::size_t from = 0;
    auto feed = [&](std::size_t to) {
        buffer.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                      bytes.begin() + static_cast<std::ptrdiff_t>(to));
        counter.feed(buffer.data(), buffer.size());
        std::fill(buffer.begin(), buffer.end(),
                  static_cast<unsigned char>(0x81)); // ［ in lead bytes
        from = to;
    };
    for (std::size_t cut : cuts) {
        feed(cut);
    }
    feed(bytes.size());
    counter.finish();
    return counter.manuscript();
}

constexpr CharCounter::Scan kScans[] = {CharCounter::Scan::Fastest, CharCounter::Scan::Avx2,
                                        CharCounter::Scan::Avx2WithoutDeposit,
                                        CharCounter::Scan::BytesOnly};

void expectAllScansAgree(const Bytes& bytes, std::mt19937& random, const std::string& what) {
    const ManuscriptFigures expected = referenceFigures(charactersByRules(bytes));
    std::vector<std::size_t> cuts;
    for (std::size_t at = random() % 300; at < bytes.size(); at += 1 + random() % 700) {
        cuts.push_back(at);
    }
    for (CharCounter::Scan scan : kScans) {
        ASSERT_EQ(countedBy(scan, bytes), expected) << what << ", scan " << static_cast<int>(scan);
        ASSERT_EQ(countedBy(scan, bytes, cuts), expected)
            << what << ", scan " << static_cast<int>(scan) << " in blocks";
    }
}

// Pieces of text that long texts are built of: prose and punctuation, the
// notation, lines that fill rows to the boundary and hang there, line feeds
// (CR LF too), the lines the legend and colophon begin with, ASCII, and the
// bytes of the counting rules' odd cases.
std::vector<Bytes> pieces() {
    std::vector<Bytes> p;
    for (std::u32string_view s : textPieces()) {
        p.push_back(cp932(s));
    }
    p.push_back("\n");
    p.push_back("\r\n");
    p.push_back("\n\n");
    p.push_back("\t");
    p.push_back("\x82\x20\xa0"); // a space between lead and trail: counted first
    p.push_back("\x82\x0a");     // a lead byte lost before a line feed
    p.push_back("\x88\xff");     // and before a byte that starts nothing
    p.push_back("\x81");         // a lone lead byte, joining whatever comes next
    p.push_back("\x81\x7c");     // '|' as a trail byte: no marker
    p.push_back("\x81\x2d");     // '-' after a lead byte
    // Markers whose ruby lies a chunk or more on, or never comes; runs of
    // single-byte characters long enough to fill three rows in a chunk.
    for (std::size_t n : {30u, 70u, 130u}) {
        Bytes ruby = "|";
        ruby.append(n, 'x').append(cp932(U"《よみ》"));
        Bytes bars = cp932(U"｜");
        bars.append(n, 'y').append("|").append(n / 2, 'z');
        Bytes hanging(n, 'w');
        hanging.append(cp932(U"｡｣")).append("w").append(cp932(U"､"));
        p.insert(p.end(), {ruby, bars, hanging});
    }
    // A marker whose line ends before a ruby comes: it stays, also where
    // the ruby is a chunk or more on.
    p.push_back("|x\n" + cp932(U"漢字《かんじ》"));
    Bytes farRuby = "|x\n";
    farRuby.append(80, 'p').append(cp932(U"《る》"));
    p.push_back(farRuby);
    p.push_back(cp932(U"｜あ\n｜い《う》"));
    return p;
}

// Long texts of those pieces: whole chunks of notation-free prose, chunks
// with markers, notes and ruby, rows that end in hanging punctuation, the
// legend's separators among the first lines, the colophon now and then.
TEST(ManuscriptCounting, EveryScanAgreesWithTheRulesOnLongTexts) {
    const std::vector<Bytes> parts = pieces();
    std::mt19937 random(20261222);
    for (int round = 0; round < 400; ++round) {
        Bytes text;
        const std::size_t length = 200 + random() % 6000;
        // Some rounds are mostly prose, some mostly notation.
        const unsigned plainShare = round % 4 == 0 ? 2 : 8;
        while (text.size() < length) {
            const unsigned pick = random() % 10;
            if (pick < plainShare) {
                text += parts[random() % kProsePieces];
                if (random() % 3 == 0) {
                    text += parts[kProsePieces + random() % kPunctuationPieces];
                }
                if (random() % 6 == 0) {
                    text += "\n";
                }
            } else {
                text += parts[random() % parts.size()];
            }
        }
        expectAllScansAgree(text, random, "round " + std::to_string(round));
    }
}

// Lines of exactly 19 to 22 characters and more, ending in hanging
// characters, at every offset in a chunk: where rows fill, the quiet way's
// boundaries and their hanging characters.
TEST(ManuscriptCounting, RowsThatFillAtEveryOffset) {
    std::mt19937 random(3);
    const Bytes a = cp932(U"あ"), stop = cp932(U"。"), close = cp932(U"」");
    for (int offset = 0; offset < 70; ++offset) {
        for (int row = 18; row <= 42; ++row) {
            Bytes text(static_cast<std::size_t>(offset), 'x');
            text += "\n";
            for (int line = 0; line < 6; ++line) {
                for (int i = 0; i < row; ++i) {
                    text += (i + line) % 7 == 3 ? stop : a;
                }
                text += stop + close;
                text += line % 2 == 0 ? "\n" : "";
            }
            expectAllScansAgree(text, random,
                                "offset " + std::to_string(offset) + " row " + std::to_string(row));
        }
    }
}

// A text of a few megabytes fed in blocks as a file is read: past its first
// lines the walk goes to a thread of its own, batch by batch, and must give
// what the rules give; the byte rules between blocks hand over to it and
// back.
TEST(ManuscriptCounting, LargeBlocksWalkedAlongsideAgreeWithTheRules) {
    const std::vector<Bytes> parts = pieces();
    std::mt19937 random(5);
    Bytes text;
    while (text.size() < 3'000'000) {
        text += parts[random() % kProsePieces];
        text += parts[random() % parts.size()];
        if (random() % 5 == 0) {
            text += "\n";
        }
    }
    const ManuscriptFigures expected = referenceFigures(charactersByRules(text));
    for (CharCounter::Scan scan : kScans) {
        for (std::size_t block : {std::size_t{256 * 1024}, std::size_t{100'003}}) {
            std::vector<std::size_t> cuts;
            for (std::size_t at = block; at < text.size(); at += block) {
                cuts.push_back(at);
            }
            EXPECT_EQ(countedBy(scan, text, cuts), expected)
                << "scan " << static_cast<int>(scan) << ", blocks of " << block;
        }
    }
}

// A line that begins with 底 decides what it is only at its next
// characters, which may lie in the next chunk, or chunks on past control
// bytes that are no characters: the walk on the walker's thread must still
// read them. 底本： is put at every offset of a chunk, in a block after the
// first lines, which is walked.
TEST(ManuscriptCounting, AColophonAcrossChunksOfAWalkedBlock) {
    Bytes prose;
    while (prose.size() < 300'000) {
        prose += cp932(U"吾輩は猫である。名前はまだ無い。\n");
    }
    for (const Bytes& between : {Bytes{}, Bytes(70, '\t'), Bytes(140, '\t')}) {
        for (std::size_t offset = 0; offset < 66; ++offset) {
            const Bytes text = prose + Bytes(offset, 'a') + "\n" + cp932(U"底") + between +
                               cp932(U"本：青空\n入力：猫\n");
            const ManuscriptFigures expected = referenceFigures(charactersByRules(text));
            ASSERT_EQ(countedBy(CharCounter::Scan::Fastest, text, {10'000}), expected)
                << "offset " << offset << ", " << between.size() << " tabs";
        }
    }
}

// Lines of single-byte characters of every length up to three rows and
// more, after a line feed at every offset of a chunk: a line's 21st, 41st
// and 61st characters can then fall in the chunk of its line feed; some
// lines end in hanging ｡ on a boundary.
TEST(ManuscriptCounting, SingleByteLinesOfEveryLengthAtEveryOffset) {
    std::mt19937 random(4);
    const Bytes stop = cp932(U"｡");
    for (int offset = 0; offset < 64; offset += 3) {
        Bytes text(static_cast<std::size_t>(offset), 'o');
        for (int length = 0; length <= 130; ++length) {
            text += "\n";
            text.append(static_cast<std::size_t>(length), 'x');
            if (length % 3 == 0) {
                text += stop;
            }
        }
        expectAllScansAgree(text, random, "offset " + std::to_string(offset));
    }
}

} // namespace
} // namespace testing
} // namespace qelvon
