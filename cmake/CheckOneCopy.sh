#!/bin/sh
# Fails when a strong symbol is defined by more than one of the given shared
# objects and programs: a static library linked into two of them, each copy
# with its own meta-objects and singletons. App's entry point "main" is looked
# up in App itself and shares only its name with the program's.
#   CheckOneCopy.sh FILE...
set -eu
twice=$(for f in "$@"; do
  nm -D --defined-only "$f" | awk '$2 ~ /^[TDBR]$/ { print $3 }' \
    | grep -Ev '^(_init|_fini|_edata|_end|__bss_start|main)$' | sort -u
done | sort | uniq -d)
if [ -n "$twice" ]; then
  echo "defined in more than one of $*:"
  echo "$twice" | c++filt
  exit 1
fi
