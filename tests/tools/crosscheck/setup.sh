#!/bin/sh
# Installs the parser and the grammars at the versions in package-lock.json. The grammar packages ship prebuilt
# .wasm files; their install scripts only build native bindings, which this
# tool does not use, so they are skipped.
set -e
cd "$(dirname "$0")"
npm ci --ignore-scripts --no-audit --no-fund
