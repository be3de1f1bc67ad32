// Reference outputs: every tests/data/<language>/NAME.src is converted and
// compared with NAME.expected beside it. Run with QUILL_UPDATE_EXPECTED=1 to
// rewrite the expectations after a deliberate change, then review the diff.
#include "converters/converters.h"
#include "statement/languages.h"
#include "statement/stmtxml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace quill;

namespace {

// Reads the file in binary mode, so line ends come back byte for byte and a CR LF expectation
// matches a CR LF output; the update branch writes in binary mode for the same reason.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Turns any run into one comparable text: the readable XML when it succeeds, otherwise the error
// position and message, so a case that is expected to fail is pinned down as exactly as one that
// converts.
std::string describe(const parser_result& result) {
    if (result.ok) return readable_xml(result.xml);
    return "error at " + std::to_string(result.error_position) + ": " + result.message + "\n";
}

} // namespace

TEST(ReferenceOutputs, EveryCaseMatchesItsExpectation) {
    // Only the presence of the variable counts, so any value, even an empty one, switches the test
    // to rewriting.
    const bool update = std::getenv("QUILL_UPDATE_EXPECTED") != nullptr;
    const converter_registry registry = make_registry();
    int cases = 0;
    for (const auto& dir : fs::directory_iterator(QUILL_TEST_DATA)) {
        // Each subdirectory names a language; plain files at the top level of the data directory
        // are passed over.
        if (!dir.is_directory()) continue;
        const int language = language_of_name(dir.path().filename().string());
        tsparser* converter = registry.converter_of_language(language);
        // A directory whose name maps to no registered converter stops the whole test rather than
        // being skipped.
        ASSERT_NE(converter, nullptr) << dir.path();
        for (const auto& file : fs::directory_iterator(dir.path())) {
            if (file.path().extension() != ".src") continue;
            parser_result result;
            converter->run(result, read_file(file.path()));
            if (result.ok) {
                EXPECT_TRUE(check_statement_xml(result.xml)) << file.path();
            }
            const std::string actual = describe(result);
            fs::path expected_path = file.path();
            expected_path.replace_extension(".expected");
            // In update mode nothing is compared, so the run passes whatever the converter now
            // produces; only the written files show the change.
            if (update) {
                std::ofstream(expected_path, std::ios::binary) << actual;
            } else {
                ASSERT_TRUE(fs::exists(expected_path)) << expected_path;
                EXPECT_EQ(actual, read_file(expected_path)) << file.path();
            }
            ++cases;
        }
    }
    // Keeps a wrong or empty data path from passing with no case run at all.
    EXPECT_GT(cases, 0);
}
