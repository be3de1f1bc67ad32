// The class-diagram module's command line: files (also "@list" files and
// wildcards) and the switches "-d", "-x", "-s", "-a", "-v", "-?" and "-help".
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quill::uml {

inline constexpr const char* unknown_switch_message = "Ignoring unknown switch: ";

struct module_arguments {
    QStringList files; // absolute paths, list files and wildcards expanded
    std::optional<QString> documentation_folder; // "-d"
    std::optional<QString> xmi_file;             // "-x"
    std::optional<QString> svg_file;             // "-s": the first diagram as SVG
    std::optional<bool> show_associations;       // "-a"
    std::optional<int> member_filter;            // "-v"
    std::optional<QString> plantuml_file;        // "-p": PlantUML class-diagram text
    std::optional<QString> mermaid_file;         // "-m": Mermaid class-diagram text
    std::optional<QString> text_package;         // "-n": only this package in those texts
    bool show_syntax = false;                    // "-?", "-help"
    QStringList unknown_switches;                // as given, in order
};

// Reads the arguments in order. A switch takes its value from the rest of its
// argument ("-dout", "-a-", "-v2"); "-d", "-x" and "-s" with nothing attached take
// the next argument. Relative paths are made absolute with `current_folder`.
module_arguments parse_module_arguments(const QStringList& arguments,
                                        const QString& current_folder);

// True when the arguments ask for documentation, XMI or SVG output and for nothing
// that needs a window (the syntax message): the program then runs windowless.
bool only_output_work(const QStringList& arguments);

// The syntax message, with the program's file name without extension.
QString syntax_text(const QString& program_name);

} // namespace quill::uml
