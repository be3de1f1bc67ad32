/*
 * Tests the INI store against real files: writing creates the missing sub folder, the saved text
 * is checked byte for byte, and reading back shows that section and key lookups ignore case and
 * that values with line breaks are flattened to one line.
 */
#include "text/inifile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace quill;
namespace fs = std::filesystem;

TEST(IniFile, ReadWriteAndRoundTrip) {
    std::string pattern = (fs::temp_directory_path() / "quill-ini-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const std::string path = (dir / "sub" / "qpd.ini").string();
    {
        ini_file ini(path);
        // A missing file loads as an empty store rather than an error, so saving can create it.
        ASSERT_TRUE(ini.load()); // no file yet
        ini.write_string("main\\TMainform.MRUManager", "Item_0", "/a/b.cpp");
        ini.write_string("main\\TMainform.MRUManager", "Item_1", "/c d/e.pas");
        ini.write_int("FindOptions", "Case", 1);
        ini.write_bool("FindOptions", "Whole", false);
        // The line break in the value is written as a space, which is why the file and later reads
        // show "a=b c".
        ini.write_string("FINDTXT", "Brin_0", "a=b\nc");
        ASSERT_TRUE(ini.save());
    }
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(text, "[main\\TMainform.MRUManager]\nItem_0=/a/b.cpp\nItem_1=/c d/e.pas\n"
                    "[FindOptions]\nCase=1\nWhole=0\n[FINDTXT]\nBrin_0=a=b c\n");
    ini_file again(path);
    ASSERT_TRUE(again.load());
    // Section and key are given in other case than written and still match.
    EXPECT_EQ(again.read_string("MAIN\\tmainform.mrumanager", "item_1"), "/c d/e.pas");
    EXPECT_EQ(again.read_int("FindOptions", "Case", 0), 1);
    EXPECT_FALSE(again.read_bool("FindOptions", "Whole", true));
    EXPECT_EQ(again.read_string("FINDTXT", "Brin_0"), "a=b c");
    // A value that is not a number gives back the default, here 7.
    EXPECT_EQ(again.read_int("FINDTXT", "Brin_0", 7), 7);
    EXPECT_EQ(again.keys("main\\TMainform.MRUManager"),
              (std::vector<std::string>{"Item_0", "Item_1"}));
    // Erasing the key and the whole section leaves only the other sections, in their written
    // order.
    again.erase_key("main\\TMainform.MRUManager", "Item_0");
    again.erase_section("FINDTXT");
    EXPECT_FALSE(again.has_key("main\\TMainform.MRUManager", "Item_0"));
    EXPECT_EQ(again.text(), "[main\\TMainform.MRUManager]\nItem_1=/c d/e.pas\n"
                            "[FindOptions]\nCase=1\nWhole=0\n");
    fs::remove_all(dir);
}

// Malformed input: CRLF ends, a key before any section, a comment, padded key and value, lines
// without or before "=", a repeated section and an unclosed bracket.
TEST(IniFile, OddFilesStillRead) {
    std::string pattern = (fs::temp_directory_path() / "quill-ini-XXXXXX").string();
    const fs::path dir = ::mkdtemp(pattern.data());
    const fs::path path = dir / "odd.ini";
    std::ofstream(path)
        << "stray=1\r\n; note\r\n[s]\r\n  key = v \r\nnoequals\r\n=x\r\n[s]\r\nk2=2\r\n[";
    ini_file ini(path.string());
    ASSERT_TRUE(ini.load());
    // The key is trimmed on both sides, but the value loses only its trailing space: "  key = v "
    // reads as " v".
    EXPECT_EQ(ini.read_string("s", "key"), " v");
    EXPECT_EQ(ini.read_int("s", "k2", 0), 2);
    // A key above the first section is kept in the text but is not reachable through the empty
    // section name.
    EXPECT_EQ(ini.read_string("", "stray", "none"), "none");
    // The second [s] is merged into the first, so k2 follows the other lines of [s]; CRs are
    // dropped and every line, even the lone "[", ends with "\n".
    EXPECT_EQ(ini.text(), "stray=1\n; note\n[s]\nkey= v\nnoequals\n=x\nk2=2\n[\n");
    fs::remove_all(dir);
}
