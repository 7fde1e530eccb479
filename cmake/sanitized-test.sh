#!/usr/bin/env bash
# Runs one test binary of the sanitizer build. The leak checker stops every thread at exit from a
# tracer of its own, and that tracer now and then crashes when a thread is ending at that moment:
# the test then fails without a leak having been looked for. Such a run is made once more; any
# other outcome (a failed check, a leak, a sanitizer report) stands as it is.
set -uo pipefail
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for attempt in 1 2; do
  "$@" 2>&1 | tee "$out"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || [ "$attempt" -eq 2 ] \
      || ! grep -q '^Tracer caught signal' "$out" \
      || grep -q -e '^FAIL!' -e 'ERROR: LeakSanitizer: detected memory leaks' \
                 -e 'ERROR: AddressSanitizer' -e 'runtime error:' "$out"; then
    exit "$status"
  fi
  echo "-- The leak checker's tracer crashed at exit (no leak was checked); running the test again."
done
