/*
 * Checks the editor's syntax colourings. One part covers how language indexes and file names map
 * to shared or separate colouring instances. Another checks that a TMySynEdit given each colouring
 * paints sample tokens in the common colour of their kind. Each editor test loads text, styles the
 * whole document with SCI_COLOURISE, and reads back the foreground colour of the style at chosen
 * positions through colour_at. Further tests pin down the white background and fixed-width font of
 * every described style, the general colouring's word and comment rules, and the sizes of two
 * keyword lists.
 */
#include "editor/colourings.h"
#include "editor/keywordlexer.h"
#include "statement/languages.h"
#include "editor/mysynedit.h"
#include "editor/tokencolours.h"

#include <Qsci/qscilexer.h>

#include <gtest/gtest.h>

#include <set>

using namespace quill;

// These checks compare colouring pointers, so languages that share a colouring get the very same
// instance.
TEST(Colourings, SharedAndSeparateColourings) {
    // One shell colouring for the three shells, one Fortran, one Visual Basic.
    EXPECT_EQ(HighlighterOfIndex(1), HighlighterOfIndex(11));
    EXPECT_EQ(HighlighterOfIndex(1), HighlighterOfIndex(16));
    EXPECT_EQ(HighlighterOfIndex(6), HighlighterOfIndex(7));
    EXPECT_EQ(HighlighterOfIndex(19), HighlighterOfIndex(22));
    // The general colouring for index 0, the separator and anything outside the list.
    EXPECT_EQ(HighlighterOfIndex(23), HighlighterOfIndex(0));
    EXPECT_EQ(HighlighterOfIndex(-1), HighlighterOfIndex(0));
    EXPECT_EQ(HighlighterOfIndex(68), HighlighterOfIndex(0));
    // Ada has its own instance of the general colouring.
    EXPECT_NE(HighlighterOfIndex(25), HighlighterOfIndex(0));
    std::set<const colouring*> distinct;
    // Counting distinct pointers over all indexes gives 68 entries minus 2 for the two extra
    // shells, minus 1 each for the second Fortran and Visual Basic index, and minus 1 for the
    // separator that reuses the general colouring: 63.
    for (int i = 0; i < language_count; ++i)
        distinct.insert(HighlighterOfIndex(i));
    EXPECT_EQ(distinct.size(), 63u); // 68 entries, 5 of them sharing
    // Names come from the colouring instance and are checked for a spread of indexes.
    EXPECT_STREQ(colouring_name(HighlighterOfIndex(2)), "C++");
    EXPECT_STREQ(colouring_name(HighlighterOfIndex(38)), "Galaxy");
    EXPECT_STREQ(colouring_name(HighlighterOfIndex(66)), "XML");
    EXPECT_STREQ(colouring_name(HighlighterOfIndex(52)), "Python");
    EXPECT_STREQ(colouring_name(HighlighterOfIndex(67)), "TypeScript");
}

TEST(Colourings, LanguageOfAFile) {
    // Each row holds an extension, the file text, the selector passed in and the expected language
    // index.
    struct row {
        const char* ext;
        const char* text;
        int selector;
        int index;
    } rows[] = {
        {".txt", "", 0, 38},
        {".inc", "", 0, 14},
        {"", "", 5, 5},
        {".bas", "PRINT \"x\"", 0, 22},
        {".bas", "PRINT x", 0, 19},
        {".sql", "a := 1", 0, 15},
        {".sql", "select", 0, 18},
        {".CPP", "", 0, 2},
        {".h", "", 0, 2},
        {".unknown", "", 9, 9},
        {".asm", "", 0, 24},
        {".a", "", 0, 25},
    };
    // The rows show several rules. An empty or unknown extension falls back to the selector (5 and
    // 9). The extension's case is ignored (.CPP behaves like .h). For .bas and .sql, the text
    // decides between two indexes.
    for (const auto& r : rows) {
        const file_language found = HighlighterOfFile(r.ext, r.text, r.selector);
        EXPECT_EQ(found.language_index, r.index) << r.ext;
        // The returned highlighter must be the same instance that HighlighterOfIndex gives for the
        // expected index.
        EXPECT_EQ(found.highlighter, HighlighterOfIndex(r.index)) << r.ext;
    }
}

namespace {

// Scintilla packs colours as 0xBBGGRR with red in the low byte, so 0x0000FF unpacks to pure red.
QColor colour_at(TMySynEdit& editor, long position) {
    const long style = editor.SendScintilla(QsciScintilla::SCI_GETSTYLEAT, position);
    const long bgr = editor.SendScintilla(QsciScintilla::SCI_STYLEGETFORE, style);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// One test text for a language index, plus the tokens to probe in it.
struct sample {
    int index;
    const char* text;
    std::vector<std::pair<const char*, token_kind>> tokens; // first occurrence of each
};

// One-letter kinds keep the sample table below compact.
constexpr auto K = token_kind::keyword;
constexpr auto C = token_kind::comment;
constexpr auto S = token_kind::string;
constexpr auto N = token_kind::number;
constexpr auto I = token_kind::identifier;
constexpr auto O = token_kind::symbol;
constexpr auto D = token_kind::directive;
constexpr auto A = token_kind::assembler;

} // namespace

// Every colouring recognises its language's comments, strings, numbers and
// keywords and paints them in the shared colours.
TEST(Colourings, TokenColoursOfEveryColouring) {
    // Indexes 7, 11, 16 and 22 share a colouring with an index sampled here, and 23 is the
    // separator, so none of them has a sample of its own.
    const sample samples[] = {
        {0,
         "IF x THEN // note\n(* block *) \"str\" 42 ; asm\n/* c */",
         {{"IF", K},
          {"// note", C},
          {"(* block", C},
          {"\"str\"", S},
          {"42", N},
          {"; asm", C},
          {"/* c", C},
          {"x", I}}},
        {1,
         "if [ -n \"$a\" ]; then # note\n  echo 'hi' 42\nfi",
         {{"if", K}, {"# note", C}, {"'hi'", S}, {"42", N}}},
        {2,
         "#include <x>\nint main() { /* c */ return 42; // d\n char* s = \"x\"; }",
         {{"int", K},
          {"/* c", C},
          {"42", N},
          {"\"x\"", S},
          {"// d", C},
          {"#include", D},
          {"{", O},
          {"main", I}}},
        {3,
         "class A { // c\n string s = \"x\"; int n = 42; }",
         {{"class", K}, {"// c", C}, {"\"x\"", S}, {"42", N}}},
        {4,
         "if ($x) then # c\n  echo \"hi\" 42\nendif\nforeach f (a b)\nend\n",
         {{"if", K}, {"# c", C}, {"\"hi\"", S}, {"42", N}, {"endif", K}, {"foreach", K}}},
        {5,
         "begin { c } x := 'str'; y := 42; end.",
         {{"begin", K}, {"{ c }", C}, {"'str'", S}, {"42", N}}},
        {6,
         "program p ! c\n x = 42\n print *, 'hi'\nend program",
         {{"program", K}, {"! c", C}, {"42", N}, {"'hi'", S}}},
        {8,
         "* note\nIF x = 42 && c\n  ? \"hi\"\nENDIF",
         {{"* note", C}, {"IF", K}, {"42", N}, {"&& c", C}, {"\"hi\"", S}, {"ENDIF", K}}},
        {9,
         "class A { // c\n String s = \"x\"; int n = 42; }",
         {{"class", K}, {"// c", C}, {"\"x\"", S}, {"42", N}}},
        {10,
         "function f() { // c\n var s = \"x\"; return 42; }",
         {{"function", K}, {"// c", C}, {"\"x\"", S}, {"42", N}}},
        {12,
         "begin-program ! c\n  let $a = 'hi'\n  let #n = 42\nend-program",
         {{"begin-program", K}, {"! c", C}, {"'hi'", S}, {"42", N}}},
        {13,
         "sub f { # c\n my $s = \"x\"; return 42; }",
         {{"sub", K}, {"# c", C}, {"\"x\"", S}, {"42", N}}},
        {14,
         "<?php\nif ($a) { // c\n echo \"x\"; $n = 42; }\n?>",
         {{"if", K}, {"// c", C}, {"\"x\"", S}, {"42", N}}},
        {15,
         "BEGIN -- c\n x := 'str'; y := 42;\nEND;",
         {{"BEGIN", K}, {"-- c", C}, {"'str'", S}, {"42", N}}},
        {17,
         "IF x = 42 THEN // c\n s = \"hi\"\nEND IF",
         {{"IF", K}, {"// c", C}, {"\"hi\"", S}, {"42", N}}},
        {18, "SELECT 'str', 42 FROM t -- c", {{"SELECT", K}, {"'str'", S}, {"42", N}, {"-- c", C}}},
        {19,
         "If x = 42 Then ' c\n s = \"hi\"\nEnd If",
         {{"If", K}, {"42", N}, {"' c", C}, {"\"hi\"", S}}},
        {20,
         "Imports System ' c\nDim s = \"hi\" : Dim n = 42",
         {{"Imports", K}, {"' c", C}, {"\"hi\"", S}, {"42", N}}},
        {21, "Dim s ' c\ns = \"hi\" & 42", {{"Dim", K}, {"' c", C}, {"\"hi\"", S}, {"42", N}}},
        {24,
         "* c\n  LDAA #42 ; d\n  FCC \"hi\"",
         {{"* c", C}, {"LDAA", K}, {"42", N}, {"; d", C}, {"\"hi\"", S}}},
        {25,
         "procedure P is -- c\n S : String := \"hi\"; N : Integer := 42;\nbegin null; end P;",
         {{"procedure", K}, {"-- c", C}, {"\"hi\"", S}, {"42", N}, {":=", O}}},
        {26,
         "/* c */ DO x UNTIL CE; AR = 42; ! d \"x\"",
         {{"/* c", C}, {"DO", K}, {"42", N}, {"! d", C}}},
        {27,
         "BEGIN { # c\n print \"hi\", 42 }",
         {{"BEGIN", K}, {"# c", C}, {"\"hi\"", S}, {"42", N}}},
        {28,
         "|c\nif x = 42 then\n s = \"hi\"\nendif",
         {{"|c", C}, {"if", K}, {"42", N}, {"\"hi\"", S}}},
        {29,
         "object Form1: TForm1\n  Caption = 'hi'\n  Left = 42\nend",
         {{"object", K}, {"'hi'", S}, {"42", N}}},
        {30,
         "; c\n SET x = \"hi\" // d\n WRITE 42",
         {{"; c", C}, {"SET", K}, {"\"hi\"", S}, {"// d", C}, {"42", N}}},
        {31,
         "/* c */ body { color: red; } a { content: \"hi\"; }",
         {{"/* c", C}, {"body", K}, {"\"hi\"", S}}},
        {32,
         "// c\nfunction f()\n  local s := \"hi\", n := 42\nreturn nil",
         {{"// c", C}, {"function", K}, {"\"hi\"", S}, {"42", N}}},
        {33, "# c\nREPORT x \"hi\" 42", {{"# c", C}, {"REPORT", K}, {"\"hi\"", S}, {"42", N}}},
        {34,
         "      * c\n       PROCEDURE DIVISION.\n           DISPLAY 'hi' 42.",
         {{"* c", C}, {"PROCEDURE", K}, {"'hi'", S}, {"42", N}}},
        {35,
         "interface A { // c\n const string s = \"x\"; const long n = 42; };",
         {{"interface", K}, {"// c", C}, {"\"x\"", S}, {"42", N}}},
        {36,
         "digraph g { // c\n a -> b [label=\"hi\", w=42]; }",
         {{"digraph", K}, {"// c", C}, {"\"hi\"", S}, {"42", N}}},
        {37,
         "class A -- c\nfeature\n  s: STRING = \"hi\"\n  n: INTEGER = 42\nend",
         {{"class", K}, {"-- c", C}, {"\"hi\"", S}, {"42", N}}},
        {38,
         "function f() // c\n  var s = \"hi\"; return 42;\nend",
         {{"function", K}, {"// c", C}, {"\"hi\"", S}, {"42", N}}},
        {39,
         "! c\nIF x = 42 THEN\n  MOVE \"hi\" TO y\nEND_IF",
         {{"! c", C}, {"IF", K}, {"42", N}, {"\"hi\"", S}}},
        {40,
         "// c\nPROC main\n SEND \"hi\"\n WAIT 42\nENDPROC",
         {{"// c", C}, {"PROC", K}, {"\"hi\"", S}, {"42", N}}},
        {41,
         "-- c\nmodule Main where\nmain = print \"hi\" >> print 42",
         {{"-- c", C}, {"module", K}, {"\"hi\"", S}, {"42", N}}},
        {42, "@ c\n<< IF 42 THEN \"hi\" END >>", {{"@ c", C}, {"IF", K}, {"42", N}, {"\"hi\"", S}}},
        {43,
         "<!-- c -->\n<p class=\"hi\">x</p>",
         {{"<!-- c", C}, {"<p", K}, {"\"hi\"", S}, {"class", I}}},
        {44, "; c\n[sect]\nkey=42", {{"; c", C}, {"[sect]", K}, {"key", I}}},
        {45, "; c\n[Setup]\nAppName=x", {{"; c", C}, {"[Setup", K}}},
        {46,
         "; c\nIF $x = 42\n  ? \"hi\"\nENDIF",
         {{"; c", C}, {"IF", K}, {"42", N}, {"\"hi\"", S}}},
        {47, "0 STEP\n1 16 0 0 0 \"hi\"", {{"STEP", K}, {"16", N}, {"\"hi\"", S}}},
        {48,
         "model M // c\n  Real x = 42;\n  String s = \"hi\";\nend M;",
         {{"model", K}, {"// c", C}, {"42", N}, {"\"hi\"", S}}},
        {49,
         "(* c *)\nMODULE M;\nVAR s := \"hi\"; n := 42;\nEND M.",
         {{"(* c", C}, {"MODULE", K}, {"\"hi\"", S}, {"42", N}}},
        {50, "REM c\nif exist x echo hi", {{"REM c", C}, {"if", K}}},
        {51,
         "/* c */\nDEFINE VARIABLE s AS CHARACTER INITIAL \"hi\".\nDISPLAY 42.",
         {{"/* c", C}, {"DEFINE", K}, {"\"hi\"", S}, {"42", N}}},
        {52,
         "def f(): # c\n    return \"hi\", 42",
         {{"def", K}, {"# c", C}, {"\"hi\"", S}, {"42", N}}},
        {53,
         "// c\n#include \"x.h\"\nIDD DIALOG 0, 0, 42, 10\nBEGIN\n LTEXT \"hi\"\nEND",
         {{"// c", C}, {"#include", D}, {"DIALOG", K}, {"42", N}, {"\"hi\"", S}}},
        {54,
         "def f # c\n  return \"hi\", 42\nend",
         {{"def", K}, {"# c", C}, {"\"hi\"", S}, {"42", N}}},
        {55, "-- c\nTABLE t \"hi\" 42", {{"-- c", C}, {"TABLE", K}, {"\"hi\"", S}, {"42", N}}},
        {56, "SELECT 'str', 42 FROM t -- c", {{"SELECT", K}, {"'str'", S}, {"42", N}, {"-- c", C}}},
        {57,
         "(* c *)\nfun f x = \"hi\" ^ Int.toString 42",
         {{"(* c", C}, {"fun", K}, {"\"hi\"", S}, {"42", N}}},
        {58,
         "(* c *)\nPROGRAM p\nVAR s : STRING := 'hi'; n : INT := 42; END_VAR\nEND_PROGRAM",
         {{"(* c", C}, {"PROGRAM", K}, {"'hi'", S}, {"42", N}}},
        {59, "{ c }\nTSYN 'hi' 42", {{"{ c }", C}, {"TSYN", K}, {"'hi'", S}, {"42", N}}},
        {60, "# c\nproc f {} { return \"hi\" 42 }", {{"# c", C}, {"proc", K}, {"42", N}}},
        {61, "% c\n\\section{hi} $x$ 42", {{"% c", C}, {"\\section", K}, {"$x$", S}, {"42", N}}},
        {62,
         "class A extends Actor; // c\nvar string s; defaultproperties { s=\"hi\" n=42 }",
         {{"class", K}, {"defaultproperties", K}, {"// c", C}, {"\"hi\"", S}, {"42", N}}},
        {63, "http://x \"hi\" 42", {{"http", K}, {"\"hi\"", S}, {"42", N}}},
        {64,
         "# c\nShape { geometry Box { size 42 } } DEF \"hi\"",
         {{"# c", C}, {"Shape", K}, {"42", N}, {"\"hi\"", S}}},
        {65,
         "; c\nmov eax, 42\ndb \"hi\"",
         {{"; c", C}, {"mov", K}, {"eax", A}, {"42", N}, {"\"hi\"", S}}},
        {66, "<!-- c -->\n<a b=\"hi\"/>", {{"<!-- c", C}, {"<a", K}, {"\"hi\"", S}}},
    };
    for (const auto& s : samples) {
        TMySynEdit editor;
        editor.set_colouring(HighlighterOfIndex(s.index));
        editor.load_text(s.text);
        // Scintilla styles text on demand, so SCI_COLOURISE from 0 to -1 styles the whole text
        // before any style is read.
        editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        const std::string text = s.text;
        for (const auto& [needle, kind] : s.tokens) {
            // Offsets are byte offsets into the sample; they match Scintilla positions as long as
            // the samples stay ASCII.
            const std::size_t at = text.find(needle);
            ASSERT_NE(at, std::string::npos) << needle;
            // The token's last character counts: tags and tokens may start with a symbol.
            const long position = static_cast<long>(at + std::string_view(needle).size() - 1);
            EXPECT_EQ(colour_at(editor, position).name().toStdString(),
                      colour_of(kind).name().toStdString())
                << "index " << s.index << " (" << language_list[s.index].name << "): " << needle;
        }
    }
}

// Fixed width as the user sees it: every character advances the same, in
// every style of every colouring (a font's fixed-pitch flag is not enough:
// some monospace families do not set it). The family is chosen by name, not
// left to what the system calls "monospace"; scripts/deps.sh installs it.
TEST(Colourings, WhitePaperAndFixedFont) {
    // QFontInfo reports the family actually matched, so a substituted font fails here even if the
    // requested family name is right.
    EXPECT_EQ(editor_font_family().toStdString(), "DejaVu Sans Mono");
    // Six colourings are sampled rather than all of them.
    for (int index : {0, 2, 19, 25, 43, 65}) {
        TMySynEdit editor;
        editor.set_colouring(HighlighterOfIndex(index));
        QsciLexer* lexer = editor.lexer();
        ASSERT_NE(lexer, nullptr);
        // Styles 0 to 31 are the lexer's ordinary style numbers; an empty description marks a
        // style that the lexer does not use.
        for (int style = 0; style < 32; ++style) {
            if (lexer->description(style).isEmpty()) continue;
            // Every used style must paint on white, whatever its text colour.
            EXPECT_EQ(lexer->paper(style), QColor(Qt::white)) << index << " style " << style;
            EXPECT_EQ(QFontInfo(lexer->font(style)).family().toStdString(), "DejaVu Sans Mono")
                << index << " style " << style;
            // Metrics come from each style's own font, so a style with a different font is
            // measured separately.
            const QFontMetricsF metrics(lexer->font(style));
            // In a proportional font, 'W' is much wider than 'i', '.' or a blank, so keeping these
            // and 'm' within 0.01 of its advance shows a true fixed pitch.
            const qreal advance = metrics.horizontalAdvance(QLatin1Char('W'));
            for (char c : {'i', '.', 'm', ' '})
                EXPECT_NEAR(metrics.horizontalAdvance(QLatin1Char(c)), advance, 0.01)
                    << index << " style " << style << " '" << c << "' in "
                    << QFontInfo(lexer->font(style)).family().toStdString();
        }
    }
}

TEST(Colourings, GeneralColouringKeywordsAndWords) {
    TMySynEdit editor;
    editor.set_colouring(HighlighterOfIndex(0));
    // Only blanks separate words: "if(" is one word and no keyword; keywords in any case.
    editor.load_text("if( while Year 42x");
    editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
    // Offset 0 is the i of "if(", offset 4 the w of "while", and offset 10 the Y of "Year", which
    // still counts as a keyword in mixed case.
    EXPECT_EQ(colour_at(editor, 0), colour_of(token_kind::identifier));
    EXPECT_EQ(colour_at(editor, 4), colour_of(token_kind::keyword));
    EXPECT_EQ(colour_at(editor, 10), colour_of(token_kind::keyword));
    // A block comment runs on over lines and ends where it ends.
    editor.load_text("(* one\ntwo *) END");
    editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
    // Offset 8 is the w of "two" on the second line, still inside the comment; offset 15 is the N
    // of "END", after the comment closes.
    EXPECT_EQ(colour_at(editor, 8), colour_of(token_kind::comment));
    EXPECT_EQ(colour_at(editor, 15), colour_of(token_kind::keyword));
}

TEST(Colourings, KeywordLists) {
    QObject owner;
    // Both lexers come from make_lexer with owner passed in; the casts check that they are keyword
    // lexers before their lists are queried.
    auto* general = dynamic_cast<TKeywordLexer*>(make_lexer(HighlighterOfIndex(0), &owner));
    auto* ada = dynamic_cast<TKeywordLexer*>(make_lexer(HighlighterOfIndex(25), &owner));
    ASSERT_NE(general, nullptr);
    ASSERT_NE(ada, nullptr);
    // The general list holds 316 words and Ada's holds 69, so Ada's separate colouring also has a
    // separate list.
    EXPECT_EQ(general->keyword_count(), 316u);
    EXPECT_EQ(ada->keyword_count(), 69u);
    // Upper-case words and run-together names such as "unsignedlong" are in the general list,
    // while "ABORT" is not; the Ada lexer accepts both "abort" and "XOR".
    for (const char* word : {"ABSTRACT", "YEAR", "OLD_FUNCTION", "unsignedlong"})
        EXPECT_TRUE(general->is_keyword(word)) << word;
    EXPECT_FALSE(general->is_keyword("ABORT"));
    EXPECT_TRUE(ada->is_keyword("abort"));
    EXPECT_TRUE(ada->is_keyword("XOR"));
}
