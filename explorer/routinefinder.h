// Routine finders for the languages that chart by routine but have no
// explorer lexer, built like the explorer's procedure lexers (a TProcLexer
// each, one file per language family), and the factory that gives the finder
// of a language: the explorer's lexers for C/C++, Java, C# and Pascal, a
// finder for the others, none for the languages charted whole.
#pragma once

#include "explorer/proclexer.h"

#include <memory>
#include <string>

namespace quill {

// JavaScript; with `typed`, TypeScript: type annotations, and overload
// signatures without bodies are not routines. Functions, methods, and
// function expressions and arrow functions bound to a name.
class TJsRoutineFinder : public TProcLexer {
public:
    TJsRoutineFinder(std::string text, int time_limit_ms, bool typed = false)
        : TProcLexer(std::move(text), time_limit_ms), typed_(typed) {}
    void Execute() override;
    int language_code() const override { return typed_ ? 21 : 20; }

private:
    bool typed_;
};

// PHP: functions and methods inside the PHP tags; abstract methods are not.
class TPhpRoutineFinder : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 22; }
};

// Perl: "sub NAME { ... }"; forward declarations are not routines.
class TPerlRoutineFinder : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 23; }
};

// Python: "def" and "async def", methods included; the body is the run of
// lines indented deeper than the "def".
class TPythonRoutineFinder : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 24; }
};

// Bourne, Korn and POSIX shells: "name() { ... }" and "function name { ... }".
class TShellRoutineFinder : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 25; }
};

// Visual Basic, VBA, VB.NET, VBScript and QBasic: Sub, Function and Property
// blocks up to their End line.
class TBasicRoutineFinder : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 26; }
};

// PowerScript: function, subroutine and event blocks (and "on" blocks);
// prototypes without bodies are not routines.
class TPowerScriptRoutineFinder : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 27; }
};

// FoxPro: PROCEDURE and FUNCTION up to ENDPROC/ENDFUNC or the next routine.
class TFoxProRoutineFinder : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 28; }
};

// The SQL dialects: PL/SQL procedures and functions (standalone and in
// package bodies), T-SQL procedures, functions and triggers up to GO, and
// SQR's begin-procedure ... end-procedure sections.
class TSqlRoutineFinder : public TProcLexer {
public:
    enum class dialect { plsql, tsql, sqr };
    TSqlRoutineFinder(std::string text, int time_limit_ms, dialect d)
        : TProcLexer(std::move(text), time_limit_ms), dialect_(d) {}
    void Execute() override;
    int language_code() const override { return 29; }

private:
    dialect dialect_;
};

// Fortran, free and fixed format: programs, subroutines and functions up to
// their END; interface blocks declare and are passed over.
class TFortranRoutineFinder : public TProcLexer {
public:
    TFortranRoutineFinder(std::string text, int time_limit_ms, bool fixed)
        : TProcLexer(std::move(text), time_limit_ms), fixed_(fixed) {}
    void Execute() override;
    int language_code() const override { return 30; }

private:
    bool fixed_;
};

// The finder of a language index: the explorer's
// lexer or a routine finder, with its own copy of the text; nothing for a
// language charted whole or without a flowchart converter.
std::unique_ptr<TProcLexer> make_routine_finder(int language_index, std::string text,
                                                int time_limit_ms = explorer_time_limit_ms);
bool has_routine_finder(int language_index);

// The first body line the flowchart marks for a routine: a body that opens on
// the declaration line starts below it, unless it ends there too.
int marked_first_line(const routine_entry& routine);

} // namespace quill
