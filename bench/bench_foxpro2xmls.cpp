// Conversion throughput of the FoxPro converter on generated programs.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A program of about `bytes` characters: loops, conditionals, DO CASE blocks,
// jumps, calls and comments, nested a few levels deep.
std::string generated_program(size_t bytes) {
    // A fixed seed makes every run generate the same program.
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 256);
    // Each open block pushes its closing line, so the stack's size is the current nesting depth.
    std::vector<const char*> open; // the closing line of each open block
    // Indents three spaces for each open block.
    auto indent = [&] { out.append(open.size() * 3, ' '); };
    // Generation keeps going past bytes until every open block has been closed.
    while (out.size() < bytes || !open.empty()) {
        const int pick = static_cast<int>(rng() % 12);
        // A block is closed when the size is reached, when more than 4 are open and pick is below
        // 6, or when pick is 0; with 5 open a pick of 3 closes one instead of opening a loop, so
        // at most 5 blocks are ever open.
        if (!open.empty() && (out.size() >= bytes || (open.size() > 4 && pick < 6) || pick == 0)) {
            const char* closing = open.back();
            open.pop_back();
            indent();
            out += closing;
            continue;
        }
        // Indents the first line of each pick; the later lines of DO CASE and of the IF in pick 7
        // call indent() themselves and add three more spaces for their bodies.
        indent();
        switch (pick) {
        case 1:
            out += "FOR lnI = 1 TO ALEN(laItems)\n";
            open.push_back("ENDFOR\n");
            break;
        case 2:
            out += "IF customer.balance > lnLimit AND !customer.blocked\n";
            open.push_back("ENDIF\n");
            break;
        case 3:
            out += "DO WHILE !EOF(\"orders\")\n";
            open.push_back("ENDDO\n");
            break;
        case 4:
            out += "SCAN FOR orders.status = \"N\"\n";
            open.push_back("ENDSCAN\n");
            break;
        case 5:
            // The DO CASE block is written whole and pushes nothing, so it never stays open.
            out += "DO CASE\n";
            indent();
            out += "CASE lcKind = \"A\"\n";
            indent();
            out += "   lnTotal = lnTotal + orders.amount\n";
            indent();
            out += "CASE lcKind = \"B\"\n";
            indent();
            out += "   LOOP\n";
            indent();
            out += "OTHERWISE\n";
            indent();
            out += "   =LogError(\"unexpected kind \" + lcKind)\n";
            indent();
            out += "ENDCASE\n";
            break;
        case 6:
            out += "* adjust the running total for this record\n";
            break;
        case 7:
            out += "IF llFailed\n";
            indent();
            out += "   EXIT\n";
            indent();
            out += "ELSE\n";
            indent();
            // Ends with an inline comment after "&&".
            out += "   lnErrors = 0  && nothing went wrong\n";
            indent();
            out += "ENDIF\n";
            break;
        case 8:
            out += "DO ProcessOrder WITH orders.orderno, lnTotal\n";
            break;
        default:
            out += "REPLACE orders.total WITH orders.total + lnOffset IN orders\n";
            break;
        }
    }
    return out;
}

std::string program_of_megabytes(int64_t megabytes) {
    // A static built once per process, so the 1 MB and 10 MB runs share the same program.
    static const std::string one = generated_program(1 << 20);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

void BM_ConvertFoxPro(benchmark::State& state) {
    const std::string text = program_of_megabytes(state.range(0));
    // The program is built before measure_conversion, so generating it is not measured.
    quill::bench::measure_conversion(state, 10, text);
}

BENCHMARK(BM_ConvertFoxPro)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
