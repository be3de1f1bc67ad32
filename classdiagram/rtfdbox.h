// The boxes of a class diagram: class, interface and package boxes as items
// of the connect panel, each bound to one entity of the class model, and the
// title label of a package's diagram.
#pragma once

#include "boxview/connectpanel.h"
#include "classmodel/model.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

namespace quill::uml {

// Member filters: the lowest visibility a listed member has.
inline constexpr int filter_show_all = 0;
inline constexpr int filter_hide_private = 1;
inline constexpr int filter_hide_private_protected = 2;
inline constexpr int filter_hide_all = 4;

inline constexpr int box_min_width = 185;
inline constexpr int box_min_height = 41;
inline constexpr int box_padding = 10;
inline constexpr int package_box_height = 45;
inline constexpr int separator_height = 16;
inline constexpr int icon_indent = 14;
inline constexpr int shadow_offset = 3;

// A name for display: the model's full names start with the root's empty
// name and "::", which a reader does not need.
QString display_name(const std::string& full_name);

// One line of a box: a text (with a visibility icon when `icon` >= 0) or a
// separator.
struct box_label {
    QString text;
    QFont font;
    QColor colour = Qt::black;
    bool centred = false;
    bool separator = false;
    bool header = false; // painted on the header band
    int icon = -1;       // the visibility whose icon stands left of the text
    int height = 0;
    int width = 0;
};

class TRtfdBox : public TConnectItem,
                 public TAfterListener<TClass>,
                 public TAfterListener<TInterface>,
                 public TAfterListener<TUnitPackage>,
                 public TAfterListener<TLogicPackage> {
public:
    // `shown` is the package the diagram shows (names of its own entities
    // are short); `filter` the member filter.
    TRtfdBox(TModelEntity& entity, const TAbstractPackage* shown, int filter);
    ~TRtfdBox() override;

    TModelEntity& entity() const { return *entity_; }
    int filter() const { return filter_; }
    // New member filter: the labels and the size follow.
    void set_filter(int filter);
    // Labels and size made anew from the entity.
    void refresh();
    const std::vector<box_label>& labels() const { return labels_; }
    // The short description of the entity's documentation.
    QString hint() const;
    virtual bool is_package() const { return false; }

    void paint(QPainter& p, const QRect& area, bool on_screen) const override;

    void AfterEntityChange(TClass&) override { refresh(); }
    void AfterAddChild(TClass&, TModelEntity&) override { refresh(); }
    void AfterEntityChange(TInterface&) override { refresh(); }
    void AfterAddChild(TInterface&, TModelEntity&) override { refresh(); }
    void AfterEntityChange(TUnitPackage&) override { refresh(); }
    void AfterEntityChange(TLogicPackage&) override { refresh(); }

protected:
    virtual void make_labels() = 0;
    // The name label: bold and centred; the entity's name when it lies in
    // the shown package, else its full name.
    box_label name_label(bool italic) const;
    void add_members(const TClassifier& c);

    TModelEntity* entity_;
    const TAbstractPackage* shown_;
    int filter_;
    std::vector<box_label> labels_;
    int min_height_ = box_min_height;
};

class TRtfdClass : public TRtfdBox {
public:
    TRtfdClass(TClass& c, const TAbstractPackage* shown, int filter);

protected:
    void make_labels() override;
};

class TRtfdInterface : public TRtfdBox {
public:
    TRtfdInterface(TInterface& i, const TAbstractPackage* shown, int filter);

protected:
    void make_labels() override;
};

class TRtfdUnitPackage : public TRtfdBox {
public:
    TRtfdUnitPackage(TAbstractPackage& p, const TAbstractPackage* shown);
    bool is_package() const override { return true; }

protected:
    void make_labels() override;
};

// The title at the top of a package's diagram: three blanks and the full
// name of the package, bold serif 12 point on the button-face colour.
class TRtfdTitle : public TConnectItem {
public:
    explicit TRtfdTitle(const QString& package_name);
    const QString& text() const { return text_; }
    void paint(QPainter& p, const QRect& area, bool on_screen) const override;

private:
    QString text_;
    QFont font_;
};

// The colour of an operation's label by its type.
QColor operation_colour(TOperationType type);
// Paints the icon of a visibility in a 10 x 10 square at `at`.
void paint_visibility_icon(QPainter& p, QPoint at, int visibility);

} // namespace quill::uml
