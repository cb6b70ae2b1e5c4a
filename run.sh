#!/usr/bin/env bash
# Installs what is missing, builds, installs the data folder on first use and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/packages.sh
bash scripts/build.sh
# The installer refuses to touch an existing database; it runs only while the alias is missing.
./build/app/zwschool-install --if-missing
exec ./build/app/zwschool "$@"
