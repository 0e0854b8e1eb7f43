// Which code points a UTF-8 text from outside the program uses for the few
// CP932 characters on which Windows and JIS map to Unicode differently.
// CP932 decodes 0x8160 to U+FF5E ～, as Windows does; a text converted from
// EUC-JP writes the same character as U+301C 〜. A reader of such a text
// that asks CP932 for its codes finds none for it.
#pragma once

#include <span>

namespace text {

// One character in two spellings.
struct Spelling {
    char32_t windows; // as CP932 decodes it
    char32_t text;    // as the text writes it; no CP932 code decodes to it
    bool sent;        // text given to the other side uses `text` too; when
                      // false the other side only ever writes it
};

class Vocabulary {
public:
    // CP932 as Windows decodes it: every code point stands for itself.
    constexpr Vocabulary() = default;
    constexpr explicit Vocabulary(std::span<const Spelling> spellings) : spellings_(spellings) {
        for (const Spelling& s : spellings_) {
            if (s.sent) {
                sentBits_ |= bitOf(s.windows);
            }
        }
    }

    // The code point that text for the other side uses for the character
    // that CP932 decodes to `windows`.
    char32_t toText(char32_t windows) const {
        // Asked for every character of the text: most are passed at once.
        if ((sentBits_ & bitOf(windows)) == 0) {
            return windows;
        }
        for (const Spelling& s : spellings_) {
            if (s.windows == windows && s.sent) {
                return s.text;
            }
        }
        return windows;
    }

    // The code point CP932 decodes to for a code point of the other side's
    // text: its Windows spelling, or itself when it has no other.
    char32_t fromText(char32_t codePoint) const {
        for (const Spelling& s : spellings_) {
            if (s.text == codePoint) {
                return s.windows;
            }
        }
        return codePoint;
    }

    bool empty() const { return spellings_.empty(); }
    std::span<const Spelling> spellings() const { return spellings_; }

private:
    static constexpr unsigned long long bitOf(char32_t c) { return 1ull << (c & 63); }

    std::span<const Spelling> spellings_;
    unsigned long long sentBits_ = 0; // bitOf each sent Windows spelling
};

// The nine characters that JIS (and glibc's EUC-JP decoder) spells with
// other code points than CP932 as Windows decodes it: ～ － ∥ ￠ ￡ ￢ as
// U+301C U+2212 U+2016 U+00A2 U+00A3 U+00AC (sent: a text written for a
// JIS reader uses them), and ― ＼ ～ read back from U+2014 U+00A5 U+203E.
std::span<const Spelling> jisSpellings();

// The CP932 code of a character of a UTF-8 or UTF-16 text from outside the
// program (a file, an input method's commit). Such a text may spell those
// nine characters as JIS does, as one converted from EUC-JP does (〜 as
// U+301C, where CP932 decodes 0x8160 to U+FF5E): they take the codes
// glibc's CP932 encoder gives them. kNoCode when CP932 has no code for it.
int encodeCp932WithJisSpellings(char32_t codePoint);

} // namespace text
