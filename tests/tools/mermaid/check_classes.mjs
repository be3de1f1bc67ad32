// Parses Mermaid classDiagram files with mermaid's own parser (under jsdom,
// which its sanitizer needs) and prints, per file, what the parser found:
// classes, relations and members. Exits 1 when any file does not parse.
//
//   node tests/tools/mermaid/check_classes.mjs FILE.mmd...
import fs from 'fs';
import { JSDOM } from 'jsdom';

const dom = new JSDOM('<!DOCTYPE html><body></body>');
globalThis.window = dom.window;
globalThis.document = dom.window.document;
const { default: mermaid } = await import('mermaid');
// The class diagram's parser and database, as mermaid registers them.
const chunks = new URL('./node_modules/mermaid/dist/chunks/mermaid.core/', import.meta.url);
const chunk = fs.readdirSync(chunks).find((f) => /^classDiagram-[A-Z0-9]+\.mjs$/.test(f));
const { diagram } = await import(new URL(chunk, chunks));

let failed = false;
for (const file of process.argv.slice(2)) {
  const text = fs.readFileSync(file, 'utf8');
  try {
    await mermaid.parse(text);
    diagram.db.clear();
    diagram.parser.parser.yy = diagram.db;
    diagram.parser.parse(text);
    const classes = [...diagram.db.getClasses().values()];
    const members = classes.reduce((n, c) => n + c.members.length + c.methods.length, 0);
    // Mermaid's relation types: 1 an extension (hollow triangle), 3 a
    // dependency (open arrow); a dotted line makes them realization and
    // dependency, a solid one inheritance and association.
    const names = { 'solid-1': 'inheritance', 'dotted-1': 'realization',
      'solid-3': 'association', 'dotted-3': 'dependency' };
    const kinds = {};
    for (const r of diagram.db.getRelations()) {
      const type = r.relation.type1 === 'none' ? r.relation.type2 : r.relation.type1;
      const key = `${r.relation.lineType === 1 ? 'dotted' : 'solid'}-${type}`;
      kinds[names[key] || key] = (kinds[names[key] || key] || 0) + 1;
    }
    console.log(`${file}: ok, ${classes.length} classes, ${members} members, ` +
      `${diagram.db.getRelations().length} relations ${JSON.stringify(kinds)}`);
  } catch (e) {
    failed = true;
    console.log(`${file}: ${String(e.message).split('\n').slice(0, 3).join(' / ')}`);
  }
}
process.exit(failed ? 1 : 0);
