// Writes the flowchart pictures as bitmap files: big ones into photo1/ and
// small ones into photo2/ under the folder given on the command line.
#include "layout/gui/flowpictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepictures FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!quill::gui::write_picture_files(out.filePath("photo1"), false) ||
        !quill::gui::write_picture_files(out.filePath("photo2"), true)) {
        std::fprintf(stderr, "makepictures: cannot write the pictures under %s\n", argv[1]);
        return 1;
    }
    return 0;
}
