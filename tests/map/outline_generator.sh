#!/usr/bin/env bash
# The outline generator is deterministic and the committed outline tables are what it makes:
# its --check builds every file twice in one run and compares the two builds with each other
# and with the committed files. Skipped (status 77) where Node.js or the generator's packages
# (`npm install` in tools/outline) are missing.
set -u
tools=$(cd "$(dirname "$0")/../../tools/outline" && pwd)
if ! command -v node >/dev/null || [ ! -d "$tools/node_modules/world-atlas" ]; then
  echo "skipped: no node, or no tools/outline/node_modules (run npm install there)"
  exit 77
fi
cd "$tools" && node generate.js --check
