// Conversion throughput of the shell and SQL-family converters on generated
// scripts of 1 MB and 10 MB.
#include "bench/conversion.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Complete statements of each language, some of them nested, drawn at random
// until the script has the wanted size.
struct language_pieces {
    // The number measure_conversion uses to look the converter up in the registry.
    int converter_code;
    // Each piece is a whole statement ending in a newline, so any sequence of pieces is still a
    // sequence of complete statements.
    std::vector<const char*> pieces;
};

// Entries are taken by position below: codes 1, 2, 16, 17 and 18 feed the Bash, Csh, Plsql, Tsql
// and Sqr benchmarks.
const language_pieces languages[] = {
    {1,
     {"total=$((total + size))\n",
      "# adjust the running total for this file\n",
      "if [ -f \"$file\" ]; then\n    cp \"$file\" \"$backup\" || exit 1\nelif [ -d \"$file\" ]; "
      "then\n    count=$((count + 1))\nelse\n    echo \"skipped $file\" >&2\nfi\n",
      "for f in *.log; do\n    [ -s \"$f\" ] && gzip \"$f\"\n    case $f in\n        a*) "
      "continue ;;\n        *) echo \"$f\" ;;\n    esac\ndone\n",
      "while read -r line; do\n    [ -z \"$line\" ] && break\n    n=$((n + 1))\ndone < "
      "\"$input\"\n",
      "cat <<EOF\nreport for $USER\nEOF\n",
      "check() { test -r \"$1\" || return 1; }\n"}},
    {2,
     {"set total = 0\n",
      "# adjust the running total\n",
      "if ($total > 10) then\n    echo big\nelse if ($total > 5) then\n    echo medium\nelse\n"
      "    echo small\nendif\n",
      "foreach f (*.log)\n    if (-z $f) continue\n    gzip $f || echo failed\nend\n",
      "switch ($mode)\ncase fast:\n    set n = 1\n    breaksw\ndefault:\n    set n = 2\n"
      "    breaksw\nendsw\n",
      "while ($n < 3)\n    @ n++\nend\n"}},
    {16,
     {"v_total := v_total + v_amount;\n",
      "-- adjust the running total\n",
      "IF v_a > 10 THEN\n  x := 1;\nELSIF v_a > 5 THEN\n  x := 2;\nELSE\n  x := 3;\nEND IF;\n",
      "FOR r IN (SELECT id FROM t) LOOP\n  process(r.id);\n  EXIT WHEN r.id > 100;\nEND "
      "LOOP;\n",
      "BEGIN\n  INSERT INTO log VALUES (1);\nEXCEPTION\n  WHEN OTHERS THEN\n    NULL;\nEND;\n",
      "CASE v_kind\n  WHEN 1 THEN a := 1;\n  ELSE a := 2;\nEND CASE;\n",
      "WHILE v_n < 3 LOOP\n  v_n := v_n + 1;\nEND LOOP;\n"}},
    {17,
     {"SET @total = @total + @amount\n",
      "-- adjust the running total\n",
      "IF @a > 10\n    PRINT 'big'\nELSE\nBEGIN\n    SET @x = 2\n    PRINT 'small'\nEND\n",
      "WHILE @n < 3\nBEGIN\n    SET @n = @n + 1\n    IF @n = 2 CONTINUE\n    BREAK\nEND\n",
      "SELECT CASE WHEN a = 1 THEN 'one' ELSE 'other' END FROM dbo.t WHERE b IN (1, 2)\n",
      "UPDATE dbo.t SET a = 1 WHERE b = (SELECT MAX(b) FROM dbo.u)\n"}},
    {18,
     {"let #total = #total + #amount\n",
      "! adjust the running total\n",
      "if #a > 10\n  show 'big'\nelse\n  show 'small'\nend-if\n",
      "while #n < 3\n  add 1 to #n\n  if #n = 2\n    break\n  end-if\nend-while\n",
      "evaluate #kind\n  when = 1\n    do One\n  when-other\n    do Other\nend-evaluate\n",
      "begin-select\nname &name\n  show &name\nfrom t\nend-select\n"}},
};

// The fixed seed 42 gives the same script on every run; pieces are appended whole until the size
// reaches bytes, so the text overshoots by less than one piece, which the 512 extra bytes reserved
// cover for the pieces above.
std::string generated_script(const language_pieces& language, size_t bytes) {
    std::mt19937 rng(42);
    std::string out;
    out.reserve(bytes + 512);
    while (out.size() < bytes)
        out += language.pieces[rng() % language.pieces.size()];
    return out;
}

// One 1 MB script is generated and repeated range(0) times, so Arg(10) gives ten copies of the
// same text rather than a fresh 10 MB script; all of this happens before measure_conversion starts
// timing.
void BM_Convert(benchmark::State& state, const language_pieces& language) {
    const std::string one = generated_script(language, 1 << 20);
    std::string script;
    for (int64_t i = 0; i < state.range(0); ++i)
        script += one;
    // measure_conversion warms the converter up, times its runs and reports bytes per second with
    // the XML size per input byte.
    quill::bench::measure_conversion(state, language.converter_code, script);
}

// Each Arg is the number of 1 MB copies, giving the 1 MB and 10 MB cases.
BENCHMARK_CAPTURE(BM_Convert, Bash, languages[0])->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, Csh, languages[1])->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, Plsql, languages[2])->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, Tsql, languages[3])->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Convert, Sqr, languages[4])->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace

// BENCHMARK_MAIN supplies main, which initialises the library and runs every registered benchmark.
BENCHMARK_MAIN();
