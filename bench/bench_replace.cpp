// Replacing every hit in a large document: one undo step, no repaint per hit.
#include "editor/mysynedit.h"
#include "find/searchengine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <Qsci/qsciscintilla.h>

#include <benchmark/benchmark.h>

namespace {

// About `megabytes` MB of code-like lines, every one holding the word "count" once.
std::string document(int megabytes) {
    const std::string line = "    total = total + count * price; // running sum\n";
    std::string text;
    // megabytes << 20 is the byte target (1 MB = 1,048,576 bytes); reserving it up front keeps the
    // appends from reallocating.
    text.reserve(static_cast<std::size_t>(megabytes) << 20);
    // A line is added only if it fits whole, so the text never passes the target, ends on a
    // newline, and each line holds exactly one "count".
    while (text.size() + line.size() <= (static_cast<std::size_t>(megabytes) << 20))
        text += line;
    return text;
}

// options is a set of quill::search_option flags passed as they are to search_replace;
// state.range(0) is the document size in MB.
void replace_all(benchmark::State& state, int options) {
    const std::string text = document(static_cast<int>(state.range(0)));
    quill::TMySynEdit editor;
    editor.resize(800, 600);
    editor.show();
    int replaced = 0;
    for (auto _ : state) {
        // Loading the text, emptying the undo history and putting the caret at 0 stay untimed, so
        // each iteration starts from the same state; the empty history lets the single undo after
        // the loop tell one step from several.
        state.PauseTiming();
        editor.SendScintilla(QsciScintilla::SCI_SETTEXT, 0UL, text.c_str());
        editor.SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
        editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, 0L);
        state.ResumeTiming();
        replaced = quill::search_replace(editor, QStringLiteral("count"), QStringLiteral("amount"),
                                         options)
                       .replaced;
        // Events queued by the replacement are processed inside the timed region, so their cost
        // counts.
        QApplication::processEvents();
    }
    // Only the last iteration's count is reported; with Iterations(1) that is the one run.
    state.counters["hits"] = replaced;
    // Throughput is measured against the original document size, not the text after replacement.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    // The whole replacement is one step of the undo history.
    QElapsedTimer undo_time;
    undo_time.start();
    editor.undo();
    state.counters["undo_ms"] = static_cast<double>(undo_time.elapsed());
    // "amount" is longer than "count", so the length only matches the original if the undo
    // reverted every hit, and since the history was emptied first, any undo still available means
    // the replacement took more than one step.
    if (editor.SendScintilla(QsciScintilla::SCI_GETLENGTH) != static_cast<long>(text.size()) ||
        editor.isUndoAvailable())
        state.SkipWithError("undo did not restore the text in one step");
}

namespace so = quill::search_option;
BENCHMARK_CAPTURE(replace_all, plain, so::replace | so::replace_all)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(replace_all, match_case, so::replace | so::replace_all | so::match_case)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(replace_all, whole_word_no_case, so::replace | so::replace_all | so::whole_word)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// The regular-expression case runs on 10 MB instead of 100.
BENCHMARK_CAPTURE(replace_all, regular_expression,
                  so::replace | so::replace_all | so::regular_expression)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    // Qt is pointed at the offscreen platform only when none is set, so the benchmark runs without
    // a display while an explicit choice is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The QApplication must exist before any benchmark creates the editor widget.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
