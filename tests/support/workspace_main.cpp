// The tests of the desktop program's parts run on Qt's offscreen platform, with
// the settings, desktop entries and the documents folder in a folder of their
// own. Their windows open no first-start sample unless a test asks for it.
#include "workspace/application.h"
#include "workspace/umainform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    // The documents folder, where the exports propose to write, is a
    // folder of the test's own as well.
    QDir().mkpath(home.path() + QStringLiteral("/config"));
    QFile dirs(home.path() + QStringLiteral("/config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly))
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(home.path()) + "/documents\"\n");
    dirs.close();
    quill::TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillpad-tests"));
    quill::TMainform::set_first_start_sample_default(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
