// The base forms (原形) of a piece's tokens, carried beside the analyzer's
// output rather than inside it. The output keeps its five fields (surface
// form, reading, part of speech, conjugation type, conjugation form), which
// the term lists, the standard view and the search read as they are; the
// base forms travel as a stream of their own, from the analyzer kind that
// finds them (a field of ChaSen's format, a feature of another analyzer's)
// through the worker protocol to the corpus.
//
// The stream of one output has one entry for each token line of the output
// (every line but the closing "EOS" line, isClosingOutputLine), in order,
// each entry ended by a line feed: empty when the token's base form is its
// surface form or the analyzer gives none (ChaSen for an unknown word),
// else the base form, in CP932. The entries after the last non-empty one
// are left out, so the stream of an output whose base forms all equal its
// surface forms is empty, and an empty stream stands for just that.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qelvon {

// What an analyzer gives for one piece: its output and the output's
// base-form stream.
struct PieceAnalysis {
    std::string output;
    std::string baseForms;
};

// Whether a line of an output (with or without its line feed) is the
// output's closing line, which has no entry in the stream.
inline bool isClosingOutputLine(std::string_view line) {
    return line == "EOS\n" || line == "EOS";
}

// Builds a stream entry by entry, in the order of the output's token lines.
class BaseFormStreamWriter {
public:
    // The entry of a token whose surface form is `surface` and whose base
    // form the analyzer gives as `base` (empty when it gives none). The two
    // are compared as they are, so both must be in the same encoding.
    void add(std::string_view surface, std::string_view base) {
        if (base.empty() || base == surface) {
            ++emptyEntries_;
            return;
        }
        stream_.append(emptyEntries_, '\n');
        emptyEntries_ = 0;
        stream_.append(base);
        stream_ += '\n';
    }
    // The stream written so far, which the writer gives up.
    std::string take() {
        emptyEntries_ = 0;
        return std::move(stream_);
    }

private:
    std::string stream_;
    std::size_t emptyEntries_ = 0; // not yet written: they may be the last
};

// Reads a stream entry by entry; past its end every entry is empty.
class BaseFormStreamReader {
public:
    explicit BaseFormStreamReader(std::string_view stream) : stream_(stream) {}
    // The next entry, without its line feed.
    std::string_view next() {
        if (at_ >= stream_.size()) {
            return {};
        }
        if (stream_[at_] == '\n') {
            ++at_; // the most usual entry: the base form is the surface form
            return {};
        }
        std::size_t end = stream_.find('\n', at_);
        if (end == std::string_view::npos) {
            end = stream_.size();
        }
        const std::string_view entry = stream_.substr(at_, end - at_);
        at_ = end + 1;
        return entry;
    }

private:
    std::string_view stream_;
    std::size_t at_ = 0;
};

// The surface form of a token line: the text before its first tab (the
// whole line, without its line feed, when it has none).
inline std::string_view surfaceOfLine(std::string_view line) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string_view::npos) {
        return line.substr(0, tab);
    }
    return line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
}

// Splits an output in which the token lines of some words end in a sixth
// field, after a tab, that holds the word's base form (as the program's
// ChaSen format gives it for the words that conjugate: their five fields
// end in a space, the conjugation form's, so a line that does not end in
// one has the base form after its last tab) into the five-field output,
// written over `output` in place, and its base-form stream, returned.
// Every other line keeps its text, a token line with an empty entry; the
// closing line gets none. Any encoding in which a tab, a space and a line
// feed are those bytes alone (CP932, UTF-8).
std::string splitOffBaseForms(std::string& output);

} // namespace qelvon
