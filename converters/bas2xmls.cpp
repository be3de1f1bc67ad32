#include "converters/bas2xmls.h"

namespace quill {

namespace {

constexpr keyword_entry qbasic_keywords[] = {
    {"EXIT", tkExit},
    {"RETURN", tkReturn},
    {"SUB", tkSub},
    {"DEF", tkSub},
    {"FUNCTION", tkFunction},
    {"PROPERTY", tkProperty},
    {"STOP", tkExit},
    {"GOTO", tkGoto},
    {"END", tkEnd},
    {"REM", tkComment},
    {"ON", tkOn},
    {"DO", tkDo},
    {"UNTIL", tkUntil},
    {"LOOP", tkLoop},
    {"WHILE", tkWhile},
    {"WEND", tkEndWhile},
    {"IF", tkIf},
    {"THEN", tkThen},
    {"ELSE", tkElse},
    {"ELSEIF", tkElseIf},
    {"ENDIF", tkEndIf},
    {"FOR", tkFor},
    {"NEXT", tkNext},
    {"SELECT", tkSelect},
    {"CASE", tkCase},
};

} // namespace

// The DO flag starts clear with every new converter and then lives as long as it.
Tbasparser::Tbasparser()
    : basic_parser(dialect::qbasic, qbasic_keywords, std::size(qbasic_keywords)) {
    case_sensitive = false;
}

} // namespace quill
