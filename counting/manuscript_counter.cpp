#include "counting/manuscript_counter.h"

#include <algorithm>

namespace qelvon {

using C = ManuscriptClass;

template <class Keep> void ManuscriptCounter::Hypotheses::keepOnly(Keep keep) {
    std::uint8_t kept = 0;
    for (std::uint8_t i = 0; i < count; ++i) {
        if (keep(cursors[i])) {
            cursors[kept++] = cursors[i];
        }
    }
    count = kept;
}

// Every answer resolved cursor has both flags clear; the one where every
// marker still waiting stays is the one with both clear too.
const ManuscriptCounter::Cursor& ManuscriptCounter::Hypotheses::allKept() const {
    for (std::uint8_t i = 0; i < count; ++i) {
        if (!cursors[i].groupRemoved && !cursors[i].markerRemoved) {
            return cursors[i];
        }
    }
    return cursors[0];
}

void ManuscriptCounter::Stretch::add(const LineFigures& line, bool colophonStart) {
    if (colophonStart) {
        if (hasTail) {
            before += tail;
        }
        tail = line;
        hasTail = true;
    } else {
        (hasTail ? tail : before) += line;
    }
}

void ManuscriptCounter::Stretch::append(const Stretch& later) {
    if (later.hasTail) {
        if (hasTail) {
            before += tail;
        }
        before += later.before;
        tail = later.tail;
        hasTail = true;
    } else {
        (hasTail ? tail : before) += later.before;
    }
}

// The legend opens at a separator among the first lines and closes at the
// next separator; the lines between are left out only once it closes. A
// separator that no other follows opens nothing: its lines are text.
void ManuscriptCounter::Document::addLine(const LineFigures& line, bool separator,
                                          bool colophonStart) {
    ++lines;
    switch (legend) {
    case Legend::Open:
        if (separator) {
            legend = Legend::Done;
            legendLines = {};
        } else {
            legendLines.add(line, colophonStart);
        }
        return;
    case Legend::Possible:
        if (separator) {
            legend = Legend::Open;
            legendLines = {};
            legendLines.add(line, false);
            return;
        }
        if (lines >= kLegendLines) {
            legend = Legend::Done;
        }
        break;
    case Legend::Done:
        break;
    }
    text.add(line, colophonStart);
}

ManuscriptFigures ManuscriptCounter::Document::finished() const {
    Stretch all = text;
    if (legend == Legend::Open) {
        all.append(legendLines);
    }
    return {all.before.body, all.before.noSpace, all.before.rows};
}

ManuscriptFigures ManuscriptCounter::figures() const {
    Document document = document_;
    if (lineOpen_) {
        document.addLine(lineFigures(),
                         lineState_ == LineState::Dashes && dashes_ >= kLeastSeparatorDashes,
                         colophonLine_);
    }
    return document.finished();
}

ManuscriptCounter::LineFigures ManuscriptCounter::lineFigures() const {
    Cursor c = active_.allKept();
    c.settle();
    return {c.kept, c.kept - c.spaces, c.rows};
}

void ManuscriptCounter::updateSimple() {
    simple_ = active_.count == 1 && !afterBracket_ && lineState_ == LineState::Decided;
}

bool ManuscriptCounter::dashesMatter() const {
    return document_.legend == Legend::Open ||
           (document_.legend == Legend::Possible && document_.lines < kLegendLines);
}

void ManuscriptCounter::plainSlow(std::int64_t count, std::int64_t spaces) {
    // Plain characters decide the line (no caller gives a line's first
    // characters this way while they matter) and are not the ＃ of a note.
    lineState_ = LineState::Decided;
    afterBracket_ = false;
    active_.each([&](Cursor& c) { c.keep(count, spaces); });
    updateSimple();
}

void ManuscriptCounter::classifyLine(ManuscriptClass c) {
    switch (lineState_) {
    case LineState::Start:
        if (c == C::Tei) {
            lineState_ = LineState::Tei;
        } else if (c == C::Dash && dashesMatter()) {
            lineState_ = LineState::Dashes;
            dashes_ = 1;
        } else {
            lineState_ = LineState::Decided;
        }
        break;
    case LineState::Tei:
        lineState_ = c == C::Hon ? LineState::TeiHon : LineState::Decided;
        break;
    case LineState::TeiHon:
        colophonLine_ = c == C::Colon;
        lineState_ = LineState::Decided;
        break;
    case LineState::Dashes:
        if (c == C::Dash) {
            ++dashes_;
        } else {
            lineState_ = LineState::Decided;
        }
        break;
    case LineState::Decided:
        break;
    }
}

void ManuscriptCounter::character(ManuscriptClass c) {
    lineOpen_ = true;
    if (lineState_ != LineState::Decided) {
        classifyLine(c);
    }
    if (afterBracket_) {
        afterBracket_ = false;
        if (c == C::Hash) {
            frames_.push_back({false, bracketLevel_, beforeBracket_});
        }
    }
    switch (c) {
    case C::Space:
        active_.each([](Cursor& k) { k.keep(1, 1); });
        break;
    case C::Hanging:
        active_.each([](Cursor& k) { k.hang(); });
        break;
    case C::NoteOpen:
        noteOpen();
        break;
    case C::NoteClose:
        noteClose();
        break;
    case C::RubyOpen:
        rubyOpen();
        break;
    case C::RubyClose:
        rubyClose();
        break;
    case C::Bar:
        bar();
        break;
    case C::Plain:
    case C::Dash:
    case C::Tei:
    case C::Hon:
    case C::Colon:
    case C::Hash:
        active_.each([](Cursor& k) { k.keep(1, 0); });
        break;
    }
    updateSimple();
}

// ［ is kept unless it turns out to open a note: that needs a ＃ next and a
// matching ］ later on the line.
void ManuscriptCounter::noteOpen() {
    ++depth_;
    if (frames_.size() < kMostOpenNotes) {
        afterBracket_ = true;
        bracketLevel_ = depth_;
        beforeBracket_ = active_;
    }
    active_.each([](Cursor& k) { k.keep(1, 0); });
}

// The ］ that brings the depth back to a note's level closes the note: the
// note, brackets and all, was never there. Notes open later sit higher in
// the frames with higher levels, so only the topmost note can match.
void ManuscriptCounter::noteClose() {
    if (depth_ > 0) {
        auto top = static_cast<std::ptrdiff_t>(frames_.size()) - 1;
        if (top >= 0 && frames_[static_cast<std::size_t>(top)].ruby) {
            --top;
        }
        if (top >= 0 && frames_[static_cast<std::size_t>(top)].level == depth_) {
            --depth_;
            takeBack(static_cast<std::size_t>(top));
            return;
        }
        --depth_;
    }
    active_.each([](Cursor& k) { k.hang(); });
}

// A 《 is a ruby reading if any 》 follows on the line: then everything up
// to the first 》 goes. Until one comes the line goes on as if none will,
// where no further 《 can close and no marker can go.
void ManuscriptCounter::rubyOpen() {
    if (markerWaits_) {
        markerTiesToGroup();
    }
    if (rubyFrame_ < 0) {
        rubyFrame_ = static_cast<std::ptrdiff_t>(frames_.size());
        frames_.push_back({true, 0, active_});
        active_.each([](Cursor& k) { k.keep(1, 0); });
        if (active_.onGroup) {
            active_.keepOnly([](const Cursor& k) { return !k.groupRemoved; });
        }
    } else {
        active_.each([](Cursor& k) { k.keep(1, 0); });
    }
}

void ManuscriptCounter::rubyClose() {
    if (groupWaits_) {
        groupRemoved();
    }
    if (rubyFrame_ >= 0) {
        takeBack(static_cast<std::size_t>(rubyFrame_));
        return;
    }
    active_.each([](Cursor& k) { k.hang(); });
}

// A ｜ or | goes if the next of ｜, | and 《 on the line is a 《 and a 》
// follows that: each cursor goes on both with it and without it, except
// where the markers tied to a 《 stay (the same 》 would take both).
void ManuscriptCounter::bar() {
    if (markerWaits_) {
        markerStays();
    }
    if (rubyFrame_ >= 0) {
        active_.each([](Cursor& k) { k.keep(1, 0); });
        return;
    }
    markerWaits_ = true;
    markerFrames_ = frames_.size();
    Hypotheses& h = active_;
    const std::uint8_t before = h.count;
    for (std::uint8_t i = 0; i < before; ++i) {
        if (!h.onGroup || h.cursors[i].groupRemoved) {
            Cursor without = h.cursors[i];
            without.markerRemoved = true;
            h.cursors[h.count++] = without;
        }
        h.cursors[i].keep(1, 0);
    }
    h.onMarker = true;
}

template <class F> void ManuscriptCounter::eachFrom(std::size_t first, F f) {
    for (std::size_t i = first; i < frames_.size(); ++i) {
        f(frames_[i].before);
    }
    f(active_);
}

void ManuscriptCounter::markerStays() {
    eachFrom(markerFrames_, [](Hypotheses& h) {
        if (h.onMarker) {
            h.keepOnly([](const Cursor& k) { return !k.markerRemoved; });
            h.onMarker = false;
        }
    });
    markerWaits_ = false;
}

// The marker's next is a 《: it now goes or stays with the markers already
// tied to the next 》.
void ManuscriptCounter::markerTiesToGroup() {
    eachFrom(markerFrames_, [](Hypotheses& h) {
        if (!h.onMarker) {
            return;
        }
        if (h.onGroup) {
            h.keepOnly([](const Cursor& k) { return k.groupRemoved == k.markerRemoved; });
        } else {
            h.each([](Cursor& k) { k.groupRemoved = k.markerRemoved; });
            h.onGroup = true;
        }
        h.each([](Cursor& k) { k.markerRemoved = false; });
        h.onMarker = false;
    });
    if (!groupWaits_) {
        groupWaits_ = true;
        groupFrames_ = markerFrames_;
    }
    markerWaits_ = false;
}

void ManuscriptCounter::groupRemoved() {
    eachFrom(groupFrames_, [](Hypotheses& h) {
        if (h.onGroup) {
            h.keepOnly([](const Cursor& k) { return k.groupRemoved; });
            h.each([](Cursor& k) { k.groupRemoved = false; });
            h.onGroup = false;
        }
    });
    groupWaits_ = false;
}

void ManuscriptCounter::takeBack(std::size_t frame) {
    active_ = frames_[frame].before;
    popTo(frame);
}

void ManuscriptCounter::popTo(std::size_t size) {
    frames_.resize(size);
    if (rubyFrame_ >= static_cast<std::ptrdiff_t>(size)) {
        rubyFrame_ = -1;
    }
    markerFrames_ = std::min(markerFrames_, size);
    groupFrames_ = std::min(groupFrames_, size);
}

// At the end of a line every note and ruby still open did not close and
// every marker still waiting stays: the cursor for that is the line.
void ManuscriptCounter::lineEnd() {
    document_.addLine(lineFigures(),
                      lineState_ == LineState::Dashes && dashes_ >= kLeastSeparatorDashes,
                      colophonLine_);
    active_.cursors[0] = Cursor{};
    active_.count = 1;
    active_.onGroup = active_.onMarker = false;
    if (!frames_.empty()) {
        frames_.clear();
    }
    rubyFrame_ = -1;
    depth_ = 0;
    afterBracket_ = false;
    markerWaits_ = groupWaits_ = false;
    markerFrames_ = groupFrames_ = 0;
    lineState_ = LineState::Start;
    colophonLine_ = false;
    dashes_ = 0;
    lineOpen_ = false;
    simple_ = false;
}

} // namespace qelvon
