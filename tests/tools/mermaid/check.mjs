// Parses Mermaid files with the mermaid package's own parser, under node with
// a DOM from jsdom (mermaid's label sanitiser needs one). Prints one line per
// file and exits 1 when any file does not parse.
//   node check.mjs FILE.mmd...
import { readFileSync } from 'node:fs';
import { JSDOM } from 'jsdom';

const dom = new JSDOM('<!DOCTYPE html><body></body>');
globalThis.window = dom.window;
globalThis.document = dom.window.document;
for (const name of ['Element', 'HTMLElement', 'Node', 'DocumentFragment', 'NodeFilter',
                    'HTMLTemplateElement', 'DOMParser', 'NamedNodeMap', 'Text', 'Comment']) {
  globalThis[name] = dom.window[name];
}

const { default: mermaid } = await import('mermaid');
mermaid.initialize({ startOnLoad: false, securityLevel: 'strict' });

let failed = 0;
for (const file of process.argv.slice(2)) {
  const text = readFileSync(file, 'utf8');
  try {
    const result = await mermaid.parse(text);
    if (!result || result.diagramType !== 'flowchart-v2') throw new Error(`diagram type ${result && result.diagramType}`);
    console.log(`ok ${file}`);
  } catch (error) {
    failed++;
    console.log(`FAILED ${file}: ${String(error && error.message || error).split('\n').slice(0, 4).join(' ')}`);
  }
}
process.exit(failed > 0 ? 1 : 0);
