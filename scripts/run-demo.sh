#!/usr/bin/env bash
# Sets up a fresh machine and runs the main job once against a demo point-of-sale database:
# an embedded Firebird file (no server), posting to a dashboard service on 127.0.0.1.
#   ./scripts/run-demo.sh            set up, sync once, leave the service running to look at
#   ./scripts/run-demo.sh --mirror   the same, also mirroring into a web application database on a
#                                    MariaDB server started on 127.0.0.1
#   ./scripts/run-demo.sh stop       stop the demo's dashboard service and MariaDB server
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export PONTELO_BUILD_DIR=${PONTELO_BUILD_DIR:-$root/build}
build=$PONTELO_BUILD_DIR
demo=$root/run/demo

mirror=0
case ${1:-} in
stop)
  "$root/scripts/dashboard-service.sh" stop "$demo/service"
  "$root/scripts/mariadb-server.sh" stop "$demo"
  exit 0
  ;;
--mirror) mirror=1 ;;
"") ;;
*)
  sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//' >&2
  exit 2
  ;;
esac

# The program, its data and the service in one zone, so that the page's "today" is the day of the
# figures the program computed (PONTELO_DEMO_FUSO chooses another of the service's zones).
zone=${PONTELO_DEMO_FUSO:-America/Sao_Paulo}
export TZ=$zone

# Only the packages the demo runs; the test command installs the rest.
"$root/scripts/install-deps.sh" "$([ "$mirror" -eq 1 ] && echo mirror || echo demo)"
cmake -S "$root" -B "$build" -G Ninja -DBUILD_TESTING=OFF -DPONTELO_BUILD_BENCHMARKS=OFF \
  -DPONTELO_WINDOWS_CROSS_TEST=OFF
# Only what the demo runs: the program, the data generator, the config row writer, the service and
# the writer of the demo's earlier days.
cmake --build "$build" --target pontelo pontelo-gendata pontelo-app-config dashboard-service \
  dashboard-demo-days

mkdir -p "$demo"
database=$demo/demo.fdb
if [ ! -f "$database" ]; then
  "$root/scripts/local-db.sh" create "$database"
  PONTELO_BUILD_DIR=$build "$root/scripts/local-db.sh" fill "$database" small
fi

# The program reads its settings beside the executable.
printf '[BD]\r\nPath=%s\r\n' "$database" >"$build/Banco.ini"

"$root/scripts/dashboard-service.sh" stop "$demo/service" >/dev/null 2>&1 || true
mkdir -p "$demo/service"
# The service as a shop would run it: no test paths, whatever the caller's environment says.
eval "$(PONTELO_SERVICE_TEST_PATHS=0 PONTELO_SERVICE_ARGUMENTS="${PONTELO_SERVICE_ARGUMENTS:-} --fuso $zone" \
  "$root/scripts/dashboard-service.sh" start "$demo/service")"

# The company registers as the program's "Enviar dados da Empresa" does: the company record's
# fields, the e-mail in lower case and the built-in panel password, which only opens the first login.
email=demo@pontelo.example
panel_password=$(sed -n 's/^PanelPassword=//p' "$build/pontelo-defaults.ini" | tr -d '\r')
company=$(isql-fb -q -ch UTF8 "$database" <<'SQL' | sed '/^[[:space:]]*$/d' | head -1
SET HEADING OFF;
SELECT FIRST 1 fantasia || '|' || razao || '|' || LOWER(cnpj) || '|' || COALESCE(responsavel_empresa, '')
  FROM empresa ORDER BY codigo;
SQL
)
IFS='|' read -r fantasia razao cnpj responsavel <<<"$(echo "$company" | sed 's/[[:space:]]*$//')"
# With the key the program sends: an HMAC of the service's origin under this installation's secret
# (made here as the program makes it, readable by its user only), so the company's figures are
# bound to this installation.
secret_file=$build/instalacao.chave
if [ ! -f "$secret_file" ]; then
  (umask 077 && openssl rand -hex 32 >"$secret_file")
fi
origin=$(echo "$PONTELO_TEST_SERVICE_HTTP" | sed -E 's#^(https?://[^/:]+)(:[0-9]+)?.*#\1\2#')
key=$(printf '%s' "$origin" |
  openssl dgst -sha256 -mac HMAC -macopt "hexkey:$(tr -d '\n' <"$secret_file")" | sed 's/.*= //')
registered=$(curl -s --noproxy '*' -H "Authorization: Bearer $key" \
  --data-urlencode "CNPJ=$cnpj" --data-urlencode "razao_social=$razao" \
  --data-urlencode "fantasia=$fantasia" --data-urlencode "proprietario=$responsavel" \
  --data-urlencode "email=$email" --data-urlencode "pass=$panel_password" \
  "$PONTELO_TEST_SERVICE_HTTP/app2.php" || true)

# Earlier days for the page's trends (hourly posts, Sundays closed), written straight into the
# store file before today's first post; days already there are left alone.
"$build/tools/demo-days/dashboard-demo-days" --data "$demo/service/dashboard-service/data" \
  --email "$email" --chave "$key" --fuso "$zone" ||
  echo "The demo's earlier days were not written; the trend shows today only." >&2

cat >"$build/app.ini" <<INI
[config]
email=$email
ligado=N
tempo=10
api=$PONTELO_TEST_SERVICE_HTTP/app.php
api2=$PONTELO_TEST_SERVICE_HTTP/app2.php
SincVendas=1
SincNFe=1
INI

app_sql() {
  MYSQL_PWD=$PONTELO_TEST_MARIADB_PASSWORD mariadb --no-defaults --default-character-set=utf8mb4 \
    --host=127.0.0.1 --port="$MYSQL_TCP_PORT" --user="$PONTELO_TEST_MARIADB_USER" \
    --init-command="SET sql_mode = 'NO_BACKSLASH_ESCAPES'" "$PONTELO_TEST_MARIADB_DATABASE" "$@"
}

if [ "$mirror" -eq 1 ]; then
  "$root/scripts/mariadb-server.sh" stop "$demo"
  eval "$("$root/scripts/mariadb-server.sh" start "$demo")"
  # The program names no port, so the client library's default applies: point it at this server.
  export MYSQL_TCP_PORT=${PONTELO_TEST_MARIADB##*:}
  # The web shop's catalogue holds the demo's products, so their stock has rows to land in.
  isql-fb -q -ch UTF8 "$database" <<'SQL' | app_sql
SET HEADING OFF;
SELECT 'INSERT IGNORE INTO tec_products (id, code, name) VALUES (' || codigo || ', ''' || codigo
  || ''', ''' || REPLACE(COALESCE(descricao, ''), '''', '''''') || ''');' FROM produto;
SQL
  # The demo database learns where the app database is, its credentials enciphered.
  printf '%s\n' "$PONTELO_TEST_MARIADB_DATABASE" "$PONTELO_TEST_MARIADB_USER" \
    "$PONTELO_TEST_MARIADB_PASSWORD" |
    "$build/tools/app-config/pontelo-app-config" "$database" 127.0.0.1 "$build"
  printf 'VendasApp=1\nPagareReceber=1\nEstoque_UND=1\n' >>"$build/app.ini"
fi

status=0
"$build/pontelo" --once || status=$?

echo
if [ "$mirror" -eq 1 ]; then
  app_sql --table -e "SELECT * FROM vendas ORDER BY codigo; SELECT * FROM forma ORDER BY codigo;
    SELECT (SELECT COUNT(*) FROM pagar) AS pagar, (SELECT COUNT(*) FROM receber) AS receber,
      (SELECT COUNT(*) FROM ficha_cliente) AS ficha_cliente,
      (SELECT COUNT(*) FROM tec_products WHERE quantity <> 0) AS produtos_com_estoque;"
fi
echo "Demo database:      $database"
echo "Settings:           $build/Banco.ini, $build/app.ini"
echo "Dashboard page:     $PONTELO_TEST_SERVICE_HTTP/  (stop it with: $0 stop)"
if [ "$registered" = 1 ]; then
  echo "  log in with:      $email / $panel_password  (the first login asks for a password of your own)"
else
  echo "  log in with:      $email and the panel password you chose at the first login"
fi
if [ "$mirror" -eq 1 ]; then
  echo "App database:       $PONTELO_TEST_MARIADB_DATABASE on $PONTELO_TEST_MARIADB, user" \
    "$PONTELO_TEST_MARIADB_USER, password in $demo/mariadb/password"
fi
echo "Open the window:    $build/pontelo   (it lives in the tray)"
echo "Health:             $build/pontelo --status"
"$build/pontelo" --status | sed 's/^/                    /' || true
exit $status
