/*
 * Builds the box diagram of a converted region without showing a window and writes it to
 * request.output. A QApplication is created first. An editor document is then loaded with the
 * whole file text and filled with the chart state that the box page reads. The page builds its
 * panel from that document. The panel is then saved as a PNG through the image export, or painted
 * into an SVG generator when request.svg is set.
 */
#include "app/boxpicture.h"

#include "editor/colourings.h"
#include "boxview/flowchartpage.h"
#include "boxview/imageexport.h"
#include "statement/languages.h"
#include "editor/mysynedit.h"

#include <QApplication>
#include <QPainter>
#include <QSvgGenerator>

namespace quill {

bool draw_box_picture(const box_picture_request& request, int argc, char** argv,
                      std::string& error) {
    // The offscreen platform is chosen only when no platform is set and neither an X11 nor a
    // Wayland display exists, so a headless run can still create the application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TMySynEdit doc;
    doc.load_text(request.text);
    doc.set_colouring(HighlighterOfIndex(request.language));
    doc.set_bookmark(TMySynEdit::begin_mark, 1, request.region.first_line);
    document_chart_state& chart = doc.chart;
    chart.language_index = request.language;
    chart.converter_code = converter_code_of(request.language);
    chart.region_code = request.region.text;
    chart.statement_xml = request.result.xml;
    chart.code_without_comments = request.result.code_text;
    chart.comments_only = request.result.comment_text;
    chart.grid_script = request.grid_script;
    chart.chart_level = request.level;
    chart.display_text_mode = request.text_mode;
    chart.function_name = request.function_name;

    TFlowchartBoxPage page;
    page.resize(800, 600);
    page.build(&doc, chart.chart_level, QString::fromStdString(chart.function_name),
               chart.display_text_mode);
    TConnectPanel& panel = *page.panel();
    // An empty panel means the page built no boxes; this is reported as an error so no empty
    // picture is written.
    if (panel.managed_objects().empty()) {
        error = "the region has no flowchart to draw";
        return false;
    }
    const QString out = QString::fromLocal8Bit(request.output.c_str());
    if (!request.svg) {
        try {
            save_panel_image(panel, out);
        } catch (const image_export_error& e) {
            error = e.what();
            return false;
        }
        return true;
    }
    panel.deselect_all();
    QSvgGenerator svg;
    svg.setFileName(out);
    svg.setSize(panel.size());
    // The view box matches the panel size, so one SVG unit is one panel pixel.
    svg.setViewBox(QRect(QPoint(0, 0), panel.size()));
    QPainter painter;
    if (!painter.begin(&svg)) {
        error = "cannot write " + request.output;
        return false;
    }
    panel.paint_area(painter, panel.rect(), false);
    painter.end();
    return true;
}

} // namespace quill
