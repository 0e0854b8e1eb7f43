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
// "no" and keeps a copy of its state from where "yes" would have started:
// the copy is taken back when the answer comes. The rules that look at whole
// lines (the legend, the colophon) keep the figures of the lines they may
// yet leave out apart, and leave them out or add them in at the end.
#pragma once

#include "counting/manuscript_class.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelvon {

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

    friend bool operator==(const ManuscriptFigures&, const ManuscriptFigures&) = default;
};

class ManuscriptCounter {
public:
    static constexpr std::int64_t kCellsPerRow = 20;
    // Aozora's legend is looked for among the first 50 lines.
    static constexpr std::int64_t kLegendLines = 50;
    static constexpr std::int64_t kLeastSeparatorDashes = 10;
    // The most notes one line may hold open at once (each keeps a copy of
    // the line's figures). A ［＃ beyond them is taken as a note that does
    // not close; no text written by hand comes near.
    static constexpr std::size_t kMostOpenNotes = 4096;

    // The characters of the text in order, and its line feeds. A character
    // of a class before kFirstSeenClass may come in a count of plain
    // characters, except while wantsCharacters(): then each comes alone.
    // Control characters other than the line feed are not characters.
    void plain(std::int64_t count, std::int64_t spaces) {
        if (simple_) {
            active_.cursors[0].kept += count;
            active_.cursors[0].spaces += spaces;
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
    void character(ManuscriptClass c);
    void lineEnd();
    // At a line's start and while its first characters decide what line it
    // is (a separator, the start of the colophon).
    bool wantsCharacters() const { return lineState_ != LineState::Decided; }
    // After a stretch of bytes: whether its last byte was a line feed. A
    // line is open at the end of the text when anything, a control byte
    // too, follows its last line feed.
    void bytesEnded(bool lastWasLineFeed) { lineOpen_ = !lastWasLineFeed; }

    // The figures of the text so far, as if it ended here.
    ManuscriptFigures figures() const;

private:
    struct Cursor {
        std::int64_t kept = 0;      // characters kept on the line so far
        std::int64_t spaces = 0;    // of them, spaces
        std::int64_t rows = 1;      // rows taken up to the one that nextFull follows
        std::int64_t nextFull = 20; // index of the character after that row is full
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
    };
    // The line's figures under the answers that are still open: the one
    // where every open note and ruby does not close, and, while markers
    // wait, one for each way they may go.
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
    // A note or ruby that has not closed yet, with the line's figures from
    // just before it: what they go back to when it closes.
    struct Frame {
        bool ruby = false;
        std::int64_t level = 0; // a note's bracket depth, its own ［ counted
        Hypotheses before;
    };
    struct LineFigures {
        std::int64_t body = 0;
        std::int64_t noSpace = 0;
        std::int64_t rows = 0;
        LineFigures& operator+=(const LineFigures& o) {
            body += o.body;
            noSpace += o.noSpace;
            rows += o.rows;
            return *this;
        }
    };
    // Lines in order, split at the last one that begins with 底本：.
    struct Stretch {
        LineFigures before;
        LineFigures tail;
        bool hasTail = false;
        void add(const LineFigures& line, bool colophonStart);
        void append(const Stretch& later);
    };
    enum class Legend : std::uint8_t { Possible, Open, Done };
    struct Document {
        std::int64_t lines = 0;
        Legend legend = Legend::Possible;
        Stretch text;        // what is not in the legend
        Stretch legendLines; // from the separator that opened the legend
        void addLine(const LineFigures& line, bool separator, bool colophonStart);
        ManuscriptFigures finished() const;
    };
    enum class LineState : std::uint8_t {
        Start,   // no character yet
        Tei,     // began with 底
        TeiHon,  // began with 底本
        Dashes,  // only '-' so far, where a separator may end the legend
        Decided, // what the line is is known
    };

    void plainSlow(std::int64_t count, std::int64_t spaces);
    void classifyLine(ManuscriptClass c);
    bool dashesMatter() const;
    void keepCharacter(ManuscriptClass c);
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
    LineFigures lineFigures() const;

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

    LineState lineState_ = LineState::Start;
    bool colophonLine_ = false;
    std::int64_t dashes_ = 0;
    bool lineOpen_ = false;
    // One cursor and nothing to watch: plain characters only add.
    bool simple_ = false;
    Document document_;
};

} // namespace qelvon
