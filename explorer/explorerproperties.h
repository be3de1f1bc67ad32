// The code explorer's categories and its program-wide options.
#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace quill {

inline constexpr int explorer_category_count = 7;

struct explorer_category {
    const char* text;      // shown in the tree and the options dialog
    const char* kind_key;  // the kind in the lexer's result lines
    bool for_known_lexers; // created for C/C++, C#/Java and Pascal documents
};

// In their order of definition.
extern const std::array<explorer_category, explorer_category_count> explorer_categories;

// The category of a text, or -1.
int explorer_category_of_text(const QString& text);

// The explorer options: one record for the program, all off at start, never stored.
struct TCodeExplorerProperties {
    QString category_order; // category texts joined by ";", empty for the order of definition
    bool automatically_show = false;
    bool show_declaration_syntax = false;
    bool alphabetical_sorting = false;
    std::array<bool, explorer_category_count> visible{};
    std::array<bool, explorer_category_count> expanded{};

    // The category numbers in the order to show them: the stored order, with
    // unknown texts dropped and missing categories appended in their order of
    // definition.
    std::array<int, explorer_category_count> ordered_categories() const;
};

TCodeExplorerProperties& explorer_properties();

} // namespace quill
