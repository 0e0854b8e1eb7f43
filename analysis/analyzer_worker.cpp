#include "analysis/analyzer_worker.h"

#include "analysis/analyzer_library.h"
#include "analysis/worker_protocol.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <new>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelvon {
namespace {

constexpr int kSocket = 3;

// A long piece takes the library many calls; the program hears from the
// worker at least this often meanwhile, so that it can tell a long piece
// from a library that has stopped.
constexpr auto kAlivePeriod = std::chrono::milliseconds(500);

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

int serve() {
    auto lastWord = std::chrono::steady_clock::now();
    auto reader = std::make_unique<SocketReader>(kSocket);
    std::string piece;
    for (;;) {
        WorkerHeader header;
        if (!reader->read(&header, sizeof header)) {
            return 0; // the program has closed its end: nothing more to do
        }
        if (header.type != static_cast<std::uint32_t>(WorkerMessage::Piece)) {
            std::fputs("qelvon analyzer worker: unexpected message\n", stderr);
            return 1;
        }
        const std::uint64_t id = header.id;
        try {
            piece.resize(static_cast<std::size_t>(header.length));
        } catch (const std::bad_alloc&) {
            piece = std::string();
            if (!skipBody(*reader, header.length) ||
                !writeMessage(kSocket, WorkerMessage::OutOfMemory, id)) {
                return 0;
            }
            continue;
        }
        if (!reader->read(piece.data(), piece.size())) {
            return 0;
        }
        bool written;
        try {
            std::optional<std::string> output = analyzeSentence(piece, [&] {
                auto now = std::chrono::steady_clock::now();
                if (now - lastWord >= kAlivePeriod) {
                    writeMessage(kSocket, WorkerMessage::Alive, id);
                    lastWord = now;
                }
            });
            written = output ? writeMessage(kSocket, WorkerMessage::Output, id, *output)
                             : writeMessage(kSocket, WorkerMessage::NoOutput, id);
        } catch (const std::bad_alloc&) {
            written = writeMessage(kSocket, WorkerMessage::OutOfMemory, id);
        }
        if (!written) {
            return 0; // the program has gone
        }
        lastWord = std::chrono::steady_clock::now();
        if (piece.capacity() > (1u << 20)) {
            piece = std::string(); // give a long piece's memory back
        }
    }
}

} // namespace

std::vector<std::string> analyzerWorkerArguments(const std::string& program, AnalyzerKind kind) {
    return {program, kAnalyzerWorkerArgument, std::to_string(static_cast<int>(kind)),
            std::to_string(getpid())};
}

bool isAnalyzerWorkerInvocation(int argc, char** argv) {
    return argc >= 2 && std::strcmp(argv[1], kAnalyzerWorkerArgument) == 0;
}

int runAnalyzerWorker(int argc, char** argv) {
    // Killed when the thread that started it ends, so that a worker busy in
    // the library never outlives the program; a program that ended before
    // this line is caught by the test after it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 4 || !isSocket(kSocket)) {
        std::fputs("qelvon: --analyzer-worker is the program's own; it is not for use by hand\n",
                   stderr);
        return 2;
    }
    if (std::to_string(getppid()) != argv[3]) {
        return 1; // the program has gone already
    }
    const int kindNumber = std::atoi(argv[2]);
    const auto kind = static_cast<AnalyzerKind>(kindNumber);
    if (kind != AnalyzerKind::Older && kind != AnalyzerKind::Newer) {
        std::fprintf(stderr, "qelvon: unknown analyzer kind %s\n", argv[2]);
        return 2;
    }
    if (!openAnalyzerLibrary(kind)) {
        const char* why = dlerror();
        std::fprintf(stderr, "%s could not be loaded: %s\n", analyzerLibraryNames(kind).file,
                     why != nullptr ? why : "an entry point is missing");
        return 1;
    }
    // What the library prints goes to the program through the output pipe.
    std::fflush(stdout);
    if (!writeMessage(kSocket, WorkerMessage::Ready, 0)) {
        return 0;
    }
    int status = serve();
    // The library has no call that releases it, and its state needs no
    // tearing down: end without running exit handlers.
    std::fflush(stderr);
    _exit(status);
}

} // namespace qelvon
