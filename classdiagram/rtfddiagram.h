// The class diagram of one package of the class model on a connect panel:
// class and interface boxes with their members (or package boxes), the lines
// between them, the layout kept in the model's ".kexPlan" file, and the
// automatic layout where none is kept. The panel is shared with the box
// diagram of flowcharts: whoever draws clears it, and the class diagram
// forgets its boxes when the panel is cleared by the other.
#pragma once

#include "classdiagram/moduleconfig.h"
#include "classdiagram/rtfdbox.h"
#include "classmodel/model.h"

#include <QImage>
#include <QPainter>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace quill::uml {

inline constexpr const char* save_layout_question = "Save changed layout?";
inline constexpr const char* layout_read_message =
    "Diagram layout and settings was read from file: ";
inline constexpr const char* layout_write_failed = "Could not write layout to disk";
inline constexpr const char* class_not_found = "class not found: ";

// A box's place for pictures and image maps.
struct box_bounds {
    TModelEntity* entity = nullptr;
    QRect rect; // on the panel
};

class TRtfdDiagram : public QObject,
                     public TBeforeObjectModelListener,
                     public TAfterObjectModelListener,
                     public TAfterListener<TUnitPackage> {
    Q_OBJECT
public:
    // `config` gives the save rule and the defaults of new diagrams (the
    // built-in defaults when nullptr); both must outlive the diagram.
    TRtfdDiagram(TObjectModel& model, TConnectPanel* panel, const TConfig* config = nullptr,
                 QObject* parent = nullptr);
    ~TRtfdDiagram() override;

    TObjectModel& model() const { return model_; }
    TConnectPanel* panel() const { return panel_; }
    TAbstractPackage* package() const { return package_; }
    // Shows a package (nullptr: the overview); a changed layout of the
    // package shown before is stored first by the save rule. Scrolls home.
    void show_package(TAbstractPackage* package);
    // Fills the panel with the diagram of the package shown.
    void rebuild();
    // The diagram's boxes are on the panel.
    bool on_panel() const { return on_panel_; }

    int member_filter() const { return member_filter_; }
    void set_member_filter(int filter);
    bool show_associations() const { return show_associations_; }
    // Rebuilds with or without association boxes and lines, keeping the
    // positions of the boxes that stay.
    void set_show_associations(bool on);

    // The automatic layout over the boxes; false with the reason in `error`
    // when it failed (the boxes keep their places).
    bool layout(QString* error = nullptr);
    void hide_selected();
    void show_hidden();
    bool has_hidden_boxes() const { return has_hidden_; }
    // Shows the package of the selected package box; false when none is selected.
    bool open_selected_package();
    // The package overview above the package shown, or nullptr at the top.
    TAbstractPackage* overview() const;
    // Shows the overview above the package shown as it was left (box places,
    // selection, zoom and scroll position), or with the package's box
    // selected and in view when it was not shown before; false at the top.
    bool go_up();

    // The next visible box after the selected one, in reading order (top to
    // bottom, left to right, round at the end), whose entity's name holds
    // `text` in any letter case; nullptr when none does.
    TRtfdBox* find_box(const QString& text) const;
    // Selects that box and scrolls it into view; false (and "class not
    // found: " and the text in the status bar) when there is none.
    // `top_room`: viewport pixels at the top that something covers.
    bool find_next(const QString& text, int top_room = 0);
    // Scrolls as little as needed to show the item (its top-left part when
    // it is larger than the view), below `top_room` viewport pixels.
    void reveal(const TConnectItem* item, int top_room = 0);

    // Boxes by the full name of their entity.
    const std::map<std::string, TRtfdBox*>& boxes() const { return boxes_; }
    TRtfdBox* box_of(const TModelEntity& entity) const;
    std::vector<box_bounds> bounds() const;
    // "full name,left,top,right,bottom" per box.
    QStringList box_bounds_text() const;
    // The rectangle that holds every visible box.
    QRect boxes_rect() const;
    // The panel painted without selection marks, cropped to the boxes.
    QImage picture() const;
    // The picture on the clipboard (as an image: there are no metafiles here).
    void copy_to_clipboard() const;
    // The whole panel as a PNG or BMP file in its colours (black and white
    // with the "DiMonochromePictures" setting), painted band by band; after
    // each band `progress` gets the rows done and all rows (it may let events
    // run, or throw to stop: no file is written then). Throws
    // image_export_error, also for a picture beyond what the format holds.
    void save_as_picture(const QString& path,
                         const std::function<void(int rows_done, int rows)>& progress = {});
    // The diagram's boxes and lines as an SVG drawing; throws image_export_error.
    void save_as_svg(const QString& path);

    // The file that keeps the layouts: the model's settings file, else the
    // program's path with the extension ".kexPlan".
    QString layout_file() const;
    bool layout_changed() const { return layout_changed_ || (on_panel_ && panel_->modified()); }
    // Stores the layout by the save rule when it changed; true when it was
    // written.
    bool store_if_changed();
    // Writes the sections of every box and of the diagram; false (and a
    // trace line) when the file could not be written.
    bool store_layout();

    // The Yes/No question of the save rule (a message box unless replaced).
    std::function<bool(const QString&)> ask_yes_no;
    // The main window's status message.
    std::function<void(const QString&)> show_status;

    void BeforeChange(TObjectModel& sender) override;
    void AfterChange(TObjectModel& sender) override;
    void AfterAddChild(TUnitPackage& sender, TModelEntity& child) override;

signals:
    // The diagram was drawn on the panel.
    void rebuilt();

private:
    std::string box_section(const TModelEntity& entity) const;
    std::string diagram_section() const;
    void clear_panel();
    void panel_clearing();
    void forget_boxes();
    void listen_to(TAbstractPackage* package);
    TRtfdBox* add_box(TModelEntity& entity);
    void add_classifier(TClassifier& classifier);
    void add_connections(TRtfdBox* box);
    // Reads the stored positions; true when the automatic layout is needed.
    bool read_positions(const std::map<std::string, QRect>& kept, bool& from_file);
    void read_diagram_settings();
    // Places boxes that have no place yet apart from the others.
    void place_apart(const std::vector<TRtfdBox*>& fresh);
    // Paints `area` of the panel at the painter's origin, without selection
    // marks or background.
    void paint_for_export(QPainter& p, const QRect& area) const;
    void apply_scroll();
    // What the overview looked like when it was left for a package.
    struct view_memo {
        std::map<std::string, QRect> places;
        std::set<std::string> hidden, selected;
        int scroll_x = 0, scroll_y = 0;
        double zoom = 1.0;
        bool changed = false; // moved boxes not stored
    };
    void remember_view();
    void restore_view(const view_memo& memo);

    TObjectModel& model_;
    QPointer<TConnectPanel> panel_;
    const TConfig* config_;
    TConfig defaults_;
    TAbstractPackage* package_ = nullptr;
    TUnitPackage* listened_ = nullptr;
    std::map<std::string, TRtfdBox*> boxes_;
    TRtfdTitle* title_ = nullptr;
    int member_filter_ = 0;
    bool show_associations_ = false;
    bool layout_changed_ = false;
    bool has_hidden_ = false;
    bool on_panel_ = false;
    bool clearing_ = false;
    int scroll_x_ = 0, scroll_y_ = 0; // stored scroll positions to apply
    // A package was chosen since the last rebuild: the boxes on the panel
    // are another diagram's and keep no places.
    bool package_chosen_ = false;
    std::map<const TAbstractPackage*, view_memo> memos_;
};

} // namespace quill::uml
