// Conversion throughput of the Perl converter on generated sub bodies.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// A body of about `bytes` characters: loops, conditionals, statement
// modifiers, patterns, here-documents, jumps and comments, nested a few levels.
std::string generated_body(size_t bytes) {
    // Fixed seed: the same body each run.
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 256);
    // Counts the open braces; closing writes a bare brace and decrements it.
    int depth = 0;
    // Four spaces per open block plus four for the sub body.
    auto indent = [&] { out.append(static_cast<size_t>(depth + 1) * 4, ' '); };
    while (out.size() < bytes || depth > 0) {
        const int pick = static_cast<int>(rng() % 14);
        // A block closes once the size is reached, on picks 0 to 5 beyond four open blocks, or on
        // pick 0.
        if (depth > 0 && (out.size() >= bytes || (depth > 4 && pick < 6) || pick == 0)) {
            --depth;
            indent();
            out += "}\n";
            continue;
        }
        indent();
        switch (pick) {
        case 1:
            out += "foreach my $item (@{ $self->{items} }) {\n";
            ++depth;
            break;
        case 2:
            out += "if ($line =~ /^\\s*(\\w+)\\s*=\\s*(.*)$/) {\n";
            ++depth;
            break;
        case 3:
            out += "while (my $row = $sth->fetchrow_hashref) {\n";
            ++depth;
            break;
        case 4:
            out += "unless (defined $value) {\n";
            ++depth;
            break;
        case 5:
            out += "next LINE if $line =~ /^#/;\n";
            break;
        case 6:
            out += "# adjust the running total for this record\n";
            break;
        case 7:
            // The branches' braces close on the same line, so the depth does not change.
            out +=
                "if ($failed) { return -1; } elsif ($retry) { $tries++; } else { $errors = 0; }\n";
            break;
        case 8:
            out += "$text .= <<\"END\";\n";
            // The brace in the here-document text is string content, not a block end.
            out += "Total: $total; items: @{[ scalar @items ]} }\n";
            // The terminator is written without indent, since a plain <<"END" here-document ends
            // only at a line that is exactly END.
            out += "END\n";
            break;
        case 9:
            out += "do { $tries++; sleep 1 } until $ok || $tries > 3;\n";
            break;
        default:
            out += "$total += $self->compute($item, { weight => 2, label => 'x' }) * $rate;\n";
            break;
        }
    }
    return out;
}

std::string body_of_megabytes(int64_t megabytes) {
    // Generated once and copied per megabyte for the 10 MB run.
    static const std::string one = generated_body(1 << 20);
    std::string out;
    out.reserve(one.size() * static_cast<size_t>(megabytes));
    for (int64_t i = 0; i < megabytes; ++i)
        out += one;
    return out;
}

void BM_ConvertPerl(benchmark::State& state) {
    const std::string body = body_of_megabytes(state.range(0));
    quill::bench::measure_conversion(state, 11, body);
}

BENCHMARK(BM_ConvertPerl)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
