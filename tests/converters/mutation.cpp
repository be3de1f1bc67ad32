/*
 * Builds fuzz inputs for the converters: random mutations of a seed text, a fixed list of extreme
 * inputs, and seed texts read from disk. mutate draws every choice from the caller's generator, so
 * the same seed and generator state always give the same output. read_seeds gathers the texts that
 * mutate is then applied to, while extreme_inputs needs no seeds.
 */
#include "tests/converters/mutation.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace quill::fuzzing {

namespace {

constexpr char syntax_chars[] =
    "{}()[];:'\"/*\\#\n\r\t <>=!&|,.-+0123456789abcdefghijklmnopqrstuvwxyz"
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ_$@%^~`?";

// Gives a uniform index in [0, n-1], or 0 when n is 0, since a distribution over (0, n - 1) would
// wrap to the whole size_t range.
size_t pick(std::mt19937& rng, size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng);
}

std::string repeat(std::string_view piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// Applies 1 to 4 edits in sequence to a copy of the seed, each edit seeing the result of the one
// before, so an empty seed can still grow through insertions.
std::string mutate(const std::string& seed, std::mt19937& rng) {
    std::string s = seed;
    const size_t ops = 1 + pick(rng, 4);
    for (size_t op = 0; op < ops; ++op) {
        // Ranges over [0, size] so that insertions may append at the very end; for truncation, at
        // == size leaves the text unchanged.
        const size_t at = pick(rng, s.size() + 1);
        // Nine outcomes: cases 1 and 2 share one edit, making syntax insertion twice as likely,
        // and 8 falls to the default swap.
        switch (pick(rng, 9)) {
        case 0: // flip one bit
            if (!s.empty()) s[pick(rng, s.size())] ^= static_cast<char>(1 << pick(rng, 8));
            break;
        case 1: // insert a syntax character
        case 2:
            // sizeof counts the literal's terminating NUL, which the - 1 keeps out of the pick.
            s.insert(at, 1, syntax_chars[pick(rng, sizeof syntax_chars - 1)]);
            break;
        case 3: // insert a control character
            // The literal holds three bytes before its terminator, so pick(rng, 3) chooses among
            // NUL, 0x01 and 0x7f.
            s.insert(at, 1, "\0\x01\x7f"[pick(rng, 3)]);
            break;
        case 4: // insert invalid UTF-8
            s.insert(at, pick(rng, 2) ? "\xc3\x28" : "\xff\xfe");
            break;
        case 5: { // delete a short run
            const size_t n = 1 + pick(rng, 8);
            // erase clamps n to the bytes left; at == size is skipped.
            if (at < s.size()) s.erase(at, n);
            break;
        }
        case 6: // truncate
            s.resize(at);
            break;
        case 7: { // duplicate a slice somewhere else
            if (s.empty()) break;
            const size_t from = pick(rng, s.size());
            // Caps the slice at the bytes after from, so it never runs past the end: with size 10
            // and from 7, n is 1 to 3.
            const size_t n = 1 + pick(rng, std::min<size_t>(64, s.size() - from));
            // The slice is copied out before the insert, which would otherwise move the bytes it
            // reads.
            const std::string slice = s.substr(from, n);
            s.insert(pick(rng, s.size() + 1), slice);
            break;
        }
        default: { // swap two bytes
            if (s.size() < 2) break;
            // Both indices may coincide, which leaves the text unchanged.
            std::swap(s[pick(rng, s.size())], s[pick(rng, s.size())]);
            break;
        }
        }
    }
    return s;
}

std::vector<std::string> extreme_inputs() {
    std::vector<std::string> inputs;
    const size_t deep = 20000;
    for (std::string_view open : {"{",
                                  "(",
                                  "[",
                                  "if (a) ",
                                  "while (x) {",
                                  "do ",
                                  "for (;;) ",
                                  "switch (x) { case 1: ",
                                  "try { ",
                                  "begin ",
                                  "IF X THEN ",
                                  "\"",
                                  "/*",
                                  "<",
                                  "else ",
                                  "Do\n",
                                  "Select Case x\nCase 1\n",
                                  "End ",
                                  "Exit ",
                                  "with a ",
                                  "repeat ",
                                  "case x of 1: ",
                                  "If a Then x Else "})
        inputs.push_back(repeat(open, deep));
    // Balanced nesting to full depth, unlike the unclosed openers above.
    inputs.push_back(repeat("(", deep) + repeat(")", deep) + ";");
    inputs.push_back(repeat("{ ", deep) + repeat("} ", deep));
    inputs.push_back(repeat("a = b + c; ", 100000)); // a 1 MB line
    inputs.push_back(repeat("abc ", 250000));        // words without an end
    inputs.push_back(repeat("x:", 200000));          // labels
    inputs.push_back(std::string(1 << 20, '\0'));    // NUL bytes
    inputs.push_back(std::string(1 << 16, '\x01'));
    inputs.push_back(repeat("\xc3\x28\xff", 30000)); // invalid UTF-8
    inputs.push_back(repeat("\r", 50000) + repeat("\n", 50000));
    inputs.push_back("");
    return inputs;
}

std::vector<std::string> read_seeds(const std::string& data, const std::string& data_folders,
                                    const std::string& samples, const std::string& sample_files) {
    namespace fs = std::filesystem;
    std::vector<std::string> seeds;
    const auto add = [&](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        seeds.push_back(text.str());
    };
    // Splits a ";"-separated list and skips empty names: "cpp;java;" gives "cpp" and "java".
    const auto each_name = [](const std::string& list, const auto& use) {
        size_t start = 0;
        while (start < list.size()) {
            size_t end = list.find(';', start);
            if (end == std::string::npos) end = list.size();
            if (end > start) use(list.substr(start, end - start));
            start = end + 1;
        }
    };
    each_name(data_folders, [&](const std::string& folder) {
        const fs::path dir = fs::path(data) / folder;
        // A missing folder adds no seeds; directory_iterator gives no fixed order, so seed order
        // follows the filesystem.
        if (!fs::is_directory(dir)) return;
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.path().extension() == ".src") add(entry.path());
    });
    each_name(sample_files, [&](const std::string& file) {
        const fs::path path = fs::path(samples) / file;
        // A missing sample file is skipped rather than failing.
        if (fs::exists(path)) add(path);
    });
    return seeds;
}

} // namespace quill::fuzzing
