// Converts every routine body of real source files the way the editor marks it
// (the code explorer's procedure lexer finds the routines; the body runs from
// the line after the header, or the "{" line when it stands alone, to the line
// of the closing brace) and counts the routines that convert, that convert but
// whose chart ends before the body does, and that fail, by message.
// Arguments: c|cpp|java|cs, then files or folders (searched for the language's
// extensions). With --list, one line per routine that does not convert whole.
#include "converters/cpp2xmls.h"
#include "converters/cs2xmls.h"
#include "explorer/proclexer.h"
#include "statement/region.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace quill;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> extensions_of(const std::string& language) {
    if (language == "c") return {".c", ".h"};
    if (language == "cpp") return {".cpp", ".cc", ".cxx", ".hpp", ".hh", ".h", ".ipp"};
    if (language == "java") return {".java"};
    return {".cs"};
}

void collect(const std::string& path, const std::vector<std::string>& extensions,
             std::vector<std::string>& files) {
    if (!fs::is_directory(path)) {
        files.push_back(path);
        return;
    }
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        const std::string ext = entry.path().extension().string();
        for (const auto& e : extensions)
            if (ext == e) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: routine_charts c|cpp|java|cs [--list] FILE_OR_DIR...\n";
        return 2;
    }
    const std::string language = argv[1];
    bool listing = false;
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--list")
            listing = true;
        else
            collect(a, extensions_of(language), files);
    }
    std::unique_ptr<tsparser> converter;
    if (language == "cs")
        converter = std::make_unique<Tcsparser>();
    else
        converter = std::make_unique<Tcppsparser>();

    int routines = 0, whole = 0, early = 0;
    std::map<std::string, int> failures;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        const std::string text = buffer.str();
        std::unique_ptr<TProcLexer> lexer;
        if (language == "c" || language == "cpp")
            lexer = std::make_unique<TCppProcLexer>(text, 60000);
        else
            lexer = std::make_unique<TJavaProcLexer>(text, 60000);
        lexer->Execute();
        std::istringstream lines(lexer->result());
        for (std::string line; std::getline(lines, line);) {
            int decl = 0, first = 0, last = 0;
            if (std::sscanf(line.c_str(), "%d-%d-%d", &decl, &first, &last) != 3) continue;
            if (first < 1 || last < 1) continue;
            // As the editor marks it: a body opening on the header line starts below it.
            if (first == decl && first < last) ++first;
            code_region region;
            if (!region_of_lines(text, first, last, region)) continue;
            ++routines;
            parser_result result;
            std::string outcome;
            if (!converter->run(result, region.text)) {
                ++failures[result.message];
                outcome = "failed: " + result.message;
            } else if (result.chart_end != 0) {
                ++early;
                const auto at = line_column_of(text, region.start_offset + result.chart_end);
                outcome = "ends early at " + std::to_string(at.line) + ":" +
                          std::to_string(at.column);
            } else {
                ++whole;
            }
            if (listing && !outcome.empty())
                std::cout << file << ":" << first << "-" << last << ": " << outcome << "\n";
        }
    }
    int failed = 0;
    for (const auto& [message, count] : failures)
        failed += count;
    std::cout << language << ": " << files.size() << " files, " << routines << " routines, "
              << whole << " whole, " << early << " end early, " << failed << " fail\n";
    for (const auto& [message, count] : failures)
        std::cout << "  " << count << " " << message << "\n";
    return 0;
}
