// How long saving a class diagram as a picture holds the window: imports the
// files, shows the package with the most classifiers (or the one named) on a
// panel, saves it band by band as the "Save diagram as picture..." command
// does, and prints the picture's size, the whole time and the longest time
// between two bands (when the window's events run).
//   picture_save_timing OUT.png [-nPACKAGE] FILES...
#include "boxview/connectpanel.h"
#include "classmodel/importers.h"
#include "classdiagram/rtfddiagram.h"
#include "classmodel/integrator.h"

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: picture_save_timing OUT.png [-nPACKAGE] FILES...\n");
        return 2;
    }
    const QString out = args[1];
    QString wanted;
    std::vector<std::string> files;
    for (const QString& a : args.mid(2)) {
        if (a.startsWith(QStringLiteral("-n")))
            wanted = a.mid(2);
        else
            files.push_back(a.toStdString());
    }
    quill::TObjectModel model;
    quill::import_hooks hooks;
    const quill::integrator_class* kind = quill::integrator_for(files.front());
    if (kind == nullptr) return 2;
    kind->create(model, hooks)->BuildModelFrom(files);

    quill::TUnitPackage* shown = nullptr;
    std::size_t most = 0;
    for (quill::TModelIterator it = model.root().all_unit_packages(); it.has_next();) {
        auto& package = dynamic_cast<quill::TUnitPackage&>(it.next());
        std::size_t count = 0;
        for (quill::TModelIterator c = package.classifiers(); c.has_next(); c.next())
            ++count;
        if (wanted.isEmpty() ? count > most : QString::fromStdString(package.name()) == wanted)
            shown = &package, most = count;
    }
    if (shown == nullptr) return 2;
    quill::TConnectPanel panel;
    quill::uml::TConfig config;
    quill::uml::TRtfdDiagram diagram(model, &panel, &config);
    diagram.show_package(shown);
    diagram.rebuild();

    QElapsedTimer whole, band;
    qint64 longest = 0;
    int bands = 0;
    whole.start();
    band.start();
    diagram.save_as_picture(out, [&](int, int) {
        longest = std::max(longest, band.restart());
        ++bands;
        QApplication::processEvents();
    });
    std::printf("%s: %zu classifiers, picture %d x %d, %d bands, %lld ms in all, longest band %lld ms\n",
                shown->full_name().c_str(), most, panel.width(), panel.height(), bands,
                static_cast<long long>(whole.elapsed()), static_cast<long long>(longest));
    return 0;
}
