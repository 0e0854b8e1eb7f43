// The analyzer's worker process: the program itself, started again with a
// hidden first argument. It loads and configures the library, says that it
// is ready, then analyses the pieces that arrive on its socket (descriptor
// 3), one at a time, and answers each in turn (worker_protocol.h). It ends
// at the end of its input, and with the program: the kernel kills it when
// the thread that started it ends (a parent-death signal), should it be
// inside the library and not reading.
#pragma once

#include "analysis/analyzer.h"

#include <string>
#include <vector>

namespace qelvon {

inline constexpr char kAnalyzerWorkerArgument[] = "--analyzer-worker";

// The arguments that start a worker for the library of that generation:
// { program, kAnalyzerWorkerArgument, kind, the starting process's id }.
std::vector<std::string> analyzerWorkerArguments(const std::string& program, AnalyzerKind kind);

// Whether the process was started as a worker. A program that starts
// workers from its own executable calls this first thing in main, and
// then runAnalyzerWorker.
bool isAnalyzerWorkerInvocation(int argc, char** argv);

// The worker's whole life; returns its exit status (the library may end
// the process itself before it returns).
int runAnalyzerWorker(int argc, char** argv);

} // namespace qelvon
