#!/bin/sh
# Installs the parser and the grammars. The grammar packages ship prebuilt
# .wasm files; their install scripts only build native bindings, which this
# tool does not use, so they are skipped.
set -e
cd "$(dirname "$0")"
npm install --ignore-scripts --no-audit --no-fund
