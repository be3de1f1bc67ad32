/*
 * Builds and paints the boxes of the class diagram. Each box listens to its model entity and turns
 * it into labels: stereotype and name in a shaded header, then separators, attributes and
 * operations filtered by visibility. It measures those labels to size itself and paints them over
 * a white body with a drop shadow. The class, interface and unit-package boxes differ in the
 * labels their make_labels produces. Each of their constructors calls refresh itself, because the
 * base constructor cannot reach the subclass's make_labels. A separate title item shows a package
 * name in the application palette's button colours.
 */
#include "classdiagram/rtfdbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QScreen>

#include <algorithm>

namespace quill::uml {

namespace {

const QColor header_colour(248, 244, 234);
const QColor shadow_colour(192, 192, 192);
constexpr int header_radius = 8;

// Counts as low colour at 256 colours or fewer; with no screen, it does not.
bool low_colour_screen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr && screen->depth() <= 8;
}

QString text_of(const std::string& s) {
    return QString::fromStdString(s);
}

// Separators have a fixed height and no width, so they never widen the box; a label with an icon
// is widened by icon_indent.
void measure(box_label& l) {
    if (l.separator) {
        l.height = separator_height;
        l.width = 0;
        return;
    }
    const QFontMetrics fm(l.font);
    l.height = fm.height();
    l.width = fm.horizontalAdvance(l.text) + (l.icon >= 0 ? icon_indent : 0);
}

box_label separator() {
    box_label l;
    l.separator = true;
    return l;
}

} // namespace

// A leading :: is dropped: for example, ::Foo shows as Foo, while a::Foo is kept.
QString display_name(const std::string& full_name) {
    QString s = text_of(full_name);
    if (s.startsWith(QStringLiteral("::"))) s.remove(0, 2);
    return s;
}

// Procedures, and any value outside the listed cases, are drawn black.
QColor operation_colour(TOperationType type) {
    switch (type) {
    case TOperationType::otConstructor:
        return QColor(0, 128, 0);
    case TOperationType::otDestructor:
        return QColor(255, 0, 0);
    case TOperationType::otFunction:
        return QColor(128, 128, 128);
    case TOperationType::otProcedure:
        break;
    }
    return QColor(0, 0, 0);
}

void paint_visibility_icon(QPainter& p, QPoint at, int visibility) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    // A 9-pixel square offset by half a pixel, so that the 1-pixel antialiased pen falls on whole
    // pixels.
    const QRectF r(at.x() + 0.5, at.y() + 0.5, 9, 9);
    // Any value other than private, package and protected falls to the green circle.
    if (visibility == viPrivate) {
        // A red square: closed to everybody else.
        p.setBrush(QColor(200, 40, 40));
        p.drawRect(r.adjusted(1, 1, -1, -1));
    } else if (visibility == viPackage) {
        // A blue triangle: open to the package.
        p.setBrush(QColor(60, 110, 200));
        QPolygonF triangle;
        triangle << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.bottom())
                 << QPointF(r.left(), r.bottom());
        p.drawPolygon(triangle);
    } else if (visibility == viProtected) {
        // A yellow diamond: open to descendants.
        p.setBrush(QColor(230, 190, 30));
        QPolygonF diamond;
        diamond << QPointF(r.center().x(), r.top()) << QPointF(r.right(), r.center().y())
                << QPointF(r.center().x(), r.bottom()) << QPointF(r.left(), r.center().y());
        p.drawPolygon(diamond);
    } else {
        // A green circle: open to all.
        p.setBrush(QColor(40, 160, 60));
        p.drawEllipse(r.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    p.restore();
}

// ---- boxes ------------------------------------------------------------------------

TRtfdBox::TRtfdBox(TModelEntity& entity, const TAbstractPackage* shown, int filter)
    : entity_(&entity), shown_(shown), filter_(filter) {
    // The box stays registered with its entity for its lifetime; entity_ is set once here, so the
    // destructor removes the same listener.
    entity_->add_listener(this);
}

TRtfdBox::~TRtfdBox() {
    entity_->remove_listener(this);
}

void TRtfdBox::set_filter(int filter) {
    // An unchanged filter skips relabelling and resizing.
    if (filter == filter_) return;
    filter_ = filter;
    refresh();
}

void TRtfdBox::refresh() {
    // Labels are rebuilt from scratch. The box then takes the summed label heights and the widest
    // label, each plus box_padding, but never less than box_min_width or min_height_.
    labels_.clear();
    make_labels();
    int height = 0, width = 0;
    for (box_label& l : labels_) {
        measure(l);
        height += l.height;
        width = std::max(width, l.width);
    }
    resize(std::max(box_min_width, width + box_padding),
           std::max(min_height_, height + box_padding));
}

QString TRtfdBox::hint() const {
    return text_of(entity_->documentation.short_description());
}

box_label TRtfdBox::name_label(bool italic) const {
    box_label l;
    const bool own = entity_->owner() == shown_;
    // An entity owned by the package on show gets its short name; any other gets its full name
    // without a leading ::.
    l.text = own ? text_of(entity_->name()) : display_name(entity_->full_name());
    l.font = QApplication::font();
    l.font.setBold(true);
    l.font.setItalic(italic);
    l.centred = true;
    l.header = true;
    return l;
}

void TRtfdBox::add_members(const TClassifier& c) {
    // "Hide all members" asks for more than any visibility has.
    const auto minimum =
        static_cast<TVisibility>(filter_ >= filter_hide_all ? 255 : std::max(filter_, 0));
    const TClassAndVisibilityFilter attributes(&is_instance<TAttribute>, minimum);
    const TClassAndVisibilityFilter operations(&is_instance<TOperation>, minimum);
    // Two iterators over the same features, each ordered by visibility, so all attributes come
    // before any operation.
    TModelIterator a(c.features(), &attributes, TIteratorOrder::ioVisibility);
    TModelIterator o(c.features(), &operations, TIteratorOrder::ioVisibility);
    const bool has_attributes = a.count() > 0, has_operations = o.count() > 0;
    // One separator goes under the header when there are any members, and another goes between
    // attributes and operations only when both exist. A box with no shown members has neither.
    if (has_attributes || has_operations) labels_.push_back(separator());
    while (a.has_next()) {
        const auto& attribute = a.next_as<TAttribute>();
        box_label l;
        l.text = text_of(attribute.name());
        const std::string type = shown_type(attribute.type(), attribute.type_text());
        // An empty type leaves just the name.
        if (!type.empty()) l.text += QStringLiteral(" : ") + text_of(type);
        l.font = QApplication::font();
        l.icon = attribute.visibility();
        labels_.push_back(l);
    }
    if (has_attributes && has_operations) labels_.push_back(separator());
    while (o.has_next()) {
        const auto& operation = o.next_as<TOperation>();
        box_label l;
        // Parameters are not listed; every operation shows a fixed (...) after its name.
        l.text = text_of(operation.name()) + QStringLiteral("(...)");
        l.font = QApplication::font();
        l.font.setItalic(operation.is_abstract());
        l.colour = operation_colour(operation.operation_type());
        l.icon = operation.visibility();
        labels_.push_back(l);
    }
}

void TRtfdBox::paint(QPainter& p, const QRect& area, bool /*on_screen*/) const {
    (void)area;
    // The body leaves shadow_offset pixels at the right and bottom. The shadow is the same
    // rectangle shifted into that space and painted first, so the body covers most of it.
    const QRect body(0, 0, width() - shadow_offset, height() - shadow_offset);
    p.fillRect(body.translated(shadow_offset, shadow_offset), shadow_colour);
    p.fillRect(body, Qt::white);

    // The header is the run of leading labels marked header; the first non-header label ends it.
    int header_height = 0;
    for (const box_label& l : labels_) {
        if (!l.header) break;
        header_height += l.height;
    }
    if (header_height > 0) {
        QPainterPath band;
        const QRectF r(body.left() + 2, body.top() + 2, body.width() - 4,
                       header_height + box_padding / 2 - 2);
        band.addRoundedRect(r, header_radius, header_radius);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        // On a low-colour screen the band is white, so the header is not shaded.
        p.fillPath(band, low_colour_screen() ? QColor(Qt::white) : header_colour);
        p.restore();
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // Adjusted by one so the 1-pixel frame stays inside the body.
    p.drawRect(body.adjusted(0, 0, -1, -1));

    // The labels use the box's width but for the frame and the shadow: a
    // box is its widest label plus 10, and the shadow takes 3 of those.
    int y = box_padding / 2;
    const int inner_left = 4;
    const int inner_right = body.width() - 2;
    for (const box_label& l : labels_) {
        if (l.separator) {
            p.setPen(QPen(Qt::black, 1));
            // A separator line spans the whole body width, frame included, at the middle of its
            // height.
            p.drawLine(body.left(), y + l.height / 2, body.right(), y + l.height / 2);
        } else {
            int x = inner_left;
            if (l.icon >= 0) {
                // The icon, about 10 pixels tall, is centred vertically in the label's line.
                paint_visibility_icon(p, QPoint(x, y + (l.height - 10) / 2), l.icon);
                x += icon_indent;
            }
            p.setFont(l.font);
            p.setPen(l.colour);
            // Text is clipped to the space between the icon (or inner_left) and inner_right; only
            // header labels are centred.
            const QRect text_rect(x, y, inner_right - x, l.height);
            p.drawText(text_rect,
                       (l.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter |
                           Qt::TextSingleLine,
                       l.text);
        }
        y += l.height;
    }
}

TRtfdClass::TRtfdClass(TClass& c, const TAbstractPackage* shown, int filter)
    : TRtfdBox(c, shown, filter) {
    refresh();
}

void TRtfdClass::make_labels() {
    const auto& c = static_cast<const TClass&>(*entity_);
    bool abstract = false;
    // A class is shown abstract (italic name) when any of its operations is abstract; the loop
    // stops at the first one found.
    for (TModelIterator o = c.operations(); o.has_next() && !abstract;)
        abstract = o.next_as<TOperation>().is_abstract();
    // Plain classes get no stereotype line; other kinds get one above the name.
    if (c.kind() != classifier_kind::plain) {
        box_label stereotype;
        stereotype.text = QStringLiteral("<<%1>>").arg(QLatin1String(kind_text(c.kind())));
        stereotype.font = QApplication::font();
        stereotype.centred = true;
        stereotype.header = true;
        labels_.push_back(stereotype);
    }
    labels_.push_back(name_label(abstract));
    add_members(c);
}

TRtfdInterface::TRtfdInterface(TInterface& i, const TAbstractPackage* shown, int filter)
    : TRtfdBox(i, shown, filter) {
    refresh();
}

void TRtfdInterface::make_labels() {
    box_label stereotype;
    const auto& i = static_cast<const TInterface&>(*entity_);
    // Annotations and interfaces share this box and differ only in the stereotype text.
    stereotype.text = i.kind() == classifier_kind::annotation ? QStringLiteral("<<annotation>>")
                                                             : QStringLiteral("<<interface>>");
    stereotype.font = QApplication::font();
    stereotype.centred = true;
    stereotype.header = true;
    labels_.push_back(stereotype);
    labels_.push_back(name_label(false));
    add_members(static_cast<const TInterface&>(*entity_));
}

TRtfdUnitPackage::TRtfdUnitPackage(TAbstractPackage& p, const TAbstractPackage* shown)
    : TRtfdBox(p, shown, filter_show_all) {
    // min_height_ is set before refresh, so the measured size is at least package_box_height tall.
    min_height_ = package_box_height;
    refresh();
    // The height is then forced to package_box_height, even when the name label would need more.
    resize(width(), package_box_height);
}

void TRtfdUnitPackage::make_labels() {
    // Packages show only their name, so the filter passed to the base has no effect on them.
    labels_.push_back(name_label(false));
}

// ---- title ------------------------------------------------------------------------

TRtfdTitle::TRtfdTitle(const QString& package_name)
    : text_(QStringLiteral("   ") + package_name),
      font_(QStringLiteral("Times New Roman"), 12, QFont::Bold) {
    // The three leading spaces are part of the measured text; the item is 8 pixels wider and 4
    // taller than the text.
    const QFontMetrics fm(font_);
    set_geometry(QRect(0, 0, fm.horizontalAdvance(text_) + 8, fm.height() + 4));
}

void TRtfdTitle::paint(QPainter& p, const QRect& area, bool /*on_screen*/) const {
    (void)area;
    // Colours come from the application palette, so the title follows the current style's button
    // colours.
    p.fillRect(QRect(QPoint(0, 0), size()), QApplication::palette().color(QPalette::Button));
    p.setFont(font_);
    p.setPen(QApplication::palette().color(QPalette::ButtonText));
    p.drawText(QRect(QPoint(0, 0), size()), Qt::AlignLeft | Qt::AlignVCenter, text_);
}

} // namespace quill::uml
