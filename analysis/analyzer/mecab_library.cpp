/*
 * Runs MeCab inside this process and turns its parse of a chunk into token lines. open loads the
 * library, fills api_ and has setUp make the model, the tagger and the lattice and find the
 * dictionary's layout; only after that may analyze be called. The one lattice is used again for
 * each chunk, so a new sentence replaces the last parse. Whatever fails, the reason goes to `why`,
 * and a failed open releases all it had made.
 */
#include "analysis/analyzer/mecab_library.h"

#include "analysis/analyzer/dictionary_vocabulary.h"
#include "platform/text/cp932.h"

#include <dlfcn.h>
#include <vector>

namespace qelvon {
namespace {

// A word every dictionary knows: the layout is read off its features.
constexpr char kKnownWord[] = "\xe7\x8c\xab"; // 猫

// The folder of the dictionary's sys.dic, for messages.
std::string folderOf(const char* file) {
    // "/usr/lib/dic/sys.dic" gives "/usr/lib/dic"; a name with no slash, or with its only slash in
    // front, is returned whole, and null gives an empty text.
    std::string path = file != nullptr ? file : "";
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? path : path.substr(0, slash);
}

// Drops hyphens and underscores and raises ASCII letters, so "utf-8", "UTF_8" and "utf8" all
// compare as "UTF8".
bool isUtf8Name(std::string_view charset) {
    std::string name;
    for (char c : charset) {
        if (c != '-' && c != '_') {
            name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
    }
    return name == "UTF8";
}

} // namespace

std::string cleanMeCabWords(std::string_view words) {
    std::string out;
    const auto* p = reinterpret_cast<const unsigned char*>(words.data());
    for (std::size_t i = 0; i < words.size();) {
        const text::Utf8Char c = text::decodeUtf8(p + i, words.size() - i);
        if (c.length == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD
            // One byte is passed over, not more, so the loop moves on and a character that starts
            // at the next byte is still found.
            ++i;
        } else {
            out.append(words.substr(i, c.length));
            i += c.length;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

// Closes first, so opening again does not leak the earlier model or library handle.
bool MeCabLibrary::open(std::string_view dictionary, std::string& why) {
    close();
    // RTLD_NOW makes a library with unresolved symbols fail here, not in the middle of an
    // analysis.
    module_ = dlopen(mecab::kLibraryFile, RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        const char* error = dlerror();
        why = error != nullptr ? error : "libmecab.so.2 could not be loaded";
        return false;
    }
    if (!mecab::resolveApi(module_, api_)) {
        why = "libmecab.so.2 lacks an entry point of MeCab's";
        close();
        return false;
    }
    // The library stays mapped after the release: what it registered to
    // run at the process's end must still be there then.
    if (void* pinned = dlopen(mecab::kLibraryFile, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) {
        // Gives back only the extra reference just taken; the RTLD_NODELETE mark stays on the
        // library.
        dlclose(pinned);
    }
    if (!setUp(dictionary, why)) {
        close();
        return false;
    }
    return true;
}

// Returns early without freeing what it made: open calls close on false, which destroys the
// handles that are not null.
bool MeCabLibrary::setUp(std::string_view dictionary, std::string& why) {
    // Arguments one by one, so that a folder with spaces in its name stays
    // one (MeCab's single-string form splits at every space).
    std::vector<std::string> arguments{"qelvon"};
    if (!dictionary.empty()) {
        arguments.push_back("-d");
        arguments.emplace_back(dictionary);
    }
    // These pointers lead into the strings of `arguments`, so that vector must not change from
    // here until modelNew returns.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    model_ = api_.modelNew(static_cast<int>(arguments.size()), argv.data());
    if (model_ == nullptr) {
        const char* words = api_.strerror(nullptr);
        why = cleanMeCabWords(words != nullptr ? words : "");
        // Tested after the cleaning, since a message of spaces alone becomes empty there.
        if (why.empty()) {
            why = "MeCab could not load its dictionary";
        }
        return false;
    }
    const mecab::DictionaryInfo* info = api_.dictionaryInfo(model_);
    const std::string folder = folderOf(info != nullptr ? info->filename : nullptr);
    // Text goes to MeCab as UTF-8: a dictionary in another encoding would
    // take it for other characters and give nonsense.
    const std::string charset =
        info != nullptr && info->charset != nullptr ? info->charset : "an unknown encoding";
    if (!isUtf8Name(charset)) {
        why = cleanMeCabWords("the MeCab dictionary " + folder + " is in " + charset +
                              "; Qelvon needs a UTF-8 one (apt install mecab-ipadic-utf8)");
        return false;
    }
    tagger_ = api_.newTagger(model_);
    // The lattice is tried only when there is a tagger, so one null test covers both failures.
    // With no tagger, strerror below gets null and gives the last load error.
    lattice_ = tagger_ != nullptr ? api_.newLattice(model_) : nullptr;
    if (lattice_ == nullptr) {
        const char* words = api_.strerror(tagger_);
        why = cleanMeCabWords(words != nullptr && *words != '\0' ? words : "MeCab could not start");
        return false;
    }
    // A trial parse of the known word, 3 bytes without the terminator. Only a normal node counts,
    // because an unknown word has fewer features. If the parse fails or gives no such node,
    // `features` stays 0, which layoutOfFeatureCount refuses.
    api_.setSentence(lattice_, kKnownWord, sizeof kKnownWord - 1);
    std::size_t features = 0;
    if (api_.parse(tagger_, lattice_) != 0) {
        for (const mecab::Node* n = api_.beginNode(lattice_); n != nullptr; n = n->next) {
            if (n->stat == mecab::kNormalNode && n->feature != nullptr) {
                features = countFeatures(n->feature);
                break;
            }
        }
    }
    const std::optional<MeCabLayout> layout = layoutOfFeatureCount(features);
    if (!layout) {
        why = cleanMeCabWords("the MeCab dictionary " + folder +
                              " is laid out as Qelvon does not know (" + std::to_string(features) +
                              " features a word; IPAdic has 9, UniDic 29)");
        return false;
    }
    layout_ = *layout;
    // A new writer, because the fields a writer remembers were read by the layout it was made
    // with.
    tokens_ = MeCabTokenWriter(layout_);
    return true;
}

// Destroys the lattice and tagger before the model they were made from, and all of them before
// dlclose, since the destroy functions live in the library. Nulling the handles lets close run
// again, as it does in the destructor.
void MeCabLibrary::close() {
    if (lattice_ != nullptr) {
        api_.destroyLattice(lattice_);
    }
    if (tagger_ != nullptr) {
        api_.destroyTagger(tagger_);
    }
    if (model_ != nullptr) {
        api_.modelDestroy(model_);
    }
    if (module_ != nullptr) {
        dlclose(module_);
    }
    lattice_ = nullptr;
    tagger_ = nullptr;
    model_ = nullptr;
    module_ = nullptr;
    api_ = mecab::Api{};
    tokens_ = MeCabTokenWriter(); // its addresses were the dictionary's
}

const text::Vocabulary& MeCabLibrary::vocabulary() const {
    return layout_ == MeCabLayout::UniDic ? nativeUtf8Dictionary() : eucJpConvertedDictionary();
}

// Needs a successful open. Parsing comes before any writing, so on failure `out` and the base
// forms are untouched.
bool MeCabLibrary::analyze(std::string_view chunk, std::string& out,
                           BaseFormStreamWriter* baseForms, std::string& why) {
    api_.setSentence(lattice_, chunk.data(), chunk.size());
    if (api_.parse(tagger_, lattice_) == 0) {
        const char* words = api_.latticeError(lattice_);
        why = cleanMeCabWords(words != nullptr && *words != '\0' ? words
                                                                 : "MeCab failed on the text");
        return false;
    }
    for (const mecab::Node* n = api_.beginNode(lattice_); n != nullptr; n = n->next) {
        if (n->stat == mecab::kBeginNode || n->stat == mecab::kEndNode) {
            continue;
        }
        const std::string_view surface(n->surface, n->length);
        if (isLeftOutToken(surface)) {
            // Skipped before both writes, so the base form stream keeps one entry for each token
            // line.
            continue;
        }
        // An empty feature text makes the surface form stand for both the reading and the base
        // form.
        const std::string_view feature = n->feature != nullptr ? n->feature : "";
        tokens_.write(out, baseForms != nullptr ? &baseForm_ : nullptr, surface, feature);
        if (baseForms != nullptr) {
            baseForms->add(surface, baseForm_);
        }
    }
    return true;
}

} // namespace qelvon
