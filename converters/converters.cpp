#include "converters.h"

#include "bas2xmls.h"
#include "cpp2xmls.h"
#include "op2xmls.h"
#include "vb2xmls.h"
#include "vs2xmls.h"

namespace quill {

std::unique_ptr<tsparser> make_converter(int converter_code) {
    switch (converter_code) {
    case 5:
        return std::make_unique<Tbasparser>();
    case 7:
        return std::make_unique<Tcppsparser>();
    case 12:
        return std::make_unique<Tvbsparser>();
    case 14:
        return std::make_unique<Tvsparser>();
    case 19:
        return std::make_unique<Topsparser>();
    default:
        return nullptr;
    }
}

} // namespace quill
