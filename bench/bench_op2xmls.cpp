// Conversion throughput of the Pascal converter on generated routine bodies
// of 1 MB and 10 MB.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A routine body of about `bytes` characters: loops, conditionals, case
// statements, try blocks, jumps and comments, nested a few levels deep.
std::string generated_body(size_t bytes) {
    // A fixed seed, so every run and every size converts the same text.
    std::mt19937 rng(42);
    // The header declares the variables the statements use and the label retry that each except
    // closer jumps to.
    std::string out = "var\n  i, total: Integer;\nlabel\n  retry;\nbegin\n";
    out.reserve(bytes + 512);
    std::vector<std::string> closers;
    // Two spaces per open block plus two for the body itself, so at depth 0 lines start at column
    // 2.
    auto indent = [&] { out.append(closers.size() * 2 + 2, ' '); };
    // Past the size the loop only closes blocks, so the body ends balanced and somewhat longer
    // than bytes.
    while (out.size() < bytes || !closers.empty()) {
        const int pick = static_cast<int>(rng() % 12);
        // A block closes once the size is reached, on picks 0 to 5 when more than four are open,
        // or on pick 0; pick 0 with nothing open falls to the default statement.
        if (out.size() >= bytes || (closers.size() > 4 && pick < 6) ||
            (!closers.empty() && pick == 0)) {
            const std::string closer = closers.back();
            closers.pop_back();
            indent();
            out += closer + "\n";
            continue;
        }
        indent();
        switch (pick) {
        case 1:
            out += "for i := 1 to Count do\n";
            indent();
            out += "begin\n";
            closers.push_back("end;");
            break;
        case 2:
            out += "if (Total > Limit) and Ok then\n";
            indent();
            out += "begin\n";
            // The else lines use the depth before the push, which is the depth at which indent()
            // later writes this closer, so at depth 1 they get four spaces like the end.
            closers.push_back("end\n" + std::string(closers.size() * 2 + 2, ' ') + "else\n" +
                              std::string(closers.size() * 2 + 2, ' ') + "  Total := 0;");
            break;
        case 3:
            out += "while Cursor < Size do\n";
            indent();
            out += "begin\n";
            closers.push_back("end;");
            break;
        case 4:
            // The case statement opens no begin; its else branch takes the statements that follow
            // until the closing end.
            out += "case Kind of\n";
            indent();
            out += "  1: Total := Total + Weight;\n";
            indent();
            out += "  2: Continue;\n";
            indent();
            out += "else\n";
            closers.push_back("end;");
            break;
        case 5:
            out += "{ adjust the running total for this record } // and note it\n";
            break;
        case 6:
            out += "if Failed then Exit else Errors := 0;\n";
            break;
        case 7:
            out += "try\n";
            // Built like the if closer, with its lines at the depth the try was written at.
            closers.push_back("except\n" + std::string(closers.size() * 2 + 2, ' ') +
                              "  on E: Exception do goto retry;\n" +
                              std::string(closers.size() * 2 + 2, ' ') + "end;");
            break;
        case 8:
            out += "repeat Inc(Cursor) until Cursor >= Size;\n";
            break;
        default:
            out += "Total := Compute(Total, Items[Index], 'label') + Offset * 2;\n";
            break;
        }
    }
    out += "end;\n";
    return out;
}

std::string body_of_megabytes(int64_t megabytes) {
    // Built once per process and reused for every size, so the 10 MB body is ten copies of the
    // same text.
    static const std::string one = generated_body(1 << 20);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

void BM_ConvertPascal(benchmark::State& state) {
    const std::string body = body_of_megabytes(state.range(0));
    quill::bench::measure_conversion(state, 19, body);
}

BENCHMARK(BM_ConvertPascal)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
