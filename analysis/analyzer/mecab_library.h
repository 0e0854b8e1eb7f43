// MeCab loaded, set up and called in this process: only an analyzer worker
// (analyzer_worker.h) does this, through analyzer_library.h. MeCab is safe
// to use as the worker does, but a damaged dictionary crashes it in the
// middle of an analysis, which costs the worker alone.
#pragma once

#include "analysis/analyzer/base_forms.h"
#include "analysis/analyzer/mecab_api.h"
#include "analysis/analyzer/mecab_output.h"
#include "platform/text/vocabulary.h"

#include <string>
#include <string_view>

namespace qelvon {

class MeCabLibrary {
public:
    MeCabLibrary() = default;
    ~MeCabLibrary() { close(); }
    MeCabLibrary(const MeCabLibrary&) = delete;
    MeCabLibrary& operator=(const MeCabLibrary&) = delete;

    // Loads libmecab.so.2 and its dictionary: the one in the folder given
    // (MeCab's -d), else the one MeCab's set-up names (~/.mecabrc, else
    // $MECABRC, else /etc/mecabrc; the set-up must be readable either way).
    // Refuses a dictionary that is not UTF-8 and one whose layout is not
    // known (mecab_output.h). False, with why in `why` (MeCab's own words
    // where it gave them, as valid UTF-8), when it cannot be used.
    bool open(std::string_view dictionary, std::string& why);
    void close();
    bool isOpen() const { return model_ != nullptr; }

    MeCabLayout layout() const { return layout_; }
    // The spelling of the characters on which the dictionary and CP932
    // differ (dictionary_vocabulary.h).
    const text::Vocabulary& vocabulary() const;

    // Appends the token lines of one UTF-8 chunk (no closing "EOS"): each
    // token MeCab gives, in order, but those ChaSen never gives
    // (isLeftOutToken), and, when baseForms is given, each token's base
    // form to it. False when MeCab cannot analyse the chunk, with its words
    // in `why`.
    bool analyze(std::string_view chunk, std::string& out, BaseFormStreamWriter* baseForms,
                 std::string& why);

private:
    bool setUp(std::string_view dictionary, std::string& why);

    void* module_ = nullptr;
    mecab::Api api_{};
    mecab::Model* model_ = nullptr;
    mecab::Tagger* tagger_ = nullptr;
    mecab::Lattice* lattice_ = nullptr;
    MeCabLayout layout_ = MeCabLayout::IpaDic;
    std::string baseForm_; // one token's, while it is written
    MeCabTokenWriter tokens_;
};

// MeCab's words made fit to show: bytes that are not UTF-8 (MeCab quotes
// the lines of a set-up file it cannot read, whatever they hold) become
// U+FFFD, and a trailing space goes.
std::string cleanMeCabWords(std::string_view words);

} // namespace qelvon
