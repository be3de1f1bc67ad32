// Conversion throughput of the PowerScript converter on generated scripts.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A script of about `bytes` characters: loops, conditionals, CHOOSE CASE and
// TRY blocks, embedded SQL, jumps, calls and comments, nested a few levels deep.
std::string generated_script(size_t bytes) {
    // The fixed seed keeps the script the same between runs.
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 256);
    std::vector<const char*> open; // the closing line of each open block
    // One tab per open block; top-level lines have no indent.
    auto indent = [&] { out.append(open.size(), '\t'); };
    // After the size is reached only closings are written, so every opened block is closed.
    while (out.size() < bytes || !open.empty()) {
        const int pick = static_cast<int>(rng() % 14);
        // A block closes at the size, on picks 0 to 5 once more than four are open, or on pick 0;
        // with none open, pick 0 reaches the default line.
        if (!open.empty() && (out.size() >= bytes || (open.size() > 4 && pick < 6) || pick == 0)) {
            const char* closing = open.back();
            open.pop_back();
            indent();
            out += closing;
            continue;
        }
        indent();
        switch (pick) {
        case 1:
            out += "FOR ll_row = 1 TO dw_orders.RowCount()\n";
            // The stored closers are string literals, so the pointers stay valid for the whole
            // run.
            open.push_back("NEXT\n");
            break;
        case 2:
            out += "IF ls_status = \"N\" AND ll_qty > 0 THEN\n";
            open.push_back("END IF\n");
            break;
        case 3:
            out += "DO WHILE li_try < 5\n";
            open.push_back("LOOP\n");
            break;
        case 4:
            out += "DO\n";
            // This block is closed by a LOOP UNTIL with its condition, unlike the DO WHILE above.
            open.push_back("LOOP UNTIL SQLCA.SQLCode <> 0\n");
            break;
        case 5:
            // CHOOSE CASE and, below, TRY are written whole in one step, so they never change the
            // depth.
            out += "CHOOSE CASE ls_kind\n";
            indent();
            out += "\tCASE \"A\", \"B\"\n";
            indent();
            out += "\t\tldc_total = ldc_total + ldc_amount\n";
            indent();
            out += "\tCASE ELSE\n";
            indent();
            out += "\t\tof_log(\"unexpected kind \" + ls_kind)\n";
            indent();
            out += "END CHOOSE\n";
            break;
        case 6:
            out += "// adjust the running total for this row\n";
            break;
        case 7:
            out += "IF lb_failed THEN RETURN -1 ELSE li_errors = 0\n";
            break;
        case 8:
            out += "SELECT amount INTO :ldc_amount FROM orders\n";
            // The WHERE line is one tab deeper than the SELECT it continues.
            indent();
            out += "\tWHERE order_id = :ll_order USING SQLCA;\n";
            break;
        case 9:
            out += "TRY\n";
            indent();
            out += "\tlnv_order.of_book(ll_order)\n";
            indent();
            out += "CATCH (RuntimeError lre)\n";
            indent();
            out += "\tof_log(lre.GetMessage())\n";
            indent();
            out += "END TRY\n";
            break;
        default:
            out += "dw_orders.SetItem(ll_row, \"total\", ldc_total + ldc_offset) /* keep */\n";
            break;
        }
    }
    return out;
}

std::string script_of_megabytes(int64_t megabytes) {
    // Generated once per process; a 10 MB script is ten copies of this 1 MiB text.
    static const std::string one = generated_script(1 << 20);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

void BM_ConvertPowerScript(benchmark::State& state) {
    const std::string text = script_of_megabytes(state.range(0));
    quill::bench::measure_conversion(state, 15, text);
}

// Runs with 1 and 10 copies of the generated megabyte.
BENCHMARK(BM_ConvertPowerScript)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
