#!/usr/bin/env bash
# A sale by the installed station, end to end, under Wine and an Xvfb of its own:
#   - the demo back office and PDV databases on the local Firebird server (db/load-with-isql.sh);
#   - a private CUPS scheduler with a raw Epson queue, the default printer;
#   - Orvalinte-setup.exe /S into a fresh C:\Orvalinte holding the store's configuration file
#     (the installer brings FireBird_5_0\fbclient.dll, which the station then loads);
#   - the installed station driven by keyboard and mouse (xdotool): login, the price table
#     (F10) with a search, two items, "Concluir" as PD with a client found by name;
#   - the slip must land on the queue, the rows must be in the back office (isql-fb);
#   - "Reimprimir Pré-Venda" must print the same slip again, byte for byte.
# Screenshots go to BUILD/shots/ (ORVALINTE_SHOTS moves them).
#   sale-under-wine.sh BUILD
set -euo pipefail
BUILD=$(realpath "$1")
ROOT=$(pwd)
here="$ROOT/scripts/windows"
WINE=${WINE:-/usr/lib/wine/wine64}
WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver}
export WINEDEBUG=-all LANG=pt_BR.UTF-8 LC_ALL=pt_BR.UTF-8
SHOTS=${ORVALINTE_SHOTS:-$BUILD/shots}
mkdir -p "$SHOTS"
source "$here/xvfb.sh"

# The back office and the PDV database, made by the server in a folder of its own group.
password=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password 2>/dev/null || true)
password=${password:-masterkey}
DATA=/tmp/orvalinte-wine-sale
rm -rf "$DATA" && mkdir -p "$DATA" && chgrp firebird "$DATA" && chmod 2775 "$DATA"
ISC_USER=SYSDBA ISC_PASSWORD=$password sh db/load-with-isql.sh backoffice "localhost:$DATA/miro42.fdb" >/dev/null
ISC_USER=SYSDBA ISC_PASSWORD=$password sh db/load-with-isql.sh pdv "localhost:$DATA/pdv.fdb" >/dev/null
isql() { ISC_USER=SYSDBA ISC_PASSWORD=$password isql-fb -q -ch UTF8 "localhost:$DATA/miro42.fdb"; }

R=$(mktemp -d /tmp/orv-wine-sale.XXXXXX)
station=
cleanup() {
  [ -n "$station" ] && kill "$station" 2>/dev/null
  "$WINESERVER" -k 2>/dev/null
  xvfb_stop
  bash "$ROOT/scripts/cups-test-env.sh" stop "$R" >/dev/null 2>&1 || true
  rm -rf "$R"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
eval "$(bash "$ROOT/scripts/cups-test-env.sh" start "$R" | grep -E '^(export )?CUPS_SERVER=')"
export CUPS_SERVER=${CUPS_SERVER:-$R/cups.sock}
queue_name=EPSON_LX300_VENDA
bash "$ROOT/scripts/cups-test-env.sh" add-raw "$R" "$queue_name"
lpadmin -d "$queue_name"
queue="$R/jobs/$queue_name"

# A fresh install over the store's configuration file.
"$WINESERVER" -k 2>/dev/null || true
C="$WINEPREFIX/drive_c/Orvalinte"
rm -rf "$C" && mkdir -p "$C"
printf '%s\r\n' "[Miro42]" "HostName=localhost" "Database=$DATA/miro42.fdb" "Password=$password" \
  "LibraryLocation=" "[PDV]" "HostName=localhost" "Database=$DATA/pdv.fdb" "Password=$password" \
  >"$C/ConnectionDefs_Orvalinte.ini"
"$WINE" "$BUILD/Orvalinte-setup.exe" /S
"$WINESERVER" -w
cmp -s "$C/FireBird_5_0/fbclient.dll" "$BUILD/stage/FireBird_5_0/fbclient.dll" ||
  { echo "sale: the installer did not lay down FireBird_5_0\\fbclient.dll"; exit 1; }
for f in firebird.msg IDPL.txt firebird-copyright.txt; do
  [ -f "$C/FireBird_5_0/$f" ] || { echo "sale: FireBird_5_0\\$f is missing"; exit 1; }
done

# --- Driving the station -------------------------------------------------------------------
shot() { import -window root "$SHOTS/$1.png"; }
fail() {
  echo "sale: $1"
  shot failure || true
  echo "screenshot: $SHOTS/failure.png; station log:"
  tail -20 "$C/Logs/orvalinte.log" 2>/dev/null || true
  exit 1
}
# The window whose title is $1 (exact), within $2 seconds; prints its id.
window() {
  local id
  for _ in $(seq 1 $((${2:-20} * 4))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.25
  done
  return 1
}
gone() {
  for _ in $(seq 1 $((${2:-20} * 4))); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || return 0
    sleep 0.25
  done
  return 1
}
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
keys() { xdotool key --delay 80 "$@"; }
typed() { xdotool type --delay 60 "$1"; }
# A click at x,y of window $1 (its own coordinates).
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.3; }
# Clicks x,y of window $1 until a window titled $4 shows (a click during a focus change is lost).
click_for() {
  for _ in 1 2 3; do
    click "$1" "$2" "$3"
    window "$4" 6 >/dev/null && return 0
  done
  return 1
}
jobs_now() { ls "$queue"/*.prn 2>/dev/null | wc -l; }
wait_job() {
  local want=$1
  for _ in $(seq 1 120); do
    [ "$(jobs_now)" -ge "$want" ] && return 0
    sleep 0.25
  done
  return 1
}

query() { printf '%s\n' "$1" | isql | sed '/^$/d'; }
before=$(query "SELECT 'MAX=' || COALESCE(MAX(NUMEROVENDA), 0) FROM PREVENDAS;" | sed -n 's/.*MAX=//p')

xvfb_start
"$WINE" "C:\\Orvalinte\\orvalinte.exe" >"$BUILD/wine-sale.log" 2>&1 &
station=$!
# The printer dialog of the start: the default queue, OK.
dialog=$(window "Imprimir" 90) || fail "the printer choice did not show at start"
focus "$dialog"
keys Return
main=$(window "Menu Principal") || fail "the main screen did not show"
sleep 2
shot wine-main
grep -q 'back office open' "$C/Logs/orvalinte.log" || fail "the back office did not open"

# The price table: a search by description (the screenshot), then each item by its code with F9
# and its quantity.
focus "$main"
keys F10
table=$(window "Tabela de Preços") || fail "F10 did not open the price table"
sleep 1
click "$table" 575 89
typed PARAFUSO
sleep 3
shot wine-price-table
click "$table" 575 89
keys ctrl+a BackSpace
enter_item() {
  click "$table" 247 89
  keys ctrl+a BackSpace
  typed "$1"
  sleep 2
  keys F9
  local q
  q=$(window "Quantidade Desejada") || fail "F9 asked no quantity for $1"
  focus "$q"
  typed "$2"
  keys Return
  gone "Quantidade Desejada" || fail "the quantity of $1 stayed open"
}
enter_item 10001 2
enter_item 10058 1
click "$table" 961 20
gone "Tabela de Preços" || fail "the price table did not close"
sleep 1
shot wine-items

# "Concluir": login, PD, the client by name, OK.
click_for "$main" 1230 705 "Usuário" || fail "Concluir asked no login"
login() {
  local u
  u=$(window "Usuário") || fail "no login dialog"
  click "$u" 210 99
  typed JOAO
  keys Tab
  typed 1234
  click "$u" 400 251
  gone "Usuário" || fail "the login did not go through"
}
login
op=$(window "Tipo da Operação") || fail "no operation choice"
click "$op" 30 240
click "$op" 323 365
clients=$(window "Localiza um Cliente") || fail "no client search"
typed MARIA
keys Return
sleep 3
shot wine-client-search
click "$clients" 437 136
click "$clients" 1151 467
wait_job 1 || fail "no slip reached the queue"
first=$(ls "$queue"/*.prn | head -1)
sleep 2
shot wine-concluded

# The rows in the back office: the pre-sale, and the order the slip names with its client and items.
sale=$(grep -aoE 'PD No: [0-9]+' "$first" | grep -oE '[0-9]+$' || true)
[ -n "$sale" ] || fail "the slip names no PD number"
grep -qa "PD No: $sale | No Cliente: 2" "$first" || fail "the slip does not name client 2"
presale=$(query "SELECT 'PV=' || NUMEROVENDA || ' OP=' || TRIM(TIPOOP) || ' V=' || TRIM(VENDEDOR) || ' TOTAL=' || CAST(TOTALGERAL AS NUMERIC(9,2)) FROM PREVENDAS WHERE NUMEROVENDA > $before;" | grep 'PV=' || true)
order=$(query "SELECT 'SALE=' || NUMEROVENDA || ' CLI=' || NUMEROCLI FROM VENDAS WHERE NUMEROVENDA = $sale;" | grep 'SALE=' || true)
items=$(query "SELECT 'ITEM=' || TRIM(CODPRODUTO) || 'x' || CAST(QUANTIDADE AS NUMERIC(9,2)) FROM VENDASITENS WHERE NUMEROVENDA = $sale ORDER BY CODPRODUTO;" | grep -o 'ITEM=[^ ]*' | tr '\n' ' ' || true)
echo "back office: $presale | $order | $items"
[ "$(grep -c 'PV=' <<<"$presale")" = 1 ] || fail "not one pre-sale recorded: $presale"
grep -q "OP=PD V=JOAO TOTAL=8.66" <<<"$presale" || fail "the pre-sale is not the PD of JOAO for 8,66: $presale"
grep -q "SALE=$sale CLI=2" <<<"$order" || fail "order $sale is not client 2's: $order"
[ "$items" = "ITEM=10001x2.00 ITEM=10058x1.00 " ] || fail "order $sale does not hold the two items: $items"
echo "slip ($(stat -c %s "$first") bytes):"
od -A d -c "$first" | head -12

# "Reimprimir Pré-Venda": the same slip again, byte for byte.
click_for "$main" 25 60 "Opções" || fail "no options menu"
options=$(window "Opções")
click "$options" 32 217
click "$options" 310 323
login
search=$(window "Buscar Pré-Venda") || fail "no pre-sale search"
sleep 2
click "$search" 1085 645
wait_job 2 || fail "the reprint reached no queue"
second=$(ls "$queue"/*.prn | grep -v "^$first\$" | head -1)
cmp "$first" "$second" || fail "the reprint differs from the first slip"
echo "sale under Wine: PD $sale for client 2 recorded; the reprint is byte for byte the first slip"
