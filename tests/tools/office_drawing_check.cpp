// Reads back the flowchart drawings of Office files the exports wrote and
// prints what misleads in each (a connector through a shape not its end,
// overlapping shapes, a text that does not fit its shape), as the export
// tests check them. Arguments: .vsdx, .docx, .xlsx or .pptx files. Prints one
// line per file with its shape, connector and fault counts, then the faults;
// exits 1 when any file has one.
#include "tests/support/drawing_check.h"

#include <iostream>

int main(int argc, char** argv) {
    int bad = 0;
    for (int i = 1; i < argc; ++i) {
        try {
            const auto pkg = quill::office::package::read_file(argv[i]);
            const auto d = quill::fixtures::read_office_drawing(pkg);
            const auto faults = quill::fixtures::drawing_faults(d);
            std::cout << argv[i] << ": " << d.shapes.size() << " shapes, " << d.connectors.size()
                      << " connectors, " << faults.size() << " faults\n";
            for (const auto& f : faults)
                std::cout << "  " << f << "\n";
            if (!faults.empty() || d.shapes.empty()) ++bad;
        } catch (const std::exception& e) {
            std::cout << argv[i] << ": cannot be read: " << e.what() << "\n";
            ++bad;
        }
    }
    return bad == 0 ? 0 : 1;
}
