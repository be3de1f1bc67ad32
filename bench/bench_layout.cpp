// Layout engine cost on large and deep statement trees, at level 0.
#include "layout/xmls2script.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <string>

namespace {

// Builds the layout engine's input as a run of tags, each followed by "p-p" with a running number
// that starts at 1; for example a first code() gives tags[xkCode] + "1-1".
class xml_builder {
public:
    std::string text;
    void item(std::string_view tag) {
        text += tag;
        const int p = ++pos_;
        text += std::to_string(p) + "-" + std::to_string(p);
    }
    void code() { item(quill::tags[quill::xkCode]); }
    void open_list() { item(quill::tags[quill::xkStatement]); }
    void close_list() { item(quill::tags[quill::xkStatementEnd]); }
    // Returns the text with end_marker appended and leaves text itself unchanged.
    std::string done() { return text + quill::end_marker; }

private:
    int pos_ = 0;
};

// A function of about `statements` statements: loops, conditionals with and
// without else, switches and plain code, nested a few levels deep.
std::string mixed_function(int statements) {
    std::mt19937 rng(7);
    xml_builder b;
    int made = 0;
    // A std::function, so that the lambda can call itself for nested lists.
    std::function<void(int)> list = [&](int depth) {
        b.open_list();
        // At depth 0 the count is effectively unbounded, so the top list runs until made reaches
        // statements; deeper lists hold 1 to 4 items.
        const int count = depth == 0 ? 1 << 30 : 1 + static_cast<int>(rng() % 4);
        // Each item counts once, compound or not, and every list stops as soon as the total is
        // reached, so the last bodies may be shorter than their count.
        for (int i = 0; i < count && made < statements; ++i) {
            ++made;
            // Below depth 4 only plain code is written, which bounds the nesting.
            const int pick = depth > 4 ? 0 : static_cast<int>(rng() % 6);
            switch (pick) {
            case 1:
                b.item(quill::tags[quill::xkIf]);
                list(depth + 1);
                // About half of the ifs get a second list, their else branch.
                if (rng() % 2) list(depth + 1);
                b.item(quill::tags[quill::xkIfEnd]);
                break;
            case 2:
                b.item(quill::tags[quill::xkWhileDo]);
                list(depth + 1);
                b.item(quill::tags[quill::xkWhileDoEnd]);
                break;
            case 3:
                b.item(quill::tags[quill::xkSwitch]);
                // Three cases, each with its own list and no break.
                for (int k = 0; k < 3; ++k) {
                    b.item(quill::tags[quill::xkCase]);
                    list(depth + 1);
                }
                b.item(quill::tags[quill::xkSwitchEnd]);
                break;
            case 4:
                b.item(quill::tags[quill::xkDoWhile]);
                list(depth + 1);
                b.item(quill::tags[quill::xkDoWhileEnd]);
                break;
            default:
                b.code();
            }
        }
        b.close_list();
    };
    list(0);
    return b.done();
}

// Each level writes an if with a then list holding code and opens an else list that holds the next
// if; the lists are closed in reverse. With depth 2 the order is list, if, list, code, /list,
// list, if, list, code, /list, list, code, /list, ifEnd, /list, ifEnd, /list.
std::string else_if_chain(int depth) {
    xml_builder b;
    b.open_list();
    for (int i = 0; i < depth; ++i) {
        b.item(quill::tags[quill::xkIf]);
        b.open_list();
        b.code();
        b.close_list();
        b.open_list();
    }
    b.code();
    for (int i = 0; i < depth; ++i) {
        b.close_list();
        b.item(quill::tags[quill::xkIfEnd]);
    }
    b.close_list();
    return b.done();
}

// Alternates for and if; each level has code before its nested item and code again before it
// closes.
std::string nested(int depth) {
    xml_builder b;
    b.open_list();
    for (int i = 0; i < depth; ++i) {
        b.item(quill::tags[i % 2 ? quill::xkIf : quill::xkFor]);
        b.open_list();
        b.code();
    }
    for (int i = depth - 1; i >= 0; --i) {
        b.code();
        b.close_list();
        b.item(quill::tags[i % 2 ? quill::xkIfEnd : quill::xkForEnd]);
    }
    b.close_list();
    return b.done();
}

// Every case holds code and a break in its own list.
std::string big_switch(int cases) {
    xml_builder b;
    b.open_list();
    b.item(quill::tags[quill::xkSwitch]);
    for (int i = 0; i < cases; ++i) {
        b.item(quill::tags[quill::xkCase]);
        b.open_list();
        b.code();
        b.item(quill::tags[quill::xkBreak]);
        b.close_list();
    }
    b.item(quill::tags[quill::xkSwitchEnd]);
    b.close_list();
    return b.done();
}

void run_both(benchmark::State& state, const std::string& xml) {
    quill::txml2script engine;
    engine.language = 7;
    for (auto _ : state) {
        // xml is assigned again before each call, so both calls start from the same text whatever
        // the first leaves in it; the copies are part of the timed loop.
        engine.xml = xml;
        benchmark::DoNotOptimize(engine.build_tables(0, false));
        engine.xml = xml;
        benchmark::DoNotOptimize(engine.build_script(0));
    }
    // The cells left by the last build_script call.
    state.counters["cells"] = static_cast<double>(engine.cells.size());
}

void BM_LayoutStatements(benchmark::State& state) {
    run_both(state, mixed_function(static_cast<int>(state.range(0))));
}
void BM_LayoutElseIfChain(benchmark::State& state) {
    run_both(state, else_if_chain(static_cast<int>(state.range(0))));
}
void BM_LayoutNesting(benchmark::State& state) {
    run_both(state, nested(static_cast<int>(state.range(0))));
}
void BM_LayoutSwitch(benchmark::State& state) {
    run_both(state, big_switch(static_cast<int>(state.range(0))));
}

// Each shape is run at two sizes, ten times apart.
BENCHMARK(BM_LayoutStatements)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutElseIfChain)->Arg(6)->Arg(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutNesting)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutSwitch)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
