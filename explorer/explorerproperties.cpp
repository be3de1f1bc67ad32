/*
 * Holds the fixed category table, whose positions are the category numbers that index the visible
 * and expanded arrays. explorer_properties() creates the single options record on its first call
 * and hands it out by reference.
 */
#include "explorer/explorerproperties.h"

namespace quill {

const std::array<explorer_category, explorer_category_count> explorer_categories = {{
    {"Macros", "macro", false},
    {"Functions", "void", true},
    {"Subroutines", "sub", false},
    {"Tasks", "task", false},
    {"Procedures", "proc", true},
    {"Constructors", "cons", true},
    {"Destructors", "des", true},
}};

int explorer_category_of_text(const QString& text) {
    for (int i = 0; i < explorer_category_count; ++i)
        if (text == QLatin1String(explorer_categories[i].text)) return i;
    return -1;
}

std::array<int, explorer_category_count> TCodeExplorerProperties::ordered_categories() const {
    std::array<int, explorer_category_count> order{};
    std::array<bool, explorer_category_count> taken{};
    int n = 0;
    for (const QString& text : category_order.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int c = explorer_category_of_text(text.trimmed());
        // Lookup is exact and case-sensitive after trimming, and unknown or repeated texts are
        // skipped. "Tasks;Macros;Tasks;Foo" yields 3, 0, then 1, 2, 4, 5, 6, and n never exceeds
        // the array.
        if (c < 0 || taken[c]) continue;
        taken[c] = true;
        order[n++] = c;
    }
    for (int c = 0; c < explorer_category_count; ++c)
        if (!taken[c]) order[n++] = c;
    return order;
}

TCodeExplorerProperties& explorer_properties() {
    static TCodeExplorerProperties properties;
    return properties;
}

} // namespace quill
