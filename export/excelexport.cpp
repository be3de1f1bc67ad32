#include "export/excelexport.h"

#include "office/documents.h"
#include "office/sheetdrawing.h"

namespace quill {

namespace {

// The template read as a workbook, or a new one without a template.
office::package open_workbook(const std::string& template_path) {
    if (template_path.empty()) return office::new_workbook("");
    office::package pkg;
    try {
        pkg = office::package::read_file(template_path);
    } catch (const office::office_error& e) {
        throw office::office_error("The template " + template_path +
                                   " cannot be read as an Excel workbook: " + e.what());
    }
    if (office::kind_of(pkg) != office::document_kind::workbook)
        throw office::office_error("The template " + template_path + " is not an Excel workbook.");
    office::active_sheet_part(pkg); // a workbook without a worksheet has nowhere to draw
    return pkg;
}

} // namespace

office_run_result export_excel(const drawing_request& r, txml2script& engine,
                               const std::string& path, bool show_code, bool replace) {
    office_run_result result;
    result.path = path;
    result.show_code = show_code;
    try {
        office::package workbook = open_workbook(r.template_path);
        // The template's cells may name the file and the routine; a cell
        // that cannot be changed is left as it is.
        try {
            office::replace_document_placeholders(workbook, {r.file_name, r.function_name});
        } catch (const office::office_error&) {
        }
        office_chart chart = draw_office_chart(r, engine, office::office_program::excel, show_code,
                                               office::next_sheet_drawing_id(workbook));
        result.chart_drawn = chart.drawn;
        if (chart.drawn) {
            // From the sheet's left edge, below the header area.
            chart.drawing.move(0, r.header_height * points_per_inch);
            office::add_sheet_drawing(workbook, chart.drawing);
            result.shapes = static_cast<int>(chart.drawing.shapes.size());
            result.connectors = static_cast<int>(chart.drawing.connectors.size());
        } else {
            result.notes.push_back("The document has no flowchart to draw: " + path +
                                   " holds the template's sheet only.");
        }
        workbook.save(path, replace);
        result.saved = true;
    } catch (const office::office_error& e) {
        result.error = e.what();
    }
    return result;
}

office_start_result run_excel_start(const drawing_request& r, txml2script& engine) {
    return run_both(r, [&](const std::string& path, bool show_code) {
        return export_excel(r, engine, path, show_code);
    });
}

} // namespace quill
