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

// A resolved answer leaves its flag clear, so the cursor where every
// marker still waiting stays is the one with both flags clear.
const ManuscriptCounter::Cursor& ManuscriptCounter::Hypotheses::allKept() const {
    for (std::uint8_t i = 0; i < count; ++i) {
        if (!cursors[i].groupRemoved && !cursors[i].markerRemoved) {
            return cursors[i];
        }
    }
    return cursors[0];
}

// A separator among the first lines opens the legend, the next one closes
// it: only then are the lines from the first to the second left out. A
// 底本： line inside the legend starts no colophon, so the colophon goes
// back to what it was when the legend opened.
void ManuscriptCounter::Document::separator(const ManuscriptFigures& before,
                                            const ManuscriptFigures& after) {
    if (legend == Legend::Possible) {
        legend = Legend::Open;
        openedAt = before;
        colophonBefore = colophon;
        colophonBeforeAt = colophonAt;
    } else if (legend == Legend::Open) {
        legend = Legend::Done;
        legendOut = after - openedAt;
        colophon = colophonBefore;
        colophonAt = colophonBeforeAt;
    }
}

void ManuscriptCounter::Document::colophonStarts(const ManuscriptFigures& before) {
    colophon = true;
    colophonAt = before - legendOut;
}

ManuscriptFigures ManuscriptCounter::Document::body(const ManuscriptFigures& all) const {
    return colophon ? colophonAt : all - legendOut;
}

ManuscriptFigures ManuscriptCounter::figures() const {
    const ManuscriptFigures all = active_.allKept().figures(lineOpen_);
    if (lineOpen_ && lineState_ == LineState::Dashes && dashes_ >= kLeastSeparatorDashes) {
        Document ended = document_; // the open line is a separator
        ended.separator(lineStart_, all);
        return ended.body(all);
    }
    return document_.body(all);
}

ManuscriptFigures ManuscriptCounter::beforeLine() const {
    const Cursor& k = active_.cursors[0];
    return {k.kept, k.kept - k.spaces, k.rows - 1};
}

void ManuscriptCounter::updateSimple() {
    simple_ = active_.count == 1 && !afterBracket_;
    const bool markerOnly = active_.count == 2 && active_.onMarker && !active_.onGroup;
    quietable_ = !afterBracket_ && frames_.empty() && !groupWaits_ &&
                 (active_.count == 1 || markerOnly) && document_.legend != Legend::Possible &&
                 (lineState_ == LineState::Start || lineState_ == LineState::Decided);
}

bool ManuscriptCounter::dashesMatter() const {
    return document_.legend == Legend::Open ||
           (document_.legend == Legend::Possible && document_.lines < kLegendLines);
}

void ManuscriptCounter::plainSlow(std::int64_t count, std::int64_t spaces) {
    // Plain characters start nothing: no separator, no colophon, no note.
    lineState_ = LineState::Decided;
    afterBracket_ = false;
    active_.each([&](Cursor& c) { c.keep(count, spaces); });
    updateSimple();
}

// Called before the character is counted: at the line's first character
// the figures are those before the line.
void ManuscriptCounter::classifyLine(ManuscriptClass c) {
    switch (lineState_) {
    case LineState::Start:
        if (c == C::Tei) {
            lineState_ = LineState::Tei;
            lineStart_ = beforeLine();
        } else if (c == C::Dash && dashesMatter()) {
            lineState_ = LineState::Dashes;
            dashes_ = 1;
            lineStart_ = beforeLine();
        } else {
            lineState_ = LineState::Decided;
        }
        break;
    case LineState::Tei:
        lineState_ = c == C::Hon ? LineState::TeiHon : LineState::Decided;
        break;
    case LineState::TeiHon:
        if (c == C::Colon) {
            document_.colophonStarts(lineStart_);
        }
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

void ManuscriptCounter::characterSlow(ManuscriptClass c) {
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
    if (c >= C::NoteOpen) {
        lineHasNotation_ = true;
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
// every marker still waiting stays: the cursor for that goes on.
void ManuscriptCounter::lineEndSlow() {
    Cursor line = active_.allKept();
    line.groupRemoved = line.markerRemoved = false;
    if (lineState_ == LineState::Dashes && dashes_ >= kLeastSeparatorDashes) {
        document_.separator(lineStart_, line.figures(true));
    }
    if (document_.legend == Legend::Possible && ++document_.lines >= kLegendLines) {
        document_.legend = Legend::Done;
    }
    line.nextLine();
    active_.cursors[0] = line;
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
    lineHasNotation_ = false;
    lineState_ = LineState::Start;
    dashes_ = 0;
    lineOpen_ = false;
    updateSimple();
}

} // namespace qelvon
