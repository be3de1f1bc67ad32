/*
 * Converts between the bytes of a file and the editor's UTF-8 text, and moves whole files to and
 * from disk. decode_text tries UTF-16 with a byte order mark, then UTF-8 with or without one, then
 * falls back to Latin-1, and it records which one it chose. encode_text writes the text back in
 * that encoding. read_file reads under a size limit. save_file and create_file write a temporary
 * file in the target's folder and flush it, then put it in place by rename or link, so the
 * target's name never shows a half-written file.
 */
#include "text/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace quill {

namespace {

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";
constexpr std::string_view utf16le_bom = "\xFF\xFE";
constexpr std::string_view utf16be_bom = "\xFE\xFF";

// Encodes one code point in one to four bytes; for example, 0xE9 gives 0xC3 0xA9. The callers here
// pass only values up to U+10FFFF that are not surrogates.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Reads one code point of valid UTF-8 at `i`; -1 when the bytes there are not
// valid UTF-8 (overlong forms, surrogates and values above U+10FFFF included).
long next_code_point(std::string_view s, std::size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t c;
    char32_t min;
    // The lead byte's top bits give the number of continuation bytes and the smallest value that
    // needs that many. An overlong form such as 0xC0 0x80 decodes to 0, which is below min 0x80,
    // and is refused.
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // All continuation bytes must lie inside the text. `i` moves only on success, so on failure it
    // still points at the bad lead byte.
    if (i + extra >= s.size()) return -1;
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return -1;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return -1;
    i += extra + 1;
    return static_cast<long>(c);
}

bool decode_utf16(std::string_view body, bool little_endian, std::string& out) {
    // An odd byte count cannot be whole 16-bit units, so the body is refused and decode_text falls
    // back to the 8-bit encodings.
    if (body.size() % 2 != 0) return false;
    auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(body[i]);
        const auto b = static_cast<unsigned char>(body[i + 1]);
        return static_cast<char32_t>(little_endian ? (a | (b << 8)) : ((a << 8) | b));
    };
    out.reserve(body.size());
    for (std::size_t i = 0; i < body.size(); i += 2) {
        char32_t c = unit(i);
        // A high surrogate must be followed by a low one; for example, 0xD83D 0xDE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = U+1F600. A lone low surrogate is refused.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= body.size()) return false;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
        append_utf8(out, c);
    }
    return true;
}

void encode_utf16_unit(std::string& out, char32_t unit, bool little_endian) {
    const char lo = static_cast<char>(unit & 0xFF);
    const char hi = static_cast<char>(unit >> 8);
    if (little_endian) {
        out += lo;
        out += hi;
    } else {
        out += hi;
        out += lo;
    }
}

// Reads errno, which is why the failure paths build their status before calling close or unlink.
std::string error_text(const char* what, const std::string& path) {
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // write may store fewer bytes than asked for, so the loop resumes at the first unwritten
        // byte and retries when a signal interrupts it.
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Keeps the file at `path` as `backup`: a second name for the same file (a copy
// where links are not possible) under a temporary name, renamed over any older
// backup only once it is complete.
void keep_backup_of(const std::string& path, const std::string& backup) {
    namespace fs = std::filesystem;
    // The temporary name is fixed, so a leftover from an earlier run is removed first; link
    // refuses a name that already exists.
    const std::string temp = backup + ".tmp~";
    std::error_code ec;
    fs::remove(temp, ec);
    // A hard link shares the old file's data without copying it. When save_file later renames the
    // new file over `path`, the old content stays reachable under the backup name. Any failure
    // here is silent, and saving goes on without a backup.
    if (::link(path.c_str(), temp.c_str()) != 0) {
        fs::copy_file(path, temp, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            fs::remove(temp, ec);
            return;
        }
    }
    // An older backup is replaced only by a complete one. If the rename fails, the older backup
    // stays and the temporary name is removed.
    if (std::rename(temp.c_str(), backup.c_str()) != 0) fs::remove(temp, ec);
}

} // namespace

bool is_valid_utf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Plain ASCII runs are the common case.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        if (next_code_point(bytes, i) < 0) return false;
    }
    return true;
}

decoded_text decode_text(std::string_view bytes) {
    decoded_text result;
    // UTF-16 is read only when the byte order mark is present. When the body does not decode, the
    // bytes are read below as UTF-8 or Latin-1, with the mark treated as ordinary bytes.
    if (bytes.substr(0, 2) == utf16le_bom || bytes.substr(0, 2) == utf16be_bom) {
        const bool le = bytes.substr(0, 2) == utf16le_bom;
        std::string out;
        if (decode_utf16(bytes.substr(2), le, out)) {
            result.encoding = le ? text_encoding::utf16le : text_encoding::utf16be;
            // NUL is looked for in the decoded text, so the zero high bytes of ASCII characters in
            // UTF-16 do not mark the file binary.
            result.binary = out.find('\0') != std::string::npos;
            result.utf8 = std::move(out);
            return result;
        }
    }
    result.binary = bytes.find('\0') != std::string_view::npos;
    if (bytes.substr(0, 3) == utf8_bom && is_valid_utf8(bytes.substr(3))) {
        result.encoding = text_encoding::utf8_bom;
        result.utf8 = bytes.substr(3);
        return result;
    }
    if (is_valid_utf8(bytes)) {
        result.encoding = text_encoding::utf8;
        result.utf8 = bytes;
        return result;
    }
    // Latin-1 reads any byte sequence, because each byte becomes the code point of the same value.
    // Encoding back gives the same bytes.
    result.encoding = text_encoding::latin1;
    result.utf8.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes)
        append_utf8(result.utf8, static_cast<unsigned char>(c));
    return result;
}

bool encode_text(std::string_view utf8, text_encoding encoding, std::string& bytes) {
    bytes.clear();
    switch (encoding) {
    case text_encoding::utf8:
    case text_encoding::utf8_bom:
        if (!is_valid_utf8(utf8)) return false;
        if (encoding == text_encoding::utf8_bom) bytes = utf8_bom;
        bytes += utf8;
        return true;
    case text_encoding::latin1:
        bytes.reserve(utf8.size());
        for (std::size_t i = 0; i < utf8.size();) {
            const long c = next_code_point(utf8, i);
            // A character above U+00FF fails the whole encoding, and `bytes` is left holding the
            // part encoded so far.
            if (c < 0 || c > 0xFF) return false;
            bytes += static_cast<char>(c);
        }
        return true;
    case text_encoding::utf16le:
    case text_encoding::utf16be: {
        const bool le = encoding == text_encoding::utf16le;
        bytes = le ? utf16le_bom : utf16be_bom;
        bytes.reserve(2 + utf8.size() * 2);
        for (std::size_t i = 0; i < utf8.size();) {
            const long c = next_code_point(utf8, i);
            if (c < 0) return false;
            // A character beyond U+FFFF becomes a surrogate pair. For U+1F600, v = 0xF600, the
            // high unit is 0xD800 + 0x3D = 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
            if (c >= 0x10000) {
                const auto v = static_cast<char32_t>(c - 0x10000);
                encode_utf16_unit(bytes, 0xD800 + (v >> 10), le);
                encode_utf16_unit(bytes, 0xDC00 + (v & 0x3FF), le);
            } else {
                encode_utf16_unit(bytes, static_cast<char32_t>(c), le);
            }
        }
        return true;
    }
    }
    return false;
}

std::string_view first_line_break(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    // For example, "a\r\nb" gives "\r\n", "a\rb" gives "\r", and a text ending in a lone "\r"
    // gives "\r".
    if (at == std::string_view::npos || text[at] == '\n') return "\n";
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::size_t longest_line(std::string_view text) {
    std::size_t longest = 0;
    std::size_t start = 0;
    for (;;) {
        // A "\r\n" pair ends one line and then an empty line of length 0, which never raises the
        // maximum. For "ab\r\ncde" the lengths are 2, 0 and 3, giving 3.
        const std::size_t end = text.find_first_of("\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        longest = std::max(longest, stop - start);
        if (end == std::string_view::npos) return longest;
        start = end + 1;
    }
}

std::string backup_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder name, so "a.b/readme" gives
    // "a.b/readme.sbak", while "notes.txt" gives "notes.sbak".
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".sbak";
    return path.substr(0, dot) + ".sbak";
}

file_status read_file(const std::string& path, std::string& bytes, std::size_t limit) {
    file_status status;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {false, error_text("Cannot open", path)};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return {false, "Cannot read " + path + ": it is not a file"};
    }
    // This checks only the size at open time; the read loop checks again in case the file grows.
    // The message shows limit / 1048576, so 52428800 shows 50.
    if (static_cast<std::size_t>(st.st_size) > limit) {
        ::close(fd);
        return {false, "Cannot open " + path + ": the file is larger than " +
                           std::to_string(limit / (1024 * 1024)) + " MB"};
    }
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            status = {false, error_text("Cannot read", path)};
            break;
        }
        if (n == 0) break;
        // On overflow or a read error the loop stops with `bytes` holding what was read so far,
        // and the status reports the failure.
        if (bytes.size() + static_cast<std::size_t>(n) > limit) {
            status = {false, "Cannot open " + path + ": the file is larger than " +
                                 std::to_string(limit / (1024 * 1024)) + " MB"};
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return status;
}

file_status save_file(const std::string& path, std::string_view bytes, bool keep_backup) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Save through a symbolic link into the file it names.
    std::string target = path;
    // Only a link at `path` itself is followed. The temporary file and the rename then happen
    // beside the file it names, which leaves the link in place. If resolving fails, the link's own
    // path is used.
    if (fs::is_symlink(path, ec)) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) target = resolved.string();
    }
    const fs::path folder = fs::path(target).parent_path();
    // The temporary file lies in the target's own folder, so the final rename stays on one file
    // system and replaces the target in one step. mkstemp fills in the six X characters and
    // creates the file readable by its owner only.
    std::string temp = (folder / ("." + fs::path(target).filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return {false, error_text("Cannot write into the folder of", target)};

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
        file_status failed{false, error_text("Cannot write", target)};
        ::close(fd);
        ::unlink(temp.c_str());
        return failed;
    }
    // An existing file's mode is copied. A new file gets 0666 less the umask, so umask 022 gives
    // 0644. The umask can only be read by setting it, so it is set to 0 and restored at once.
    if (exists) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    if (::close(fd) != 0) {
        file_status failed{false, error_text("Cannot write", target)};
        ::unlink(temp.c_str());
        return failed;
    }
    // The backup is taken while the old file still has its name, before the rename. For a file
    // named like its own backup, such as "x.sbak", backup_name returns the same path and no backup
    // is made.
    if (exists && keep_backup) {
        const std::string backup = backup_name(target);
        if (backup != target) keep_backup_of(target, backup);
    }
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        file_status failed{false, error_text("Cannot replace", target)};
        ::unlink(temp.c_str());
        return failed;
    }
    // Flushing the folder makes the rename itself durable. A folder that fails to open is ignored,
    // because the file is already in place.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

file_status create_file(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    // This fails early when the name is taken; the link below still refuses a file that appears in
    // the meantime.
    if (::access(path.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return {false, error_text("Cannot create", path)};
    }
    const fs::path folder = fs::path(path).parent_path();
    std::string temp = (folder / ("." + fs::path(path).filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return {false, error_text("Cannot write into the folder of", path)};
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    if (!write_all(fd, bytes) || ::fsync(fd) != 0) {
        file_status failed{false, error_text("Cannot write", path)};
        ::close(fd);
        ::unlink(temp.c_str());
        return failed;
    }
    if (::close(fd) != 0) {
        file_status failed{false, error_text("Cannot write", path)};
        ::unlink(temp.c_str());
        return failed;
    }
    // A second name for the complete file, refused when the name is taken;
    // then the temporary name goes.
    if (::link(temp.c_str(), path.c_str()) != 0) {
        file_status failed{false, error_text("Cannot create", path)};
        ::unlink(temp.c_str());
        return failed;
    }
    ::unlink(temp.c_str());
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

} // namespace quill
