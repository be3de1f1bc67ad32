/*
 * Configures the shared Basic-family parser for the vb dialect. A table maps each upper-case
 * keyword to a token kind, with several words sharing a kind (STOP with EXIT, RESUME with GOTO,
 * WEND as the end of WHILE), and the constructor passes the table with its length.
 */
#include "converters/vb2xmls.h"

namespace quill {

namespace {

constexpr keyword_entry vb_keywords[] = {
    {"EXIT", tkExit},
    {"WSCRIPT.QUIT", tkQuit},
    {"SUB", tkSub},
    {"FUNCTION", tkFunction},
    {"PROPERTY", tkProperty},
    {"STOP", tkExit},
    {"GOTO", tkGoto},
    {"RESUME", tkGoto},
    {"END", tkEnd},
    {"REM", tkComment},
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

// REM maps to the comment kind, so the parser sees remarks as comments.
Tvbsparser::Tvbsparser() : basic_parser(dialect::vb, vb_keywords, std::size(vb_keywords)) {}

} // namespace quill
