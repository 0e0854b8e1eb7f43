/*
 * Fills the table of MeCab function pointers from a library that dlopen has already loaded.
 */
#include "analysis/analyzer/mecab_api.h"

#include <dlfcn.h>

namespace qelvon::mecab {
namespace {

// The type to cast to is deduced from the Api member, so nothing checks that declaration against
// the library's real function.
template <typename Function> bool resolve(void* module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

} // namespace

bool resolveApi(void* module, Api& api) {
    // The chain stops at the first missing name and leaves the later members as they were, so
    // after false the table is only partly filled; MeCabLibrary::open then resets it through
    // close.
    return resolve(module, "mecab_version", api.version) &&
           resolve(module, "mecab_model_new", api.modelNew) &&
           resolve(module, "mecab_model_destroy", api.modelDestroy) &&
           resolve(module, "mecab_model_dictionary_info", api.dictionaryInfo) &&
           resolve(module, "mecab_model_new_tagger", api.newTagger) &&
           resolve(module, "mecab_model_new_lattice", api.newLattice) &&
           resolve(module, "mecab_strerror", api.strerror) &&
           resolve(module, "mecab_destroy", api.destroyTagger) &&
           resolve(module, "mecab_lattice_destroy", api.destroyLattice) &&
           resolve(module, "mecab_lattice_set_sentence2", api.setSentence) &&
           resolve(module, "mecab_parse_lattice", api.parse) &&
           resolve(module, "mecab_lattice_get_bos_node", api.beginNode) &&
           resolve(module, "mecab_lattice_strerror", api.latticeError);
}

} // namespace qelvon::mecab
