#!/usr/bin/env bash
# tests/windows/program-imports.sh <objdump> <program>
# A function named in a program's import table that the system lacks keeps the system from starting
# the program at all. The installer looks up the library-search function that older systems lack
# (SetDefaultDllDirectories) at run time, so its import table must not name it. SetDllDirectoryW,
# which the installer imports and every system it runs on has, shows that the table was read.
set -euo pipefail
imports=$("$1" -p "$2")
grep -q '\bSetDllDirectoryW\b' <<<"$imports" || { echo "program-imports: no import table read from $2" >&2; exit 1; }
if grep -q '\bSetDefaultDllDirectories\b' <<<"$imports"; then
    echo "program-imports: $2 imports SetDefaultDllDirectories" >&2
    exit 1
fi
