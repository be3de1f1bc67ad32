#!/usr/bin/env node
// Cross-checks quillmap against tree-sitter: finds every function in the given
// sources, counts its statements (if, loops, switch, case, jumps) with a real
// parser, converts the function body with quillmap and counts the same
// elements in the statement XML. Prints, per language, how many bodies convert
// whole, end early or fail, and the share whose counts match; lists the rest.
//
//   node crosscheck.mjs --quillmap PATH [options] FILE|DIR...
//   node crosscheck.mjs --list [options] FILE|DIR...   (function table only)

import { Parser, Language } from 'web-tree-sitter';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const grammarFile = (pkg, file) => path.join(here, 'node_modules', pkg, file);

// Per language: grammar, quillmap language name, file extensions, the node
// types that are functions of their own, and the node types whose contents
// belong to another function (lambdas, nested functions, local classes).
const LANGS = {
  c: {
    wasm: grammarFile('tree-sitter-c', 'tree-sitter-c.wasm'), qlang: 'C/C++', ext: ['.c'],
    functions: ['function_definition'],
    nested: ['function_definition'],
    jumpsAsGoto: ['throw_statement'],
  },
  cpp: {
    wasm: grammarFile('tree-sitter-cpp', 'tree-sitter-cpp.wasm'), qlang: 'C/C++',
    ext: ['.cc', '.cpp', '.cxx', '.c++', '.hpp', '.hh', '.hxx', '.h'],
    functions: ['function_definition'],
    nested: ['function_definition', 'lambda_expression', 'class_specifier', 'struct_specifier', 'union_specifier'],
    jumpsAsGoto: ['throw_statement'],
  },
  java: {
    wasm: grammarFile('tree-sitter-java', 'tree-sitter-java.wasm'), qlang: 'Java', ext: ['.java'],
    functions: ['method_declaration', 'constructor_declaration', 'compact_constructor_declaration'],
    nested: ['lambda_expression', 'class_body', 'interface_body', 'enum_body', 'record_declaration'],
    jumpsAsGoto: ['throw_statement'],
  },
  csharp: {
    wasm: grammarFile('tree-sitter-c-sharp', 'tree-sitter-c_sharp.wasm'), qlang: 'C#', ext: ['.cs'],
    functions: ['method_declaration', 'constructor_declaration', 'destructor_declaration', 'operator_declaration',
      'conversion_operator_declaration', 'accessor_declaration', 'local_function_statement'],
    nested: ['lambda_expression', 'anonymous_method_expression', 'local_function_statement', 'declaration_list'],
    jumpsAsGoto: [],
  },
  javascript: {
    wasm: grammarFile('tree-sitter-javascript', 'tree-sitter-javascript.wasm'), qlang: 'JavaScript',
    ext: ['.js', '.mjs', '.cjs'],
    functions: ['function_declaration', 'generator_function_declaration', 'function_expression', 'function',
      'generator_function', 'arrow_function', 'method_definition'],
    nested: ['function_declaration', 'generator_function_declaration', 'function_expression', 'function',
      'generator_function', 'arrow_function', 'method_definition', 'class_body'],
    jumpsAsGoto: [],
  },
  typescript: {
    wasm: grammarFile('tree-sitter-typescript', 'tree-sitter-typescript.wasm'), qlang: 'TypeScript',
    ext: ['.ts', '.mts', '.cts'],
    functions: ['function_declaration', 'generator_function_declaration', 'function_expression', 'function',
      'generator_function', 'arrow_function', 'method_definition'],
    nested: ['function_declaration', 'generator_function_declaration', 'function_expression', 'function',
      'generator_function', 'arrow_function', 'method_definition', 'class_body'],
    jumpsAsGoto: [],
  },
  tsx: {
    wasm: grammarFile('tree-sitter-typescript', 'tree-sitter-tsx.wasm'), qlang: 'TypeScript', ext: ['.tsx'],
    functions: ['function_declaration', 'generator_function_declaration', 'function_expression', 'function',
      'generator_function', 'arrow_function', 'method_definition'],
    nested: ['function_declaration', 'generator_function_declaration', 'function_expression', 'function',
      'generator_function', 'arrow_function', 'method_definition', 'class_body'],
    jumpsAsGoto: [],
  },
  python: {
    wasm: grammarFile('tree-sitter-python', 'tree-sitter-python.wasm'), qlang: 'Python', ext: ['.py', '.pyw', '.pyi'],
    functions: ['function_definition'],
    nested: ['function_definition', 'class_definition', 'lambda'],
    jumpsAsGoto: ['raise_statement'],
    indented: true,
  },
  php: {
    wasm: grammarFile('tree-sitter-php', 'tree-sitter-php.wasm'), qlang: 'PHP', ext: ['.php'],
    functions: ['function_definition', 'method_declaration'],
    nested: ['function_definition', 'method_declaration', 'anonymous_function', 'anonymous_function_creation_expression',
      'arrow_function', 'declaration_list'],
    jumpsAsGoto: [],
  },
};

// The counted kinds and the statement XML tag each is drawn as.
const KINDS = ['if', 'for', 'while', 'do', 'switch', 'case', 'default', 'return', 'break', 'continue', 'goto'];
const XML_TAG = {
  '<if>': 'if', '<for>': 'for', '<whiledo>': 'while', '<dowhile>': 'do', '<switch>': 'switch',
  '<case/>': 'case', '<else/>': 'default', '<return/>': 'return', '<break/>': 'break',
  '<continue/>': 'continue', '<goto/>': 'goto',
};
const NODE_KIND = {
  if_statement: 'if', else_if_clause: 'if', elif_clause: 'if', match_statement: 'switch',
  for_statement: 'for', for_range_loop: 'for', enhanced_for_statement: 'for', foreach_statement: 'for',
  for_each_statement: 'for', for_in_statement: 'for',
  while_statement: 'while', do_statement: 'do', switch_statement: 'switch',
  return_statement: 'return', break_statement: 'break', continue_statement: 'continue', goto_statement: 'goto',
};
// Parents under which a Java switch is a statement rather than a value.
const JAVA_STATEMENT_PARENTS = new Set(['block', 'constructor_body', 'switch_block_statement_group', 'labeled_statement',
  'if_statement', 'while_statement', 'for_statement', 'enhanced_for_statement', 'do_statement', 'switch_rule']);

function parseArgs(argv) {
  const opt = { quillmap: null, langs: null, max: 0, jobs: 2, report: null, list: false, paths: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const val = () => { if (i + 1 >= argv.length) usage(`${a} needs a value`); return argv[++i]; };
    if (a === '--quillmap') opt.quillmap = val();
    else if (a === '--lang') opt.langs = val().split(',');
    else if (a === '--max') opt.max = parseInt(val(), 10);
    else if (a === '--jobs') opt.jobs = Math.max(1, parseInt(val(), 10));
    else if (a === '--report') opt.report = val();
    else if (a === '--list') opt.list = true;
    else if (a === '-h' || a === '--help') usage();
    else if (a.startsWith('-')) usage(`unknown option ${a}`);
    else opt.paths.push(a);
  }
  if (opt.langs) for (const l of opt.langs) if (!LANGS[l]) usage(`unknown language ${l}`);
  if (!opt.paths.length) usage('no file or folder given');
  if (!opt.list && !opt.quillmap) usage('--quillmap PATH is needed');
  return opt;
}

function usage(msg) {
  if (msg) process.stderr.write(`crosscheck: ${msg}\n`);
  process.stderr.write(`usage: node crosscheck.mjs --quillmap PATH [--lang ${Object.keys(LANGS).join(',')}]
         [--max N] [--jobs N] [--report FILE] FILE|DIR...
       node crosscheck.mjs --list [--lang ...] FILE|DIR...
  --lang    parse every given file as these languages' grammar (first one),
            or only take files of these languages from folders
  --max N   check at most N functions per language (an even sample)
  --jobs N  quillmap runs at the same time (default 2)
  --report  write the list of mismatching functions to FILE instead of stdout
  --list    print the function table (language, file, name, body start and
            end offsets of the braces, their lines) and stop\n`);
  process.exit(msg ? 2 : 0);
}

function langOfFile(file, langs) {
  const ext = path.extname(file).toLowerCase();
  for (const [name, l] of Object.entries(LANGS)) {
    if (langs && !langs.includes(name)) continue;
    if (l.ext.includes(ext)) return name;
  }
  return null;
}

function collectFiles(paths, langs) {
  const out = [];
  const walk = (p, explicit) => {
    const st = fs.statSync(p);
    if (st.isDirectory()) {
      for (const e of fs.readdirSync(p).sort()) if (e !== 'node_modules') walk(path.join(p, e), false);
    } else {
      const lang = explicit && langs ? langs[0] : langOfFile(p, langs);
      if (lang) out.push({ file: p, lang });
    }
  };
  for (const p of paths) walk(p, true);
  return out;
}

function functionName(node) {
  let n = node.childForFieldName('name');
  if (n) return n.text;
  let d = node.childForFieldName('declarator');
  while (d) {
    const inner = d.childForFieldName('declarator');
    if (!inner) return d.text;
    d = inner;
  }
  if (node.parent && (node.parent.type === 'variable_declarator' || node.parent.type === 'pair')) {
    const k = node.parent.childForFieldName('name') || node.parent.childForFieldName('key');
    if (k) return k.text;
  }
  if (node.parent && node.parent.type === 'assignment_expression') {
    const l = node.parent.childForFieldName('left');
    if (l) return l.text;
  }
  return '(anonymous)';
}

const isSwitchDefault = (lang, node) => {
  if (lang === 'c' || lang === 'cpp') return !node.childForFieldName('value');
  if (lang === 'java') return node.text.startsWith('default');
  if (lang === 'csharp') {
    for (let i = 0; i < node.childCount; i++) if (node.child(i).type === 'default') return true;
    return false;
  }
  return false;
};

// Counts the statements of one function body, leaving out nested functions.
function countBody(lang, body) {
  const L = LANGS[lang];
  const nested = new Set(L.nested);
  const counts = Object.fromEntries(KINDS.map((k) => [k, 0]));
  const notes = new Set();
  const rules = {};
  const rule = (r) => { rules[r] = (rules[r] || 0) + 1; };
  const visit = (node) => {
    const t = node.type;
    if (nested.has(t)) {
      notes.add('nested function or class (not counted)');
      rule('lambda, nested function or local class: its statements are not part of the chart');
      return;
    }
    if (t.startsWith('preproc_if') || t === 'preproc_else' || t === 'preproc_elif') notes.add('#if in body');
    if (t === 'preproc_else' || t === 'preproc_elif') rule('#else/#elif branch kept in the chart beside the #if branch');
    if (t === 'if_statement' && (node.parent?.type === 'else_clause'
      || (node.parent?.type === 'if_statement' && node.parent.childForFieldName('alternative')?.id === node.id))) {
      rule('else if: an else branch holding an <if>');
    }
    if (t === 'else_if_clause') rule('elseif: an else branch holding an <if>');
    if (t === 'elif_clause') rule('elif: an else branch holding an <if>');
    if (t === 'else_clause' && lang === 'python'
      && (node.parent?.type === 'for_statement' || node.parent?.type === 'while_statement')) {
      counts.if++;
      rule('loop else: a branch (<if>) on the loop\'s normal exit');
    }
    if (t === 'case_clause' && lang === 'python') {
      const patterns = node.children.filter((c) => c.type === 'case_pattern');
      const wild = patterns.length === 1 && patterns[0].text === '_' && !node.childForFieldName('guard');
      counts[wild ? 'default' : 'case']++;
      if (wild) rule('case _: drawn as <else/>');
    }
    if (t === 'ERROR' || node.isMissing) notes.add('tree-sitter parse error');
    let kind = NODE_KIND[t];
    if (t === 'switch_expression' && lang === 'java') {
      if (!JAVA_STATEMENT_PARENTS.has(node.parent?.type)) {
        notes.add('switch used as a value (plain code)');
        rule('switch used as a value: plain code');
        return;
      }
      kind = 'switch';
    }
    if (t === 'switch_rule') notes.add('arrow-form case');
    if (L.jumpsAsGoto.includes(t)) { kind = 'goto'; rule(lang === 'python' ? 'raise drawn as <goto/>' : 'throw drawn as <goto/>'); }
    if ((t === 'case_statement' && (lang === 'c' || lang === 'cpp')) || (t === 'switch_label' && lang === 'java')
      || (t === 'switch_section' && lang === 'csharp')) kind = isSwitchDefault(lang, node) ? 'default' : 'case';
    if (t === 'switch_case' || (t === 'case_statement' && lang === 'php')) kind = 'case';
    if (t === 'switch_default' || t === 'default_statement') kind = 'default';
    if (kind === 'default') rule('default: drawn as <else/>');
    if (kind) counts[kind]++;
    for (let i = 0; i < node.childCount; i++) visit(node.child(i));
  };
  for (let i = 0; i < body.childCount; i++) visit(body.child(i));
  return { counts, notes, rules };
}

// Every function with a braced body, in source order.
function findFunctions(lang, tree, src) {
  const L = LANGS[lang];
  const kinds = new Set(L.functions);
  const out = [];
  const stack = [tree.rootNode];
  while (stack.length) {
    const node = stack.pop();
    if (kinds.has(node.type)) {
      const body = node.childForFieldName('body');
      if (L.indented) {
        // A block on lines of its own (not "def f(): return x").
        const lineStart = src.lastIndexOf('\n', body.startIndex - 1) + 1;
        if (body && /^[ \t\f]*$/.test(src.slice(lineStart, body.startIndex))) out.push({ node, body });
      } else if (body && body.text.startsWith('{') && body.text.endsWith('}')) out.push({ node, body });
    }
    for (let i = node.childCount - 1; i >= 0; i--) stack.push(node.child(i));
  }
  out.sort((a, b) => a.body.startIndex - b.body.startIndex);
  return out;
}

// The text handed to quillmap: the lines from the "{" to the "}", with
// everything outside the braces (the header before the "{", the braces
// themselves, code after the "}") blanked out, and as many empty lines in
// front as there are lines before the "{", so that --lines and the line
// numbers quillmap reports are those of the file.
function regionText(src, open, close, firstLine, indented) {
  if (indented) {
    // An indented block: its lines as they are.
    const start = src.lastIndexOf('\n', open - 1) + 1;
    let end = src.indexOf('\n', close);
    if (end < 0) end = src.length;
    return '\n'.repeat(firstLine - 1) + src.slice(start, end);
  }
  const lineStart = src.lastIndexOf('\n', open) + 1;
  let lineEnd = src.indexOf('\n', close);
  if (lineEnd < 0) lineEnd = src.length;
  const blank = (s) => s.replace(/[^\r\n]/g, ' ');
  return '\n'.repeat(firstLine - 1) + blank(src.slice(lineStart, open + 1)) + src.slice(open + 1, close)
    + blank(src.slice(close, lineEnd));
}

function runQuillmap(quillmap, qlang, text, first, last) {
  return new Promise((resolve) => {
    // A run that hangs is stopped after a minute and counts as failed.
    const p = spawn(quillmap, ['xml', '-', '--lang', qlang, '--lines', `${first}-${last}`],
      { timeout: 60000, killSignal: 'SIGKILL' });
    let out = '';
    let err = '';
    p.stdout.setEncoding('latin1');
    p.stderr.setEncoding('latin1');
    p.stdout.on('data', (d) => { out += d; });
    p.stderr.on('data', (d) => { err += d; });
    p.on('error', (e) => resolve({ status: 2, out: '', err: String(e) }));
    p.on('close', (code, signal) => resolve(code === null
      ? { status: 2, out: '', err: `quillmap stopped by ${signal}` } : { status: code, out, err }));
    p.stdin.on('error', () => {});
    p.stdin.end(Buffer.from(text, 'latin1'));
  });
}

function countXml(xml) {
  const counts = Object.fromEntries(KINDS.map((k) => [k, 0]));
  for (const m of xml.matchAll(/<[^<>]*>/g)) {
    const k = XML_TAG[m[0].toLowerCase()];
    if (k) counts[k]++;
  }
  return counts;
}

async function pool(items, jobs, fn) {
  let next = 0;
  const worker = async () => { while (next < items.length) { const i = next++; await fn(items[i], i); } };
  await Promise.all(Array.from({ length: Math.min(jobs, items.length) }, worker));
}

function sample(list, max) {
  if (!max || list.length <= max) return list;
  const out = [];
  for (let i = 0; i < max; i++) out.push(list[Math.floor((i * list.length) / max)]);
  return out;
}

async function main() {
  const opt = parseArgs(process.argv.slice(2));
  await Parser.init();
  const parsers = {};
  const parserFor = async (lang) => {
    if (!parsers[lang]) {
      const p = new Parser();
      p.setLanguage(await Language.load(LANGS[lang].wasm));
      parsers[lang] = p;
    }
    return parsers[lang];
  };

  const perLang = {};
  for (const { file, lang } of collectFiles(opt.paths, opt.langs)) {
    // Read as Latin-1 so that string offsets are byte offsets and every byte
    // goes back to quillmap unchanged.
    const src = fs.readFileSync(file, 'latin1');
    const tree = (await parserFor(lang)).parse(src);
    for (const { node, body } of findFunctions(lang, tree, src)) {
      const first = body.startPosition.row + 1;
      const last = body.endPosition.row + 1;
      const { counts, notes, rules } = countBody(lang, body);
      if (node.hasError) notes.add('tree-sitter parse error');
      (perLang[lang] ||= []).push({
        lang, file, src, name: functionName(node).replace(/\s+/g, ' ').slice(0, 80),
        open: body.startIndex, close: body.endIndex - 1, first, last, counts, notes, rules,
      });
    }
    tree.delete();
  }

  if (opt.list) {
    process.stdout.write('language\tfile\tname\topen\tclose\tfirst_line\tlast_line\n');
    for (const fns of Object.values(perLang)) {
      for (const f of fns) {
        process.stdout.write(`${f.lang}\t${f.file}\t${f.name}\t${f.open}\t${f.close}\t${f.first}\t${f.last}\n`);
      }
    }
    return;
  }

  const summary = [];
  const mismatches = [];
  for (const lang of Object.keys(LANGS)) {
    if (!perLang[lang]) continue;
    const fns = sample(perLang[lang], opt.max);
    const s = { lang, total: fns.length, found: perLang[lang].length, whole: 0, early: 0, failed: 0, match: 0, wholeDiffer: 0, rules: {} };
    for (const f of fns) for (const [r, n] of Object.entries(f.rules)) s.rules[r] = (s.rules[r] || 0) + n;
    await pool(fns, opt.jobs, async (f) => {
      const r = await runQuillmap(opt.quillmap, LANGS[lang].qlang, regionText(f.src, f.open, f.close, f.first, LANGS[lang].indented),
        f.first, f.last);
      f.status = r.status;
      if (r.status === 0) s.whole++;
      else if (r.status === 3) s.early++;
      else s.failed++;
      const m = /^-:(\d+):(\d+): (.*)$/m.exec(r.err);
      f.where = m ? `${m[1]}:${m[2]}` : '';
      f.message = m ? m[3] : r.err.trim().split('\n')[0] || '';
      f.xml = r.status === 0 || r.status === 3 ? countXml(r.out) : null;
      const same = f.xml && KINDS.every((k) => f.xml[k] === f.counts[k]);
      if (same && r.status === 0) s.match++;
      else mismatches.push(f);
      if (!same && r.status === 0) s.wholeDiffer++;
    });
    summary.push(s);
  }

  const pct = (a, b) => (b ? `${((100 * a) / b).toFixed(1)}%` : '-');
  const lines = [];
  lines.push(`quillmap: ${opt.quillmap}`);
  lines.push('language    functions  whole  ends-early  failed  counts-match  whole-but-counts-differ');
  for (const s of summary) {
    const of = s.total < s.found ? ` (of ${s.found})` : '';
    lines.push(`${s.lang.padEnd(11)} ${String(s.total).padStart(9)}  ${String(s.whole).padStart(5)}  `
      + `${String(s.early).padStart(10)}  ${String(s.failed).padStart(6)}  ${String(s.match).padStart(5)} `
      + `${pct(s.match, s.total).padStart(6)}  ${String(s.wholeDiffer).padStart(23)}${of}`);
  }
  lines.push('');
  lines.push('Counted the way the converters draw them (occurrences in the checked functions):');
  for (const s of summary) {
    for (const [r, n] of Object.entries(s.rules).sort()) lines.push(`  ${s.lang.padEnd(11)} ${String(n).padStart(6)}  ${r}`);
  }
  process.stdout.write(`${lines.join('\n')}\n`);

  const rep = [];
  mismatches.sort((a, b) => a.lang.localeCompare(b.lang) || a.file.localeCompare(b.file) || a.first - b.first);
  for (const f of mismatches) {
    const status = f.status === 0 ? 'whole' : f.status === 3 ? `ends early at ${f.where}` : `failed (${f.status}) ${f.where} ${f.message}`;
    const diffs = f.xml ? KINDS.filter((k) => f.xml[k] !== f.counts[k]).map((k) => `${k} ${f.counts[k]}/${f.xml[k]}`) : [];
    const notes = [...f.notes].join('; ');
    rep.push(`${f.lang}\t${f.file}:${f.first}\t${f.name}\t${status}\t${diffs.join(', ') || '-'}\t${notes}`);
  }
  const head = 'language\tfile:line of "{"\tfunction\tquillmap\tdiffering counts (tree-sitter/xml)\tnotes\n';
  if (opt.report) fs.writeFileSync(opt.report, head + rep.map((l) => `${l}\n`).join(''));
  else process.stdout.write(`\n${head}${rep.map((l) => `${l}\n`).join('')}`);
}

process.stdout.on('error', (e) => { if (e.code === 'EPIPE') process.exit(0); throw e; });
main().catch((e) => { process.stderr.write(`crosscheck: ${e.stack || e}\n`); process.exit(1); });
