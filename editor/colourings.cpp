/*
 * Collects every colouring the editor offers together with the way to build its QScintilla lexer.
 * Each row of `colourings` pairs a display name with a factory. That factory builds a
 * TKeywordLexer over a keyword_language table, a TNamedLexer over a lexer_by_name table, a stock
 * QScintilla class, or one of the three subclasses here that keep a stock scanner but report other
 * keywords. colouring_of_index turns each language index from statement/languages into a
 * colouring_id, and that id indexes `colourings`. The public functions look up this pair of tables
 * and fall back to General, and make_lexer builds the lexer and then applies the shared token
 * colours.
 */
#include "editor/colourings.h"

#include "editor/keywordlexer.h"
#include "statement/languages.h"
#include "editor/namedlexer.h"
#include "editor/tokencolours.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerfortran.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertcl.h>
#include <Qsci/qscilexerxml.h>

namespace quill {

namespace {

// ---- our own keyword colourings ------------------------------------------

constexpr std::string_view general_keywords =
    "ABSTRACT ALIAS ANCHOR AND ARGV ARGVOUT ARRAY ASC ATN AUTO AUTOINSTANTIATE BLOB BOOL BOOLEAN "
    "BREAK BYTE CALL CASE CATCH CBOOL CBYTE CCUR CDATE CDBL CERR CHAR CHARACTER CHOOSE CHR CIN "
    "CINT CLASS CLNG CLOSE COMMIT CONNECT CONST CONSTANT CONTINUE COS COUT CREATE CREATEOBJECT "
    "CSNG CSTR CURSOR DATE DATEADD DATEDIFF DATEPART DATESERIAL DATETIME DATEVALUE DAY DEC "
    "DECIMAL DECLARE DEFAULT DEFINE DELETE DESCRIBE DESCRIPTOR DESTROY DICTIONARY DIM DISCONNECT "
    "DO DOCUMENT DOUBLE DYNAMIC EACH ELEMENT ELIF ELSE ELSEIF ELSIF EMPTY END ENDFOR ENDIF "
    "ENDWHILE ENUM ENUMERATED ENV EQV ERASE ERR ERROR EVENT EXECUTE EXIT EXP EXPLICIT EXTENDS "
    "EXTERN EXTERNAL FALSE FETCH FILESYSTEMOBJECT FILTER FINAL FINALLY FIRST FIX FLOAT FOR "
    "FOREACH FORM FORMATCURRENCY FORMATDATETIME FORMATNUMBER FORMATPERCENT FORWARD FRIEND FROM "
    "FUNCTION GETOBJECT GLOBAL GOTO HALT HEX HISTORY HOUR IF IFDEF IFNDEF IMMEDIATE IMP "
    "IMPLEMENTS IMPORT IN INC INCLUDE INDIRECT INLINE INPUTBOX INSERT INSTANCEOF INSTR INSTRREV "
    "INT INTEGER INTERFACE INTO INTRINSIC IS ISARRAY ISDATE ISEMPTY ISNULL ISNUMERIC ISOBJECT "
    "JOIN LAST LBOUND LCASE LEFT LEN LENGTH LIBRARY LINE LINK LOADPICTURE LOCAL LOCATION LOG "
    "LONG LOOP LTRIM MAP MID MINUTE MIXED MOD MONTH MONTHNAME MSGBOX MY NAMESPACE NATIVE "
    "NAVIGATOR NEW NEXT NOT NOTHING NOW NULL OBJECT OCT OF OLD_FUNCTION ON OPEN OPERATOR OPTION "
    "OR PACKAGE PARENT PHP POST PRAGMA PREPARE PRIOR PRIVATE PRIVATEREAD PRIVATEWRITE PROCEDURE "
    "PROTECTED PROTECTEDREAD PROTECTEDWRITE PROTOTYPES PUBLIC RANDOMIZE READONLY REAL REDIM REDO "
    "REF REGISTER REPLACE REQUIRE RESUME RETURN RIGHT RND ROLLBACK ROUND RPCFUNC RTRIM "
    "SCRIPTENGINE SCRIPTENGINEBUILDVERSION SCRIPTENGINEMAJORVERSION SCRIPTENGINEMINORVERSION "
    "SECOND SELECT SELECTBLOB SET SGN SHARED SHORT SIG SIGNED SIN SIZEOF SPACE SPLIT SQR STATIC "
    "STDERR STDIN STDOUT STEP STRCOMP STRING STRREVERSE STRUCT SUB SUBROUTINE SUPER SWITCH "
    "SYNCHRONIZED SYSTEM SYSTEMREAD SYSTEMWRITE TAN TEMPLATE TEXTSTREAM THEN THIS THREADSAFE "
    "THROW THROWS TIME TIMESERIAL TIMEVALUE TO TRANSIENT TRIGGER TRIM TRUE TRY TYPE TYPEDEF "
    "TYPENAME TYPEOF UBOUND UCASE UINT ULONG UNDEF UNION UNLESS UNSIGNED UNSIGNEDINT "
    "UNSIGNEDINTEGER UNSIGNEDLONG UNTIL UPDATE UPDATEBLOB USE USING VAR VARIABLES VARTYPE "
    "VIRTUAL VOID VOLATILE WEEKDAY WEEKDAYNAME WEND WHILE WINDOW WITH WITHIN XOR YEAR";

// Used only by ada_language, the colouring of language index 25.
constexpr std::string_view ada_keywords =
    "ABORT ABS ABSTRACT ACCEPT ACCESS ALIASED ALL AND ARRAY AT BEGIN BODY CASE CONSTANT DECLARE "
    "DELAY DELTA DIGITS DO ELSE ELSIF END ENTRY EXCEPTION EXIT FOR FUNCTION GENERIC GOTO IF IN "
    "IS LIMITED LOOP MOD NEW NOT NULL OF OR OTHERS OUT PACKAGE PRAGMA PRIVATE PROCEDURE "
    "PROTECTED RAISE RANGE RECORD REM RENAMES REQUEUE RETURN REVERSE SELECT SEPARATE SUBTYPE "
    "TAGGED TASK TERMINATE THEN TYPE UNTIL USE WHEN WHILE WITH XOR";

// Colours language indices 0 and 23, and HighlighterOfIndex returns it for any index it cannot
// map. It is the only table that passes true as its fifth argument.
const keyword_language general_language{"General", cs_ansi | cs_c | cs_asm | cs_cpp,
                                        general_keywords, false, true};
// Ada comments run from "--" to the end of the line; the apostrophe also marks
// attributes (Integer'Image), so only double quotes open strings.
const keyword_language ada_language{"Ada", cs_dashes, ada_keywords};

// Reached through the FoxPro colouring from language index 8. The list holds each block's closing
// word, such as ENDPROC, ENDSCAN or ENDTEXT, as a separate keyword.
const keyword_language foxpro_language{
    "FoxPro",
    cs_star_line | cs_ampersands,
    "PROCEDURE FUNCTION ENDPROC ENDFUNC RETURN IF ELSE ENDIF DO WHILE ENDDO FOR EACH ENDFOR NEXT "
    "TO STEP CASE OTHERWISE ENDCASE LOCAL PRIVATE PUBLIC PARAMETERS LPARAMETERS SCAN ENDSCAN EXIT "
    "LOOP WITH ENDWITH DEFINE CLASS ENDDEFINE AS OF SELECT USE REPLACE APPEND BLANK SEEK SKIP GO "
    "TOP BOTTOM TRY CATCH FINALLY ENDTRY THROW AND OR NOT NULL STORE DECLARE DIMENSION TEXT "
    "ENDTEXT SET ON OFF CREATE INSERT INTO VALUES FROM WHERE",
    false,
    false,
    ".",
    "\"'",
    '#'};
// Reached from language index 12 through the colouring the table calls "SQR". Many keywords are
// hyphenated pairs such as BEGIN-SELECT and END-SELECT, and '-' is among the characters of its
// sixth argument.
const keyword_language sqr_language{
    "PeopleSoft SQR",
    cs_bang,
    "BEGIN-PROGRAM END-PROGRAM BEGIN-PROCEDURE END-PROCEDURE BEGIN-SELECT END-SELECT BEGIN-SQL "
    "END-SQL BEGIN-REPORT END-REPORT BEGIN-SETUP END-SETUP BEGIN-HEADING END-HEADING "
    "BEGIN-FOOTING END-FOOTING IF ELSE END-IF WHILE END-WHILE EVALUATE WHEN WHEN-OTHER "
    "END-EVALUATE LET MOVE TO DO DISPLAY PRINT SHOW ADD SUBTRACT MULTIPLY DIVIDE BREAK "
    "EXIT-SELECT STOP GOTO CALL INPUT LOCAL AND OR NOT FROM WHERE ORDER BY",
    false,
    false,
    "-$#&",
    "'",
    '#'};
// Serves language index 17. Its flags, cs_cpp and cs_c, are the same as those of Galaxy, Modelica
// and Resource.
const keyword_language powerscript_language{
    "PowerScript",
    cs_cpp | cs_c,
    "IF THEN ELSE ELSEIF END CHOOSE CASE DO LOOP WHILE UNTIL FOR NEXT TO STEP RETURN EXIT "
    "CONTINUE GOTO CALL FUNCTION SUBROUTINE EVENT TRY CATCH FINALLY THROW CREATE DESTROY AND OR "
    "NOT TRUE FALSE INTEGER LONG STRING BOOLEAN DOUBLE DECIMAL REAL DATE TIME DATETIME ANY BLOB "
    "CHAR UINT ULONG GLOBAL SHARED PRIVATE PUBLIC PROTECTED TYPE FROM WITHIN THIS PARENT SUPER "
    "HALT CLOSE OPEN POST TRIGGER DYNAMIC REF READONLY",
    false,
    false,
    "",
    "\"'"};
// Serves language index 24, the first edit-only entry. The list holds opcodes and assembler
// directives such as ORG and EQU.
const keyword_language hc11_language{
    "68HC11 Assembler",
    cs_asm | cs_star_line,
    "LDAA LDAB LDD LDS LDX LDY STAA STAB STD STS STX STY ABA ABX ABY ADCA ADCB ADDA ADDB ADDD "
    "ANDA ANDB ASL ASR BCC BCS BEQ BGE BGT BHI BLE BLO BLS BLT BMI BNE BPL BRA BSR BVC BVS CBA "
    "CLC CLI CLR CMPA CMPB COM CPD CPX CPY DAA DEC DES DEX DEY EORA EORB INC INS INX INY JMP JSR "
    "LSR MUL NEG NOP ORAA ORAB PSHA PSHB PSHX PSHY PULA PULB PULX PULY ROL ROR RTI RTS SBA SEC "
    "SEI SUBA SUBB SWI TAB TBA TST WAI ORG EQU FCB FCC FDB RMB END",
    false,
    false,
    "",
    "\"'"};
// Serves language index 26. The list mixes instructions with register names such as AX0 and MR1.
const keyword_language adsp_language{
    "ADSP21xx",
    cs_c | cs_bang,
    "IF DO UNTIL JUMP CALL RTS RTI IDLE NOP MODIFY PUSH POP ENA DIS AR AX0 AX1 AY0 AY1 MR MR0 MR1 "
    "MR2 MX0 MX1 MY0 MY1 SR SR0 SR1 SE SI AF MF DM PM CNTR SSTAT MSTAT ASTAT ICNTL IMASK IFC "
    "MODULE ENDMOD VAR PORT INIT GLOBAL EXTERNAL ENTRY CONST",
    false,
    false,
    ".",
    "\"'",
    '#'};
// Serves language index 27. Its words are lower case, and its fourth argument is true.
const keyword_language awk_language{
    "AWK",
    cs_hash,
    "BEGIN END function func if else while for do break continue next nextfile exit return "
    "delete in getline print printf close system length substr index split sub gsub match "
    "sprintf tolower toupper NR NF FS OFS ORS RS FILENAME",
    true,
    false,
    "",
    "\""};
// Serves language index 29. Its flags are 0, as they also are for LDraw and URI.
const keyword_language forms_language{
    "Borland Forms", 0, "OBJECT END INHERITED INLINE ITEM ITEMS TRUE FALSE", false, false, "", "'"};
// Serves language index 30. Single letters such as S, K and D appear as keywords next to the full
// command words.
const keyword_language cache_language{
    "Cache Object Script",
    cs_asm | cs_cpp | cs_c,
    "SET S KILL K DO D QUIT Q IF I ELSE E FOR F WHILE WRITE W READ R NEW N MERGE M GOTO G LOCK L "
    "HALT HANG H XECUTE X JOB J VIEW OPEN CLOSE USE TCOMMIT TROLLBACK TSTART CLASS METHOD "
    "PROPERTY PARAMETER",
    false,
    false,
    "%$",
    "\"",
    '#'};
// Serves language index 33, with the flags cs_hash and cs_asm.
const keyword_language cpm_language{
    "CPM Reports",
    cs_hash | cs_asm,
    "BEGIN END REPORT SECTION FIELD GROUP HEADER FOOTER PAGE DETAIL QUERY SELECT FROM WHERE "
    "ORDER BY TOTAL IF ELSE ENDIF",
    false,
    false,
    "",
    "\"'"};
// Serves language index 36. It has lower-case words such as digraph and rankdir, and its fourth
// argument is true.
const keyword_language dot_language{
    "DOT Graph Drawing Desc.",
    cs_cpp | cs_c | cs_hash,
    "digraph graph subgraph node edge strict label shape color style rankdir",
    true,
    false,
    "",
    "\""};
// Serves language index 38.
const keyword_language galaxy_language{
    "Galaxy",
    cs_cpp | cs_c,
    "function end if then else elseif while for do return break continue var global local "
    "class new true false null",
    false,
    false,
    "",
    "\"'"};
// Serves language index 39. Its keywords join words with underscores, as in END_IF, and '_' is in
// its sixth argument.
const keyword_language gembase_language{
    "Gembase",
    cs_bang,
    "PROCEDURE_FORM END_FORM IF THEN ELSE ELSE_IF END_IF WHILE END_WHILE REPEAT UNTIL GOTO "
    "GOSUB RETURN EXIT START_STREAM END_STREAM VARIABLE CONSTANT ACCEPT DISPLAY MOVE SET AND OR "
    "NOT",
    false,
    false,
    "_$",
    "\"'"};
// Serves language index 40. It is the only table flagged with cs_cpp alone.
const keyword_language gwtel_language{
    "GW-TEL",
    cs_cpp,
    "BEGIN END PROC ENDPROC IF THEN ELSE ENDIF WHILE ENDWHILE FOR TO NEXT SEND RECEIVE WAIT "
    "CONNECT DISCONNECT DIAL HANGUP RETURN CALL GOTO STRING INTEGER",
    false,
    false,
    "",
    "\"'"};
// Serves language index 42. It is the only table flagged with cs_at.
const keyword_language hp48_language{
    "HP48",
    cs_at,
    "IF THEN ELSE END CASE WHILE REPEAT DO UNTIL FOR NEXT START STEP IFERR STO RCL PURGE "
    "EVAL DROP SWAP DUP OVER ROT",
    true,
    false,
    "",
    "\""};
// Serves language index 47.
const keyword_language ldraw_language{
    "LEGO LDraw", 0,     "STEP PAUSE WRITE PRINT CLEAR SAVE BFC CERTIFY INVERTNEXT CW CCW",
    true,         false, "",
    "\""};
// Serves language index 48. Mixed-case words such as Real and Boolean stand beside lower-case
// ones.
const keyword_language modelica_language{
    "Modelica",
    cs_cpp | cs_c,
    "model end equation algorithm parameter constant input output discrete flow Real Integer "
    "Boolean String if then else elseif for loop while when der connect extends import within "
    "class record block connector type package function initial annotation and or not true "
    "false",
    true,
    false,
    "",
    "\""};
// Serves language index 53.
const keyword_language resource_language{
    "Resource",
    cs_cpp | cs_c,
    "ACCELERATORS BEGIN BITMAP CAPTION CHECKBOX CLASS COMBOBOX CONTROL CTEXT CURSOR DEFPUSHBUTTON "
    "DIALOG DIALOGEX EDITTEXT END EXSTYLE FONT GROUPBOX ICON LANGUAGE LISTBOX LTEXT MENU "
    "MENUITEM POPUP PUSHBUTTON RADIOBUTTON RCDATA RTEXT SCROLLBAR SEPARATOR STRINGTABLE STYLE "
    "VERSIONINFO VALUE BLOCK",
    true,
    false,
    "",
    "\"",
    '#'};
// Serves language index 55. It is the only table that combines cs_cpp with cs_dashes.
const keyword_language semanta_language{
    "Semanta Data Dictionary",
    cs_cpp | cs_dashes,
    "TABLE FIELD KEY INDEX TYPE DOMAIN ENTITY ATTRIBUTE RELATION DESCRIPTION END",
    false,
    false,
    "_",
    "\"'"};
// Serves language index 59. It is the only table that uses cs_pascal.
const keyword_language syngen_language{
    "SynGen Msg",
    cs_pascal | cs_ansi,
    "TSYN SENSITIVITY IDENTSTART IDENTCONT TOKENTYPES ENCLOSEDBY SAMPLESOURCE KEYS CHARS "
    "ENDCHARS BEGINPROC ENDPROC BEGINFUNC ENDFUNC",
    false,
    false,
    "",
    "'"};
// Serves language index 61. Every keyword includes its leading backslash, written doubled in the
// C++ literal, and the sixth argument holds a backslash and '@'.
const keyword_language tex_language{
    "TeX",
    cs_percent,
    "\\begin \\end \\section \\subsection \\subsubsection \\chapter \\part "
    "\\paragraph \\documentclass \\usepackage \\input \\include \\def \\newcommand "
    "\\renewcommand \\let \\if \\else \\fi \\item \\label \\ref \\cite "
    "\\textbf \\textit \\emph \\title \\author \\maketitle \\caption \\par",
    true,
    false,
    "\\@",
    "$"};
// Serves language index 63. The words are URI scheme names such as http and mailto.
const keyword_language uri_language{
    "URI", 0, "http https ftp file mailto news telnet gopher irc nntp", false, false, "", "\""};
// Serves language index 64. Node type names such as Shape and IndexedFaceSet share one list with
// field names.
const keyword_language vrml_language{
    "Vrml97",
    cs_hash,
    "DEF USE PROTO EXTERNPROTO ROUTE TO IS TRUE FALSE NULL Shape Transform Group Appearance "
    "Material Box Sphere Cylinder Cone IndexedFaceSet Coordinate Viewpoint children geometry "
    "appearance material translation rotation scale",
    true,
    false,
    "",
    "\""};

// ---- lexers chosen by name -------------------------------------------------

const lexer_by_name vb_names{
    "Visual Basic",
    "vb",
    ".cnksdoisskkknaa.nncccc",
    {"and as boolean byref byte byval call case class const currency date debug declare dim do "
     "double each else elseif empty end enum erase error event exit explicit false for friend "
     "function get global gosub goto if implements in integer is let like long loop me mod new "
     "next not nothing null object on option optional or print private property public raiseevent "
     "redim rem resume return select set single static step stop string sub then to true type "
     "until variant wend while with withevents xor",
     nullptr, nullptr, nullptr}};
// Serves language index 20. It has the same second and third fields as the Visual Basic table,
// which serves indices 19 and 22, but a longer word list.
const lexer_by_name vbnet_names{
    "VB.NET",
    "vb",
    ".cnksdoisskkknaa.nncccc",
    {"addhandler addressof andalso alias and as boolean byref byte byval call case catch cbool "
     "cbyte cchar cdate cdec cdbl char cint class clng cobj const cshort csng cstr ctype date "
     "decimal declare default delegate dim directcast do double each else elseif end enum erase "
     "error event exit false finally for friend function get gettype goto handles if implements "
     "imports in inherits integer interface is let lib like long loop me mod module mustinherit "
     "mustoverride mybase myclass namespace new next not nothing notinheritable notoverridable "
     "object on option optional or orelse overloads overridable overrides paramarray preserve "
     "private property protected public raiseevent readonly redim rem removehandler resume return "
     "select set shadows shared short single static step stop string structure sub synclock then "
     "throw to true try typeof unicode until variant when while with withevents writeonly xor",
     nullptr, nullptr, nullptr}};
// Serves language index 21.
const lexer_by_name vbscript_names{
    "VBScript",
    "vbscript",
    ".cnksdoisskkknaa.nncccc",
    {"and call case class const dim do each else elseif empty end eqv erase error exit explicit "
     "false for function get goto if imp in is let loop me mod new next not nothing null on "
     "option or private property public randomize redim rem resume select set step sub then to "
     "true until wend while with xor",
     nullptr, nullptr, nullptr}};
// Serves language index 18. The second keyword set holds data type names, and the last two sets
// are null.
const lexer_by_name tsql_names{
    "T-SQL",
    "mssql",
    ".ccnsoiiikkkikkki",
    {"add all alter and any as asc begin between break by cascade case check close commit "
     "constraint continue create cross cursor deallocate declare default delete desc distinct "
     "drop else end exec execute exists fetch for foreign from function go goto grant group "
     "having if in index inner insert into is join key left like not null of on open or order "
     "outer primary print proc procedure raiserror return rollback select set table then top "
     "tran transaction trigger truncate union unique update values view when where while with",
     "bigint binary bit char cursor date datetime decimal float image int money nchar ntext "
     "numeric nvarchar real smallint text tinyint uniqueidentifier varbinary varchar",
     nullptr, nullptr}};
// Serves language index 65 and, like Inno Setup, fills all four sets: instructions, floating-point
// instructions, registers and directives.
const lexer_by_name x86_names{
    "x86 Assembly",
    "asm",
    ".cnsoikkaddcsskc",
    {"aaa aad aam aas adc add and call cbw clc cld cli cmc cmp cmpsb cwd daa das dec div hlt "
     "idiv imul in inc int into iret ja jae jb jbe jc je jg jge jl jle jmp jna jnae jnb jnbe jnc "
     "jne jng jnge jnl jnle jno jnp jns jnz jo jp jpe jpo js jz lea leave lods loop mov movs "
     "movsx movzx mul neg nop not or out pop popa popf push pusha pushf rcl rcr ret retf rol ror "
     "sal sar sbb scas shl shr stc std sti stos sub test xchg xor",
     "fadd fsub fmul fdiv fld fst fstp fild fistp fcom fcomp fsqrt fabs fchs",
     "eax ebx ecx edx esi edi esp ebp ax bx cx dx si di sp bp al ah bl bh cl ch dl dh cs ds es fs "
     "gs ss rax rbx rcx rdx rsi rdi rsp rbp r8 r9 r10 r11 r12 r13 r14 r15",
     "db dw dd dq dt equ org section segment ends proc endp global extern times align end "
     "include macro endm"}};
// Serves language index 28. The trailing true is also passed by Haskell, Modula 3 and Standard ML.
const lexer_by_name baan_names{
    "Baan 4GL",
    "baan",
    ".ccnksdoisk",
    {"if then else endif while endwhile for endfor return function long string double domain "
     "table extern void break continue select from where endselect selectdo selectempty case "
     "endcase default on repeat until to step and or not",
     nullptr, nullptr, nullptr},
    true};
// Serves language index 32.
const lexer_by_name clipper_names{
    "CA-Clipper",
    "flagship",
    ".cccccckkkknsdoisnoc",
    {"function procedure return local static private public memvar field parameters if else "
     "elseif endif do while enddo for next to step case otherwise endcase exit loop begin "
     "sequence end recover break nil and or not with",
     nullptr, nullptr, nullptr}};
// Serves language index 34. Its keywords are hyphenated words such as end-if and program-id.
const lexer_by_name cobol_names{
    "COBOL",
    "COBOL",
    ".cccnkssndoisssckcck",
    {"accept add call compute copy data display divide division else end-evaluate end-if "
     "end-perform environment evaluate file giving goback identification if move multiply "
     "perform pic picture procedure program-id run section stop subtract then until using value "
     "varying when working-storage",
     nullptr, nullptr, nullptr}};
// Serves language index 37.
const lexer_by_name eiffel_names{
    "Eiffel",
    "eiffel",
    ".cnkssois",
    {"alias all and as check class create creation current debug deferred do else elseif end "
     "ensure expanded export external false feature from frozen if implies indexing infix "
     "inherit inspect invariant is like local loop not obsolete old once or prefix redefine "
     "rename require rescue result retry select separate strip then true undefine unique until "
     "variant when xor",
     nullptr, nullptr, nullptr}};
// Serves language index 41.
const lexer_by_name haskell_names{
    "Haskell",
    "haskell",
    ".iknsskkikkokccccdd",
    {"case class data default deriving do else if import in infix infixl infixr instance let "
     "module newtype of then type where",
     nullptr, nullptr, nullptr},
    true};
// Serves language index 45. Its four sets hold section names, setup directive names, entry
// parameter names and preprocessor words.
const lexer_by_name inno_names{
    "Inno Setup Script",
    "inno",
    ".ckikddckkssi",
    {"code components custommessages dirs files icons ini installdelete languages messages "
     "registry run setup tasks types uninstalldelete uninstallrun",
     "allowcancelduringinstall allownoicons appcopyright appid appname appversion compression "
     "defaultdirname defaultgroupname outputbasefilename outputdir privilegesrequired "
     "solidcompression uninstallable wizardstyle",
     "source destdir destname flags name filename parameters workingdir iconfilename "
     "description languages tasks components type root subkey valuetype valuename valuedata",
     "define include ifdef ifndef else endif emit"}};
// Serves language index 46. The fourth keyword set is null.
const lexer_by_name kix_names{
    "KiXtart",
    "kix",
    ".cssnidkkoc....................i",
    {"if else endif while loop do until for each next select case endselect goto gosub return "
     "exit call dim global use break cls color display get gets quit run shell sleep",
     "len left right substr instr ucase lcase exist open close readline writeline val",
     "date time day month year userid wksta domain", nullptr}};
// Serves language index 49. Its words are upper case, and types and constants such as NIL sit in
// the second set.
const lexer_by_name modula_names{
    "Modula 3",
    "modula",
    ".ccckknnnsssskddos",
    {"AND ANY ARRAY AS BEGIN BITS BRANDED BY CASE CONST DIV DO ELSE ELSIF END EVAL EXCEPT "
     "EXCEPTION EXIT EXPORTS FINALLY FOR FROM GENERIC IF IMPORT IN INTERFACE LOCK LOOP METHODS "
     "MOD MODULE NOT OBJECT OF OR OVERRIDES PROCEDURE RAISE RAISES READONLY RECORD REF REPEAT "
     "RETURN REVEAL ROOT SET THEN TO TRY TYPE TYPECASE UNSAFE UNTIL UNTRACED VALUE VAR WHILE WITH",
     "BOOLEAN CARDINAL CHAR INTEGER LONGREAL REAL TEXT TRUE FALSE NIL", nullptr, nullptr},
    true};
// Serves language index 51. Several words contain hyphens, such as no-undo and view-as.
const lexer_by_name progress_names{
    "Progress",
    "abl",
    ".nkssdoikkccc",
    {"define variable as character integer decimal logical date no-undo for each where do end "
     "if then else find first last display update create delete assign repeat procedure "
     "function return run message view-as leave next and or not input output parameter",
     nullptr, nullptr, nullptr}};
// Serves language index 57.
const lexer_by_name sml_names{
    "Standard ML",
    "SML",
    ".ikkkknons.scccc",
    {"abstype and andalso as case datatype do else end eqtype exception fn fun functor handle "
     "if in include infix infixr let local nonfix of op open orelse raise rec sharing sig "
     "signature struct structure then type val where while with withtype",
     nullptr, nullptr, nullptr},
    true};
// Serves language index 58. The second set lists data type names such as dint and lreal.
const lexer_by_name st_names{
    "Structured Text",
    "fcST",
    ".cckkkknndossssiskd",
    {"program end_program var end_var var_input var_output var_global if then elsif else end_if "
     "for to by do end_for while end_while repeat until end_repeat case of end_case function "
     "end_function function_block end_function_block return exit and or xor not mod true false",
     "bool byte word dword int dint sint lint uint udint real lreal string time date", nullptr,
     nullptr}};

// ---- QScintilla lexer classes with keywords of their own -------------------

class TCShellLexer : public QsciLexerBash {
public:
    using QsciLexerBash::QsciLexerBash;
    // Gives this lexer its own language name instead of the Bash one, so anything keyed on that
    // name tells it apart from the Unix Shell Script colouring, which uses QsciLexerBash directly.
    const char* language() const override { return "C shell"; }
    const char* keywords(int set) const override {
        // QScintilla numbers keyword sets from 1. Set 1 replaces the Bash words with C shell ones,
        // and every other set is reported empty.
        if (set != 1) return nullptr;
        return "alias bg break breaksw case cd chdir continue default echo else end endif endsw "
               "eval exec exit fg foreach glob goto history if jobs kill limit login logout "
               "nice nohup notify onintr popd pushd rehash repeat set setenv shift source "
               "switch then time umask unalias unset unsetenv wait while";
    }
};

// Serves the Unreal colouring, language index 62.
class TUnrealLexer : public QsciLexerCPP {
public:
    using QsciLexerCPP::QsciLexerCPP;
    const char* language() const override { return "Unreal"; }
    const char* keywords(int set) const override {
        // Keeps the C++ scanner with these words as set 1. Every other set comes back empty,
        // including any set the C++ base would otherwise list.
        if (set != 1) return nullptr;
        return "abstract array auto bool break byte case class config const continue "
               "cpptext default defaultproperties delegate do else enum event exec expands "
               "extends false final float for foreach function global goto if ignores "
               "int latent local name native new none object out private protected public "
               "reliable replication return self simulated singular state static string "
               "struct super switch transient true unreliable until var vector while";
    }
};

// TypeScript: the JavaScript colouring (a C++ lexer) with TypeScript's
// keywords, type words included.
class TTypeScriptLexer : public QsciLexerJavaScript {
public:
    using QsciLexerJavaScript::QsciLexerJavaScript;
    const char* language() const override { return "TypeScript"; }
    // The string literal has static storage, so the returned pointer stays valid for as long as
    // the lexer exists. As in the other two subclasses, any set except 1 is empty.
    const char* keywords(int set) const override {
        if (set != 1) return nullptr;
        return "abstract any as asserts async await bigint boolean break case catch class const "
               "constructor continue debugger declare default delete do else enum export extends "
               "false finally for from function get if implements import in infer instanceof "
               "interface is keyof let module namespace never new null number object of override "
               "package private protected public readonly require return satisfies set static "
               "string super switch symbol this throw true try type typeof undefined unique "
               "unknown var void while with yield";
    }
};

// ---- the colouring table -----------------------------------------------------

using lexer_factory = QsciLexer* (*)(QObject*);

// Each instantiation is a plain function whose address fits lexer_factory, so the table can be a
// constant array. The new lexer is a Qt child of `parent`, which deletes it; with a null parent
// the caller owns it.
template <typename Lexer> QsciLexer* make_class(QObject* parent) {
    return new Lexer(parent);
}

// The table object is bound as a reference template argument, so each language gets its own
// factory without per-row state. That object therefore needs static storage, which all these
// namespace-scope constants have.
template <const keyword_language& L> QsciLexer* make_keywords(QObject* parent) {
    return new TKeywordLexer(L, parent);
}

template <const lexer_by_name& S> QsciLexer* make_named(QObject* parent) {
    return new TNamedLexer(S, parent);
}

// PHP is coloured with the HTML lexer. Mako template recognition is switched off for this
// colouring only, while the HTML row builds the class unchanged.
QsciLexer* make_php(QObject* parent) {
    auto* lexer = new QsciLexerHTML(parent);
    lexer->setMakoTemplates(false);
    return lexer;
}

} // namespace

// Defined outside the unnamed namespace because the public functions hand out pointers to it.
// `make` builds a fresh lexer on every call.
struct colouring {
    const char* name;
    lexer_factory make;
};

namespace {

// Each enumerator is the position of its row in `colourings`, whose rows are initialised in
// declaration order. A new colouring needs its enumerator and its table row at the same place, and
// colouring_count stays last because it sizes the table.
enum colouring_id {
    c_general,
    c_ada,
    c_shell,
    c_cpp,
    c_csharp,
    c_cshell,
    c_pascal,
    c_fortran,
    c_foxpro,
    c_java,
    c_javascript,
    c_sqr,
    c_perl,
    c_php,
    c_plsql,
    c_powerscript,
    c_tsql,
    c_vb,
    c_vbnet,
    c_vbscript,
    c_hc11,
    c_adsp,
    c_awk,
    c_baan,
    c_forms,
    c_cache,
    c_css,
    c_clipper,
    c_cpm,
    c_cobol,
    c_idl,
    c_dot,
    c_eiffel,
    c_galaxy,
    c_gembase,
    c_gwtel,
    c_haskell,
    c_hp48,
    c_html,
    c_ini,
    c_inno,
    c_kix,
    c_ldraw,
    c_modelica,
    c_modula,
    c_batch,
    c_progress,
    c_python,
    c_resource,
    c_ruby,
    c_semanta,
    c_sql,
    c_sml,
    c_st,
    c_syngen,
    c_tcl,
    c_tex,
    c_unreal,
    c_uri,
    c_vrml,
    c_x86,
    c_xml,
    c_typescript,
    colouring_count
};

// Rows are positional: row k must be the colouring whose enumerator is k. Two rows can share a
// lexer class under different names, as PL/SQL and SQL both do with QsciLexerSQL.
const colouring colourings[colouring_count] = {
    {"General", make_keywords<general_language>},
    {"Ada", make_keywords<ada_language>},
    {"Unix Shell Script", make_class<QsciLexerBash>},
    {"C++", make_class<QsciLexerCPP>},
    {"C#", make_class<QsciLexerCSharp>},
    {"C shell", make_class<TCShellLexer>},
    {"Pascal", make_class<QsciLexerPascal>},
    {"Fortran", make_class<QsciLexerFortran>},
    {"FoxPro", make_keywords<foxpro_language>},
    {"Java", make_class<QsciLexerJava>},
    {"JavaScript", make_class<QsciLexerJavaScript>},
    {"SQR", make_keywords<sqr_language>},
    {"Perl", make_class<QsciLexerPerl>},
    {"PHP", make_php},
    {"PL/SQL", make_class<QsciLexerSQL>},
    {"PowerScript", make_keywords<powerscript_language>},
    {"T-SQL", make_named<tsql_names>},
    {"Visual Basic", make_named<vb_names>},
    {"VB.NET", make_named<vbnet_names>},
    {"VBScript", make_named<vbscript_names>},
    {"68HC11 Assembler", make_keywords<hc11_language>},
    {"ADSP21xx", make_keywords<adsp_language>},
    {"AWK", make_keywords<awk_language>},
    {"Baan 4GL", make_named<baan_names>},
    {"Borland Forms", make_keywords<forms_language>},
    {"Cache Object Script", make_keywords<cache_language>},
    {"Cascading Style Sheet", make_class<QsciLexerCSS>},
    {"CA-Clipper", make_named<clipper_names>},
    {"CPM Reports", make_keywords<cpm_language>},
    {"COBOL", make_named<cobol_names>},
    {"CORBA IDL", make_class<QsciLexerIDL>},
    {"DOT Graph Drawing Desc.", make_keywords<dot_language>},
    {"Eiffel", make_named<eiffel_names>},
    {"Galaxy", make_keywords<galaxy_language>},
    {"Gembase", make_keywords<gembase_language>},
    {"GW-TEL", make_keywords<gwtel_language>},
    {"Haskell", make_named<haskell_names>},
    {"HP48", make_keywords<hp48_language>},
    {"HTML", make_class<QsciLexerHTML>},
    {"INI", make_class<QsciLexerProperties>},
    {"Inno Setup Script", make_named<inno_names>},
    {"KiXtart", make_named<kix_names>},
    {"LEGO LDraw", make_keywords<ldraw_language>},
    {"Modelica", make_keywords<modelica_language>},
    {"Modula 3", make_named<modula_names>},
    {"MS-DOS Batch", make_class<QsciLexerBatch>},
    {"Progress", make_named<progress_names>},
    {"Python", make_class<QsciLexerPython>},
    {"Resource", make_keywords<resource_language>},
    {"Ruby", make_class<QsciLexerRuby>},
    {"Semanta Data Dictionary", make_keywords<semanta_language>},
    {"SQL", make_class<QsciLexerSQL>},
    {"Standard ML", make_named<sml_names>},
    {"Structured Text", make_named<st_names>},
    {"SynGen Msg", make_keywords<syngen_language>},
    {"Tcl/Tk", make_class<QsciLexerTCL>},
    {"TeX", make_keywords<tex_language>},
    {"Unreal", make_class<TUnrealLexer>},
    {"URI", make_keywords<uri_language>},
    {"Vrml97", make_keywords<vrml_language>},
    {"x86 Assembly", make_named<x86_names>},
    {"XML", make_class<QsciLexerXML>},
    {"TypeScript", make_class<TTypeScriptLexer>},
};

// The colouring of each language index, in language-list order.
constexpr colouring_id colouring_of_index[language_count] = {
    c_general, c_shell, c_cpp, c_csharp, c_cshell, c_pascal, c_fortran, c_fortran, c_foxpro, c_java,
    c_javascript, c_shell, c_sqr, c_perl, c_php, c_plsql, c_shell, c_powerscript, c_tsql, c_vb,
    c_vbnet, c_vbscript, c_vb, c_general,
    // edit-only entries
    c_hc11, c_ada, c_adsp, c_awk, c_baan, c_forms, c_cache, c_css, c_clipper, c_cpm, c_cobol, c_idl,
    c_dot, c_eiffel, c_galaxy, c_gembase, c_gwtel, c_haskell, c_hp48, c_html, c_ini, c_inno, c_kix,
    c_ldraw, c_modelica, c_modula, c_batch, c_progress, c_python, c_resource, c_ruby, c_semanta,
    c_sql, c_sml, c_st, c_syngen, c_tcl, c_tex, c_unreal, c_uri, c_vrml, c_x86, c_xml,
    // flowchart languages added after the edit-only ones
    c_typescript};

} // namespace

// Looks up the colouring through colouring_of_index, and several indices share one. For example,
// 1, 11 and 16 all give Unix Shell Script, and 6 and 7 both give Fortran. Any entry of that array
// that is not spelled out is zero, which is c_general.
const colouring* HighlighterOfIndex(int index) {
    // Negative or too-large indices, such as -1, get General, so the result is never null.
    if (index < 0 || index >= language_count) return &colourings[c_general];
    return &colourings[colouring_of_index[index]];
}

file_language HighlighterOfFile(std::string_view extension, std::string_view text,
                                int selector_index) {
    // The index comes from language_of_file and is returned as given beside the colouring, even
    // when it is out of range and the colouring fell back to General.
    const int index = language_of_file(extension, text, selector_index);
    return {HighlighterOfIndex(index), index};
}

// `c` is dereferenced, so it must come from this file's lookups. The name is the table's own, for
// example "SQR" and not the keyword table's "PeopleSoft SQR".
const char* colouring_name(const colouring* c) {
    return c->name;
}

QsciLexer* make_lexer(const colouring* c, QObject* parent) {
    QsciLexer* lexer = c->make(parent);
    // Every kind of colouring gets apply_token_colours after its factory runs, so none of the
    // factories sets colours. The lexer belongs to `parent`, just as in the factories.
    apply_token_colours(*lexer);
    return lexer;
}

} // namespace quill
