#include "converters.h"

#include "cpp2xmls.h"
#include "foxpro2xmls.h"
#include "pbtoxmls.h"
#include "perl2xmls.h"

namespace quill {

std::unique_ptr<tsparser> make_converter(int converter_code) {
    switch (converter_code) {
    case 7:
        return std::make_unique<Tcppsparser>();
    case 10:
        return std::make_unique<Tfoxproparser>();
    case 11:
        return std::make_unique<Tperlparser>();
    case 15:
        return std::make_unique<Tpbsparser>();
    default:
        return nullptr;
    }
}

} // namespace quill
