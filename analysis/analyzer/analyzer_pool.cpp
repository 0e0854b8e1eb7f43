#include "analysis/analyzer/analyzer_pool.h"

#include "analysis/analyzer/analyzer_worker.h"
#include "analysis/analyzer/numbered_output.h"
#include "analysis/analyzer/pool_framing.h"
#include "platform/process/child_process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

using Clock = std::chrono::steady_clock;

// How much each worker holds at once: enough that it never waits for the
// next piece, little enough that the last pieces spread over all workers
// and that the piece due next is never far down one worker's queue while
// the others run ahead of it.
constexpr std::size_t kWindowBytes = 64 * 1024;
constexpr std::size_t kWindowPieces = 4096;
// Short pieces go in groups of about this many bytes (a millisecond of the
// analyzer's work, a few dozen pieces of prose), dealt to the workers one
// group each in turn: one message, one entry in a worker's queue instead
// of one for each piece.
constexpr std::size_t kGroupBytes = 4096;
constexpr std::size_t kGroupPieces = 256;
// The caller's thread goes round the workers (hands out, sends, reads,
// delivers) after this many pieces submitted or bytes of them: a round
// costs a poll of every socket, and every 64 pieces the rounds took a
// fifth of that thread, which the workers then waited for.
constexpr std::size_t kPiecesARound = 256;
constexpr std::size_t kBytesARound = 16 * 1024;
// How much text may wait (queued, in flight, or analysed and held until
// the pieces before it are): it bounds the outputs held for the order.
// Once full, the queue drains to three quarters before taking more, so
// that the caller and the workers do not meet at every piece. The pieces
// are bounded too (each holds a slot), past what 4 MB of prose makes (its
// pieces are 36 bytes on average), so that the bytes bind first on prose.
constexpr std::size_t kBacklogBytes = 4u << 20;
constexpr std::size_t kBacklogPieces = 1u << 17;
// The outputs held for the order are bounded too: they are ten times their
// text, and a worker slowed down (a long piece, a busy machine) holds up
// all the others' outputs behind its own.
constexpr std::size_t kHeldOutputBytes = 8u << 20;
// Workers that fail this many times in a row, with no piece analysed in
// between, mean that the analyzer cannot be run at all.
constexpr int kFailuresInARow = 16;
// What a worker prints is kept up to this size, for the message of its
// failure (the library's own words on a set-up it cannot read).
constexpr std::size_t kWordsKept = 4096;

// A piece waiting for a worker.
struct Job {
    std::uint64_t id = 0;
    std::string_view text;
};

struct Worker {
    process::ChildProcess child;
    bool ready = false;
    bool alone = false;  // holds one piece on its second try, and nothing else
    bool failed = false; // ended; removed at the end of the round
    Clock::duration silent{};
    PieceWriter pieces;   // given to it and not yet answered, in order
    MessageReader reader; // what it sends
    std::string words;    // the first of what it printed
    // Its table of distinct lines, and how many entries it has sent of it.
    std::shared_ptr<WorkerLineTable> lineTable;
    std::uint64_t lineTableSize = 0;
};

enum class Ending { Ended, Timeout, OutOfMemory, ProtocolError };

// The first lines of what a worker printed, on one line.
std::string firstWords(const std::string& words) {
    std::string out;
    for (char c : words) {
        if (c == '\n') {
            if (!out.empty() && out.back() != ' ') {
                out += "; ";
            }
        } else if (c != '\r') {
            out += c;
        }
        if (out.size() >= 400) {
            break;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) {
        out.pop_back();
    }
    return out;
}

std::string ownPath() {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("qelvon");
}

// The workers' executable when the options name none: the worker alone
// (kWorkerExecutable) where it lies beside this process's executable, as it
// is built, or where it is installed relative to the program's folder
// (QELVON_WORKER_FROM_BINDIR, the package's folder of helper executables),
// for it starts in a fraction of the time; else this process's own
// executable, which becomes a worker too (a test, a benchmark, a program
// installed without it).
std::string workerExecutable() {
    const std::string own = ownPath();
    const std::size_t slash = own.rfind('/');
    if (slash != std::string::npos) {
        const std::string folder = own.substr(0, slash + 1);
        for (const std::string& candidate :
             {folder + kWorkerExecutable,
              folder + QELVON_WORKER_FROM_BINDIR + "/" + kWorkerExecutable}) {
            if (candidate != own && access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
    }
    return "/proc/self/exe";
}

// A queue in blocks of kBlock elements, a block that empties kept to be
// filled again: the pool queues one slot for every piece, and a deque
// allocates a block for every few of them, one block that doubles copies
// them all and touches fresh memory each time.
template <class T> class BlockQueue {
public:
    static constexpr std::size_t kBlock = 1024;

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    T& operator[](std::size_t i) {
        i += head_;
        return blocks_[i / kBlock][i % kBlock];
    }
    T& front() { return blocks_.front()[head_]; }
    void push_back(T item) {
        if (head_ + size_ == blocks_.size() * kBlock) {
            if (spare_.empty()) {
                blocks_.push_back(std::make_unique<T[]>(kBlock));
            } else {
                blocks_.push_back(std::move(spare_.back()));
                spare_.pop_back();
            }
        }
        (*this)[size_] = std::move(item);
        ++size_;
    }
    // Takes the first element out, leaving its place empty.
    T takeFront() {
        T item = std::move(front());
        front() = T();
        --size_;
        if (++head_ == kBlock) {
            spare_.push_back(std::move(blocks_.front()));
            blocks_.pop_front();
            head_ = 0;
        }
        return item;
    }

private:
    std::deque<std::unique_ptr<T[]>> blocks_; // the first holds the front
    std::vector<std::unique_ptr<T[]>> spare_;
    std::size_t head_ = 0; // in the first block
    std::size_t size_ = 0;
};

} // namespace

struct AnalyzerPool::State {
    // A piece submitted and not yet delivered, with its result once it is
    // done (a PieceResult's parts).
    struct Slot {
        std::string_view text;
        bool done = false;
        bool retried = false; // given a second time, to a worker alone
        PieceStatus status = PieceStatus::Failed;
        std::uint32_t baseFormsLength = 0; // of the block's end (the header's width)
        std::string block;
        std::shared_ptr<WorkerLineTable> lines;
    };

    AnalyzerKind kind;
    AnalyzerPoolOptions options;
    Delivery deliver;
    std::vector<std::unique_ptr<Worker>> workers;
    std::vector<std::unique_ptr<Worker>> leaving; // sockets closed, not yet reaped
    std::size_t target = 1;
    bool launched = false;
    AnswerThread answers = AnswerThread::Own;
    std::string program;    // the workers' executable, found at the first start
    BlockQueue<Slot> slots; // from piece firstSlot on, in submit order
    std::uint64_t firstSlot = 0;
    std::size_t backlogBytes = 0;
    std::size_t heldOutputBytes = 0;     // of the slots done, not yet delivered
    std::deque<Job> pending;             // first tries not yet given to a worker
    std::size_t pendingBytes = 0;        // their text
    std::size_t piecesSinceRound = 0;    // submitted since the last round
    std::size_t bytesSinceRound = 0;     // their text
    bool allSubmitted = false;           // finish has begun: no more pieces come
    std::size_t nextWorker = 0;          // the first to be dealt a group in the next round
    std::vector<std::string_view> group; // scratch
    std::deque<Job> retries;             // second tries, each given alone to an idle worker
    bool everReady = false;
    int failuresInARow = 0;
    bool broken = false;
    bool memory = false;
    CancelCheck cancelCheck;
    bool cancelled = false;
    std::string error;
    std::string startFailure;
    bool startOutOfMemory = false; // a worker's set-up ran out of memory
    PoolReport report;

    bool spawn();
    void fail(Worker& w, Ending ending);
    void finishSlot(std::uint64_t id, PieceResult result);
    void deliverReady();
    void dispatch();
    bool giveGroup(Worker& w);
    void writeSome(Worker& w);
    void readSome(Worker& w, bool& heard);
    bool takeMessage(Worker& w, ReceivedMessage& message);
    void pump(bool wait);
    // One round's descriptors: each worker's socket (POLLOUT too while it
    // has pieces to send) and its output pipe, with the worker of each.
    struct PollSet {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
    };
    PollSet pollSet() const;
    int pollTimeout(bool wait) const;
    void serve(const PollSet& set, std::vector<Worker*>& heardFrom);
    void ageSilence(const std::vector<Worker*>& heardFrom, Clock::duration waited);
    void stopAll();
    void killAll();
    void cancel();
    void giveUp(std::string why, bool forMemory);
};

bool AnalyzerPool::State::spawn() {
    auto w = std::make_unique<Worker>();
    if (program.empty()) {
        program = options.program.empty() ? workerExecutable() : options.program;
    }
    const std::string name =
        program == "/proc/self/exe" ? ownPath() : program; // what ps shows the worker as
    int errorNumber = 0;
    const std::vector<std::string> marker{std::string(kAnalyzerWorkerMarker) + "=1"};
    if (!w->child.start(program,
                        analyzerWorkerArguments(name, kind,
                                                options.baseForms ? BaseFormRequest::Asked
                                                                  : BaseFormRequest::NotAsked,
                                                options.dictionary, answers),
                        errorNumber, marker)) {
        if (workers.empty()) {
            giveUp(std::string("could not start an analyzer process: ") +
                       std::strerror(errorNumber),
                   errorNumber == ENOMEM || errorNumber == EAGAIN);
        }
        return false;
    }
    workers.push_back(std::move(w));
    return true;
}

void AnalyzerPool::State::giveUp(std::string why, bool forMemory) {
    if (!broken) {
        broken = true;
        memory = forMemory;
        error = std::move(why);
    }
}

void AnalyzerPool::State::fail(Worker& w, Ending ending) {
    if (w.failed) {
        return;
    }
    w.failed = true;
    const bool wasReady = w.ready;
    process::ExitStatus status = w.child.kill();
    w.child.drainOutput(w.words, kWordsKept);
    w.child.closeOutput();
    const std::string words = firstWords(w.words);

    std::string how;
    switch (ending) {
    case Ending::Timeout:
        how = wasReady ? "stopped answering and was ended"
                       : "was not ready after " +
                             std::to_string(options.startTimeout.count() / 1000) + " s";
        break;
    case Ending::OutOfMemory:
        how = "ran out of memory";
        break;
    case Ending::ProtocolError:
        how = "answered out of turn and was ended";
        break;
    case Ending::Ended:
        how = status.describe();
        break;
    }
    if (!wasReady) {
        // Before it was ready the library was being set up: what it printed
        // then is its own account of what is wrong.
        if (startFailure.empty()) {
            startFailure = words.empty() ? "the analyzer process " + how : words;
        }
        startOutOfMemory = startOutOfMemory || ending == Ending::OutOfMemory;
    }
    std::string account = "the analyzer process " + how;
    if (!words.empty()) {
        account += " (" + words + ")";
    }
    ++report.workerFailures;
    report.lastFailure = account;

    for (const std::uint64_t id : w.pieces.takeAll()) {
        Slot& slot = slots[static_cast<std::size_t>(id - firstSlot)];
        if (slot.retried) {
            ++report.failedPieces;
            PieceResult failed;
            failed.status =
                ending == Ending::OutOfMemory ? PieceStatus::OutOfMemory : PieceStatus::Failed;
            finishSlot(id, std::move(failed));
        } else {
            slot.retried = true;
            ++report.retriedPieces;
            retries.push_back(Job{id, slot.text});
        }
    }
    if (everReady && ++failuresInARow >= kFailuresInARow) {
        giveUp("the analyzer failed " + std::to_string(kFailuresInARow) +
                   " times in a row; the last time " + account,
               ending == Ending::OutOfMemory);
    }
}

void AnalyzerPool::State::finishSlot(std::uint64_t id, PieceResult result) {
    Slot& slot = slots[static_cast<std::size_t>(id - firstSlot)];
    slot.done = true;
    slot.status = result.status;
    slot.block = std::move(result.block);
    slot.baseFormsLength = static_cast<std::uint32_t>(result.baseFormsLength);
    slot.lines = std::move(result.lines);
    heldOutputBytes += slot.block.size();
}

void AnalyzerPool::State::deliverReady() {
    while (!slots.empty() && slots.front().done) {
        Slot slot = slots.takeFront();
        ++firstSlot;
        PieceResult result;
        result.status = slot.status;
        result.block = std::move(slot.block);
        result.baseFormsLength = slot.baseFormsLength;
        result.lines = std::move(slot.lines);
        backlogBytes -= slot.text.size();
        heldOutputBytes -= result.block.size();
        deliver(slot.text, std::move(result));
    }
}

void AnalyzerPool::State::dispatch() {
    // A worker that failed is replaced while there is work for it.
    std::size_t alive = 0;
    for (const auto& w : workers) {
        alive += w->failed ? 0 : 1;
    }
    while (everReady && !broken && alive < target && (!pending.empty() || !retries.empty())) {
        if (!spawn()) {
            break;
        }
        ++alive;
    }
    if (alive == 0 && !broken && (!pending.empty() || !retries.empty())) {
        giveUp(startFailure.empty() ? report.lastFailure : startFailure, startOutOfMemory);
    }
    if (!retries.empty()) {
        // Second tries go first, each to a worker that holds nothing else,
        // so that a piece that fails again is known to be the one.
        for (auto& worker : workers) {
            Worker& w = *worker;
            if (w.ready && !w.failed && !w.alone && w.pieces.empty() && !retries.empty()) {
                w.pieces.add(retries.front().id, retries.front().text, kNewLineTable);
                retries.pop_front();
                w.alone = true;
            }
        }
        return;
    }
    // Once no more pieces come, the room of each shrinks with what is left
    // to give, down to two groups: the last pieces go to whichever workers
    // are done first, rather than waiting deep in the queue of one that
    // the others have left behind.
    std::size_t room = kWindowBytes;
    if (allSubmitted && alive > 0) {
        room = std::clamp<std::size_t>(pendingBytes / alive, 2 * kGroupBytes, kWindowBytes);
    }
    // A group to each worker with room in turn, from where the last round
    // stopped, until the room or the pieces run out.
    for (bool gave = true; gave && !pending.empty();) {
        gave = false;
        for (std::size_t k = 0; k < workers.size() && !pending.empty(); ++k) {
            Worker& w = *workers[(nextWorker + k) % workers.size()];
            if (!w.ready || w.failed || w.alone || w.pieces.bytes() >= room ||
                w.pieces.count() >= kWindowPieces) {
                continue;
            }
            if (!giveGroup(w)) {
                return;
            }
            gave = true;
            nextWorker = (nextWorker + k + 1) % workers.size();
            break;
        }
    }
}

bool AnalyzerPool::State::giveGroup(Worker& w) {
    // While pieces still come, only a whole group goes.
    if (!allSubmitted && pendingBytes < kGroupBytes && pending.size() < kGroupPieces) {
        return false;
    }
    const std::uint64_t first = pending.front().id;
    group.clear();
    std::size_t bytes = 0;
    while (!pending.empty() && group.size() < kGroupPieces &&
           (group.empty() || bytes + pending.front().text.size() <= kGroupBytes)) {
        group.push_back(pending.front().text);
        bytes += pending.front().text.size();
        pending.pop_front();
    }
    pendingBytes -= bytes;
    w.pieces.addGroup(first, group);
    return true;
}

void AnalyzerPool::State::writeSome(Worker& w) {
    if (!w.pieces.sendSome(w.child.socket())) {
        fail(w, Ending::Ended);
    }
}

bool AnalyzerPool::State::takeMessage(Worker& w, ReceivedMessage& message) {
    const auto type = static_cast<WorkerMessage>(message.header.type);
    if (type == WorkerMessage::Ready) {
        w.ready = true;
        everReady = true;
        return true;
    }
    if (type == WorkerMessage::Alive) {
        return true;
    }
    if (type == WorkerMessage::OutOfMemory && !w.ready) {
        fail(w, Ending::OutOfMemory); // its set-up ran out of memory
        return false;
    }
    if (!w.pieces.isInTurn(message.header.id)) {
        fail(w, Ending::ProtocolError);
        return false;
    }
    if (type == WorkerMessage::OutOfMemory) {
        fail(w, Ending::OutOfMemory);
        return false;
    }
    PieceResult result;
    if (type == WorkerMessage::NumberedOutput) {
        const NumberedOutputCheck check = checkNumberedOutput(message.body, w.lineTableSize);
        if (!check.valid) {
            fail(w, Ending::ProtocolError);
            return false;
        }
        if (check.newTable || !w.lineTable) {
            // The outputs of the old table still to be read keep it.
            w.lineTable = std::make_shared<WorkerLineTable>();
        }
        w.lineTableSize = check.tableSize;
        result.lines = w.lineTable;
    } else {
        result.baseFormsLength = message.header.detail;
    }
    result.status = type == WorkerMessage::NoOutput ? PieceStatus::NoOutput : PieceStatus::Analysed;
    result.block = message.takeBody();
    finishSlot(w.pieces.popAnswered(), std::move(result));
    failuresInARow = 0;
    if (w.pieces.empty()) {
        w.alone = false;
    }
    return true;
}

void AnalyzerPool::State::readSome(Worker& w, bool& heard) {
    ReceivedMessage message;
    for (;;) {
        switch (w.reader.receive(w.child.socket())) {
        case MessageReader::Received::Some:
            heard = true;
            break;
        case MessageReader::Received::Nothing:
            return;
        case MessageReader::Received::Ended:
            fail(w, Ending::Ended);
            return;
        }
        for (;;) {
            const MessageReader::Next next = w.reader.next(message);
            if (next == MessageReader::Next::None) {
                break;
            }
            if (next == MessageReader::Next::Invalid) {
                fail(w, Ending::ProtocolError);
                return;
            }
            if (!takeMessage(w, message)) {
                return;
            }
        }
    }
}

// How long the round may wait for a worker: until the first deadline of a
// worker that owes an answer (or its readiness), and no wait at all when
// asked not to.
int AnalyzerPool::State::pollTimeout(bool wait) const {
    if (!wait) {
        return 0;
    }
    Clock::duration until = Clock::duration::max();
    for (const auto& w : workers) {
        if (!w->failed && (!w->ready || !w->pieces.empty())) {
            auto limit = w->ready ? options.answerTimeout : options.startTimeout;
            until = std::min<Clock::duration>(until, limit - w->silent);
        }
    }
    const long long most = cancelCheck ? kCancelPollPeriod.count() : 60000;
    if (until == Clock::duration::max()) {
        return static_cast<int>(std::min(100LL, most));
    }
    return static_cast<int>(std::clamp<long long>(
        std::chrono::ceil<std::chrono::milliseconds>(until).count(), 0, most));
}

AnalyzerPool::State::PollSet AnalyzerPool::State::pollSet() const {
    PollSet set;
    for (const auto& worker : workers) {
        Worker& w = *worker;
        if (w.failed) {
            continue;
        }
        const short events = POLLIN | (w.pieces.hasUnsent() ? POLLOUT : 0);
        set.fds.push_back({w.child.socket(), events, 0});
        set.owners.push_back(&w);
        if (w.child.output() >= 0) {
            set.fds.push_back({w.child.output(), POLLIN, 0});
            set.owners.push_back(&w);
        }
    }
    return set;
}

// Reads, writes and drains the output of the workers whose descriptors
// poll found ready.
void AnalyzerPool::State::serve(const PollSet& set, std::vector<Worker*>& heardFrom) {
    const std::vector<pollfd>& fds = set.fds;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        Worker& w = *set.owners[i];
        if (w.failed || fds[i].revents == 0) {
            continue;
        }
        if (fds[i].fd == w.child.output()) {
            w.child.drainOutput(w.words, kWordsKept);
            continue;
        }
        bool heard = false;
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) {
            readSome(w, heard);
        }
        if (!w.failed && (fds[i].revents & POLLOUT)) {
            writeSome(w);
        }
        if (heard) {
            heardFrom.push_back(&w);
        }
    }
}

// A worker heard from is silent no more; one that owes an answer and
// stayed silent past its deadline has stopped answering.
void AnalyzerPool::State::ageSilence(const std::vector<Worker*>& heardFrom,
                                     Clock::duration waited) {
    for (auto& worker : workers) {
        Worker& w = *worker;
        if (w.failed) {
            continue;
        }
        if (std::find(heardFrom.begin(), heardFrom.end(), &w) != heardFrom.end()) {
            w.silent = {};
        } else if (!w.ready || !w.pieces.empty()) {
            w.silent += waited;
            if (w.silent >= (w.ready ? options.answerTimeout : options.startTimeout)) {
                fail(w, Ending::Timeout);
            }
        }
    }
}

// One round: hands out pieces, sends them, waits for the workers (when
// asked to) and takes what they sent.
void AnalyzerPool::State::pump(bool wait) {
    deliverReady();
    dispatch();
    for (auto& w : workers) {
        if (!w->failed && w->pieces.hasUnsent()) {
            writeSome(*w);
        }
    }
    PollSet set = pollSet();
    const int timeout = pollTimeout(wait);
    const Clock::time_point before = Clock::now();
    if (!set.fds.empty() && poll(set.fds.data(), set.fds.size(), timeout) < 0) {
        // Interrupted by a signal: nothing to read this round.
        for (pollfd& fd : set.fds) {
            fd.revents = 0;
        }
    }
    const Clock::duration waited = Clock::now() - before;
    std::vector<Worker*> heardFrom;
    serve(set, heardFrom);
    ageSilence(heardFrom, waited);
    std::erase_if(workers, [](const std::unique_ptr<Worker>& w) { return w->failed; });
    if (wait && cancelCheck && cancelCheck()) {
        cancel();
        return;
    }
    deliverReady();
}

void AnalyzerPool::State::stopAll() {
    // The workers read the end of their input and end; nothing waits for
    // them until the pool goes.
    for (auto& w : workers) {
        if (!w->failed) {
            shutdown(w->child.socket(), SHUT_RDWR);
        }
        leaving.push_back(std::move(w));
    }
    workers.clear();
}

AnalyzerPool::AnalyzerPool(AnalyzerKind kind, AnalyzerPoolOptions options, Delivery deliver)
    : state_(std::make_unique<State>()) {
    state_->kind = kind;
    state_->options = std::move(options);
    state_->deliver = std::move(deliver);
}

void AnalyzerPool::State::killAll() {
    // All are told first, so that they end together.
    for (const auto* list : {&workers, &leaving}) {
        for (const auto& w : *list) {
            if (w->child.running()) {
                ::kill(w->child.pid(), SIGKILL);
            }
        }
    }
    for (auto* list : {&workers, &leaving}) {
        for (auto& w : *list) {
            w->child.kill();
        }
        list->clear();
    }
}

void AnalyzerPool::State::cancel() {
    killAll();
    cancelled = true;
    giveUp("the analysis was cancelled", false);
}

AnalyzerPool::~AnalyzerPool() {
    state_->killAll();
}

void AnalyzerPool::launch(std::size_t expectedBytes) {
    State& s = *state_;
    if (s.launched || s.kind == AnalyzerKind::None ||
        std::getenv(kAnalyzerWorkerMarker) != nullptr) {
        return;
    }
    s.launched = true;
    const std::size_t jobs = static_cast<std::size_t>(std::clamp(s.options.jobs, 1, kMaxJobs));
    const std::size_t perWorker = std::max<std::size_t>(s.options.bytesPerWorker, 1);
    s.target = std::clamp<std::size_t>((expectedBytes + perWorker - 1) / perWorker, 1, jobs);
    if (s.kind == AnalyzerKind::Older) {
        s.target = 1; // the older generation is not known to be safe to run twice
    }
    // A worker's answers have a thread of their own while two threads for
    // each worker, this one and the recorder of the outputs find a core
    // each.
    s.answers = s.options.answerThread.value_or(
        2 * s.target + 2 <= static_cast<std::size_t>(coresOfThisProcess()) ? AnswerThread::Own
                                                                           : AnswerThread::Library);
    for (std::size_t i = 0; i < s.target; ++i) {
        if (!s.spawn()) {
            break;
        }
    }
}

bool AnalyzerPool::start(std::size_t expectedBytes) {
    State& s = *state_;
    if (s.kind == AnalyzerKind::None) {
        s.giveUp("no analyzer is installed", false);
        return false;
    }
    if (std::getenv(kAnalyzerWorkerMarker) != nullptr) {
        s.giveUp(std::string("this process was started as an analyzer process (") +
                     kAnalyzerWorkerMarker + " is set) and starts none of its own",
                 false);
        return false;
    }
    launch(expectedBytes);
    while (!s.everReady && !s.workers.empty()) {
        s.pump(true);
    }
    if (!s.everReady) {
        s.giveUp(s.startFailure.empty() ? s.error : s.startFailure, s.memory || s.startOutOfMemory);
        return false;
    }
    return true;
}

void AnalyzerPool::setDelivery(Delivery deliver) {
    state_->deliver = std::move(deliver);
}

bool AnalyzerPool::submit(std::string_view piece) {
    State& s = *state_;
    if (s.broken) {
        return false;
    }
    const std::uint64_t id = s.firstSlot + s.slots.size();
    State::Slot slot;
    slot.text = piece;
    s.slots.push_back(std::move(slot));
    s.backlogBytes += piece.size();
    s.pending.push_back(Job{id, piece});
    s.pendingBytes += piece.size();
    ++s.piecesSinceRound;
    s.bytesSinceRound += piece.size();
    if (s.piecesSinceRound >= kPiecesARound || s.bytesSinceRound >= kBytesARound) {
        s.piecesSinceRound = 0;
        s.bytesSinceRound = 0;
        s.pump(false);
    }
    if (s.backlogBytes > kBacklogBytes || s.slots.size() > kBacklogPieces ||
        s.heldOutputBytes > kHeldOutputBytes) {
        while (!s.broken && !s.slots.empty() &&
               (s.backlogBytes > kBacklogBytes * 3 / 4 || s.slots.size() > kBacklogPieces * 3 / 4 ||
                s.heldOutputBytes > kHeldOutputBytes * 3 / 4)) {
            s.pump(true);
        }
    }
    return !s.broken;
}

bool AnalyzerPool::finish() {
    State& s = *state_;
    s.allSubmitted = true;
    while (!s.broken && !s.slots.empty()) {
        s.pump(true);
    }
    s.stopAll();
    return !s.broken;
}

void AnalyzerPool::setCancelCheck(CancelCheck check) {
    state_->cancelCheck = std::move(check);
}

void AnalyzerPool::cancel() {
    state_->cancel();
}

bool AnalyzerPool::cancelled() const {
    return state_->cancelled;
}

const std::string& AnalyzerPool::error() const {
    return state_->error;
}

bool AnalyzerPool::outOfMemory() const {
    return state_->memory;
}

const PoolReport& AnalyzerPool::report() const {
    return state_->report;
}

int coresOfThisProcess() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return std::max(sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1, 1);
}

int defaultJobCount() {
    return std::clamp(coresOfThisProcess(), 1, kMaxJobs);
}

std::optional<int> jobsFromEnvironment() {
    const char* value = std::getenv("QELVON_JOBS");
    if (value == nullptr) {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    long n = std::strtol(value, &end, 10);
    if (errno != 0 || end == value || *end != '\0' || n < 1 || n > kMaxJobs) {
        return 0;
    }
    return static_cast<int>(n);
}

} // namespace qelvon
