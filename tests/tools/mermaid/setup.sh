#!/bin/sh
# Installs the mermaid package and jsdom at the versions in package-lock.json.
# Not run by ./test.sh: run it once, then check.sh.
set -e
cd "$(dirname "$0")"
npm ci --ignore-scripts --no-audit --no-fund
