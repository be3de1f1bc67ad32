// A plain item for the connect panel's tests: a rectangle of one colour.
#pragma once

#include "boxview/connectpanel.h"

#include <QColor>
#include <QPainter>

namespace quill::fixtures {

class filled_item : public TConnectItem {
public:
    filled_item(const QRect& geometry, QColor colour) : TConnectItem(geometry), colour_(colour) {}
    void paint(QPainter& p, const QRect& area, bool) const override { p.fillRect(area, colour_); }

private:
    QColor colour_;
};

} // namespace quill::fixtures
