// The MeCab kind against a reading of MeCab's output made here, apart from
// the program: MeCab's own library, linked and called through its own
// header, piece by piece, its nodes written as the issue of the kind says
// (surface; reading, else the surface; the first four features without
// the "*" ones, joined by '/'; the fifth and the sixth, "*" as empty),
// without the carriage returns and form feeds ChaSen never gives, and the
// text converted with glibc's iconv in the dictionary's spelling of the
// characters on which it and CP932 differ. Where the pieces go to MeCab in
// parts (a long piece in chunks, a long run of one class of character cut)
// the reading cuts them where the program does, with its functions: the
// cut is the program's choice, the reading of each part is MeCab's.
//
// On generated prose (bench/analysis/make_corpus.py, from the Japanese
// manuals installed) and on the edge texts of the engine tests, with
// IPAdic and UniDic, the corpus built in the worker processes must have
// the same pieces, sentences, outputs and term lists as the corpus built
// from the reading, and the base forms the reading finds (IPAdic's seventh
// feature, UniDic's eleventh); `qelvon analyze --analyzer mecab` the same
// lists.
#include "analysis/analyzer/analyzer_binding.h"
#include "analysis/analyzer/analyzer_chunks.h"
#include "analysis/corpus/corpus_builder.h"
#include "platform/text/cp932.h"
#include "same_corpus.h"
#include "sjis.h"

#include "tests/support/case_name.h"
#include "tests/support/child_process.h"

#include <gtest/gtest.h>
#include <mecab.h>

#include <filesystem>
#include <fstream>
#include <iconv.h>
#include <iterator>
#include <map>
#include <unistd.h>

namespace qelvon {
namespace {

namespace fs = std::filesystem;

struct Dictionary {
    const char* name;
    const char* folder;
    std::size_t reading;  // the feature that holds the reading
    std::size_t baseForm; // and the one that holds the base form
    bool dashAsUniDic;    // ― (U+2015) goes as U+2014
};
const Dictionary kIpaDic{"IPAdic", "/var/lib/mecab/dic/ipadic-utf8", 7, 6, false};
const Dictionary kUniDic{"UniDic", "/var/lib/mecab/dic/unidic", 20, 10, true};

// glibc's iconv, whole text or nothing.
std::optional<std::string> convert(const char* to, const char* from, std::string_view text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* put = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &put, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// The characters CP932 decodes otherwise than the dictionaries spell them
// (CP932 as Windows decodes it on the left).
const std::pair<const char*, const char*> kSpellings[] = {
    {"～", "〜"}, {"－", "−"}, {"∥", "‖"}, {"￠", "¢"}, {"￡", "£"}, {"￢", "¬"},
};

// MeCab's CSV: a field that starts with a quote runs to the closing quote,
// "" inside it being a quote.
std::vector<std::string> features(const char* feature) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char* c = feature; *c != '\0'; ++c) {
        if (quoted) {
            if (*c == '"' && c[1] == '"') {
                fields.back() += '"';
                ++c;
            } else if (*c == '"') {
                quoted = false;
            } else {
                fields.back() += *c;
            }
        } else if (*c == '"' && fields.back().empty()) {
            quoted = true;
        } else if (*c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += *c;
        }
    }
    return fields;
}

class MeCabReading {
public:
    explicit MeCabReading(const Dictionary& dictionary) : dictionary_(dictionary) {
        std::string folder = dictionary.folder;
        char name[] = "reading";
        char option[] = "-d";
        char* argv[] = {name, option, folder.data(), nullptr};
        model_ = mecab_model_new(3, argv);
        if (model_ != nullptr) {
            tagger_ = mecab_model_new_tagger(model_);
            lattice_ = mecab_model_new_lattice(model_);
        }
    }
    ~MeCabReading() {
        if (lattice_ != nullptr) {
            mecab_lattice_destroy(lattice_);
        }
        if (tagger_ != nullptr) {
            mecab_destroy(tagger_);
        }
        if (model_ != nullptr) {
            mecab_model_destroy(model_);
        }
    }
    bool ready() const { return lattice_ != nullptr; }
    // The base form of every token read so far, in order (CP932).
    const std::vector<std::string>& baseForms() const { return baseForms_; }

    // The output for a CP932 piece; "(unreadable)" where the piece is not
    // CP932 throughout or MeCab fails on it.
    std::string operator()(std::string_view piece) {
        std::optional<std::string> utf8 = convert("UTF-8", "CP932", piece);
        if (!utf8) {
            return "(unreadable)";
        }
        for (const auto& [windows, dictionary] : kSpellings) {
            replaceAll(*utf8, windows, dictionary);
        }
        if (dictionary_.dashAsUniDic) {
            replaceAll(*utf8, "―", "—");
        }
        std::string out;
        std::vector<std::string> bases;
        for (std::string_view chunk : cutIntoChunks(*utf8)) {
            for (std::string_view part : cutLongRuns(chunk)) {
                if (!read(part, out, bases)) {
                    return "(unreadable)";
                }
            }
        }
        out += "EOS\n";
        for (const auto& [windows, dictionary] : kSpellings) {
            replaceAll(out, dictionary, windows);
        }
        replaceAll(out, "—", "―");
        for (std::string& base : bases) {
            for (const auto& [windows, dictionary] : kSpellings) {
                replaceAll(base, dictionary, windows);
            }
            baseForms_.push_back(convert("CP932", "UTF-8", base).value_or("(unreadable)"));
        }
        std::optional<std::string> cp932 = convert("CP932", "UTF-8", out);
        return cp932 ? *cp932 : "(unreadable)";
    }

private:
    bool read(std::string_view part, std::string& out, std::vector<std::string>& bases) {
        mecab_lattice_set_sentence2(lattice_, part.data(), part.size());
        if (mecab_parse_lattice(tagger_, lattice_) == 0) {
            return false;
        }
        for (const mecab_node_t* node = mecab_lattice_get_bos_node(lattice_); node != nullptr;
             node = node->next) {
            if (node->stat == MECAB_BOS_NODE || node->stat == MECAB_EOS_NODE) {
                continue;
            }
            const std::string surface(node->surface, node->length);
            if (surface.find_first_not_of("\r\f") == std::string::npos) {
                continue;
            }
            const std::vector<std::string> f = features(node->feature);
            auto value = [&](std::size_t k) {
                return k < f.size() && f[k] != "*" ? f[k] : std::string();
            };
            std::string partOfSpeech;
            for (std::size_t level = 0; level < 4; ++level) {
                if (!value(level).empty()) {
                    partOfSpeech += (partOfSpeech.empty() ? "" : "/") + value(level);
                }
            }
            const std::string reading = value(dictionary_.reading);
            const std::string base = value(dictionary_.baseForm);
            bases.push_back(base.empty() ? surface : base);
            out += surface + "\t" + (reading.empty() ? surface : reading) + "\t" + partOfSpeech +
                   "\t" + value(4) + "\t" + value(5) + " \n";
        }
        return true;
    }

    const Dictionary& dictionary_;
    mecab_model_t* model_ = nullptr;
    mecab_t* tagger_ = nullptr;
    mecab_lattice_t* lattice_ = nullptr;
    std::vector<std::string> baseForms_;
};

// Terms counted as the term lists count them: each to the entry it equals.
std::map<std::string, std::int32_t> counted(const std::vector<std::string>& terms) {
    std::map<std::string, std::int32_t> entries;
    for (const std::string& term : terms) {
        ++entries[term];
    }
    return entries;
}

fs::path scratch() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("qelvon_mecab_reading_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// About 200 KB of prose from the installed manuals; empty without them.
const std::string& prose() {
    static const std::string text = [] {
        const fs::path out = scratch() / "prose";
        const test_support::RunResult r = test_support::runShell(
            "python3 '" QELVON_SOURCE_DIR "/bench/analysis/make_corpus.py' '" + out.string() +
                "' 200000",
            std::chrono::seconds(60));
        return r.exitCode == 0 ? fileBytes(out / "corpus.cp932.txt") : std::string();
    }();
    return text;
}

// The engine tests' edge texts: the fixtures, CR LF lines, a carriage
// return and a form feed inside lines, a line that starts with 。, runs of
// full stops, tabs and ideographic spaces, a line far longer than one call
// of MeCab takes, runs of one letter and of one katakana longer than the
// cut, half-width katakana, the characters CP932 and the dictionaries
// spell differently, and the dash.
std::string edgeText() {
    std::string text = fileBytes(QELVON_SOURCE_DIR "/tests/analysis_window/fixtures/neko.sjis");
    text += fileBytes(QELVON_SOURCE_DIR "/tests/counting/sample.sjis");
    text += sj("改行は CR LF。\r\n二行目も。\r\n");
    text += sj("行の中の\rCR と\fFF。\n");
    text += sj("\n。で始まる行\n");
    text += sj("はい。。。いいえ。\n");
    text += sj("タブ\tと　全角空白\t。\n");
    std::string longLine;
    while (longLine.size() < 20000) {
        longLine += sj("猫が走った、犬も走った、");
    }
    text += longLine + "\n";
    text += std::string(3000, 'a') + "\n";
    for (int i = 0; i < 400; ++i) {
        text += sj("ア");
    }
    text += "\n";
    text += sj("ｶﾀｶﾅと１２３と") + "\x81\x60\x81\x7c\x81\x61\x81\x91\x81\x92\x81\xca" + sj("。\n");
    text += sj("彼は――そう言った。1～3 の値は－2。\n");
    return text;
}

FileImage imageOf(const std::string& bytes) {
    const fs::path path = scratch() / "image.txt";
    std::ofstream(path, std::ios::binary) << bytes;
    FileImage image;
    std::string error;
    EXPECT_TRUE(readFileImage(path.string(), image, error, text::EncodingChoice::Cp932)) << error;
    return image;
}

// A term list as `analyze --list` prints it.
std::string printed(const TermList& list) {
    std::string out;
    for (const TermEntry& entry : list.entries) {
        out += text::cp932ToUtf8(entry.term, text::Invalid::Replace) + "\t" +
               std::to_string(entry.count) + "\n";
    }
    return out;
}

struct ReadingCase {
    const char* name;
    friend void PrintTo(const ReadingCase& c, std::ostream* os) { *os << c.name; }
    const Dictionary* dictionary;
    const char* text; // "prose" or "edge"
};

class MeCabAgainstItsOwnReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(MeCabAgainstItsOwnReading, SameCorpusAndLists) {
    const Dictionary& dictionary = *GetParam().dictionary;
    const bool isProse = std::string_view(GetParam().text) == "prose";
    const std::string bytes = isProse ? prose() : edgeText();
    if (bytes.empty()) {
        GTEST_SKIP() << "no prose to read: install python3 and debian-reference-ja";
    }
    MeCabReading reading(dictionary);
    ASSERT_TRUE(reading.ready()) << "install libmecab2, mecab-ipadic-utf8 and unidic-mecab";
    const FileImage image = imageOf(bytes);

    Corpus read;
    const AnalyzeFunction byReading = [&](std::string_view piece) {
        return std::optional<std::string>(reading(piece));
    };
    ASSERT_EQ(buildCorpus(read, image, static_cast<long long>(image.size), {}, byReading).status,
              BuildStatus::Built);
    ASSERT_GT(read.sentenceCount, isProse ? 1000 : 20);
    for (std::int32_t n = 1; n <= read.sentenceCount; ++n) {
        ASSERT_NE(sentenceAnalysis(read, n), "(unreadable)") << "sentence " << n;
    }

    const std::unique_ptr<AnalyzerBinding> mecab =
        AnalyzerBinding::findInstalled({AnalyzerChoice::MeCab, dictionary.folder});
    ASSERT_EQ(mecab->kind(), AnalyzerKind::MeCab);
    AnalyzerPoolOptions workers;
    workers.jobs = 4;
    workers.program = QELVON_PROGRAM;
    workers.bytesPerWorker = 1024;
    Corpus built;
    const BuildOutcome outcome =
        buildCorpus(built, image, static_cast<long long>(image.size), {}, *mecab, workers);
    ASSERT_EQ(outcome.status, BuildStatus::Built) << outcome.analyzerError;
    expectSameCorpus(built, read);
    // The base forms came with the outputs.
    std::map<std::string, std::int32_t> bases;
    for (const TermEntry& entry : built.baseList.entries) {
        bases[entry.term] = entry.count;
    }
    EXPECT_TRUE(bases == counted(reading.baseForms())) << "the base forms differ";
    EXPECT_EQ(built.baseList.total, built.formList.total);

    // The command prints the same lists.
    const fs::path file = scratch() / (std::string(dictionary.name) + GetParam().text + ".txt");
    std::ofstream(file, std::ios::binary) << bytes;
    const std::pair<const char*, const TermList*> lists[] = {
        {"form", &read.formList}, {"pos", &read.posList}, {"conj", &read.conjList}};
    for (const auto& [name, list] : lists) {
        const test_support::RunResult r = test_support::runShell(
            std::string("'" QELVON_PROGRAM "' analyze --analyzer mecab --dictionary '") +
                dictionary.folder + "' --list " + name + " '" + file.string() + "'",
            std::chrono::seconds(60));
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(r.out == printed(*list)) << name << ": the lists differ";
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, MeCabAgainstItsOwnReading,
                         testing::Values(ReadingCase{"IpaDicProse", &kIpaDic, "prose"},
                                         ReadingCase{"IpaDicEdges", &kIpaDic, "edge"},
                                         ReadingCase{"UniDicProse", &kUniDic, "prose"},
                                         ReadingCase{"UniDicEdges", &kUniDic, "edge"}),
                         CaseName());

} // namespace
} // namespace qelvon
