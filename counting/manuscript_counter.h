// The manuscript figures of a text: how long it is as a manuscript rather
// than as a file. The body (本文) is the text without Aozora's legend and
// colophon, its notes ［＃…］, its ruby readings 《…》 and the marks ｜ and |
// before a ruby's base; the body without spaces (空白除く); the rows (行)
// its lines take on 20-cell manuscript paper, with the punctuation that
// hangs off a full row (burasage); the sheets (枚) of 20 rows; and the
// reading time (読了) at 500 characters a minute.
//
// ManuscriptCounter takes the characters of a text as a counter classifies
// them, in one pass, and never holds the text. Where a rule needs to know
// what comes later on a line (whether a note closes, whether a 《 finds its
// 》, whether a ｜ is followed by a ruby), it goes on as if the answer were
// "no" and keeps a copy of its figures from where "yes" would have started:
// the copy is taken back when the answer comes. The figures run over the
// whole text; the legend and the colophon, which only the lines after them
// tell, are taken out at the end from copies made where they may start.
#pragma once

#include "counting/manuscript_class.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelvon {

struct ChunkMarks; // manuscript_chunk.h

struct ManuscriptFigures {
    std::int64_t bodyCount = 0;        // 本文: the characters of the body
    std::int64_t bodyNoSpaceCount = 0; // 空白除く: those less U+0020 and U+3000
    std::int64_t rows = 0;             // 行: the rows of 20 cells the body's lines take

    static constexpr std::int64_t kRowsPerSheet = 20;
    static constexpr std::int64_t kCharactersPerMinute = 500;
    // 枚: sheets of 20 rows, rounded up.
    std::int64_t sheets() const { return (rows + kRowsPerSheet - 1) / kRowsPerSheet; }
    // 読了: minutes at 500 characters a minute (without spaces), rounded up.
    std::int64_t readingMinutes() const {
        return (bodyNoSpaceCount + kCharactersPerMinute - 1) / kCharactersPerMinute;
    }

    ManuscriptFigures& operator-=(const ManuscriptFigures& o) {
        bodyCount -= o.bodyCount;
        bodyNoSpaceCount -= o.bodyNoSpaceCount;
        rows -= o.rows;
        return *this;
    }
    friend ManuscriptFigures operator-(ManuscriptFigures a, const ManuscriptFigures& b) {
        return a -= b;
    }
    friend bool operator==(const ManuscriptFigures&, const ManuscriptFigures&) = default;
};

class ManuscriptCounter {
public:
    static constexpr std::int64_t kCellsPerRow = 20;
    // Aozora's legend is looked for among the first 50 lines.
    static constexpr std::int64_t kLegendLines = 50;
    static constexpr std::int64_t kLeastSeparatorDashes = 10;
    // The most notes one line may hold open at once (each keeps a copy of
    // the figures). A ［＃ beyond them is taken as a note that does not
    // close; no text written by hand comes near.
    static constexpr std::size_t kMostOpenNotes = 4096;

    // The characters of the text in order, and its line feeds; control
    // characters other than the line feed are not characters. A character
    // of a class before kFirstSeenClass may come in a count of plain
    // characters, except while wantsCharacters(): at a line's start its
    // first character must come alone if it is a '-' or 底 (else
    // lineBegins() says the line has begun), and after that each character
    // alone for as long as it stays true.
    void plain(std::int64_t count, std::int64_t spaces) {
        if (simple_) {
            active_.cursors[0].keep(count, spaces);
        } else if (count > 0) {
            plainSlow(count, spaces);
        }
    }
    void hanging() {
        if (simple_) {
            active_.cursors[0].hang();
        } else {
            character(ManuscriptClass::Hanging);
        }
    }
    void character(ManuscriptClass c) {
        if (lineState_ == LineState::Start && c != ManuscriptClass::Dash &&
            c != ManuscriptClass::Tei) {
            lineState_ = LineState::Decided; // a line that starts nothing
        }
        if (lineState_ == LineState::Decided && simple_ && c <= ManuscriptClass::Hash) {
            lineOpen_ = true;
            if (c == ManuscriptClass::Hanging) {
                active_.cursors[0].hang();
            } else {
                active_.cursors[0].keep(1, c == ManuscriptClass::Space ? 1 : 0);
            }
            return;
        }
        characterSlow(c);
    }
    void lineEnd() {
        // A line without notation, where no legend is looked for: its rows
        // are settled and the next line starts on a row of its own.
        if (!lineHasNotation_ && document_.legend != Legend::Possible &&
            lineState_ != LineState::Dashes) {
            active_.cursors[0].nextLine();
            lineState_ = LineState::Start;
            lineOpen_ = false;
            return;
        }
        lineEndSlow();
    }
    bool wantsCharacters() const { return lineState_ != LineState::Decided; }
    // Whether a line of '-' may yet open or close Aozora's legend.
    bool dashesMatter() const;
    bool atLineStart() const { return lineState_ == LineState::Start; }
    void lineBegins() { lineState_ = LineState::Decided; }
    // After a stretch of bytes: whether its last byte was a line feed. A
    // line is open at the end of the text when anything, a control byte
    // too, follows its last line feed.
    void bytesEnded(bool lastWasLineFeed) { lineOpen_ = !lastWasLineFeed; }

    // The characters of one chunk of a vector scan, from its bit masks
    // (manuscript_chunk.h, which defines it).
    template <class ClassAt, class MayStartLine, class Deposit>
    void feedChunk(const ChunkMarks& marks, ClassAt classAt, MayStartLine mayStartLine,
                   Deposit deposit);
    // Of count chunks, the first ones that take the quiet way with nothing
    // waiting, at once; returns how many (maybe none).
    template <class Deposit>
    std::size_t feedQuietRun(const ChunkMarks* marks, std::size_t count, Deposit deposit);

    // The figures of the text so far, as if it ended here.
    ManuscriptFigures figures() const;

private:
    // The figures of the whole text so far under one set of answers.
    struct Cursor {
        std::int64_t kept = 0;      // characters kept
        std::int64_t spaces = 0;    // of them, spaces
        std::int64_t rows = 1;      // rows so far, the current line's first one included
        std::int64_t nextFull = 20; // index of the character after the current row is full
        bool groupRemoved = false;  // the markers tied to a 《 are left out
        bool markerRemoved = false; // the marker waiting for its 《 is left out

        void keep(std::int64_t count, std::int64_t spaceCount) {
            kept += count;
            spaces += spaceCount;
        }
        // The rows the characters up to `kept` fill before nextFull.
        void settle() {
            if (kept > nextFull) {
                const std::int64_t crossed = (kept - 1 - nextFull) / kCellsPerRow + 1;
                rows += crossed;
                nextFull += crossed * kCellsPerRow;
            }
        }
        // A character that hangs off a full row rather than start the next.
        void hang() {
            settle();
            if (kept == nextFull) {
                ++nextFull;
            }
            ++kept;
        }
        void nextLine() {
            settle();
            ++rows;
            nextFull = kept + kCellsPerRow;
        }
        // The figures as they stand, the current line's row counted or not.
        ManuscriptFigures figures(bool lineOpen) const {
            Cursor c = *this;
            c.settle();
            return {c.kept, c.kept - c.spaces, c.rows - (lineOpen ? 0 : 1)};
        }
    };
    // The figures under the answers that are still open: the one where
    // every open note and ruby does not close, and, while markers wait, one
    // for each way they may go.
    struct Hypotheses {
        std::array<Cursor, 3> cursors{};
        std::uint8_t count = 1;
        bool onGroup = false;  // the cursors differ by groupRemoved
        bool onMarker = false; // the cursors differ by markerRemoved

        template <class F> void each(F f) {
            for (std::uint8_t i = 0; i < count; ++i) {
                f(cursors[i]);
            }
        }
        template <class Keep> void keepOnly(Keep keep);
        const Cursor& allKept() const;
    };
    // A note or ruby that has not closed yet, with the figures from just
    // before it: what they go back to when it closes.
    struct Frame {
        bool ruby = false;
        std::int64_t level = 0; // a note's bracket depth, its own ［ counted
        Hypotheses before;
    };
    enum class Legend : std::uint8_t { Possible, Open, Done };
    // What the legend and the colophon take out, from figures taken where
    // lines start.
    struct Document {
        std::int64_t lines = 0; // counted while a legend may open
        Legend legend = Legend::Possible;
        ManuscriptFigures legendOut; // the closed legend's lines
        ManuscriptFigures openedAt;  // the figures before the open legend
        // The body before the last line that begins with 底本： (outside
        // the legend), and before the legend opened.
        bool colophon = false;
        ManuscriptFigures colophonAt;
        bool colophonBefore = false;
        ManuscriptFigures colophonBeforeAt;

        void separator(const ManuscriptFigures& before, const ManuscriptFigures& after);
        void colophonStarts(const ManuscriptFigures& before);
        ManuscriptFigures body(const ManuscriptFigures& all) const;
    };
    enum class LineState : std::uint8_t {
        Start,   // no character yet
        Tei,     // began with 底
        TeiHon,  // began with 底本
        Dashes,  // only '-' so far, where a separator may open or close the legend
        Decided, // what the line is is known
    };

    void plainSlow(std::int64_t count, std::int64_t spaces);
    void characterSlow(ManuscriptClass c);
    void lineEndSlow();
    void classifyLine(ManuscriptClass c);
    void noteOpen();
    void noteClose();
    void rubyOpen();
    void rubyClose();
    void bar();
    // The markers' answers, applied to every copy that depends on them.
    void markerStays();
    void markerTiesToGroup();
    void groupRemoved();
    template <class F> void eachFrom(std::size_t first, F f);
    void takeBack(std::size_t frame);
    void popTo(std::size_t size);
    void updateSimple();
    template <class Deposit> void feedQuietChunk(const ChunkMarks& marks, Deposit deposit);
    void endQuietChunk(const ChunkMarks& marks);
    // The figures before the current line (taken at its first character).
    ManuscriptFigures beforeLine() const;

    Hypotheses active_;
    std::vector<Frame> frames_;
    std::ptrdiff_t rubyFrame_ = -1;
    std::int64_t depth_ = 0; // ［ not yet matched by ］ on this line
    // A ［ was the last character: the figures before it, in case a ＃ follows.
    bool afterBracket_ = false;
    std::int64_t bracketLevel_ = 0;
    Hypotheses beforeBracket_;
    // A marker waits for the next ｜, | or 《; markers tied to a 《 wait for
    // the next 》. Only frames from these indices on depend on them.
    bool markerWaits_ = false;
    std::size_t markerFrames_ = 0;
    bool groupWaits_ = false;
    std::size_t groupFrames_ = 0;
    // The line holds a character of the notation: its end resolves what
    // is still open.
    bool lineHasNotation_ = false;

    LineState lineState_ = LineState::Start;
    ManuscriptFigures lineStart_; // the figures before the line, while it matters
    std::int64_t dashes_ = 0;
    bool lineOpen_ = false;
    // One cursor and no ［ just before: plain characters only add.
    bool simple_ = true;
    // No note or ruby open, no ［ just before, at most a marker waiting and
    // no line being told apart: a chunk without notation can take the
    // quiet way (manuscript_chunk.h).
    bool quietable_ = false;
    Document document_;
};

} // namespace qelvon
