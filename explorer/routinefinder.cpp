/*
 * Maps a language index to a finder kind and builds the matching TProcLexer, which owns the
 * moved-in text. Both has_routine_finder and make_routine_finder go through kind_of, so they
 * always agree on which languages have a finder. kind_of rejects languages without a flowchart
 * converter first, then maps fixed indices, and only then falls back to the language's name.
 */
#include "explorer/routinefinder.h"

#include "statement/languages.h"

namespace quill {

namespace {

// One value per finder class and setting. Fortran's free and fixed formats, and the three SQL
// dialects, share a class but are told apart here.
enum class finder_kind { none, cpp, java, pascal, js, ts, php, perl, python, shell, basic, pb,
                         foxpro, plsql, tsql, sqr, fortran_free, fortran_fixed };

// Entries that come with the Python and TypeScript converters are known by
// name, so that they find routines as soon as their converter exists.
finder_kind kind_of(int language_index) {
    // This check comes before the switch, so a listed index still yields none when it has no
    // flowchart converter.
    if (!is_flowchart_language(language_index)) return finder_kind::none;
    switch (language_index) {
    case 1: case 11: case 16: return finder_kind::shell;
    case 2: return finder_kind::cpp;
    case 3: case 9: return finder_kind::java;
    case 5: return finder_kind::pascal;
    case 6: return finder_kind::fortran_free;
    case 7: return finder_kind::fortran_fixed;
    case 8: return finder_kind::foxpro;
    case 10: return finder_kind::js;
    case 12: return finder_kind::sqr;
    case 13: return finder_kind::perl;
    case 14: return finder_kind::php;
    case 15: return finder_kind::plsql;
    case 17: return finder_kind::pb;
    case 18: return finder_kind::tsql;
    case 19: case 20: case 21: case 22: return finder_kind::basic;
    default: break;
    }
    // Only indices not matched above get here. They must be valid indices into language_list.
    const std::string_view name = language_list[language_index].name;
    if (name == "Python") return finder_kind::python;
    if (name.find("TypeScript") != std::string_view::npos) return finder_kind::ts;
    // the C shell has no routines: its scripts are charted whole
    return finder_kind::none;
}

} // namespace

// True exactly when make_routine_finder would return a non-null finder, since every other kind
// builds one.
bool has_routine_finder(int language_index) {
    return kind_of(language_index) != finder_kind::none;
}

std::unique_ptr<TProcLexer> make_routine_finder(int language_index, std::string text,
                                                int time_limit_ms) {
    std::string t = std::move(text);
    const int ms = time_limit_ms;
    switch (kind_of(language_index)) {
    case finder_kind::cpp: return std::make_unique<TCppProcLexer>(std::move(t), ms);
    case finder_kind::java: return std::make_unique<TJavaProcLexer>(std::move(t), ms);
    case finder_kind::pascal: return std::make_unique<TPasProcLexer>(std::move(t), ms);
    // The last argument is the typed flag: false gives JavaScript, and true on the next line gives
    // TypeScript.
    case finder_kind::js: return std::make_unique<TJsRoutineFinder>(std::move(t), ms, false);
    case finder_kind::ts: return std::make_unique<TJsRoutineFinder>(std::move(t), ms, true);
    case finder_kind::php: return std::make_unique<TPhpRoutineFinder>(std::move(t), ms);
    case finder_kind::perl: return std::make_unique<TPerlRoutineFinder>(std::move(t), ms);
    case finder_kind::python: return std::make_unique<TPythonRoutineFinder>(std::move(t), ms);
    case finder_kind::shell: return std::make_unique<TShellRoutineFinder>(std::move(t), ms);
    case finder_kind::basic: return std::make_unique<TBasicRoutineFinder>(std::move(t), ms);
    case finder_kind::pb: return std::make_unique<TPowerScriptRoutineFinder>(std::move(t), ms);
    case finder_kind::foxpro: return std::make_unique<TFoxProRoutineFinder>(std::move(t), ms);
    case finder_kind::plsql:
        return std::make_unique<TSqlRoutineFinder>(std::move(t), ms, TSqlRoutineFinder::dialect::plsql);
    case finder_kind::tsql:
        return std::make_unique<TSqlRoutineFinder>(std::move(t), ms, TSqlRoutineFinder::dialect::tsql);
    case finder_kind::sqr:
        return std::make_unique<TSqlRoutineFinder>(std::move(t), ms, TSqlRoutineFinder::dialect::sqr);
    case finder_kind::fortran_free:
        // The flag is fixed format: false here, and true for the fixed-format case below.
        return std::make_unique<TFortranRoutineFinder>(std::move(t), ms, false);
    case finder_kind::fortran_fixed:
        return std::make_unique<TFortranRoutineFinder>(std::move(t), ms, true);
    case finder_kind::none: break;
    }
    // Reached only for finder_kind::none; callers must handle the null result.
    return nullptr;
}

int marked_first_line(const routine_entry& routine) {
    int begin = routine.first_body_line;
    // For example, declaration 10, first 10 and last 14 gives 11. With last 10 it stays 10. With
    // last -1 (end not found) it also stays 10, since 10 < -1 is false.
    if (begin == routine.declaration_line && begin < routine.last_body_line) ++begin;
    return begin;
}

} // namespace quill
