// The commands of the Export, Help and Sample menus and of the class browser,
// beside the edit and bookmark commands the main window binds itself: code
// export as HTML and RTF, the shipped samples, the help, the home page, the
// about box, and the class browser in the "Class" tab.
#pragma once

#include <QString>

#include <array>

namespace quill {

class TMainform;
class TMySynEdit;
class TeditorDataModule;

struct sample_entry {
    const char* caption;
    const char* file;
    int filter_entry; // 1: the language follows from the file
    int start_line;
    bool mark_all;
};

inline constexpr int sample_count = 24;
extern const std::array<sample_entry, sample_count> sample_table;
// Row `number` (1-based); nullptr for a number outside the table.
const sample_entry* sample_of(int number);

// The web address that Feedback, the home page and the about box's pictures open
// (section "Help", key "HomePage" of the settings file).
QString product_address(TeditorDataModule& data);

// Creates the commands of these menus in the command list.
void add_more_commands(TeditorDataModule& data);
// Builds their menus and binds their handlers, once the main window's own
// menus and the flowchart driver exist.
void bind_more_commands(TMainform& main, TeditorDataModule& data);

// Opens sample `number` at its start line, marks all when its row says so and
// widens the flowchart side; nullptr when nothing was opened.
TMySynEdit* run_sample(TMainform& main, int number);
// Exports the current document's code as HTML (or RTF) through the save
// dialog; true when a file was written.
bool export_code(TMainform& main, bool html);

} // namespace quill
