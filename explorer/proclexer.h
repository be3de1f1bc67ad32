// Procedure lexers of the code explorer: they find the routines of a source
// text (C/C++, Java and C#, Delphi/Pascal) and report each with its lines, its
// kind and its name. A lexer works on its own copy of the text, so that it can
// run on a worker thread while the document is edited.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace quill {

// One routine of a lexer's result.
struct routine_entry {
    int declaration_line = -1; // 1-based
    int first_body_line = -1;
    int last_body_line = -1; // -1 when the end of the body was not found
    std::string kind;        // "macro", "void", "sub", "task", "proc", "cons", "des"
    std::string name;
};

class TProcLexer {
public:
    TProcLexer(std::string text, int time_limit_ms);
    virtual ~TProcLexer() = default;

    // The lexer's work: builds the result text. Safe to run on any thread; it
    // reads only its own copy of the text.
    virtual void Execute() = 0;
    virtual int language_code() const = 0;

    // One line per routine, each ended by CR LF: "decl-first-last|kind|name".
    const std::string& result() const { return result_; }
    // Why the lexer stopped early, or empty.
    const std::string& error() const { return error_; }

    // Asks a running Execute to stop at its next check.
    void cancel() { cancelled_ = true; }

protected:
    void add_routine(int declaration, int first, int last, std::string_view kind,
                     std::string_view name);
    // True when the time limit has passed or the lexer was cancelled.
    bool out_of_time() const;

    std::string text_;
    std::string result_;
    std::string error_;

private:
    std::chrono::steady_clock::time_point started_;
    std::chrono::milliseconds limit_;
    std::atomic<bool> cancelled_{false};
};

// C and C++ (language code 2).
class TCppProcLexer : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 2; }
};

// Java and C#: the C lexer that also takes a "throws" clause before a body.
class TJavaProcLexer : public TCppProcLexer {
public:
    using TCppProcLexer::TCppProcLexer;
    int language_code() const override { return 4; }
};

// Delphi/Pascal (language code 3).
class TPasProcLexer : public TProcLexer {
public:
    using TProcLexer::TProcLexer;
    void Execute() override;
    int language_code() const override { return 3; }
};

inline constexpr int explorer_time_limit_ms = 3000;
inline constexpr std::string_view missing_implementation =
    "Implementation section not found (parser error?)";

// Splits a result text into routines; lines that do not parse are dropped.
std::vector<routine_entry> parse_routines(std::string_view result);

// The index of the first routine whose declaration line is at most `line` and
// whose last body line is at least `line`; -1 when none.
int routine_at_line(const std::vector<routine_entry>& routines, int line);

} // namespace quill
