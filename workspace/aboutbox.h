// The about box: the product name, its version, two pictures that open the
// product's web address when clicked, and an OK button.
#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace quill {

extern const char* const product_name;    // "Quillpad"
extern const char* const product_version; // "2.7"

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Called with nothing when a picture is clicked (the workspace opens its web address).
    std::function<void()> picture_clicked;

    QLabel* picture(int i) const { return pictures_[i]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* pictures_[2] = {};
};

} // namespace quill
