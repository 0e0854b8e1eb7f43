// How the manuscript figures (manuscript_counter.h) see a character. Most
// characters only take a cell; the few that the figures' rules name are told
// apart here, by their CP932 code, so that every encoding gives the same
// classes for the same text.
#pragma once

#include <cstdint>

namespace qelvon {

enum class ManuscriptClass : std::uint8_t {
    // Characters the rules look at only where a line starts with them: a
    // counter may pass them on as plain characters anywhere else.
    Plain = 0,
    Space, // U+0020 and U+3000: left out of the count without spaces
    Dash,  // '-': a line of ten or more and nothing else is a separator
    Tei,   // 底 \.
    Hon,   // 本  | a line that begins with 底本： starts the colophon
    Colon, // ： /
    // Characters the rules look at wherever they are.
    Hanging,   // 、。」 and the other punctuation that hangs off a full row
    Hash,      // ＃, which only matters after ［
    NoteOpen,  // ［
    NoteClose, // ］, which also hangs
    RubyOpen,  // 《
    RubyClose, // 》, which also hangs
    Bar,       // ｜ or |, the mark before a ruby's base
};

// Classes from Hanging on must reach the counter one by one; those before
// may come as a count of plain characters.
inline constexpr ManuscriptClass kFirstSeenClass = ManuscriptClass::Hanging;
inline bool seenWherever(ManuscriptClass c) {
    return c >= kFirstSeenClass;
}

// A single-byte CP932 character (printable ASCII or half-width katakana).
ManuscriptClass manuscriptClassOfByte(unsigned byte);
// A double-byte CP932 character, by its code (lead << 8 | trail).
ManuscriptClass manuscriptClassOfCode(unsigned code);
// A character of a text in another encoding, by the class of its CP932
// code. Of the characters CP932 has no code for, 〙 and 〗 hang; the others
// are plain.
ManuscriptClass manuscriptClassOfCodePoint(char32_t codePoint);

} // namespace qelvon
