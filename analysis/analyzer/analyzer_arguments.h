// The argument vector that configures the analyzer library once, at load.
#pragma once

#include <array>
#include <string_view>

namespace qelvon {

// The output format: one line per token of five tab-separated fields
// (surface form, reading, part of speech with its levels joined by '/', or
// 未知語 for an unknown word, conjugation type, conjugation form followed by
// a space), then a line "EOS". The "\t" and "\n" pairs are two characters
// each: the library reads them as tab and line feed.
inline constexpr char kOutputOption[] = "-F%m\\t%y1\\t%U(%P/)\\t%T\\t%F \\n";

// The same format for the newer library, which prints the character after
// %T and after %F when the value is missing; given the plain option it
// would swallow the tab and the space that follow them. So the two fields
// are written under the condition %?T (the word conjugates): its type and
// form, each followed by the fallback byte 0x01 that the library consumes,
// else an empty type and an empty form. Should a value be missing all the
// same, the library prints the fallback byte, which the binding removes.
inline constexpr char kFormatFallback = '\x01';
inline constexpr char kNewerOutputOption[] = "-F%m\\t%y1\\t%U(%P/)\\t%?T/%T\x01\\t%F\x01 /\\t /\\n";

// The newer library's format with the base form (%M) of a word that
// conjugates as a sixth field, after a tab, which the worker cuts off into
// the base-form stream (base_forms.h) before anything else reads the
// output. A word that does not conjugate has its surface form as its base
// form (and an unknown word has none): nothing is written for it, and its
// line is the five fields alone, which end in the space after the form.
inline constexpr char kNewerOutputOptionWithBaseForms[] =
    "-F%m\\t%y1\\t%U(%P/)\\t%?T/%T\x01\\t%F\x01 \\t%M/\\t /\\n";

// Four zero-filled 1024-byte buffers and the null-terminated vector that
// points at them. The library may keep pointers into the vector, so it
// lives as long as the library is loaded and never moves.
struct AnalyzerArguments {
    static constexpr std::size_t kBufferSize = 1024;
    std::array<std::array<char, kBufferSize>, 4> buffers{};
    std::array<char*, 5> vector{};
};

// Entry 0: the current directory followed by "\exe.exe", cut so that it
// stays terminated within its buffer (the library takes it as its own
// program path); entry 1: the output option; entries 2 and 3 empty; then
// the null entry.
void buildAnalyzerArguments(AnalyzerArguments& arguments, std::string_view currentDirectory,
                            std::string_view outputOption);

} // namespace qelvon
