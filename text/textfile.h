// Source files as bytes on disk and as UTF-8 text in the editor: the encoding is
// found on reading and used again on writing, so that a file read and written
// without edits keeps every byte; and writing goes through a temporary file, so
// that a failed save never damages the file or its backup.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quill {

enum class text_encoding { utf8, utf8_bom, utf16le, utf16be, latin1 };

struct decoded_text {
    std::string utf8;
    text_encoding encoding = text_encoding::utf8;
    bool binary = false; // holds NUL bytes
};

// UTF-8 (with or without byte order mark), UTF-16 with a byte order mark, and
// Latin-1 for every other byte sequence, which always reads.
decoded_text decode_text(std::string_view bytes);

// The bytes of `utf8` in `encoding`; false when the text holds a character the
// encoding cannot store (Latin-1 above U+00FF) or is not valid UTF-8.
bool encode_text(std::string_view utf8, text_encoding encoding, std::string& bytes);

bool is_valid_utf8(std::string_view bytes);

// The line break the text uses first: "\r\n", "\r" or "\n" ("\n" without any).
std::string_view first_line_break(std::string_view text);

// The length in bytes of the longest line ("\n", "\r\n" and "\r" end lines).
std::size_t longest_line(std::string_view text);

// The path with its extension replaced by ".sbak" (appended when it has none).
std::string backup_name(const std::string& path);

struct file_status {
    bool ok = true;
    std::string error; // what went wrong, for the user
};

// Reads a whole file; refuses files larger than `limit` bytes.
file_status read_file(const std::string& path, std::string& bytes, std::size_t limit);

// Writes `bytes` to a temporary file beside `path`, then, when `keep_backup` is
// set and a file exists at `path`, keeps that file under `backup_name(path)`
// (replacing any older backup), then renames the temporary file over `path`.
// On failure the file at `path` and the backup are as they were before.
file_status save_file(const std::string& path, std::string_view bytes, bool keep_backup);

// Writes a new file the same way, complete or not at all, and never over an
// existing one: fails when a file exists at `path`, also one that appears while
// writing.
file_status create_file(const std::string& path, std::string_view bytes);

} // namespace quill
