/*
 * Tests text decoding and file writing: byte detection of the encoding with exact re-encoding,
 * line break and longest-line helpers, backup naming, and how saving, creating and reading behave
 * on success and on failure. Failure cases that depend on limits or permissions run in a forked
 * child, so the resource limit stays in the child and file permissions still apply when the suite
 * runs as root; each test then counts the folder's entries to show that no temporary files are
 * left behind.
 */
#include "text/textfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quill;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct temp_folder {
    fs::path path;
    temp_folder() {
        std::string pattern = (fs::temp_directory_path() / "quill-textfile-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    // Permissions are restored first because a folder set to 0555 by a test could not otherwise be
    // emptied.
    ~temp_folder() {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, ec);
        fs::remove_all(path, ec);
    }
};

// Runs `body` in a child process (optionally as an unprivileged user, so that
// folder permissions hold even when the tests run as root) and returns its exit code.
int in_child(bool unprivileged, const std::function<int()>& body) {
    // The child ends with _exit, so it runs no atexit handlers and flushes no stdio buffers it
    // shares with the test process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (unprivileged && ::geteuid() == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 98 marks a child killed by a signal; 99 above marks a failed switch to user 65534.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

} // namespace

TEST(TextFile, DecodeAndEncodeRoundTrip) {
    struct row {
        const char* name;
        std::string bytes;
        text_encoding encoding;
        std::string utf8;
    } rows[] = {
        {"plain LF", "a\nb\n", text_encoding::utf8, "a\nb\n"},
        {"CRLF without final break", "a\r\nb", text_encoding::utf8, "a\r\nb"},
        {"mixed breaks", "a\r\nb\nc\rd", text_encoding::utf8, "a\r\nb\nc\rd"},
        {"UTF-8", "gr\xC3\xBC\xC3\x9F", text_encoding::utf8, "gr\xC3\xBC\xC3\x9F"},
        {"UTF-8 with BOM", "\xEF\xBB\xBFx\n", text_encoding::utf8_bom, "x\n"},
        {"Latin-1", "gr\xFC\xDF\r\n", text_encoding::latin1, "gr\xC3\xBC\xC3\x9F\r\n"},
        {"truncated UTF-8 sequence", "ab\xC3", text_encoding::latin1, "ab\xC3\x83"},
        {"overlong UTF-8", "\xC0\xAF", text_encoding::latin1, "\xC3\x80\xC2\xAF"},
        {"UTF-16LE", std::string("\xFF\xFEh\0i\0", 6), text_encoding::utf16le, "hi"},
        {"UTF-16BE", std::string("\xFE\xFF\0h\xD8\x3D\xDE\x00", 8), text_encoding::utf16be,
         "h\xF0\x9F\x98\x80"},
        {"binary",
         std::string("\x7F"
                     "ELF\0\0\xFF\x01",
                     8),
         text_encoding::latin1,
         std::string("\x7F"
                     "ELF\0\0\xC3\xBF\x01",
                     9)},
        {"empty", "", text_encoding::utf8, ""},
    };
    // Each row must round-trip: encoding the decoded text in the detected encoding gives back the
    // original bytes, so a BOM is restored too.
    for (const auto& r : rows) {
        const decoded_text decoded = decode_text(r.bytes);
        EXPECT_EQ(decoded.encoding, r.encoding) << r.name;
        EXPECT_EQ(decoded.utf8, r.utf8) << r.name;
        std::string back;
        ASSERT_TRUE(encode_text(decoded.utf8, decoded.encoding, back)) << r.name;
        EXPECT_EQ(back, r.bytes) << r.name;
    }
    // A NUL byte marks the text as binary, yet the "binary" row still decodes as Latin-1.
    EXPECT_TRUE(decode_text(std::string("a\0b", 3)).binary);
    EXPECT_FALSE(decode_text("ab").binary);
}

TEST(TextFile, EncodingThatCannotHoldTheText) {
    std::string out;
    // The euro sign has no Latin-1 byte, so encoding fails, while U+00FF maps to the single byte
    // 0xFF.
    EXPECT_FALSE(encode_text("\xE2\x82\xAC", text_encoding::latin1, out)); // euro sign
    EXPECT_TRUE(encode_text("\xC3\xBF", text_encoding::latin1, out));
    EXPECT_EQ(out, "\xFF");
    // A lone 0xFF is not valid UTF-8 input, so even encoding to UTF-8 refuses it.
    EXPECT_FALSE(encode_text("\xFF", text_encoding::utf8, out));
}

TEST(TextFile, LineBreaksAndBackupNames) {
    EXPECT_EQ(first_line_break("a\r\nb\n"), "\r\n");
    EXPECT_EQ(first_line_break("a\nb\r\n"), "\n");
    EXPECT_EQ(first_line_break("a\rb"), "\r");
    // Text without any line break defaults to "\n".
    EXPECT_EQ(first_line_break("ab"), "\n");
    EXPECT_EQ(longest_line(""), 0u);
    EXPECT_EQ(longest_line("ab\r\nabcd\nabc"), 4u);
    // A lone CR ends a line as well, so "a\rbb\r" has lines of 1 and 2 characters.
    EXPECT_EQ(longest_line("a\rbb\r"), 2u);
    EXPECT_EQ(backup_name("/p/x.cpp"), "/p/x.sbak");
    EXPECT_EQ(backup_name("/p/x.h"), "/p/x.sbak");
    EXPECT_EQ(backup_name("/p/Makefile"), "/p/Makefile.sbak");
    EXPECT_EQ(backup_name("/p.d/Makefile"), "/p.d/Makefile.sbak");
    // Only the last extension of the file name is replaced; a dot in a folder name is ignored.
    EXPECT_EQ(backup_name("/p/a.b.c"), "/p/a.b.sbak");
}

TEST(TextFile, SaveKeepsTheOldFileAsBackup) {
    temp_folder dir;
    const fs::path x_cpp = dir.path / "x.cpp";
    const fs::path x_h = dir.path / "x.h";
    const fs::path x_sbak = dir.path / "x.sbak";
    spit(x_cpp, "old cpp");
    spit(x_h, "old h");
    // x.cpp and x.h share the backup name x.sbak, so the second save replaces the first backup.
    ASSERT_TRUE(save_file(x_cpp, "new cpp", true).ok);
    EXPECT_EQ(slurp(x_cpp), "new cpp");
    EXPECT_EQ(slurp(x_sbak), "old cpp");
    ASSERT_TRUE(save_file(x_h, "new h", true).ok);
    EXPECT_EQ(slurp(x_sbak), "old h");
    // A new file gets no backup; a file named like its own backup keeps no backup of itself.
    ASSERT_TRUE(save_file(dir.path / "fresh.txt", "hi", true).ok);
    EXPECT_FALSE(fs::exists(dir.path / "fresh.sbak"));
    spit(dir.path / "y.sbak", "one");
    ASSERT_TRUE(save_file(dir.path / "y.sbak", "two", true).ok);
    EXPECT_EQ(slurp(dir.path / "y.sbak"), "two");
    // Nothing else is left in the folder.
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path))
        ++files;
    // x.cpp, x.h, x.sbak, fresh.txt and y.sbak: no temporary file from the five saves is left.
    EXPECT_EQ(files, 5);
}

TEST(TextFile, SaveKeepsPermissionsAndFollowsLinks) {
    temp_folder dir;
    const fs::path script = dir.path / "run.sh";
    spit(script, "echo 1\n");
    fs::permissions(script, fs::perms(0750));
    ASSERT_TRUE(save_file(script, "echo 2\n", true).ok);
    // The mode 0750 survives the save, so the file is rewritten rather than recreated with default
    // permissions.
    EXPECT_EQ(fs::status(script).permissions() & fs::perms::mask, fs::perms(0750));
    const fs::path link = dir.path / "link.sh";
    fs::create_symlink(script, link);
    ASSERT_TRUE(save_file(link, "echo 3\n", false).ok);
    // Saving through a link writes the target and leaves the link a link.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(slurp(script), "echo 3\n");
}

TEST(TextFile, FailedSavesLeaveFileAndBackup) {
    temp_folder dir;
    const fs::path file = dir.path / "a.c";
    const fs::path backup = dir.path / "a.sbak";
    spit(file, "original");
    spit(backup, "older");

    // The folder is gone.
    const file_status vanished = save_file(dir.path / "gone" / "a.c", "text", true);
    EXPECT_FALSE(vanished.ok);
    // The error text names the missing part of the path.
    EXPECT_NE(vanished.error.find("gone"), std::string::npos);

    // The disk is full: writes fail past a few bytes.
    const std::string big(100000, 'x');
    EXPECT_EQ(in_child(false,
                       [&] {
                           // With SIGXFSZ ignored, writing past the size limit fails with an error
                           // instead of killing the child, so save_file can report the failure;
                           // the 1000-byte limit stops the 100000-byte text.
                           std::signal(SIGXFSZ, SIG_IGN);
                           rlimit limit{1000, 1000};
                           ::setrlimit(RLIMIT_FSIZE, &limit);
                           return save_file(file, big, true).ok ? 1 : 0;
                       }),
              0);
    EXPECT_EQ(slurp(file), "original");
    EXPECT_EQ(slurp(backup), "older");

    // The folder is read-only.
    fs::permissions(dir.path, fs::perms(0555));
    // The unprivileged child is needed because root would write into a 0555 folder anyway.
    EXPECT_EQ(in_child(true, [&] { return save_file(file, "text", true).ok ? 1 : 0; }), 0);
    fs::permissions(dir.path, fs::perms(0700));
    EXPECT_EQ(slurp(file), "original");
    EXPECT_EQ(slurp(backup), "older");
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path))
        ++files;
    // Only a.c and a.sbak remain: none of the failed saves left a partial or temporary file.
    EXPECT_EQ(files, 2);
}

TEST(TextFile, CreateWritesNewFilesOnly) {
    temp_folder dir;
    const fs::path made = dir.path / "made.bin";
    ASSERT_TRUE(create_file(made, "first").ok);
    EXPECT_EQ(slurp(made), "first");
    // An existing file is never replaced.
    const file_status again = create_file(made, "second");
    // The error names the existing file, and its first content stays.
    EXPECT_FALSE(again.ok);
    EXPECT_NE(again.error.find("made.bin"), std::string::npos);
    EXPECT_EQ(slurp(made), "first");
    // A folder that refuses writing leaves nothing behind.
    fs::permissions(dir.path, fs::perms(0555));
    EXPECT_EQ(in_child(true, [&] { return create_file(dir.path / "x.bin", "x").ok ? 1 : 0; }), 0);
    fs::permissions(dir.path, fs::perms(0700));
    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path))
        ++files;
    // Only made.bin remains after the refused create.
    EXPECT_EQ(files, 1);
}

TEST(TextFile, ReadRefusesWhatItCannotHold) {
    temp_folder dir;
    std::string bytes;
    // A missing path and a folder both fail to read.
    EXPECT_FALSE(read_file((dir.path / "none").string(), bytes, 100).ok);
    EXPECT_FALSE(read_file(dir.path.string(), bytes, 100).ok);
    spit(dir.path / "big", std::string(200, 'b'));
    const file_status big = read_file((dir.path / "big").string(), bytes, 100);
    EXPECT_FALSE(big.ok);
    // A file over the given size limit is refused with an error containing "larger"; the same file
    // reads whole under a limit of 1000.
    EXPECT_NE(big.error.find("larger"), std::string::npos);
    ASSERT_TRUE(read_file((dir.path / "big").string(), bytes, 1000).ok);
    EXPECT_EQ(bytes.size(), 200u);
}
