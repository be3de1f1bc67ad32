// The language list of the language selector, the converter code of each entry,
// and the rule that finds a file's language from its extension and content.
#pragma once

#include <string>
#include <string_view>

namespace quill {

inline constexpr int language_count = 68;
inline constexpr int separator_index = 23;

struct language_entry {
    std::string_view name;
    int converter_code; // 0: no flowchart
};

extern const language_entry language_list[language_count];

// The converter code of a language index; 0 for edit-only entries and any index
// outside the list.
int converter_code_of(int language_index);
bool is_flowchart_language(int language_index);

// Converters whose switch branches flow into the next branch and share one end
// mark (C shell, PHP, C/C++ and Java, JavaScript, Perl, C#, SQR, TypeScript); all others
// give each branch an end mark of its own.
bool is_second_switch_group(int converter_code);

// The language index of a file from its extension (with its leading dot, any
// case) and, for ".bas" and ".sql", its text. An empty or unknown extension
// gives `fallback`.
int language_of_file(std::string_view extension, std::string_view text, int fallback);

// The file-type filter of the Open and Save As dialogs: entry 1 is every file,
// entries 2 to 23 the first flowchart languages, 24 to 66 the edit-only
// languages and Python (53), 67 TypeScript.
inline constexpr int filter_entry_count = 67;

struct filter_entry {
    std::string_view label;
    std::string_view patterns;
};

extern const filter_entry filter_entries[filter_entry_count]; // entry k at [k - 1]

// All labels and pattern lists joined with "|", in entry order.
std::string OpenFilter();

// The language index of filter entry k (1-based): k - 1 for 2 to 23, k for 24
// to 67; -1 for entry 1 (the language is detected from the file) and for any
// other k.
int IndexOfFilterEntry(int entry);

// A language index for a name typed by a user: the entry's name, one of its
// slash-separated parts ("bash", "Pascal"), or a file extension ("cpp", ".f90"),
// all case-insensitive; or a decimal index. -1 when nothing matches.
int language_of_name(std::string_view name);

} // namespace quill
