#!/usr/bin/env bash
# Installs a data folder into a scratch alias file, refuses a second install, and starts the
# program once in smoke mode (it opens the database and quits).
set -euo pipefail
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export ZWSCHOOL_ALIASES="$tmp/aliases.ini" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp"
if "$bin/zwschool" --smoke 2>/dev/null; then echo "started without an alias"; exit 1; fi
"$bin/zwschool-install" --if-missing "$tmp/prog/data" >/dev/null
test -f "$tmp/prog/data/zwschool.db" && test -d "$tmp/prog/DataFile"
if "$bin/zwschool-install" "$tmp/prog/data" 2>/dev/null; then echo "second install was not refused"; exit 1; fi
if "$bin/zwschool-install" "$tmp/other/data" 2>/dev/null; then echo "the alias was moved off a database in use"; exit 1; fi
test ! -e "$tmp/other/data/zwschool.db"
"$bin/zwschool-install" --if-missing >/dev/null
"$bin/zwschool" --smoke
rm "$tmp/aliases.ini"
"$bin/zwschool-install" --if-missing "$tmp/prog/data" | grep -q "existing database"
"$bin/zwschool" --smoke
echo "smoke passed"
