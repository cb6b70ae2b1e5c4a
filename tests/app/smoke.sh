#!/usr/bin/env bash
# Installs a data folder into a scratch alias file, refuses a second install, starts the program
# in smoke mode (it comes up to the first-run set-up and quits), and checks that a second start
# while the program runs hands over to the first copy.
set -euo pipefail
bin="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The user folders point into the scratch folder too: nothing here may reach the real data folder.
export ZWSCHOOL_ALIASES="$tmp/aliases.ini" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$tmp" TMPDIR="$tmp" \
    XDG_DATA_HOME="$tmp/share" XDG_CONFIG_HOME="$tmp/config"
if "$bin/zwschool" --smoke 2>/dev/null; then echo "started without an alias"; exit 1; fi
"$bin/zwschool-install" --if-missing "$tmp/prog/data" >/dev/null
test -f "$tmp/prog/data/zwschool.db" && test -d "$tmp/prog/DataFile"
if "$bin/zwschool-install" "$tmp/prog/data" 2>/dev/null; then echo "second install was not refused"; exit 1; fi
if "$bin/zwschool-install" "$tmp/other/data" 2>/dev/null; then echo "the alias was moved off a database in use"; exit 1; fi
test ! -e "$tmp/other/data/zwschool.db"
"$bin/zwschool-install" --if-missing >/dev/null
test "$("$bin/zwschool" --smoke)" = "set-up"
rm "$tmp/aliases.ini"
"$bin/zwschool-install" --if-missing "$tmp/prog/data" | grep -q "existing database"
test "$("$bin/zwschool" --smoke)" = "set-up"

# A running copy (waiting in its set-up dialog) makes a second start say so and end.
"$bin/zwschool" 2>/dev/null &
first=$!
for _ in $(seq 100); do test -S "$tmp/ZWTarvenno" && break; sleep 0.1; done
second=$("$bin/zwschool" --smoke 2>&1 || true)
kill "$first"; wait "$first" 2>/dev/null || true
case "$second" in *程序已经运行*) ;; *) echo "a second start was not refused: $second"; exit 1 ;; esac
case "$second" in *set-up*) echo "the second copy went on to the set-up"; exit 1 ;; esac
echo "smoke passed"
