#include "analysis/analyzer/analyzer_worker.h"

#include "analysis/analyzer/analyzer_library.h"
#include "analysis/analyzer/numbered_output.h"
#include "analysis/analyzer/worker_protocol.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace qelvon {
namespace {

constexpr int kSocket = 3;
constexpr std::size_t kMaxBaseFormsLength = 0xFFFFFFFFu; // WorkerHeader::detail of an Output

// A long piece takes the library many calls; the program hears from the
// worker at least this often meanwhile, so that it can tell a long piece
// from a library that has stopped.
constexpr auto kAlivePeriod = std::chrono::milliseconds(500);

// The library ends the process itself on a set-up it cannot make, after
// saying why (ChaSen on a dictionary it cannot map, say). When that was
// for want of memory, errno says so as the process ends, and the program
// is told in a message, as for a piece that ran out of memory: it then
// says that memory ran out rather than that the analyzer cannot start.
bool settingUp = false;
void tellTheProgramWhenMemoryRanOut() {
    if (settingUp && errno == ENOMEM) {
        writeMessage(kSocket, WorkerMessage::OutOfMemory, 0);
    }
}

bool isSocket(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISSOCK(status.st_mode);
}

// Reads and drops `length` bytes: the body of a piece that did not fit in
// memory.
bool skipBody(SocketReader& reader, std::uint64_t length) {
    char buffer[4096];
    while (length > 0) {
        std::size_t n = length < sizeof buffer ? static_cast<std::size_t>(length) : sizeof buffer;
        if (!reader.read(buffer, n)) {
            return false;
        }
        length -= n;
    }
    return true;
}

// Turns outputs into CP932 and sends them, on a thread of its own, while
// the library thread goes on with the next pieces. The library thread hands
// its answers over in batches, as waking a thread for every short piece
// would cost more than converting it; answers go out in batches too
// (SocketWriter), and all go as soon as the library thread has nothing more
// to read: the program then has every answer it can have.
class Answerer {
public:
    Answerer(int fd, AnswerThread where) : writer_(fd) {
        if (where == AnswerThread::Library) {
            return;
        }
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            // No thread to be had (memory is short): answer on the caller's.
        }
    }
    ~Answerer() { close(); }

    // False once the program has gone. newTable: the output starts a new
    // table of lines (kNewLineTable). piece: the piece's text, remembered
    // with its answer where the answers go on the library's thread.
    bool add(std::uint64_t id, WorkerMessage type, std::optional<PendingAnalysis> pending,
             bool newTable = false, std::string_view piece = {}) {
        if (!thread_.joinable()) {
            std::lock_guard lock(writerMutex_);
            Answer answer{id, type, std::move(pending), newTable};
            return send(answer, piece);
        }
        incoming_.push_back({id, type, std::move(pending), newTable});
        return incoming_.size() < kHandOver || handOver(false);
    }

    // Where the answers go on the library's thread: answers piece id as
    // the same text was answered before, if it was, without the library.
    enum class Recalled { No, Answered, Gone };
    Recalled answerAsBefore(std::uint64_t id, std::string_view piece) {
        if (thread_.joinable()) {
            return Recalled::No;
        }
        std::lock_guard lock(writerMutex_);
        switch (numbering_.recall(piece, numbered_)) {
        case OutputNumbering::Recalled::Unknown:
            return Recalled::No;
        case OutputNumbering::Recalled::Output:
            return writer_.add(WorkerMessage::NumberedOutput, id, numbered_) ? Recalled::Answered
                                                                             : Recalled::Gone;
        case OutputNumbering::Recalled::NoOutput:
            break;
        }
        return writer_.add(WorkerMessage::NoOutput, id) ? Recalled::Answered : Recalled::Gone;
    }

    // The library thread is about to wait for more pieces: send every
    // answer once it is converted.
    bool flushWhenIdle() {
        if (!thread_.joinable()) {
            std::lock_guard lock(writerMutex_);
            return writer_.flush();
        }
        return handOver(true);
    }

    // Says that the worker is still busy with piece id; sent at once, and
    // the answers before it go as soon as they are converted.
    bool alive(std::uint64_t id) {
        if (thread_.joinable() && !handOver(true)) {
            return false;
        }
        std::lock_guard lock(writerMutex_);
        return writer_.add(WorkerMessage::Alive, id) && writer_.flush();
    }

    void close() {
        if (thread_.joinable()) {
            handOver(false);
        }
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) {
            thread_.join();
        }
    }

private:
    static constexpr std::size_t kHandOver = 64;    // answers at a time
    static constexpr std::size_t kQueueLimit = 256; // waiting to be converted

    struct Answer {
        std::uint64_t id;
        WorkerMessage type;
        std::optional<PendingAnalysis> pending;
        bool newTable = false;
    };

    void run() {
        for (;;) {
            Answer answer;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock,
                              [this] { return closed_ || !queue_.empty() || flushWhenIdle_; });
                if (queue_.empty() && flushWhenIdle_) {
                    flushWhenIdle_ = false;
                    lock.unlock();
                    if (!flush()) {
                        return;
                    }
                    continue;
                }
                if (queue_.empty()) {
                    break;
                }
                answer = std::move(queue_.front());
                queue_.pop_front();
            }
            changed_.notify_all();
            bool sent;
            {
                std::lock_guard lock(writerMutex_);
                sent = send(answer, {});
            }
            if (!sent) {
                markGone();
                return;
            }
        }
        flush();
    }

    // Gives the answers gathered so far to the thread; with flush, it sends
    // all it has once they are converted.
    bool handOver(bool flush) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return queue_.size() < kQueueLimit || gone_; });
        for (Answer& answer : incoming_) {
            queue_.push_back(std::move(answer));
        }
        incoming_.clear();
        flushWhenIdle_ = flushWhenIdle_ || flush;
        changed_.notify_all();
        return !gone_;
    }

    // Converts the answer's output and queues it in the writer (whose
    // mutex the caller holds): as numbers of lines, unless it begins with
    // a separator, which the program reads as a whole. A piece given is
    // remembered with its answer.
    bool send(Answer& answer, std::string_view piece) {
        if (answer.newTable) {
            numbering_.startAgain();
        }
        PieceAnalysis analysis;
        WorkerMessage type = answer.type;
        if (answer.pending) {
            try {
                std::optional<PieceAnalysis> whole =
                    std::move(*answer.pending).finishNumbered(numbering_, numbered_);
                if (!whole) {
                    answer.pending.reset();
                    if (!piece.empty()) {
                        numbering_.remember(piece);
                    }
                    return writer_.add(WorkerMessage::NumberedOutput, answer.id, numbered_);
                }
                analysis = std::move(*whole);
            } catch (const std::bad_alloc&) {
                numbering_.startAgain(); // it may hold a line half listed
                type = WorkerMessage::OutOfMemory;
                analysis = PieceAnalysis();
            }
            answer.pending.reset();
        }
        if (type == WorkerMessage::NoOutput && !piece.empty()) {
            numbering_.remember(piece, false);
        }
        if (analysis.baseForms.size() > kMaxBaseFormsLength) {
            // More than the header can say (a piece of billions of words):
            // answered as a piece too large for the worker.
            type = WorkerMessage::OutOfMemory;
            analysis = PieceAnalysis();
        }
        return writer_.add(type, answer.id, analysis.output, analysis.baseForms);
    }

    bool flush() {
        bool sent;
        {
            std::lock_guard lock(writerMutex_);
            sent = writer_.flush();
        }
        if (!sent) {
            markGone();
        }
        return sent;
    }

    void markGone() {
        std::lock_guard lock(mutex_);
        gone_ = true;
        changed_.notify_all();
    }

    std::vector<Answer> incoming_; // the library thread's own
    std::mutex writerMutex_;
    SocketWriter writer_;
    OutputNumbering numbering_; // with the writer, under its mutex
    std::string numbered_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Answer> queue_;
    bool closed_ = false;
    bool flushWhenIdle_ = false;
    bool gone_ = false;
    std::thread thread_; // last: starts once everything above exists
};

// What became of a piece: answered (or its answer queued), or the worker
// is to end with this status.
struct Analysed {
    bool answered = true;
    int status = 0;
};

// Analyses one piece and hands its answer to the answerer.
Analysed analyseOne(Answerer& answerer, std::uint64_t id, std::string_view piece, bool newTable,
                    std::chrono::steady_clock::time_point& lastWord) {
    bool written;
    try {
        // A piece that came before has the answer it had then.
        if (!newTable) {
            switch (answerer.answerAsBefore(id, piece)) {
            case Answerer::Recalled::No:
                break;
            case Answerer::Recalled::Answered:
                lastWord = std::chrono::steady_clock::now();
                return {};
            case Answerer::Recalled::Gone:
                return {false, 0};
            }
        }
        // MeCab says when it cannot analyse a piece; the worker then
        // ends, as ChaSen's does when it fails on one, so that the
        // program tries the piece again alone and reports it alike.
        std::optional<PendingAnalysis> pending = startAnalysis(piece, [&] {
            auto now = std::chrono::steady_clock::now();
            if (now - lastWord >= kAlivePeriod) {
                answerer.alive(id);
                lastWord = now;
            }
        });
        WorkerMessage type = pending ? WorkerMessage::Output : WorkerMessage::NoOutput;
        written = answerer.add(id, type, std::move(pending), newTable, piece);
    } catch (const std::bad_alloc&) {
        written = answerer.add(id, WorkerMessage::OutOfMemory, std::nullopt);
    } catch (const AnalyzerFailure& failure) {
        answerer.close(); // the answers before this one go first
        std::fprintf(stderr, "%s could not analyse a piece: %s\n",
                     std::string(analyzerNameOf(openAnalyzerKind())).c_str(), failure.what());
        return {false, 1};
    }
    if (!written) {
        return {false, 0}; // the program has gone
    }
    lastWord = std::chrono::steady_clock::now();
    return {};
}

int serve(AnswerThread answers) {
    auto lastWord = std::chrono::steady_clock::now();
    Answerer answerer(kSocket, answers);
    auto reader = std::make_unique<SocketReader>(kSocket, [&] { return answerer.flushWhenIdle(); });
    std::string body;
    std::vector<std::string_view> group;
    for (;;) {
        WorkerHeader header;
        if (!reader->read(&header, sizeof header)) {
            return 0; // the program has closed its end: nothing more to do
        }
        const bool isGroup = header.type == static_cast<std::uint32_t>(WorkerMessage::PieceGroup);
        if (header.type != static_cast<std::uint32_t>(WorkerMessage::Piece) && !isGroup) {
            std::fputs("qelvon analyzer worker: unexpected message\n", stderr);
            return 1;
        }
        const std::uint64_t id = header.id;
        try {
            body.resize(static_cast<std::size_t>(header.length));
        } catch (const std::bad_alloc&) {
            // A piece that does not fit (a group is short).
            body = std::string();
            if (!skipBody(*reader, header.length) ||
                !answerer.add(id, WorkerMessage::OutOfMemory, std::nullopt)) {
                return 0;
            }
            continue;
        }
        if (!reader->read(body.data(), body.size())) {
            return 0;
        }
        if (!isGroup) {
            const Analysed done =
                analyseOne(answerer, id, body, (header.detail & kNewLineTable) != 0, lastWord);
            if (!done.answered) {
                return done.status;
            }
        } else {
            if (!readPieceGroup(body, group)) {
                std::fputs("qelvon analyzer worker: a group of pieces that is none\n", stderr);
                return 1;
            }
            for (std::size_t i = 0; i < group.size(); ++i) {
                const Analysed done = analyseOne(answerer, id + i, group[i], false, lastWord);
                if (!done.answered) {
                    return done.status;
                }
            }
            // The group's answers go as soon as they are converted: the
            // program delivers in order, and the next group may take long.
            if (!answerer.flushWhenIdle()) {
                return 0;
            }
        }
        if (body.capacity() > (1u << 20)) {
            body = std::string(); // give a long piece's memory back
        }
    }
}

// The program's own arguments, read from /proc (this runs before main).
std::vector<std::string> ownArguments() {
    std::vector<std::string> arguments;
    int fd = open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return arguments;
    }
    std::string all;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        all.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    for (std::size_t start = 0; start < all.size();) {
        std::size_t end = all.find('\0', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        arguments.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// A program that builds a corpus with the library starts its workers from
// its own executable (/proc/self/exe): the program itself, a test or a
// benchmark. Whichever it is, a process started so becomes a worker here,
// before its main runs, and never comes back.
__attribute__((constructor)) void becomeWorkerWhenStartedAsOne() {
    std::vector<std::string> arguments = ownArguments();
    if (arguments.size() < 2 || arguments[1] != kAnalyzerWorkerArgument) {
        return;
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    _exit(runAnalyzerWorker(static_cast<int>(arguments.size()), argv.data()));
}

} // namespace

std::vector<std::string> analyzerWorkerArguments(const std::string& program, AnalyzerKind kind,
                                                 BaseFormRequest baseForms,
                                                 const std::string& dictionary,
                                                 AnswerThread answers) {
    std::vector<std::string> arguments{
        program,
        kAnalyzerWorkerArgument,
        std::to_string(static_cast<int>(kind)),
        std::to_string(getpid()),
        baseForms == BaseFormRequest::Asked ? kWithBaseForms : kWithoutBaseForms,
        answers == AnswerThread::Own ? kAnswersOnOwnThread : kAnswersInTurn};
    if (!dictionary.empty()) {
        arguments.push_back(dictionary);
    }
    return arguments;
}

int runAnalyzerWorker(int argc, char** argv) {
    // Killed when the thread that started it ends, so that a worker busy in
    // the library never outlives the program; a program that ended before
    // this line is caught by the test after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc < 6 || argc > 7 || !isSocket(kSocket)) {
        std::fputs("qelvon: --analyzer-worker is the program's own; it is not for use by hand\n",
                   stderr);
        return 2;
    }
    if (std::to_string(getppid()) != argv[3]) {
        return 1; // the program has gone already
    }
    // Whatever else the program had open (a display connection, a watched
    // file) is none of the library's business.
    close_range(kSocket + 1, ~0u, 0);
    const int kindNumber = std::atoi(argv[2]);
    const auto kind = static_cast<AnalyzerKind>(kindNumber);
    if (kind != AnalyzerKind::Older && kind != AnalyzerKind::Newer && kind != AnalyzerKind::MeCab) {
        std::fprintf(stderr, "qelvon: unknown analyzer kind %s\n", argv[2]);
        return 2;
    }
    const std::string_view baseForms = argv[4];
    if (baseForms != kWithBaseForms && baseForms != kWithoutBaseForms) {
        std::fprintf(stderr, "qelvon: unknown base-form request %s\n", argv[4]);
        return 2;
    }
    const std::string_view answers = argv[5];
    if (answers != kAnswersOnOwnThread && answers != kAnswersInTurn) {
        std::fprintf(stderr, "qelvon: unknown answer thread %s\n", argv[5]);
        return 2;
    }
    const std::string dictionary = argc == 7 ? argv[6] : "";
    settingUp = true;
    std::atexit(tellTheProgramWhenMemoryRanOut);
    errno = 0;
    std::string why;
    const bool opened = openAnalyzerLibrary(
        kind, baseForms == kWithBaseForms ? BaseFormRequest::Asked : BaseFormRequest::NotAsked,
        dictionary, &why);
    const int openError = errno;
    settingUp = false;
    if (!opened) {
        if (openError == ENOMEM) {
            // The library could not be mapped.
            writeMessage(kSocket, WorkerMessage::OutOfMemory, 0);
        }
        if (kind == AnalyzerKind::MeCab) {
            // MeCab's own words on its set-up, as ChaSen prints its own.
            std::fprintf(stderr, "%s\n", why.c_str());
        } else {
            std::fprintf(stderr, "%s could not be loaded: %s\n", analyzerLibraryNames(kind).file,
                         why.c_str());
        }
        return 1;
    }
    // What the library prints goes to the program through the output pipe.
    std::fflush(stdout);
    if (!writeMessage(kSocket, WorkerMessage::Ready, 0)) {
        return 0;
    }
    int status = serve(answers == kAnswersOnOwnThread ? AnswerThread::Own : AnswerThread::Library);
    // The library has no call that releases it, and its state needs no
    // tearing down: end without running exit handlers.
    std::fflush(stderr);
    _exit(status);
}

} // namespace qelvon
