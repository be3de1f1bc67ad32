/*
 * Turns the class-diagram module's command-line arguments into a module_arguments record, reading
 * them left to right. Arguments that are not switches go through add_file_argument, which expands
 * "@list" files recursively and wildcards in the file name, and makes every path absolute against
 * the caller's folder. Switch values that are paths are made absolute the same way, other switches
 * set flags, and anything unrecognised is kept as an unknown switch. only_output_work looks at the
 * raw arguments on its own, and syntax_text builds the help message.
 */
#include "classdiagram/commandline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <functional>

namespace quill::uml {

namespace {

// List files may name list files; deeper nesting (or a list naming itself)
// stops here.
constexpr int max_list_depth = 16;

// A trace switch is "-" or "/" followed by "traceon" in any case ("/TraceOn"); it is dropped
// first, so it never becomes a file name or an unknown switch.
bool is_trace_switch(const QString& a) {
    return a.size() > 1 && (a[0] == QLatin1Char('-') || a[0] == QLatin1Char('/')) &&
           a.mid(1).compare(QStringLiteral("traceon"), Qt::CaseInsensitive) == 0;
}

// cleanPath folds "." and ".." away, so "../a.cpp" from the folder "/src/x" gives "/src/a.cpp".
QString absolute(const QString& path, const QString& current_folder) {
    if (QFileInfo(path).isAbsolute()) return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(current_folder).absoluteFilePath(path));
}

void add_file_argument(const QString& argument, const QString& current_folder, int depth,
                       QStringList& files) {
    if (argument.startsWith(QLatin1Char('@'))) {
        // A list nested this deep, or one that cannot be opened, adds nothing and raises no error.
        if (depth >= max_list_depth) return;
        const QString list_path = absolute(argument.mid(1), current_folder);
        QFile list(list_path);
        if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) return;
        QTextStream in(&list);
        // Relative names in a list are taken from the current folder, as
        // the names on the command line are.
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Each non-empty line is handled like a command-line file argument, so it may itself
            // be "@list" or a wildcard; a line such as "-d" is taken as a file name, not a switch.
            if (!line.isEmpty()) add_file_argument(line, current_folder, depth + 1, files);
        }
        return;
    }
    const QString path = absolute(argument, current_folder);
    const QFileInfo info(path);
    // Only the last path component may hold wildcards: it is matched against the files of its
    // folder, hidden ones included, sorted by name, and no match adds nothing.
    if (info.fileName().contains(QLatin1Char('*')) || info.fileName().contains(QLatin1Char('?'))) {
        const QDir folder = info.dir();
        for (const QString& name :
             folder.entryList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name))
            files << folder.absoluteFilePath(name);
        return;
    }
    // A plain name is added whether the file exists or not.
    files << path;
}

} // namespace

module_arguments parse_module_arguments(const QStringList& arguments,
                                        const QString& current_folder) {
    module_arguments out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (is_trace_switch(a)) continue;
        // A lone "-" is too short to be a switch and is taken as a file name.
        if (!a.startsWith(QLatin1Char('-')) || a.size() < 2) {
            add_file_argument(a, current_folder, 0, out.files);
            continue;
        }
        const QChar letter = a[1];
        const QString rest = a.mid(2);
        // Takes the value attached to the switch, or else consumes the next argument, advancing i
        // so that argument is not read again; at the end of the list it yields an empty string.
        // E.g. "-x", "model.xmi" gives xmi_file "model.xmi" made absolute.
        auto value_or_next = [&]() -> QString {
            if (!rest.isEmpty() || i + 1 >= arguments.size()) return rest;
            return arguments[++i];
        };
        if (letter == QLatin1Char('d')) {
            const QString v = value_or_next();
            // An empty value is not made absolute: the optional is set but holds an empty string.
            out.documentation_folder = v.isEmpty() ? v : absolute(v, current_folder);
        } else if (letter == QLatin1Char('x')) {
            const QString v = value_or_next();
            out.xmi_file = v.isEmpty() ? v : absolute(v, current_folder);
        } else if (letter == QLatin1Char('s')) {
            const QString v = value_or_next();
            out.svg_file = v.isEmpty() ? v : absolute(v, current_folder);
        } else if (letter == QLatin1Char('p') || letter == QLatin1Char('m')) {
            const QString v = value_or_next();
            (letter == QLatin1Char('p') ? out.plantuml_file : out.mermaid_file) =
                v.isEmpty() ? v : absolute(v, current_folder);
        } else if (letter == QLatin1Char('n')) {
            out.text_package = value_or_next();
        } else if (letter == QLatin1Char('a')) {
            // "-a" and "-a+" switch associations on, "-a-" switches them off.
            out.show_associations = !rest.startsWith(QLatin1Char('-'));
        } else if (letter == QLatin1Char('v') && rest.size() == 1 && rest[0].isDigit()) {
            out.member_filter = rest[0].digitValue();
        } else if (a == QStringLiteral("-?") || a == QStringLiteral("-help")) {
            out.show_syntax = true;
        } else {
            out.unknown_switches << a;
        }
    }
    return out;
}

// Returns false as soon as a help switch appears, wherever it stands; otherwise true when any
// argument begins with one of the five output switches, with or without an attached value ("-dout"
// counts).
bool only_output_work(const QStringList& arguments) {
    bool output = false;
    for (const QString& a : arguments) {
        if (a == QStringLiteral("-?") || a == QStringLiteral("-help")) return false;
        for (const char* s : {"-d", "-x", "-s", "-p", "-m"})
            if (a.startsWith(QLatin1String(s))) output = true;
    }
    return output;
}

QString syntax_text(const QString& program_name) {
    return QStringLiteral("Syntax: \t") + program_name +
           QStringLiteral(" [options] [@list] [files...]\r\n\r\n") +
           QStringLiteral("Valid options are:\r\n\r\n") +
           QStringLiteral("    -d[path]\tGenerate documentation to the path specified\r\n") +
           QStringLiteral("    -a[+/-]\tShow associations on generated diagrams on/off\r\n") +
           QStringLiteral("    -v[0-3]\tVisibilty filter for generated diagrams\r\n") +
           QStringLiteral("    -x[file]\tExport model to xmi file");
}

} // namespace quill::uml
