#include "analysis/analyzer/analyzer_pool.h"

#include "analysis/analyzer/analyzer_worker.h"
#include "analysis/analyzer/worker_protocol.h"
#include "platform/process/child_process.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace qelvon {
namespace {

using Clock = std::chrono::steady_clock;

// How much each worker holds at once: enough that it never waits for the
// next piece, little enough that the last pieces spread over all workers.
constexpr std::size_t kWindowBytes = 128 * 1024;
constexpr std::size_t kWindowPieces = 512;
// How much text may wait (queued, in flight, or analysed and held until
// the pieces before it are): it bounds the outputs held for the order.
// Once full, the queue drains to three quarters before taking more, so
// that the caller and the workers do not meet at every piece.
constexpr std::size_t kBacklogBytes = 4u << 20;
constexpr std::size_t kBacklogPieces = 1u << 16;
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
constexpr auto kStopGrace = std::chrono::milliseconds(1000);
constexpr std::size_t kReadSize = 1u << 16;
constexpr std::size_t kLongBody = 4 * kReadSize; // received on its own from this size on
constexpr int kSendParts = 256;                  // iovec entries per send: two for each piece

constexpr std::size_t kHeaderSize = sizeof(WorkerHeader);

struct Job {
    std::uint64_t id = 0;
    std::string_view text;
    bool retry = false;
    WorkerHeader header;
};

struct Worker {
    process::ChildProcess child;
    bool ready = false;
    bool alone = false;  // holds one piece on its second try, and nothing else
    bool failed = false; // ended; removed at the end of the round
    Clock::duration silent{};
    std::deque<Job> inFlight; // sent or being sent, in order
    std::size_t inFlightBytes = 0;
    std::size_t unsent = 0;      // index of the first piece not wholly sent
    std::size_t sentOfFirst = 0; // bytes of that piece's message already sent
    std::vector<char> in;        // received, not yet taken as messages
    std::size_t inStart = 0;
    std::size_t inEnd = 0;
    // A long output is received straight into the string that the corpus
    // is given, not into `in` and then copied: it may be hundreds of MB.
    WorkerHeader longHeader;
    std::string longBody;
    std::size_t longFilled = 0;
    bool receivingLong = false;
    std::string words; // the first of what it printed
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

} // namespace

struct AnalyzerPool::State {
    struct Slot {
        std::string_view text;
        bool done = false;
        PieceResult result;
    };

    AnalyzerKind kind;
    AnalyzerPoolOptions options;
    Delivery deliver;
    std::vector<std::unique_ptr<Worker>> workers;
    std::size_t target = 1;
    std::deque<Slot> slots; // from piece firstSlot on, in submit order
    std::uint64_t firstSlot = 0;
    std::size_t backlogBytes = 0;
    std::size_t heldOutputBytes = 0; // of the slots done, not yet delivered
    std::deque<Job> pending;         // first tries not yet given to a worker
    std::deque<Job> retries;         // second tries, each given alone to an idle worker
    bool everReady = false;
    int failuresInARow = 0;
    bool broken = false;
    bool memory = false;
    std::string error;
    std::string startFailure;
    PoolReport report;

    bool spawn();
    void fail(Worker& w, Ending ending);
    void finishSlot(std::uint64_t id, PieceResult result);
    void deliverReady();
    void dispatch();
    bool writeSome(Worker& w);
    void readSome(Worker& w, bool& heard);
    bool takeMessage(Worker& w, const WorkerHeader& header, const char* body,
                     std::string* longBody = nullptr);
    void pump(bool wait);
    void stopAll();
    void giveUp(std::string why, bool forMemory);
};

bool AnalyzerPool::State::spawn() {
    auto w = std::make_unique<Worker>();
    const std::string program = options.program.empty() ? "/proc/self/exe" : options.program;
    const std::string name = options.program.empty() ? ownPath() : options.program;
    int errorNumber = 0;
    const std::vector<std::string> marker{std::string(kAnalyzerWorkerMarker) + "=1"};
    if (!w->child.start(program, analyzerWorkerArguments(name, kind), errorNumber, marker)) {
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
    }
    std::string account = "the analyzer process " + how;
    if (!words.empty()) {
        account += " (" + words + ")";
    }
    ++report.workerFailures;
    report.lastFailure = account;

    for (Job& job : w.inFlight) {
        if (job.retry) {
            ++report.failedPieces;
            finishSlot(job.id, PieceResult{ending == Ending::OutOfMemory ? PieceStatus::OutOfMemory
                                                                         : PieceStatus::Failed,
                                           {}});
        } else {
            job.retry = true;
            ++report.retriedPieces;
            retries.push_back(job);
        }
    }
    w.inFlight.clear();
    w.inFlightBytes = 0;
    if (everReady && ++failuresInARow >= kFailuresInARow) {
        giveUp("the analyzer failed " + std::to_string(kFailuresInARow) +
                   " times in a row; the last time " + account,
               false);
    }
}

void AnalyzerPool::State::finishSlot(std::uint64_t id, PieceResult result) {
    Slot& slot = slots[static_cast<std::size_t>(id - firstSlot)];
    slot.done = true;
    slot.result = std::move(result);
    heldOutputBytes += slot.result.output.size();
}

void AnalyzerPool::State::deliverReady() {
    while (!slots.empty() && slots.front().done) {
        Slot slot = std::move(slots.front());
        slots.pop_front();
        ++firstSlot;
        backlogBytes -= slot.text.size();
        heldOutputBytes -= slot.result.output.size();
        deliver(slot.text, std::move(slot.result));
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
        giveUp(startFailure.empty() ? report.lastFailure : startFailure, false);
    }
    auto give = [](Worker& w, Job job) {
        job.header.type = static_cast<std::uint32_t>(WorkerMessage::Piece);
        job.header.id = job.id;
        job.header.length = job.text.size();
        w.inFlightBytes += job.text.size();
        w.inFlight.push_back(job);
    };
    for (auto& worker : workers) {
        Worker& w = *worker;
        if (!w.ready || w.failed || w.alone) {
            continue;
        }
        if (!retries.empty()) {
            // Second tries go first, each to a worker that holds nothing
            // else, so that a piece that fails again is known to be the one.
            if (w.inFlight.empty()) {
                give(w, retries.front());
                retries.pop_front();
                w.alone = true;
            }
            continue;
        }
        while (!pending.empty() && w.inFlightBytes < kWindowBytes &&
               w.inFlight.size() < kWindowPieces) {
            give(w, pending.front());
            pending.pop_front();
        }
    }
}

bool AnalyzerPool::State::writeSome(Worker& w) {
    while (w.unsent < w.inFlight.size()) {
        iovec parts[kSendParts];
        int count = 0;
        std::size_t skip = w.sentOfFirst;
        for (std::size_t j = w.unsent; j < w.inFlight.size() && count + 2 <= kSendParts; ++j) {
            Job& job = w.inFlight[j];
            if (skip < kHeaderSize) {
                parts[count++] = {reinterpret_cast<char*>(&job.header) + skip, kHeaderSize - skip};
                skip = 0;
            } else {
                skip -= kHeaderSize;
            }
            if (job.text.size() > skip) {
                parts[count++] = {const_cast<char*>(job.text.data()) + skip,
                                  job.text.size() - skip};
            }
            skip = 0;
        }
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<std::size_t>(count);
        ssize_t n = sendmsg(w.child.socket(), &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        std::size_t sent = w.sentOfFirst + static_cast<std::size_t>(n);
        while (w.unsent < w.inFlight.size() &&
               sent >= kHeaderSize + w.inFlight[w.unsent].text.size()) {
            sent -= kHeaderSize + w.inFlight[w.unsent].text.size();
            ++w.unsent;
        }
        w.sentOfFirst = sent;
    }
    return true;
}

bool AnalyzerPool::State::takeMessage(Worker& w, const WorkerHeader& header, const char* body,
                                      std::string* longBody) {
    const auto type = static_cast<WorkerMessage>(header.type);
    if (type == WorkerMessage::Ready) {
        w.ready = true;
        everReady = true;
        return true;
    }
    if (type == WorkerMessage::Alive) {
        return true;
    }
    if (w.inFlight.empty() || w.inFlight.front().id != header.id || w.unsent == 0) {
        fail(w, Ending::ProtocolError);
        return false;
    }
    if (type == WorkerMessage::OutOfMemory) {
        fail(w, Ending::OutOfMemory);
        return false;
    }
    PieceResult result;
    if (type == WorkerMessage::Output) {
        result.status = PieceStatus::Analysed;
        if (longBody != nullptr) {
            result.output = std::move(*longBody);
        } else {
            result.output.assign(body, static_cast<std::size_t>(header.length));
        }
    } else if (type == WorkerMessage::NoOutput) {
        result.status = PieceStatus::NoOutput;
    } else {
        fail(w, Ending::ProtocolError);
        return false;
    }
    const Job job = w.inFlight.front();
    w.inFlight.pop_front();
    w.inFlightBytes -= job.text.size();
    --w.unsent;
    finishSlot(job.id, std::move(result));
    failuresInARow = 0;
    if (w.inFlight.empty()) {
        w.alone = false;
    }
    return true;
}

void AnalyzerPool::State::readSome(Worker& w, bool& heard) {
    for (;;) {
        if (w.receivingLong) {
            ssize_t n = recv(w.child.socket(), w.longBody.data() + w.longFilled,
                             w.longBody.size() - w.longFilled, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) {
                fail(w, Ending::Ended);
                return;
            }
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            heard = true;
            w.longFilled += static_cast<std::size_t>(n);
            if (w.longFilled < w.longBody.size()) {
                continue;
            }
            w.receivingLong = false;
            std::string body = std::move(w.longBody);
            w.longBody = std::string();
            if (!takeMessage(w, w.longHeader, nullptr, &body)) {
                return;
            }
            continue;
        }
        if (w.in.size() - w.inEnd < kReadSize / 2) {
            // Move what is left to the front, or grow for a long message.
            if (w.inStart > 0) {
                std::memmove(w.in.data(), w.in.data() + w.inStart, w.inEnd - w.inStart);
                w.inEnd -= w.inStart;
                w.inStart = 0;
            }
            if (w.in.size() - w.inEnd < kReadSize / 2) {
                w.in.resize(std::max(w.in.size() * 2, kReadSize));
            }
        }
        ssize_t n =
            recv(w.child.socket(), w.in.data() + w.inEnd, w.in.size() - w.inEnd, MSG_DONTWAIT);
        if (n == 0) {
            fail(w, Ending::Ended);
            return;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                fail(w, Ending::Ended);
            }
            return;
        }
        heard = true;
        w.inEnd += static_cast<std::size_t>(n);
        while (w.inEnd - w.inStart >= kHeaderSize) {
            WorkerHeader header;
            std::memcpy(&header, w.in.data() + w.inStart, kHeaderSize);
            const std::size_t available = w.inEnd - w.inStart - kHeaderSize;
            if (header.length > available && header.length >= kLongBody &&
                header.type == static_cast<std::uint32_t>(WorkerMessage::Output)) {
                // The rest of it goes straight into its own string.
                w.longHeader = header;
                w.longBody.resize(static_cast<std::size_t>(header.length));
                std::memcpy(w.longBody.data(), w.in.data() + w.inStart + kHeaderSize, available);
                w.longFilled = available;
                w.receivingLong = true;
                w.inStart = w.inEnd = 0;
                if (w.in.size() > 4 * kReadSize) {
                    w.in = std::vector<char>();
                }
                break;
            }
            if (header.length > available) {
                // A long output: make room for all of it at once.
                const std::uint64_t whole = kHeaderSize + header.length;
                if (whole > w.in.size() - w.inStart) {
                    std::memmove(w.in.data(), w.in.data() + w.inStart, w.inEnd - w.inStart);
                    w.inEnd -= w.inStart;
                    w.inStart = 0;
                    if (whole + kReadSize / 2 > w.in.size()) {
                        w.in.resize(static_cast<std::size_t>(whole) + kReadSize);
                    }
                }
                break;
            }
            const char* body = w.in.data() + w.inStart + kHeaderSize;
            w.inStart += kHeaderSize + static_cast<std::size_t>(header.length);
            if (!takeMessage(w, header, body)) {
                return;
            }
        }
        if (w.inStart == w.inEnd) {
            w.inStart = w.inEnd = 0;
            if (w.in.size() > 4 * kReadSize) {
                w.in = std::vector<char>(); // give a long output's buffer back
            }
        }
    }
}

void AnalyzerPool::State::pump(bool wait) {
    deliverReady();
    dispatch();
    for (auto& w : workers) {
        if (!w->failed && w->unsent < w->inFlight.size() && !writeSome(*w)) {
            fail(*w, Ending::Ended);
        }
    }

    std::vector<pollfd> fds;
    std::vector<Worker*> owners;
    Clock::duration until = Clock::duration::max();
    for (auto& worker : workers) {
        Worker& w = *worker;
        if (w.failed) {
            continue;
        }
        short events = POLLIN;
        if (w.unsent < w.inFlight.size()) {
            events |= POLLOUT;
        }
        fds.push_back({w.child.socket(), events, 0});
        owners.push_back(&w);
        if (w.child.output() >= 0) {
            fds.push_back({w.child.output(), POLLIN, 0});
            owners.push_back(&w);
        }
        if (!w.ready || !w.inFlight.empty()) {
            auto limit = w.ready ? options.answerTimeout : options.startTimeout;
            until = std::min<Clock::duration>(until, limit - w.silent);
        }
    }
    int timeout = 0;
    if (wait) {
        timeout = until == Clock::duration::max()
                      ? 100
                      : static_cast<int>(std::clamp<long long>(
                            std::chrono::ceil<std::chrono::milliseconds>(until).count(), 0, 60000));
    }
    const Clock::time_point before = Clock::now();
    int ready = fds.empty() ? 0 : poll(fds.data(), fds.size(), timeout);
    const Clock::duration waited = Clock::now() - before;
    if (ready < 0) {
        ready = 0; // interrupted by a signal: nothing to read this round
        for (pollfd& fd : fds) {
            fd.revents = 0;
        }
    }

    std::vector<Worker*> heardFrom;
    for (std::size_t i = 0; i < fds.size(); ++i) {
        Worker& w = *owners[i];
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
        if (!w.failed && (fds[i].revents & POLLOUT) && !writeSome(w)) {
            fail(w, Ending::Ended);
        }
        if (heard) {
            heardFrom.push_back(&w);
        }
    }
    for (auto& worker : workers) {
        Worker& w = *worker;
        if (w.failed) {
            continue;
        }
        if (std::find(heardFrom.begin(), heardFrom.end(), &w) != heardFrom.end()) {
            w.silent = {};
        } else if (!w.ready || !w.inFlight.empty()) {
            w.silent += waited;
            if (w.silent >= (w.ready ? options.answerTimeout : options.startTimeout)) {
                fail(w, Ending::Timeout);
            }
        }
    }
    std::erase_if(workers, [](const std::unique_ptr<Worker>& w) { return w->failed; });
    deliverReady();
}

void AnalyzerPool::State::stopAll() {
    // Every socket is closed first, so that the workers end together.
    for (auto& w : workers) {
        if (!w->failed) {
            shutdown(w->child.socket(), SHUT_RDWR);
        }
    }
    for (auto& w : workers) {
        w->child.stop(kStopGrace);
    }
    workers.clear();
}

AnalyzerPool::AnalyzerPool(AnalyzerKind kind, AnalyzerPoolOptions options, Delivery deliver)
    : state_(std::make_unique<State>()) {
    state_->kind = kind;
    state_->options = std::move(options);
    state_->deliver = std::move(deliver);
}

AnalyzerPool::~AnalyzerPool() {
    for (auto& w : state_->workers) {
        w->child.kill();
    }
}

bool AnalyzerPool::start(std::size_t expectedBytes) {
    State& s = *state_;
    if (s.kind == AnalyzerKind::None) {
        s.giveUp("no ChaSen analyzer is installed", false);
        return false;
    }
    if (std::getenv(kAnalyzerWorkerMarker) != nullptr) {
        s.giveUp(std::string("this process was started as an analyzer process (") +
                     kAnalyzerWorkerMarker + " is set) and starts none of its own",
                 false);
        return false;
    }
    const std::size_t jobs = static_cast<std::size_t>(std::clamp(s.options.jobs, 1, kMaxJobs));
    const std::size_t perWorker = std::max<std::size_t>(s.options.bytesPerWorker, 1);
    s.target = std::clamp<std::size_t>((expectedBytes + perWorker - 1) / perWorker, 1, jobs);
    if (s.kind == AnalyzerKind::Older) {
        s.target = 1; // the older generation is not known to be safe to run twice
    }
    for (std::size_t i = 0; i < s.target; ++i) {
        if (!s.spawn()) {
            break;
        }
    }
    while (!s.everReady && !s.workers.empty()) {
        s.pump(true);
    }
    if (!s.everReady) {
        s.giveUp(s.startFailure.empty() ? s.error : s.startFailure, s.memory);
        return false;
    }
    return true;
}

bool AnalyzerPool::submit(std::string_view piece) {
    State& s = *state_;
    if (s.broken) {
        return false;
    }
    const std::uint64_t id = s.firstSlot + s.slots.size();
    s.slots.push_back(State::Slot{piece, false, {}});
    s.backlogBytes += piece.size();
    s.pending.push_back(Job{id, piece, false, {}});
    if (s.pending.size() % 64 == 0) {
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
    while (!s.broken && !s.slots.empty()) {
        s.pump(true);
    }
    s.stopAll();
    return !s.broken;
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

int defaultJobCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(cores, 1, kMaxJobs);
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
