#!/usr/bin/env bash
# The document benchmark runs for its day whatever the date of the run: started on 4 January and
# on 30 December of the year after the day it defaults to (18 December), it builds the same
# document with the same statements and dates from the same shop.
#   pinned_day_test.sh <document_bench> <pontelo-gendata> <source dir> <unshared clock> <libfaketime>
set -euo pipefail
bench=$1 gendata=$2 source=$3 unshared=$4 libfaketime=$5
if [ ! -f "$libfaketime" ]; then
  echo "libfaketime is not installed (scripts/install-deps.sh)" >&2
  [ "${PONTELO_REQUIRE_SERVICES:-}" = 1 ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$source/scripts/local-db.sh" create "$work/shop.fdb"
"$gendata" --database "$work/shop.fdb" --today 2026-12-18 >/dev/null

for now in "2027-01-04 09:00:00" "2027-12-30 21:00:00"; do
  run=$work/${now%% *}
  LD_PRELOAD=$unshared:$libfaketime FAKETIME="@$now" FAKETIME_DONT_FAKE_MONOTONIC=1 \
    "$bench" --record "$work/shop.fdb" "$run" >"$run.out"
done

fail() {
  echo "pinned_day_test: $*" >&2
  exit 1
}
cmp -s "$work/2027-01-04.out" "$work/2027-12-30.out" ||
  fail "statement count or document length differ: $(cat "$work"/*.out | tr '\n' ' ')"
cmp -s "$work/2027-01-04.own.sql" "$work/2027-12-30.own.sql" ||
  fail "the statements or their dates differ between the two dates of the run"
grep -q "'2026-12-18'" "$work/2027-01-04.own.sql" || fail "the statements do not run for 2026-12-18"
if grep -q "'2027-" "$work/2027-01-04.own.sql"; then
  fail "a statement runs for a date of the run, not for 2026-12-18"
fi
echo "the same $(cut -d' ' -f1 "$work/2027-01-04.out") statements for 2026-12-18 on both dates"
