// The analyzer's worker executable: the worker of analyzer_worker.h alone,
// without the windows' libraries, so that it starts in a fraction of the
// time the whole program takes (the pool starts it where it is installed
// beside the program). A process started as a worker becomes one before
// main runs; main is reached only when it is run by hand.
#include "analysis/analyzer/analyzer_worker.h"

int main(int argc, char** argv) {
    return qelvon::runAnalyzerWorker(argc, argv);
}
