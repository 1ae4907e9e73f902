#!/bin/sh
# Fails when one of the given programs or shared objects needs, at load, a
# library whose name matches the extended regular expression: among its own
# DT_NEEDED entries or those of the libraries they bring in.
#   CheckNotNeeded.sh PATTERN FILE...
set -eu
pattern=$1
shift
status=0
for f in "$@"; do
  direct=$(readelf -d "$f" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  if [ -z "$direct" ]; then
    echo "$f: no NEEDED entries read"
    status=1
    continue
  fi
  found=$( (echo "$direct"; ldd "$f" | awk '{ print $1 }') | grep -E "$pattern" | sort -u || true)
  if [ -n "$found" ]; then
    echo "$f needs at load:"
    echo "$found"
    status=1
  fi
done
exit $status
