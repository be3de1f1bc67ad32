// Conversion throughput of the Basic-family converters (VB/VBA/VBScript,
// VB.NET, QBasic) on generated programs of 1 MB and 10 MB.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Selects the keyword case in generated_program: qbasic gets upper-case keywords, while vb and
// vbnet share the same mixed-case text.
enum class dialect { vb, vbnet, qbasic };

// A program of about `bytes` characters: loops, block and single-line
// conditionals, selections, jumps and comments, nested a few levels deep.
std::string generated_program(dialect d, size_t bytes) {
    const bool qb = d == dialect::qbasic;
    // The seed is fixed, so every run draws the same sequence of picks.
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 512);
    // A stack of the texts that end the open blocks. Its size is the nesting depth, which indent()
    // turns into four spaces per level.
    std::vector<std::string> closers;
    auto indent = [&] { out.append(closers.size() * 4, ' '); };
    int label = 0;
    // Generation goes past `bytes` until every open block is closed, so the text always ends
    // balanced. The extra 512 reserved bytes leave room for that tail.
    while (out.size() < bytes || !closers.empty()) {
        const int pick = static_cast<int>(rng() % 12);
        // A block is closed in three cases: when the size is reached, at random on pick 0, or on
        // picks 0 to 5 once five blocks are open. Only picks 1 to 4 open blocks, so the depth
        // never exceeds five. Pick 0 with nothing open falls to the default assignment.
        if (out.size() >= bytes || (closers.size() > 4 && pick < 6) ||
            (!closers.empty() && pick == 0)) {
            const std::string closer = closers.back();
            closers.pop_back();
            // Popping first makes indent() use the depth the block was opened at, so the closer
            // lines up with its opening line.
            indent();
            out += closer + "\n";
            continue;
        }
        indent();
        switch (pick) {
        case 1:
            out += qb ? "FOR i = 1 TO count\n" : "For i = 1 To count\n";
            closers.push_back(qb ? "NEXT i" : "Next i");
            break;
        case 2:
            out += qb ? "IF total > limit AND ok THEN\n" : "If total > limit And ok Then\n";
            closers.push_back(
                qb ? "ELSE\n" + std::string(closers.size() * 4 + 4, ' ') + "total = 0\n" +
                         std::string(closers.size() * 4, ' ') + "END IF"
                   : "Else\n" + std::string(closers.size() * 4 + 4, ' ') + "total = 0\n" +
                         std::string(closers.size() * 4, ' ') + "End If");
            break;
        case 3:
            out += qb ? "DO WHILE cursor < size\n" : "Do While cursor < size\n";
            closers.push_back(qb ? "LOOP" : "Loop");
            break;
        case 4:
            out += qb ? "SELECT CASE kind\n" : "Select Case kind\n";
            // Both Case lines sit at the Select's indent. The lines generated afterwards, one
            // level deeper, form the Case Else body.
            indent();
            out += qb ? "CASE 1: total = total + weight\n" : "Case 1: total = total + weight\n";
            indent();
            out += qb ? "CASE ELSE\n" : "Case Else\n";
            closers.push_back(qb ? "END SELECT" : "End Select");
            break;
        case 5:
            out += "' adjust the running total for this record\n";
            break;
        case 6:
            out += qb ? "IF failed THEN EXIT DO ELSE errors = 0\n"
                      : "If failed Then Exit Do Else errors = 0\n";
            break;
        case 7:
            out += qb ? "L" + std::to_string(++label) + ": ' retry point\n"
                      : "L" + std::to_string(++label) + ":\n";
            break;
        default:
            out += qb ? "total = compute(total, items(index), \"label\") + offset * 2\n"
                      : "total = Compute(total, items(index), \"label\") + offset * 2\n";
            break;
        }
    }
    return out;
}

std::string program_of_megabytes(dialect d, int64_t megabytes) {
    // The 10 MB program is ten copies of one balanced program of just over 1 MiB.
    const std::string one = generated_program(d, 1 << 20);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

void convert(benchmark::State& state, dialect d, int converter_code) {
    // range(0) is the size in megabytes from the Arg values below. The program is built before
    // measure_conversion receives it.
    const std::string program = program_of_megabytes(d, state.range(0));
    quill::bench::measure_conversion(state, converter_code, program);
}

void BM_ConvertVb(benchmark::State& state) {
    // The codes 12, 14 and 5 are passed to measure_conversion as they stand.
    convert(state, dialect::vb, 12);
}
void BM_ConvertVbNet(benchmark::State& state) {
    convert(state, dialect::vbnet, 14);
}
void BM_ConvertQbasic(benchmark::State& state) {
    convert(state, dialect::qbasic, 5);
}

BENCHMARK(BM_ConvertVb)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertVbNet)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertQbasic)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
