// The analyzer's worker process: the program itself, started again with a
// hidden first argument. It loads and configures the library, says that it
// is ready, then analyses the pieces that arrive on its socket (descriptor
// 3), one at a time, and answers each in turn (worker_protocol.h). It ends
// at the end of its input, and with the program: the kernel kills it when
// the thread that started it ends (a parent-death signal), should it be
// inside the library and not reading.
#pragma once

#include "analysis/analyzer/analyzer.h"
#include "analysis/analyzer/analyzer_library.h"

#include <string>
#include <vector>

namespace qelvon {

inline constexpr char kAnalyzerWorkerArgument[] = "--analyzer-worker";

// The file name of the worker alone, as an executable of its own
// (worker/worker_main.cpp), beside the program's.
inline constexpr char kWorkerExecutable[] = "qelvon-worker";

// Set in every worker's environment. A process that has it starts no
// workers: were a program started as a worker not to become one (a test
// whose main ran instead), it would otherwise start workers of its own,
// each of them starting more.
inline constexpr char kAnalyzerWorkerMarker[] = "QELVON_ANALYZER_WORKER";

// The base-form argument of a worker: whether it asks the library for base
// forms.
inline constexpr char kWithBaseForms[] = "base-forms";
inline constexpr char kWithoutBaseForms[] = "no-base-forms";

// Where a worker turns its outputs into answers and sends them: on a
// thread of its own beside the library's, which pays where the worker has
// a core to spare for it, or in turn on the library's thread, which costs
// less where every core runs a worker (the threads would take turns on
// them, and wait for each other).
enum class AnswerThread : unsigned char { Own, Library };
inline constexpr char kAnswersOnOwnThread[] = "answer-thread";
inline constexpr char kAnswersInTurn[] = "answer-in-turn";

// The arguments that start a worker for the library of that kind:
// { program, kAnalyzerWorkerArgument, kind, the starting process's id,
// kWithBaseForms or kWithoutBaseForms, kAnswersOnOwnThread or
// kAnswersInTurn }, and MeCab's dictionary folder when one is given.
std::vector<std::string> analyzerWorkerArguments(const std::string& program, AnalyzerKind kind,
                                                 BaseFormRequest baseForms = BaseFormRequest::Asked,
                                                 const std::string& dictionary = {},
                                                 AnswerThread answers = AnswerThread::Own);

// Every program linked with the analysis engine becomes a worker when it is
// started as one (its first argument kAnalyzerWorkerArgument), before its
// main runs: the pool starts workers from the program's own executable,
// which may be the program, a test or a benchmark.

// The worker's whole life: it ends the process at the end of its input,
// and returns (the exit status) only when it cannot start. The library may
// end the process itself before either.
int runAnalyzerWorker(int argc, char** argv);

} // namespace qelvon
