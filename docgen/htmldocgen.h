// The HTML documentation site: a style sheet, an overview page, a page per
// unit package, and for the overview and every unit package a diagram
// picture with its image map (an SVG drawing whose boxes link, where the
// picture would be too big for browsers). The pages come from the stored XSLT
// stylesheets applied to the documentation XMI of the model.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "docgen/diagrampicture.h"
#include "docgen/docgen.h"
#include "docgen/xmiids.h"
#include "docgen/xsltdoc.h"
#include "xmi/xmidocexporter.h"

namespace quill {

inline constexpr const char* stylesheet_failed = "nix";
inline constexpr std::string_view overview_base = "p_overview";

class THtmlDocGen : public TDocGen {
public:
    // `picturer` draws the diagrams; it must outlive the generator.
    THtmlDocGen(const TObjectModel& model, TDiagramPicturer& picturer, doc_hooks hooks = {});
    ~THtmlDocGen() override;

    // Diagrams with a longer side are written as SVG drawings.
    int picture_side_limit = max_picture_side;

    // The identifier of a package or classifier in the XMI (after initialise).
    const std::string& id_of(const TModelEntity& entity) const { return ids_->of(entity); }

protected:
    void initialise() override;
    void write_start_page() override;
    void visit_package(const TUnitPackage& package) override;
    void finish() override;

private:
    // The picture and the image map (or the drawing and its page) of the
    // root package or of a unit package.
    void write_diagram_files(const TAbstractPackage& package);
    // Where an area of the package's diagram links to; "" for a box whose
    // entity has no page or no place on one.
    std::string area_href(const TAbstractPackage& diagram, const TModelEntity& entity) const;
    // Creates or replaces the file in the output folder; throws docgen_error.
    void write_file(const std::string& name, std::string_view bytes) const;

    TDiagramPicturer& picturer_;
    std::unique_ptr<TXMIExporter> exporter_;
    TXmlDocument model_document_;
    TXslStylesheet detail_;
    std::unique_ptr<TXmiIds> ids_;
};

} // namespace quill
