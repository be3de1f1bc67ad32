#include "converters.h"

#include "cpp2xmls.h"
#include "cs2xmls.h"
#include "fortran772xmls.h"
#include "fortran902xmls.h"
#include "javascript2xmls.h"
#include "php2xmls.h"

namespace quill {

std::unique_ptr<tsparser> make_converter(int converter_code) {
    switch (converter_code) {
    case 3:
        return std::make_unique<Tfortran77parser>();
    case 4:
        return std::make_unique<Tfortran90parser>();
    case 6:
        return std::make_unique<Tphpparser>();
    case 7:
        return std::make_unique<Tcppsparser>();
    case 9:
        return std::make_unique<Tjavascriptparser>();
    case 13:
        return std::make_unique<Tcsparser>();
    default:
        return nullptr;
    }
}

} // namespace quill
