// Conversion throughput of the fixed-form and free-form Fortran converters on
// generated program bodies.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// A body of about `bytes` characters: DO loops (counted, WHILE and
// label-terminated), block and logical IFs, SELECT CASE, WHERE, jumps and
// comments, nested a few levels deep. Fixed form keeps columns 1 to 6 for
// labels and continuation marks and has no SELECT or WHERE.
std::string generated_body(size_t bytes, bool fixed) {
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 256);
    std::vector<std::string> open; // the END line of each open construct
    int label = 100;
    const auto line = [&](const std::string& text, const std::string& label_field = "") {
        if (fixed) {
            std::string head = label_field;
            head.resize(6, ' ');
            out += head;
        }
        out.append(open.size() * 3 + (fixed ? 0 : 2), ' ');
        out += text;
        out += '\n';
    };
    while (out.size() < bytes || !open.empty()) {
        const int pick = static_cast<int>(rng() % 12);
        if (out.size() >= bytes || (open.size() > 4 && pick < 6) || (!open.empty() && pick == 0)) {
            const std::string end = open.back();
            open.pop_back();
            line(end);
            continue;
        }
        switch (pick) {
        case 1:
            line("DO I = 1, COUNT");
            open.push_back("END DO");
            break;
        case 2:
            line("IF (VALUE(I) .GT. LIMIT .AND. TOTAL .LT. 100) THEN");
            open.push_back("END IF");
            break;
        case 3:
            line("DO WHILE (CURSOR .LT. LAST)");
            open.push_back("END DO");
            break;
        case 4:
            if (fixed) {
                const std::string l = std::to_string(label++);
                line("DO " + l + " K = 1, 10");
                line("TOTAL = TOTAL + WEIGHT(K)");
                line("CONTINUE", l);
            } else {
                line("SELECT CASE (KIND)");
                line("CASE (1)");
                line("TOTAL = TOTAL + WEIGHT");
                line("CASE (2:5)");
                line("TOTAL = TOTAL - WEIGHT");
                line("CASE DEFAULT");
                line("CALL REPORT('UNEXPECTED KIND', KIND)");
                line("END SELECT");
            }
            break;
        case 5:
            out += fixed ? "C     ADJUST THE RUNNING TOTAL FOR THIS RECORD\n"
                         : "  ! adjust the running total for this record\n";
            break;
        case 6:
            line("IF (FAILED) GOTO 900");
            break;
        case 7:
            if (fixed) {
                line("TOTAL = COMPUTE(TOTAL, ITEMS(INDEX))");
                line("+ OFFSET * 2", "     &");
            } else {
                line("WHERE (GRID > LIMIT) GRID = LIMIT");
            }
            break;
        default:
            line(fixed ? "TOTAL = COMPUTE(TOTAL, ITEMS(INDEX)) + OFFSET * 2"
                       : "TOTAL = COMPUTE(TOTAL, ITEMS(INDEX), 'LABEL') + OFFSET * 2");
            break;
        }
    }
    return out;
}

// The body of `megabytes` MB: copies of one 1 MB body.
std::string body_of_megabytes(int64_t megabytes, bool fixed) {
    const std::string one = generated_body(1 << 20, fixed);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

void convert(benchmark::State& state, int converter_code, bool fixed) {
    const std::string body = body_of_megabytes(state.range(0), fixed);
    quill::bench::measure_conversion(state, converter_code, body);
}

void BM_ConvertFortranFixed(benchmark::State& state) {
    convert(state, 3, true);
}
void BM_ConvertFortranFree(benchmark::State& state) {
    convert(state, 4, false);
}

BENCHMARK(BM_ConvertFortranFixed)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertFortranFree)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
