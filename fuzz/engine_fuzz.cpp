// Splitting, output reading and search over arbitrary bytes. The input is
// a file image, a search text and a field choice; a stand-in analyzer gives
// each piece back as its "output", so the reader and the search meet the
// same arbitrary bytes. Checks the invariants the window relies on.
#include "analysis/analyzer/analyzer_chunks.h"
#include "analysis/analyzer/analyzer_output.h"
#include "analysis/analyzer/cp932_round_trip.h"
#include "analysis/analyzer/dictionary_vocabulary.h"
#include "analysis/corpus/corpus_builder.h"
#include "analysis/corpus/field_rule.h"
#include "analysis/corpus/search.h"
#include "analysis/corpus/search_terms.h"
#include "analysis/corpus/term_sort.h"
#include "common/text_buffer.h"
#include "platform/text/cp932.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <set>
#include <string>
#include <string_view>

namespace {

void failed(const char* what, int line) {
    std::fprintf(stderr, "engine_fuzz.cpp:%d: check failed: %s\n", line, what);
    std::abort();
}

#define check(condition) ((condition) ? void() : failed(#condition, __LINE__))

void checkList(const qelvon::TermList& list) {
    check(list.distinct == static_cast<std::int32_t>(list.entries.size()));
    std::int64_t sum = 0;
    std::set<std::string_view> seen;
    for (const qelvon::TermEntry& entry : list.entries) {
        check(!entry.term.empty() && entry.count >= 1);
        check(seen.insert(entry.term).second);
        sum += entry.count;
    }
    check(sum == list.total);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace qelvon;
    if (size == 0) {
        return 0;
    }
    // First byte: the field; then the search text up to the first 0xFF;
    // the rest is the file.
    int field = data[0] % 3 == 0   ? kSurfaceField
                : data[0] % 3 == 1 ? kPartOfSpeechField
                                   : kConjugationField;
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::size_t cut = rest.find('\xff');
    std::string_view searchText = rest.substr(0, cut);
    std::string_view file =
        cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

    FileImage image = makeFileImage(file);
    Corpus corpus;
    buildCorpus(
        corpus, image, static_cast<long long>(file.size()), nullptr,
        [](std::string_view piece) { return std::optional<std::string>(std::string(piece)); });

    // Every position after 0 is counted in exactly one piece.
    std::int64_t lengths = 0;
    for (const SentenceLength& record : corpus.lengthList) {
        lengths += record.length;
    }
    check(lengths == static_cast<std::int64_t>(file.size()) + 2);
    check(corpus.sentenceCount == static_cast<std::int32_t>(corpus.sentences.size()));
    checkList(corpus.formList);
    checkList(corpus.posList);
    checkList(corpus.conjList);
    for (std::size_t i = 1; i < corpus.formList.entries.size(); ++i) {
        check(corpus.formList.entries[i - 1].count >= corpus.formList.entries[i].count);
    }
    sortTermList(corpus.formList.entries, kByTerm);
    for (std::size_t i = 1; i < corpus.formList.entries.size(); ++i) {
        check(corpus.formList.entries[i - 1].term < corpus.formList.entries[i].term);
    }

    SearchState state;
    state.searchField = field;
    runSearch(state, corpus, searchText);
    check(state.hitCount == static_cast<std::int32_t>(state.hitList.size()));
    for (std::size_t i = 0; i < state.hitList.size(); ++i) {
        check(state.hitList[i].sentenceNumber >= 1 &&
              state.hitList[i].sentenceNumber <= corpus.sentenceCount);
        check(i == 0 || state.hitList[i - 1].sentenceNumber < state.hitList[i].sentenceNumber);
    }
    if (state.searchTerms) {
        check(state.searchTerms->size() <= kSearchTextLimit + 1);
        // It ends in a separator: the comma appended, or one of its own.
        const std::string& terms = *state.searchTerms;
        std::size_t last = 0;
        for (std::size_t i = 0; i < terms.size(); i += characterLength(terms, i)) {
            last = i;
        }
        check(separatorLength(terms, last) != 0);
        check(splitSearchTerms(*state.searchTerms).size() <= kSearchTermLimit);
    }
    std::string scratch;
    for (std::string_view line : {searchText, file}) {
        comparedField(line, field, scratch);
    }

    // The binding's own steps on the same bytes: the UTF-8 round trip, the
    // chunks and the output format.
    Cp932RoundTrip roundTrip(file);
    const std::string& utf8 = roundTrip.utf8();
    check(roundTrip.toCp932(utf8) == file);
    Cp932RoundTrip inDictionarySpelling(file, eucJpConvertedDictionary());
    check(inDictionarySpelling.toCp932(inDictionarySpelling.utf8()) == file);
    std::string joined;
    for (std::string_view chunk : cutIntoChunks(utf8, 64)) {
        check(chunk.size() <= 64 && !chunk.empty());
        joined.append(chunk);
    }
    check(joined == utf8);
    std::string formatted;
    appendWithoutFallbacks(file, formatted);
    check(formatted.size() <= file.size());
    withoutClosingEos(file);
    return 0;
}
