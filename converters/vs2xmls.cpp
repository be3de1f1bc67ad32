/*
 * Configures the shared Basic-family parser for the vbnet dialect. Its keyword table adds RETURN,
 * CONTINUE, TRY, CATCH and FINALLY kinds that the vb table lacks, and leaves out WSCRIPT.QUIT,
 * RESUME and WEND. STOP still shares the EXIT kind, and REM maps to the comment kind.
 */
#include "converters/vs2xmls.h"

namespace quill {

namespace {

constexpr keyword_entry vbnet_keywords[] = {
    {"EXIT", tkExit},         {"SUB", tkSub},     {"FUNCTION", tkFunction},
    {"PROPERTY", tkProperty}, {"STOP", tkExit},   {"GOTO", tkGoto},
    {"END", tkEnd},           {"REM", tkComment}, {"RETURN", tkReturn},
    {"CONTINUE", tkContinue}, {"TRY", tkTry},     {"CATCH", tkCatch},
    {"FINALLY", tkFinally},   {"DO", tkDo},       {"UNTIL", tkUntil},
    {"LOOP", tkLoop},         {"WHILE", tkWhile}, {"IF", tkIf},
    {"THEN", tkThen},         {"ELSE", tkElse},   {"ELSEIF", tkElseIf},
    {"ENDIF", tkEndIf},       {"FOR", tkFor},     {"NEXT", tkNext},
    {"SELECT", tkSelect},     {"CASE", tkCase},
};

} // namespace

Tvsparser::Tvsparser() : basic_parser(dialect::vbnet, vbnet_keywords, std::size(vbnet_keywords)) {}

} // namespace quill
