#include "analysis/corpus_builder.h"

#include "analysis/analyzer.h"
#include "analysis/output_reader.h"
#include "analysis/sentence_split.h"
#include "analysis/term_counter.h"
#include "analysis/term_sort.h"

namespace qelvon {
namespace {

class CorpusSink : public PieceSink {
public:
    CorpusSink(Corpus& corpus, const ProgressCallback& progress, const AnalyzeFunction& analyze)
        : corpus_(corpus), progress_(progress), analyze_(analyze), form_(corpus.formList),
          pos_(corpus.posList), conj_(corpus.conjList) {}

    void progress(int barLength) override {
        if (progress_) {
            progress_(1, barLength, {});
        }
    }

    bool piece(std::string_view bytes, std::int32_t recordedLength) override {
        corpus_.lengthList.push_back(SentenceLength{recordedLength});
        std::string_view text = bytes.substr(0, bytes.find('\0'));
        if (text.empty()) {
            return true;
        }
        if (!analyze_) {
            return false; // no analyzer: the scan ends at the first piece to analyse
        }
        std::optional<std::string> output = analyze_(text);
        if (!output) {
            return true;
        }
        readOutputIntoTerms(*output, TermCounters{form_, pos_, conj_}, scratch_);
        corpus_.sentenceList.push_back(Sentence{std::string(text), std::move(*output)});
        corpus_.sentenceList.back().analysis.shrink_to_fit();
        ++corpus_.sentenceCount;
        return true;
    }

    void finish() {
        form_.finish();
        pos_.finish();
        conj_.finish();
    }

private:
    Corpus& corpus_;
    const ProgressCallback& progress_;
    const AnalyzeFunction& analyze_;
    TermCounter form_;
    TermCounter pos_;
    TermCounter conj_;
    std::string scratch_;
};

} // namespace

bool buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                 const ProgressCallback& progress, const AnalyzeFunction& analyze) {
    if (corpus.built) {
        return true;
    }
    if (progress) {
        progress(0, 0, kSplittingText);
    }
    long long step = static_cast<long long>(static_cast<double>(statusSize) / 100.0);
    {
        CorpusSink sink(corpus, progress, analyze);
        scanPieces(image, step, sink);
        sink.finish();
    }
    if (progress) {
        progress(2, 0, kSortingText);
    }
    sortTermList(corpus.formList.entries, kByCount);
    sortTermList(corpus.posList.entries, kByCount);
    sortTermList(corpus.conjList.entries, kByCount);
    corpus.built = true;
    return true;
}

bool buildCorpus(Corpus& corpus, const FileImage& image, long long statusSize,
                 const ProgressCallback& progress) {
    AnalyzeFunction analyze;
    if (analyzerLoaded()) {
        analyze = [](std::string_view piece) { return analyzeSentence(piece); };
    }
    return buildCorpus(corpus, image, statusSize, progress, analyze);
}

} // namespace qelvon
