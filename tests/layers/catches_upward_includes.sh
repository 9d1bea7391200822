#!/usr/bin/env bash
# The layer check must fail on a copy of the service where the pages include the store's
# interface, a route through a relative path, and the store a header of the accounts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp -r "$1/." "$copy"
sed -i '1i #include "company_store.h"' "$copy/pages/bar_chart.cpp"
sed -i '1i #include "../routes/panel_routes.h"' "$copy/pages/days_csv.cpp"
sed -i '1i #include "sessions.h"' "$copy/store/sqlite/sqlite_company_store.cpp"
if found=$("$here/check_service_layers.py" "$copy"); then
  echo "the layer check let upward includes through" >&2
  exit 1
fi
for expected in "pages/bar_chart.cpp:1: service_pages includes company_store.h of service_store" \
  "pages/days_csv.cpp:1: service_pages includes ../routes/panel_routes.h of service_routes" \
  "store/sqlite/sqlite_company_store.cpp:1: service_store includes sessions.h of service_accounts"; do
  grep -qF "$expected" <<<"$found" || { echo "not reported: $expected" >&2; exit 1; }
done
