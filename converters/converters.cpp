/*
 * Builds the parser for a converter code: each call to make_converter creates a new converter
 * object and hands it to the caller through a unique_ptr, so two calls never share one object, and
 * make_registry in converters.h passes this function to the registry as its source of converters.
 */
#include "converters/converters.h"

#include "converters/bas2xmls.h"
#include "converters/bash2xmls.h"
#include "converters/cpp2xmls.h"
#include "converters/cs2xmls.h"
#include "converters/csh2xmls.h"
#include "converters/fortran772xmls.h"
#include "converters/fortran902xmls.h"
#include "converters/foxpro2xmls.h"
#include "converters/javascript2xmls.h"
#include "converters/op2xmls.h"
#include "converters/pbtoxmls.h"
#include "converters/perl2xmls.h"
#include "converters/php2xmls.h"
#include "converters/pl2xmls.h"
#include "converters/python2xmls.h"
#include "converters/sqr2xmls.h"
#include "converters/tsql2xmls.h"
#include "converters/vb2xmls.h"
#include "converters/vs2xmls.h"

namespace quill {

std::unique_ptr<tsparser> make_converter(int converter_code) {
    switch (converter_code) {
    case 1: return std::make_unique<Tbashparser>();
    case 2: return std::make_unique<Tcshparser>();
    case 3: return std::make_unique<Tfortran77parser>();
    case 4: return std::make_unique<Tfortran90parser>();
    case 5: return std::make_unique<Tbasparser>();
    case 6: return std::make_unique<Tphpparser>();
    case 7: return std::make_unique<Tcppsparser>();
    case 9: return std::make_unique<Tjavascriptparser>();
    case 10: return std::make_unique<Tfoxproparser>();
    case 11: return std::make_unique<Tperlparser>();
    case 12: return std::make_unique<Tvbsparser>();
    case 13: return std::make_unique<Tcsparser>();
    case 14: return std::make_unique<Tvsparser>();
    case 15: return std::make_unique<Tpbsparser>();
    case 16: return std::make_unique<Tplsparser>();
    case 17: return std::make_unique<Ttsqlsparser>();
    case 18: return std::make_unique<Tsqrparser>();
    case 19: return std::make_unique<Topsparser>();
    case 20: return std::make_unique<Tpythonparser>();
    // Codes 9 and 21 both build the JavaScript converter; only 21 passes `typescript` to its
    // constructor.
    case 21: return std::make_unique<Tjavascriptparser>(Tjavascriptparser::typescript);
    // A code with no case here, such as 0, 8 or anything above 21, yields nullptr, which callers
    // must check before use.
    default: return nullptr;
    }
}

} // namespace quill
