/*
 * Writes the HTML site through the TDocGen steps. initialise stores the style sheet, builds the
 * model's XMI, loads it as a document and maps entities to their XMI identifiers. The start page
 * and each unit package page are XSLT transforms of that one document, and each is followed by its
 * diagram picture and link page. Page and picture names come from the identifiers, so the links
 * between pages agree.
 */
#include "docgen/htmldocgen.h"

#include "docgen/docresources.h"
#include "docgen/imagemap.h"
#include "text/textfile.h"

namespace quill {

THtmlDocGen::THtmlDocGen(const TObjectModel& model, TDiagramPicturer& picturer, doc_hooks hooks)
    : TDocGen(model, std::move(hooks)), picturer_(picturer) {}

THtmlDocGen::~THtmlDocGen() = default;

void THtmlDocGen::write_file(const std::string& name, std::string_view bytes) const {
    const file_status status = save_file(output_folder() + name, bytes, false);
    if (!status.ok) throw docgen_error(status.error);
}

void THtmlDocGen::initialise() {
    write_file("styles.css", doc_resource(css_resource));
    exporter_ = std::make_unique<TXMIExporter>(model(), hooks().show_status);
    exporter_->build();
    // The exporter's text goes through as_utf8 first, because it is parsed as UTF-8 and invalid
    // bytes would make the load fail.
    if (!model_document_.load_text(as_utf8(exporter_->text()), "model.xmi"))
        throw docgen_error("The model's XMI text does not load: " + model_document_.error());
    // The identifiers need the loaded document, so this must follow the load; id_of works only
    // from here on.
    ids_ = std::make_unique<TXmiIds>(model(), model_document_.get());
    // The detail stylesheet is compiled once and reused for every package page.
    if (!detail_.load_text(doc_resource(detail_xsl_resource), "p_detail.xsl"))
        throw docgen_error(stylesheet_failed);
}

void THtmlDocGen::write_start_page() {
    TXslStylesheet overview;
    if (!overview.load_text(doc_resource(overview_xsl_resource), "p_overview.xsl"))
        throw docgen_error(stylesheet_failed);
    write_file("overview.html", overview.transform(model_document_));
    write_diagram_files(model().root());
}

void THtmlDocGen::visit_package(const TUnitPackage& package) {
    const std::string& id = id_of(package);
    // For the identifier "xmi_7" this writes p_xmi_7.html, with package_id handed to the
    // stylesheet as a string parameter.
    write_file("p_" + id + ".html", detail_.transform(model_document_, {{"package_id", id}}));
    write_diagram_files(package);
}

void THtmlDocGen::finish() {
    if (hooks().open_file) hooks().open_file(output_folder() + "overview.html");
}

std::string THtmlDocGen::area_href(const TAbstractPackage& diagram,
                                   const TModelEntity& entity) const {
    // Only unit packages other than the unknown one have pages, and only
    // classes and interfaces have a place on them.
    const auto has_page = [this](const TModelEntity* package) {
        return package != nullptr && package != &model().unknown() &&
               dynamic_cast<const TUnitPackage*>(package) != nullptr && !id_of(*package).empty();
    };
    // On the overview diagram the boxes are packages and link to their own pages. Elsewhere a box
    // links to its anchor on the owner's page: a class "xmi_9" in package "xmi_4" gives
    // "p_xmi_4.html#xmi_9".
    if (&diagram == &model().root())
        return has_page(&entity) ? "p_" + id_of(entity) + ".html" : std::string();
    if (!is_instance<TClass>(entity) && !is_instance<TInterface>(entity)) return {};
    if (!has_page(entity.owner()) || id_of(entity).empty()) return {};
    return "p_" + id_of(*entity.owner()) + ".html#" + id_of(entity);
}

void THtmlDocGen::write_diagram_files(const TAbstractPackage& package) {
    // The root's files are p_overview.png or p_overview.svg plus p_overview_diagram.html; a unit
    // package's files use "p_" and its identifier instead.
    const std::string base =
        &package == &model().root() ? std::string(overview_base) : "p_" + id_of(package);
    const TBoxLink link = [this, &package](const TModelEntity& entity) {
        return area_href(package, entity);
    };
    const TDiagramPicture picture =
        picturer_.draw(package, output_folder(), base, link, picture_side_limit);
    // An SVG picture carries its own links, so its page only embeds it; a PNG gets an image map of
    // the boxes that link.
    write_file(base + "_diagram.html",
               picture.drawing ? drawing_page(picture.file, picture.width, picture.height)
                               : image_map_page(picture.file, linked_areas(picture.boxes, link)));
}

} // namespace quill
