// TypeScript in the JavaScript reader: type annotations, generics, casts,
// declarations, overloads and JSX elements are read without breaking the
// statements around them.
#include "converters/javascript2xmls.h"
#include "tests/converters/converter_cases.h"

#include <gtest/gtest.h>

using namespace quill;
using namespace quill::testing;

namespace {

class TypeScriptParser : public Tjavascriptparser {
public:
    TypeScriptParser() : Tjavascriptparser(typescript) {}
};

} // namespace

TEST(TypeScript, TypeSyntaxAndItsXml) {
    // A typed definition is one item; annotations, "!", "as" and "satisfies"
    // stay in their statements; interfaces, type aliases, enums, "declare",
    // namespaces, abstract classes with parameter properties and overload
    // signatures without bodies are one item each; a return type that is an
    // object type is not the body; "<T,>" and casts are no elements, JSX
    // elements are operands; "x: T" is no label.
    const xml_case rows[] = {
        {"function f(a: number, b?: string): string {\n  return b ?? String(a);\n}\n",
         "<statement>1-70<function/>1-70</statement>74-74"},
        {"let x: number = 5\nconst y = obj!.value as unknown as T\nif (x satisfies number) { y?.z(); }\n",
         "<statement>1-3<code/>1-54<if>56-78<statement>82-82<code/>82-88</statement>90-90</if>90-90</statement>94-94"},
        {"interface A<T extends { id: number }> extends B {\n  id: number;\n  f(x: T): void;\n}\ntype U = { a: string } | null\nenum E { A = 1, B }\ndeclare module \"m\" { export const v: number; }\nnamespace N.M { export function g() {} }\nx = 1\n",
         "<statement>1-82<function/>1-82<code/>84-112<function/>114-132<function/>134-179<function/>181-220<code/>222-230</statement>230-230"},
        {"function o(a: string): void;\nfunction o(a: number): void;\nfunction o(a: any): void { if (a) { return; } }\n",
         "<statement>1-28<function/>1-28<function/>30-57<function/>59-105</statement>109-109"},
        {"function r(): { a: number; b: string } {\n  return { a: 1, b: \"\" };\n}\n",
         "<statement>1-68<function/>1-68</statement>72-72"},
        {"const id = <T,>(v: T): T => { return v; };\nconst n = <number>value;\nconst el = <div className=\"a\">{x > 1 ? <b>big</b> : \"small\"}</div>;\nreturn el\n",
         "<statement>1-5<code/>1-135<return/>137-149</statement>149-149"},
        {"export abstract class C<T> implements I {\n  constructor(private readonly a: T, public b = 2) { super(); }\n  @dec() m(): void {}\n}\nfor (const k of ks) { switch (k) { case 1: break; default: continue; } }\n",
         "<statement>1-129<function/>1-129<for>131-149<statement>153-158<switch>153-162<case/>166-172<statement>174-178<break/>174-179</statement>181-187<else/>181-188<statement>190-197<continue/>190-198</statement>200-200</switch>200-200</statement>202-202</for>202-202</statement>206-206"},
        {"label: for (;;) { break label; }\nconst t = a ? b : c;\nlet m: Map<string, Array<number>>\nm = new Map()\n",
         "<statement>1-6<label/>1-6<for>8-15<statement>19-23<break/>19-30</statement>32-32</for>32-32<code/>34-105</statement>105-105"},
    };
    expect_xml<TypeScriptParser>(rows);
}

TEST(TypeScript, JavaScriptKeepsItsReading) {
    // In JavaScript a word before ":" stays a label.
    Tjavascriptparser js;
    parser_result result;
    js.run(result, "a: b();");
    EXPECT_NE(result.xml.find("<label/>"), std::string::npos) << result.xml;
}
