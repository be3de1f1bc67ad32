#include "tests/converters/converter_cases.h"
#include "converters/csh2xmls.h"

using namespace quill;
using namespace quill::testing;

TEST(CshConverter, StatementForms) {
    const xml_case cases[] = {
        // a one-line conditional ends its head at the ")"
        {"if ($a == 1) echo yes",
         "<statement>1-2<if>1-12<statement>14-17<code/>14-21</statement>22-23</if>22-23"
         "</statement>26-26"},
        // an else-if chain: the else branch starts at "if"; all close over "endif"
        {"if ($a == 1) then\n  x\nelse if ($a == 2) then\n  y\nelse\n  z\nendif\nw",
         "<statement>1-2<if>1-17<statement>18-18<code/>21-21</statement>23-26<statement>28-29"
         "<if>28-44<statement>45-45<code/>48-48</statement>50-53<statement>54-54<code/>57-57"
         "</statement>59-63</if>59-63</statement>59-63</if>59-63<code/>65-65</statement>68-68"},
        {"if x then\n a\nendif",
         "<statement>1-2<if>1-9<statement>10-10<code/>12-12</statement>14-18</if>14-18"
         "</statement>21-21"},
        {"foreach i (a b)\n  echo $i\nend",
         "<statement>1-7<for>1-16<statement>16-16<code/>19-25</statement>27-29</for>27-29"
         "</statement>32-32"},
        // a loop without "end" still converts
        {"while ($i < 3)\n  @ i++\n",
         "<statement>1-5<whiledo>1-15<statement>15-15<code/>18-22</statement>26-26"
         "</whiledo>26-26</statement>26-26"},
        {"switch ($x)\n  case a:\n    echo a\n    breaksw\n  default:\n    echo d\nendsw",
         "<statement>1-6<switch>1-12<case/>15-22<statement>22-22<code/>27-32<break/>38-45"
         "</statement>48-54<else/>48-56<statement>56-56<code/>61-66</statement>68-72"
         "</switch>68-72</statement>75-75"},
        // a switch without "endsw" ends with the text
        {"switch ($x)\n case a:\n  x",
         "<statement>1-6<switch>1-12<case/>14-21<statement>21-21<code/>24-24</statement>27-27"
         "</switch>27-27</statement>27-27"},
        {"again:\n  goto again", "<statement>1-6<label/>1-6<goto/>10-20</statement>22-22"},
        {"a && b || c",
         "<statement>1-1<if>1-9<statement>8-9</statement>8-9<statement>8-9<code/>11-11"
         "</statement>12-13</if>12-13</statement>16-16"},
        // a condition not closed on its line: an empty branch, and the list goes on
        {"if (a\nx",
         "<statement>1-2<if>1-5<statement>6-6</statement>6-6</if>6-6<code/>7-7</statement>10-10"},
        // a quoted delimiter is compared with its quotes, as csh does
        {"cat << 'EOF'\nx\nEOF\n'EOF'\ny", "<statement>1-3<code/>1-26</statement>29-29"},
        {"cat <<EOF)\ny", "<statement>1-3<code/>1-12</statement>15-15"},
        // the outermost list runs to the end even when it starts with "if"
        {"if (x) then\n a\nendif\nb",
         "<statement>1-2<if>1-11<statement>12-12<code/>14-14</statement>16-20</if>16-20"
         "<code/>22-22</statement>25-25"},
        {"# comment\nx", "<statement>1-9<code/>11-11</statement>14-14"},
        {"# comment\r\nx", "<statement>1-9<code/>12-12</statement>17-17"},
        // ";;" at a statement's start stalled the list: it ended its own skip
        {";; x\ny", "<statement>1-2<code/>1-6</statement>9-9"},
    };
    for (const auto& c : cases)
        expect_xml<Tcshparser>(c);
}

TEST(CshConverter, TokenReader) {
    const token_case cases[] = {
        {"@ i++", 1, tkIdent, 1},
        {"lbl: x", 1, tkLabel, 4},
        {"lbl:x", 1, tkIdent, 3},
        {"case x:", 1, tkCase, 4},
        {"f ()", 1, tkIdent, 1}, // no function definitions
        {"a;; b", 2, tkCaseEnd, 2},
        {"cat <<EOF)\ny", 5, tkString, 6},
        {"endsw", 1, tkEndSelect, 5},
        {"${x:q} y", 1, tkIdent, 6}, // a variable in braces is one word
        {"$(x) y", 1, tkIdent, 1},   // the C shell has no "$( )", "(( ))" or "[[ ]]"
        {"(( a ))", 1, tkOpenParen, 1},
        {"[[ a ]]", 1, tkIdent, 1},
    };
    for (const auto& c : cases)
        expect_token<Tcshparser>(c);
}
