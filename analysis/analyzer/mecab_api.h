// The part of MeCab's C interface (libmecab.so.2, version 0.996) that the
// program calls, declared here so that building the program needs no
// MeCab: the library is loaded at run time when it is installed. The two
// records are the library's own layouts, up to the last field read.
#pragma once

#include <cstddef>

namespace qelvon::mecab {

struct Model;
struct Tagger;
struct Lattice;
struct Path;

// One node of a parsed sentence (mecab_node_t).
struct Node {
    Node* prev;
    Node* next;
    Node* enext;
    Node* bnext;
    Path* rpath;
    Path* lpath;
    const char* surface; // into the sentence, `length` bytes, not terminated
    const char* feature; // the dictionary's comma-separated features, terminated
    unsigned int id;
    unsigned short length;
    unsigned short rlength;
    unsigned short rcAttr;
    unsigned short lcAttr;
    unsigned short posid;
    unsigned char char_type;
    unsigned char stat; // a NodeStat
};

enum NodeStat : unsigned char {
    kNormalNode = 0,  // a word of the dictionary
    kUnknownNode = 1, // a word the dictionary does not know
    kBeginNode = 2,   // before the sentence
    kEndNode = 3,     // after it
};

// What a loaded dictionary is (mecab_dictionary_info_t).
struct DictionaryInfo {
    const char* filename; // its sys.dic
    const char* charset;  // "UTF-8", "EUC-JP", ...
    unsigned int size;    // words
    int type;
    unsigned int lsize;
    unsigned int rsize;
    unsigned short version;
    DictionaryInfo* next;
};

// The entry points, by their names in the library.
struct Api {
    const char* (*version)();                        // mecab_version
    Model* (*modelNew)(int argc, char** argv);       // mecab_model_new
    void (*modelDestroy)(Model*);                    // mecab_model_destroy
    const DictionaryInfo* (*dictionaryInfo)(Model*); // mecab_model_dictionary_info
    Tagger* (*newTagger)(Model*);                    // mecab_model_new_tagger
    Lattice* (*newLattice)(Model*);                  // mecab_model_new_lattice
    const char* (*strerror)(Tagger*);                // mecab_strerror; null: the last load error
    void (*destroyTagger)(Tagger*);                  // mecab_destroy
    void (*destroyLattice)(Lattice*);                // mecab_lattice_destroy
    void (*setSentence)(Lattice*, const char*, std::size_t); // mecab_lattice_set_sentence2
    int (*parse)(Tagger*, Lattice*);                         // mecab_parse_lattice; 0 on failure
    Node* (*beginNode)(Lattice*);                            // mecab_lattice_get_bos_node
    const char* (*latticeError)(Lattice*);                   // mecab_lattice_strerror
};

inline constexpr char kLibraryFile[] = "libmecab.so.2";

// Resolves every entry point in the loaded library; false when one is
// missing.
bool resolveApi(void* module, Api& api);

} // namespace qelvon::mecab
