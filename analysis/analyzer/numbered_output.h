// An analyzer output sent as numbers of lines. The outputs of a whole file
// repeat the same few thousand token lines over and over, so a worker keeps
// a table of the distinct lines it has sent (each with its token's
// base-form entry, base_forms.h) and sends an output as the entries new to
// that table followed by the number of every line in it: a tenth of the
// bytes, and the program looks up only the lines new to a worker instead of
// every line.
//
// The body of a NumberedOutput message (worker_protocol.h), numbers in
// 7-bit groups, low group first, the high bit set on all but the last:
//   first   the number the first new entry takes: the table's size before
//           this output, or 0 when the worker starts a new table with it
//   count   how many entries are new
//   count times: line length, line bytes (its line feed and all), base
//           entry length, base entry bytes
//   then, to the end of the body, the number of each line of the output in
//   order, each below first + count
// The lines of an output are cut as the corpus cuts them: after each line
// feed, with a last line without one a line too; each line but the closing
// "EOS" takes the next entry of the base-form stream as its base entry.
#pragma once

#include "analysis/analyzer/grouped_number.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelvon {

// Distinct pairs of byte strings, each numbered in the order it came.
class PairTable {
public:
    // The number of (a, b), listed now when it is new (isNew says which).
    std::uint32_t add(std::string_view a, std::string_view b, bool& isNew);
    // The number of (a, b), or -1 when it is not listed.
    std::int64_t find(std::string_view a, std::string_view b) const;
    void clear();
    std::size_t size() const { return starts_.size(); }
    std::size_t bytes() const { return bytes_.size(); }

private:
    std::size_t slotOf(std::string_view a, std::string_view b, std::uint32_t h) const;
    void grow();

    std::string bytes_;                 // each pair's a then its b
    std::vector<std::uint64_t> starts_; // by number
    std::vector<std::uint32_t> aSizes_;
    std::vector<std::uint32_t> bSizes_;
    std::vector<std::uint32_t> hashes_;
    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(1024, 0); // number + 1
};

// The worker's half: its table of distinct lines and the writing of
// bodies. A body is written line by line (begin, add or addKnown for each
// line of the output in order, end), or at once (write). A line may be
// added with the analyzer's own spelling of it (its text before it was
// cut and converted): the next time that spelling comes, addKnown finds
// its entry without the line being made again.
class OutputNumbering {
public:
    // A table that holds this many bytes of lines starts again, so that a
    // text of ever new lines does not grow a worker without bound.
    static constexpr std::size_t kTableBytes = 8u << 20;

    // Starts a body for an output of about `bytes` bytes; when the table
    // might grow past its size with it, it starts again, and the body says
    // so.
    void begin(std::size_t bytes);
    // The next line of the output and its base entry (empty for the
    // closing line and where the base form is the surface form).
    void add(std::string_view line, std::string_view base);
    // The same, with the analyzer's spelling of the pair.
    void add(std::string_view line, std::string_view base, std::string_view spelledLine,
             std::string_view spelledBase);
    // Adds the line that was added with this spelling before, if one was:
    // whether one was.
    bool addKnown(std::string_view spelledLine, std::string_view spelledBase);
    // The body written since begin.
    void end(std::string& body);

    // Writes the body for an output and its base-form stream into body.
    void write(std::string_view output, std::string_view baseForms, std::string& body);

    // The next body starts a new table.
    void startAgain();

    std::size_t size() const { return entries_.size(); }

    // Short pieces that come again: the analyzer gives a piece the same
    // output each time, whose lines are all in the table once it has been
    // written. remember notes the piece whose body end just wrote (or that
    // has no output); recall writes the body of one noted before.
    static constexpr std::size_t kLongestRemembered = 1024;
    // What the pieces remembered may take; past it they are forgotten and
    // remembered again from the next. 256 KB a worker: at 1 MB fifteen
    // workers held 10 MB more over 20 MB of prose, for builds 1-2 % faster.
    static constexpr std::size_t kRememberedBytes = 1u << 18;
    enum class Recalled { Unknown, Output, NoOutput };
    void remember(std::string_view piece, bool hasOutput = true);
    Recalled recall(std::string_view piece, std::string& body) const;

private:
    std::uint32_t number(std::string_view line, std::string_view base);

    PairTable entries_;                  // (line, base entry) in CP932
    PairTable spellings_;                // (line, base entry) as the analyzer spelled them
    std::vector<std::uint32_t> spelled_; // the entry of each spelling, by its number
    PairTable pieces_;                   // (piece, ""), remembered
    struct Remembered {
        bool hasOutput;
        std::string numbers; // of its output's lines
    };
    std::vector<Remembered> remembered_; // by the piece's number
    std::size_t rememberedBytes_ = 0;
    std::size_t first_ = 0;
    std::size_t freshCount_ = 0;
    std::string fresh_;   // the entries new to the table, written
    std::string numbers_; // the output's numbers, written
};

// The program's half. What it knows of one worker's table: how many
// entries it has been sent so far.
struct NumberedOutputCheck {
    bool valid = false;
    bool newTable = false;       // the body starts a new table
    std::uint64_t tableSize = 0; // the table's size after the body
};

// Checks a body against a table of tableSize entries: that it is well
// formed, that its first new entry is numbered tableSize or 0 (a new
// table), and that every number it uses is listed by then.
NumberedOutputCheck checkNumberedOutput(std::string_view body, std::uint64_t tableSize);

// Reads a body that checkNumberedOutput found valid: first(number of the
// first new entry), then entry(line, base) for each new entry in order,
// then line(number) for each line of the output in order.
template <class First, class Entry, class Line>
void readNumberedOutput(std::string_view body, First&& first, Entry&& entry, Line&& line);

template <class First, class Entry, class Line>
void readNumberedOutput(std::string_view body, First&& first, Entry&& entry, Line&& line) {
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    const auto* end = p + body.size();
    auto next = [&] {
        std::uint64_t n = 0;
        readGroupedNumber(p, end, n);
        return n;
    };
    auto text = [&] {
        const auto length = static_cast<std::size_t>(next());
        const std::string_view out(reinterpret_cast<const char*>(p), length);
        p += length;
        return out;
    };
    first(next());
    for (std::uint64_t count = next(); count > 0; --count) {
        const std::string_view lineText = text();
        entry(lineText, text());
    }
    while (p < end) {
        line(next());
    }
}

} // namespace qelvon
