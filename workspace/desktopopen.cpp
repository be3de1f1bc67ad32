#include "workspace/desktopopen.h"

#include <QCoreApplication>
#include <QProcess>

namespace quill {

TDesktopOpener& TDesktopOpener::instance() {
    static TDesktopOpener* opener = new TDesktopOpener(QCoreApplication::instance());
    return *opener;
}

void TDesktopOpener::open(const QString& target) {
    // xdg-open picks the desktop's program for the file type or address and
    // exits with a status other than 0 when there is none (or it failed).
    // A program it starts in the foreground keeps it running; the process
    // object goes when it ends.
    auto* process = new QProcess(this);
    process->setProgram(QStringLiteral("xdg-open"));
    process->setArguments({target});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    connect(process, &QProcess::errorOccurred, this, [this, process, target](QProcess::ProcessError e) {
        if (e != QProcess::FailedToStart) return;
        process->deleteLater();
        emit not_opened(target);
    });
    connect(process, &QProcess::finished, this,
            [this, process, target](int code, QProcess::ExitStatus status) {
                process->deleteLater();
                if (status != QProcess::NormalExit || code != 0) emit not_opened(target);
            });
    process->start();
}

} // namespace quill
