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

// The texts of every .src file in the named subfolders of `data` ("cpp;java;")
// and of the named files in `samples` ("c++.cpp;").
std::vector<std::string> read_seeds(const std::string& data, const std::string& data_folders,
                                    const std::string& samples, const std::string& sample_files);

} // namespace quill::fuzzing
