#include "converters.h"

#include "cpp2xmls.h"

namespace quill {

std::unique_ptr<tsparser> make_converter(int converter_code) {
    switch (converter_code) {
    case 7:
        return std::make_unique<Tcppsparser>();
    default:
        return nullptr;
    }
}

} // namespace quill
