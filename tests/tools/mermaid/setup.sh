#!/bin/sh
# Installs mermaid (and jsdom, which its sanitizer needs outside a browser) at
# the versions in package-lock.json.
set -e
cd "$(dirname "$0")"
npm ci --ignore-scripts --no-audit --no-fund
