#!/usr/bin/env bash
# Installs the pinned actionlint from the lock file (again only when the lock file
# changed; after that no network is needed) and lints the given workflow files.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
lock_sum="$(node -e 'const c=require("node:crypto"),f=require("node:fs");
  process.stdout.write(c.createHash("sha256").update(f.readFileSync(process.argv[1])).digest("hex"))' \
  "$here/package-lock.json")"
if [[ "$(cat "$here/node_modules/.lock-sha256" 2>/dev/null)" != "$lock_sum" ]]; then
  npm ci --prefix "$here" --no-audit --no-fund >&2
  echo "$lock_sum" >"$here/node_modules/.lock-sha256"
fi
exec node "$here/lint-workflow.cjs" "$@"
