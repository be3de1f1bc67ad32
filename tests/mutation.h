// Deterministic mutation of source text, for robustness tests of the readers.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace quill::fuzzing {

// One mutated copy of `seed`: one to four byte flips, insertions (of syntax
// characters, NUL, the end marker or invalid UTF-8), deletions, truncations or
// duplicated slices, chosen by `rng`.
std::string mutate(const std::string& seed, std::mt19937& rng);

// Inputs at the limits: deep nesting of every bracket and block kind, a 1 MB
// line, NUL bytes and invalid UTF-8.
std::vector<std::string> extreme_inputs();

// The files of a folder tree whose extension is in `extensions` (".cpp;.java;").
std::vector<std::string> read_seeds(const std::string& folder, const std::string& extensions);

} // namespace quill::fuzzing
