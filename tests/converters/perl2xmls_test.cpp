#include "converters/perl2xmls.h"

#include "tests/converters/converter_cases.h"

#include <gtest/gtest.h>

#include <string>

using namespace quill;
using namespace quill::testing;

namespace {

parser_result convert(std::string_view code) {
    return quill::testing::convert<Tperlparser>(code);
}

} // namespace

// Code text, expected statement XML (without the end marker).
TEST(PerlConverter, StatementForms) {
    const xml_case rows[] = {
        // statement modifiers: the statement becomes the body of a conditional or loop
        {"print \"x\" if $y;",
         "<statement>1-5<if>11-15<statement>1-5<code/>1-9</statement>7-9</if>16-16"
         "</statement>21-21"},
        {"$i++ while $i < 10;",
         "<statement>1-2<whiledo>6-18<statement>1-2<code/>1-4</statement>4-4</whiledo>19-19"
         "</statement>24-24"},
        {"next LINE if /^#/;",
         "<statement>1-4<if>11-17<statement>1-4<label/>1-9</statement>6-9</if>18-18"
         "</statement>23-23"},
        {"x(1) unless /a;b/;",
         "<statement>1-1<if>6-17<statement>1-1<code/>1-4</statement>2-4</if>18-18"
         "</statement>23-23"},
        {"print STDERR \"x\" while (<$fh>);",
         "<statement>1-5<whiledo>18-30<statement>1-5<code/>1-16</statement>14-16"
         "</whiledo>31-31</statement>36-36"},
        // jumps end before their ";"; a loop name makes "next" and "last" labels
        {"last;", "<statement>1-4<break/>1-4</statement>10-10"},
        {"next;", "<statement>1-4<continue/>1-4</statement>10-10"},
        {"redo;", "<statement>1-4<label/>1-4</statement>10-10"},
        {"goto FOO;", "<statement>1-4<goto/>1-8</statement>14-14"},
        {"return wantarray ? @r : $r[0];", "<statement>1-6<return/>1-29</statement>35-35"},
        {"LINE: while (1) { next LINE; }",
         "<statement>1-5<label/>1-5<whiledo>7-15<statement>19-22<label/>19-27</statement>30-30"
         "</whiledo>30-30</statement>35-35"},
        // do BLOCK until: the head range runs one past "do"
        {"do { $x++ } until $x > 5;",
         "<statement>1-2<dountil>1-3<statement>6-7<code/>6-10</statement>11-11"
         "</dountil>13-25</statement>30-30"},
        {"do 'file.pl';", "<statement>1-2<code/>1-13</statement>18-18"},
        // here-document lines are never parsed
        {"print <<EOT;\nif ($a) {\nEOT\n$x = 1;", "<statement>1-5<code/>1-33</statement>37-37"},
        {"print <<\"EOT\" . \"x\";\nline ; }\nEOT\ny();",
         "<statement>1-5<code/>1-37</statement>41-41"},
        // the line after the "}" is read again after the look-ahead for "else"
        {"if ($a) { print <<EOT; }\nbody }\nEOT\nz();",
         "<statement>1-2<if>1-7<statement>11-15<code/>11-21</statement>24-24</if>24-24"
         "<code/>37-39</statement>43-43"},
        // POD blocks are comments, in LF and in CR LF text
        {"=head1 NAME\n\nfoo;\n\n=cut\n$x = 1;", "<statement>1-1<code/>25-30</statement>34-34"},
        {"=head1 NAME\r\n\r\nfoo;\r\n=cut\r\n$x = 1;",
         "<statement>1-1<code/>28-33</statement>39-39"},
        {"$x = 1;\n=head1 A\n\n=cut\n$y = 2;", "<statement>1-2<code/>1-29</statement>33-33"},
        // elseif and elsif nest the next conditional in the else branch
        {"if ($a) { b(); } elseif ($c) { d(); }",
         "<statement>1-2<if>1-7<statement>11-11<code/>11-13</statement>16-16<statement>22-23"
         "<if>22-28<statement>32-32<code/>32-34</statement>37-37</if>37-37</statement>37-37"
         "</if>37-37</statement>42-42"},
        {"if ($a) { b(); } elsif ($c) { d(); } else { e(); }",
         "<statement>1-2<if>1-7<statement>11-11<code/>11-13</statement>16-16<statement>21-22"
         "<if>21-27<statement>31-31<code/>31-33</statement>36-36<statement>45-45<code/>45-47"
         "</statement>50-50</if>50-50</statement>50-50</if>50-50</statement>55-55"},
        {"unless ($x) { return; } else { die \"no\"; }",
         "<statement>1-6<if>1-11<statement>15-20<return/>15-20</statement>23-23<statement>32-34"
         "<exit/>32-39</statement>42-42</if>42-42</statement>47-47"},
        // a continue block joins the loop body after a label
        {"while (<STDIN>) { $x = 1; } continue { $n++ }",
         "<statement>1-5<whiledo>1-15<statement>19-20<code/>19-24<label/>29-36<code/>40-44"
         "</statement>45-45</whiledo>45-45</statement>50-50"},
        {"while (1) { last } continue { next }",
         "<statement>1-5<whiledo>1-9<statement>13-16<break/>13-17<label/>20-27<continue/>31-35"
         "</statement>36-36</whiledo>36-36</statement>41-41"},
        {"until ($done) { $done = step(); }",
         "<statement>1-5<untildo>1-13<statement>17-21<code/>17-30</statement>33-33"
         "</untildo>33-33</statement>38-38"},
        {"foreach my $k (sort keys %h) { print $k; }",
         "<statement>1-7<for>1-28<statement>32-36<code/>32-39</statement>42-42</for>42-42"
         "</statement>47-47"},
        {"for (my $i = 0; $i < 10; $i++) { next if $i == 2; last; }",
         "<statement>1-3<for>1-30<statement>34-37<if>39-48<statement>34-37<continue/>34-37"
         "</statement>34-37</if>49-49<break/>51-54</statement>57-57</for>57-57"
         "</statement>62-62"},
        // patterns may hold ";"
        {"$s =~ /a;b/;", "<statement>1-2<code/>1-11</statement>17-17"},
        {"$s =~ s/a;/b;/g; $t =~ tr/a-z/A-Z/;", "<statement>1-2<code/>1-34</statement>40-40"},
        {"my $re = qr/a/; m/;/;", "<statement>1-2<code/>1-20</statement>26-26"},
        // a pattern at the very start of the text
        {"/x/ and print;", "<statement>1-1<code/>1-13</statement>19-19"},
        // braces inside a statement are passed over whole
        {"eval { a(); b(); }; c();", "<statement>1-4<code/>1-23</statement>29-29"},
        {"my $h = { a => 1 };", "<statement>1-2<code/>1-18</statement>24-24"},
        {"my @a = map { $_ * 2 } grep { /x/ } @b; f();",
         "<statement>1-2<code/>1-43</statement>49-49"},
        // a sub's body is a bare block of the list; an anonymous sub stays in its statement
        {"sub foo { a(); }\nsub bar { b(); }\nif ($x) { c(); }",
         "<statement>1-3<code/>1-30<if>35-41<statement>45-45<code/>45-47</statement>50-50"
         "</if>50-50</statement>53-53"},
        {"sub foo;\nmy $f = sub { a(); b(); }; c();", "<statement>1-3<code/>1-39</statement>43-43"},
        {"BEGIN { x(); }", "<statement>1-5<code/>9-11</statement>19-19"},
        // quote-like operators with any delimiters hide the ";" and "}" inside them
        {"$s =~ s{a;b}{c;d}g; x();", "<statement>1-2<code/>1-23</statement>29-29"},
        {"$s =~ s{a}\n  {b}x; x();", "<statement>1-2<code/>1-22</statement>26-26"},
        {"my @w = qw(a; b) ; my $q = q{x;}; $r = qq<a;>; y();",
         "<statement>1-2<code/>1-50</statement>56-56"},
        {"$t =~ tr[a-z;][A-Z]; $t =~ y/;/,/; if ($t =~ m{;}x) { z(); }",
         "<statement>1-2<code/>1-33<if>36-51<statement>55-55<code/>55-57</statement>60-60"
         "</if>60-60</statement>65-65"},
        // comma delimiters, and punctuation variables that hold ";", "\\" or a quote
        {"return $u =~ m,^a;b,, ; local($\\) = \"\"; $x = $; . $' . $\" . $@;",
         "<statement>1-6<return/>1-22<code/>25-62</statement>68-68"},
        // the same words as keys, a file test and a variable stay what they are
        {"my %h = (s => 1, y => 2); print -s $f; $h{q} = 1;",
         "<statement>1-2<code/>1-48</statement>54-54"},
        // a number with a modifier is a statement
        {"1 while s/a;/b/;",
         "<statement>1-1<whiledo>3-15<statement>1-1<code/>1-1</statement>1-1</whiledo>16-16"
         "</statement>21-21"},
        // the last statement needs no ";", before a "}" nor at the end of the code
        {"$x = 1", "<statement>1-2<code/>1-6</statement>11-11"},
        {"print if $x",
         "<statement>1-5<if>7-11<statement>1-5<code/>1-5</statement>1-5</if>10-11"
         "</statement>16-16"},
        {"sub f { return $x{a} if $y }\nx();",
         "<statement>1-3<code/>1-6<if>22-26<statement>9-14<return/>9-20</statement>20-20"
         "</if>25-26<code/>30-32</statement>36-36"},
        // the program ends at __END__ or __DATA__: what follows is data
        {"a();\n__END__\nb();\n", "<statement>1-1<code/>1-3</statement>21-21"},
        {"a();\n__DATA__\n}\n", "<statement>1-1<code/>1-3</statement>19-19"},
        // a stray string and an "=" that does not start a line are skipped
        {"\"a\" = 1; $y = 2;", "<statement>1-3<code/>10-15</statement>21-21"},
    };
    expect_xml<Tperlparser>(rows);
}

// Code text, error code, error position.
TEST(PerlConverter, Errors) {
    const error_case rows[] = {
        {"if $x { }", 25, 6}, // no parenthesised condition
        {"while x;", 25, 8},         {"for;", 25, 5},
        {"if ($a) { b();", 37, 20}, // a body without its "}"
        {"$x = (1", 37, 13},         // a last statement left open
        {"do FILE", 37, 13},
        {"do { x(); ", 24, 16},      // a do body without its "}"
        {"do { $x++ } foo;", 9, 16}, // neither while nor until after a do body
        {"if ($a)", 29, 13},         // end of text in a single-statement body
    };
    for (const auto& r : rows)
        expect_error<Tperlparser>(r);
}

TEST(PerlConverter, TokenReader) {
    using P = Tperlparser;
    struct row {
        const char* code;
        int pos;
        std::uint8_t kind;
        int len;
        int error; // recorded by the reader; 31 for none
    } rows[] = {
        {"$x_1#y z", 1, tkIdent, 6, 31},
        {"@list", 1, tkIdent, 5, 31},
        {"elsif", 1, tkElseIf, 5, 31},
        {"Else", 1, tkIdent, 4, 31}, // keywords are matched as written
        {"OUTER :\n x", 1, tkLabel, 7, 31},
        {"Foo::bar", 1, tkIdent, 3, 31},
        {"Foo::bar", 4, tkScope, 2, 31},
        {"\"a\\\"b\" x", 1, tkString, 6, 31},
        {"`ls` x", 1, tkString, 4, 31},
        {"'abc", 1, tkOpenString, 8, 21}, // runs over the line breaks to the end marker
        {"# c ( \nx", 1, tkComment, 6, 31},
        {"m/a\\/b/ x", 1, P::tkPattern, 7, 31},
        {"s/a/b/g", 1, P::tkPattern, 6, 31},
        {"tr/a-z/A-Z/", 1, P::tkPattern, 11, 31},
        {"~ /a;b/", 1, P::tkPattern, 7, 31},
        {"~ x", 1, P::tkTilde, 1, 31},
        {"/x/", 1, P::tkSlash, 1, 31},
        {"(a, \")\", (b)) x", 1, tkParenGroup, 13, 36}, // "," inside is read as a token
        {"( /a)b/ ) x", 1, tkParenGroup, 9, 31},
        {"(a, (b", 1, P::tkUnclosedGroup, 6, 23}, // the innermost group still open
        {"(a, (b", 5, P::tkUnclosedGroup, 6, 23},
        {"( /a", 1, P::tkUnclosedGroup, 8, 21},
        {"<<EOT;\nbody\nEOT\n", 1, P::tkHereDoc, 5, 31},
        {"<<'EOT';", 1, P::tkHereDoc, 7, 31},
        {"<<if", 1, tkIf, 2, 31}, // "<<" before a keyword gives the keyword
        {"1 << 2", 3, P::tkShiftLeft, 2, 31},
        {"a < b", 3, P::tkLess, 1, 31},
        {"=head1", 1, P::tkEquals, 1, 31},
        {"\\$x", 1, P::tkBackslash, 2, 31},
        {"\\", 1, P::tkBackslash, 1, 31},
        {"_x", 1, tkOther, 1, 36},
        {"9", 1, tkOther, 1, 36},
        {"x \t y", 2, tkSpace, 3, 31},
        {"x\r\n\r\ny", 2, tkSpace, 4, 31},
    };
    for (const auto& r : rows) {
        Tperlparser p;
        parser_result result;
        p.run(result, r.code);
        p.error_code = errNone;
        p.heredoc_terminator.clear();
        p.token_pos = r.pos;
        p.read_token();
        EXPECT_EQ(p.token_kind, r.kind) << r.code;
        EXPECT_EQ(p.token_len, r.len) << r.code;
        EXPECT_EQ(p.error_code, r.error) << r.code;
    }
}

TEST(PerlConverter, HereDocumentTerminator) {
    Tperlparser p;
    parser_result result;
    p.run(result, "print <<\"END\";\n$a;\n  END\nEND\nx();\n");
    p.token_pos = 7;
    p.read_token();
    EXPECT_EQ(p.heredoc_terminator, "END");
    p.token_pos = 15;
    p.read_token(); // the line end takes in the body through the "END" line
    EXPECT_EQ(p.token_kind, tkSpace);
    EXPECT_EQ(p.token_len, 15);
    EXPECT_EQ(p.heredoc_terminator, "");
    p.token_pos = 15;
    p.read_token(); // and gives the same token when read again
    EXPECT_EQ(p.token_len, 15);
}

// Inputs that would cost a recursive reader its stack.
TEST(PerlConverter, DeepInputsStayCheap) {
    const std::string parens = "x(" + std::string(100000, '(') + std::string(100001, ')') + ";";
    EXPECT_TRUE(convert(parens).ok);
    std::string words = "x";
    for (int i = 0; i < 100000; ++i)
        words += " a";
    words += ";";
    EXPECT_TRUE(convert(words).ok);
    EXPECT_FALSE(convert("x = " + std::string(100000, '(')).ok);
}
