/*
 * Builds a modal dialog with two pictures drawn at run time on either side of the product name and
 * version, and an OK button that accepts it. The dialog filters the mouse events of both pictures
 * itself. A button release on either picture calls picture_clicked when it is set, and the event
 * stops there.
 */
#include "workspace/aboutbox.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace quill {

const char* const product_name = "Quillpad";
const char* const product_version = "2.7";

namespace {

// The product's mark: a quill over a page.
QPixmap draw_mark() {
    // Each picture is painted on a transparent 64 by 64 pixmap, so only the strokes and fills show
    // against the dialog.
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 90, 90), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10.5, 8.5, 36, 48));
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    // Ruled lines at y = 18, 25, 32, 39 and 46 all fall inside the page, whose bottom edge is at
    // 56.5.
    for (int y = 18; y <= 46; y += 7)
        p.drawLine(QPointF(16, y), QPointF(40, y));
    QPainterPath quill;
    quill.moveTo(58, 4);
    // Two curves join the same ends, (58, 4) and (26, 52), but bulge by different amounts, so
    // together they enclose the quill's blade for the brush to fill.
    quill.cubicTo(44, 10, 34, 28, 26, 52);
    quill.cubicTo(38, 34, 50, 22, 58, 4);
    p.setPen(QPen(QColor(20, 60, 140), 1.5));
    p.setBrush(QColor(90, 140, 220));
    p.drawPath(quill);
    return pixmap;
}

// A small flowchart: start, a decision with two ways, an end.
QPixmap draw_chart() {
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(200, 230, 200));
    p.drawRoundedRect(QRectF(20.5, 2.5, 24, 10), 5, 5);
    p.drawLine(QPointF(32.5, 12.5), QPointF(32.5, 20.5));
    QPolygonF diamond;
    diamond << QPointF(32.5, 20.5) << QPointF(46.5, 31.5) << QPointF(32.5, 42.5)
            << QPointF(18.5, 31.5);
    p.setBrush(QColor(250, 230, 160));
    p.drawPolygon(diamond);
    // The second way leaves the diamond's right corner and runs down at x = 56.5. A line at y =
    // 55.5 then reaches the end box's right side at x = 44.5.
    p.drawLine(QPointF(46.5, 31.5), QPointF(56.5, 31.5));
    p.drawLine(QPointF(56.5, 31.5), QPointF(56.5, 52.5));
    p.drawLine(QPointF(32.5, 42.5), QPointF(32.5, 50.5));
    p.setBrush(QColor(200, 220, 245));
    p.drawRect(QRectF(20.5, 50.5, 24, 10));
    p.drawLine(QPointF(56.5, 55.5), QPointF(44.5, 55.5));
    return pixmap;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setModal(true);
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    pictures_[0] = new QLabel(this);
    pictures_[0]->setPixmap(draw_mark());
    pictures_[1] = new QLabel(this);
    pictures_[1]->setPixmap(draw_chart());
    auto* texts = new QVBoxLayout;
    auto* name = new QLabel(QString::fromLatin1(product_name), this);
    name->setObjectName(QStringLiteral("ProductName"));
    QFont big = name->font();
    // The name is six points larger than the dialog's font, whatever that size is.
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    name->setFont(big);
    auto* version =
        new QLabel(QStringLiteral("Version ") + QString::fromLatin1(product_version), this);
    version->setObjectName(QStringLiteral("Version"));
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addStretch();
    row->addWidget(pictures_[0]);
    row->addLayout(texts, 1);
    row->addWidget(pictures_[1]);
    column->addLayout(row);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    // The labels pass their mouse events to this dialog's eventFilter, and the pointing cursor
    // shows that they can be clicked.
    for (QLabel* picture : pictures_) {
        picture->setCursor(Qt::PointingHandCursor);
        picture->installEventFilter(this);
    }
}

bool TAboutBox::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == pictures_[0] || watched == pictures_[1])) {
        // The release is consumed even when no callback is set, so the label itself never handles
        // it.
        if (picture_clicked) picture_clicked();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace quill
