// MeCab's tokens written as the ChaSen output option writes them
// (analyzer_arguments.h), so that the rest of the program reads MeCab's
// output as it reads ChaSen's: "surface\treading\tpart of speech\t
// conjugation type\tconjugation form \n" for each token.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qelvon {

// The feature layouts of the dictionaries MeCab is known to be used with.
// In both the part of speech is the first four features (the levels that
// are "*" left out, the others joined by '/'), the conjugation type the
// fifth and the conjugation form the sixth ("*" written as empty).
//   IpaDic  (mecab-ipadic-utf8, mecab-naist-jdic): 9 features; the reading
//           is the eighth (読み), the base form the seventh (原形).
//   UniDic  (unidic-mecab 3.x): 29 features; the reading is the 21st (kana,
//           仮名形出現形), the base form the 11th (orthBase, 書字形基本形).
// An unknown word has fewer features (7 in IPAdic, 6 in UniDic): its
// reading and its base form are then its surface form, as they are where
// the feature is "*".
enum class MeCabLayout { IpaDic, UniDic };

// The layout whose known words have this many features; nothing for
// another count.
std::optional<MeCabLayout> layoutOfFeatureCount(std::size_t count);

// The number of features in MeCab's feature text. Its fields are
// comma-separated; one that holds a comma is quoted ("...", with "" for a
// quote inside), as UniDic's lemmas sometimes are.
std::size_t countFeatures(std::string_view feature);

// Appends the token's line: the surface form, then its fields as above.
void appendTokenLine(std::string& out, std::string_view surface, std::string_view feature,
                     MeCabLayout layout);

// Appends the token's base form (the surface form where the feature is
// absent or "*"). The base forms travel with the output once the corpus
// keeps them; until then this is the one place that knows where they are.
void appendBaseForm(std::string& out, std::string_view surface, std::string_view feature,
                    MeCabLayout layout);

// Whether the token is one that ChaSen never gives, so that MeCab's output
// leaves it out too: MeCab makes a token of a carriage return and of a
// form feed, which ChaSen reads as white space (a CR ends a line for it,
// in a CR LF file too).
bool isLeftOutToken(std::string_view surface);

} // namespace qelvon
