// Tests of widgets below the workspace run real widgets on Qt's offscreen
// platform, with settings, desktop entries and the documents folder in a folder of their own.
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
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("quillpad-tests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
