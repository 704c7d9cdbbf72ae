#!/bin/sh
# Creates a Firebird database and loads one of the stand-in databases into it
# with isql, the way the station's own loader does: the UTF-8 scripts are
# transcoded to CP1254 and sent through a WIN1254 connection.
#
#   ISC_USER=SYSDBA ISC_PASSWORD=... db/load-with-isql.sh backoffice localhost:/srv/fb/miro42.fdb
#   ISC_USER=SYSDBA ISC_PASSWORD=... db/load-with-isql.sh pdv localhost:/srv/fb/pdv.fdb
#
# The credentials come from the environment only (isql reads ISC_USER and
# ISC_PASSWORD itself). The database must not exist yet.
set -eu

kind=${1:?usage: $0 backoffice|pdv DATABASE}
database=${2:?usage: $0 backoffice|pdv DATABASE}
case "$kind" in
  backoffice|pdv) ;;
  *) echo "unknown kind '$kind' (backoffice or pdv)" >&2; exit 2 ;;
esac
: "${ISC_USER:?set ISC_USER}" "${ISC_PASSWORD:?set ISC_PASSWORD}"

here=$(cd "$(dirname "$0")" && pwd)
isql=$(command -v isql-fb || command -v isql)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The path goes into a quoted SQL literal: refuse quotes rather than escape.
case "$database" in
  *\'*) echo "database path must not contain a quote" >&2; exit 2 ;;
esac
echo "CREATE DATABASE '$database' DEFAULT CHARACTER SET WIN1254;" > "$work/create.sql"
"$isql" -q -bail -i "$work/create.sql"

for part in schema demo; do
  iconv -f UTF-8 -t CP1254 "$here/$kind-$part.sql" > "$work/$part.sql"
  "$isql" -q -bail -ch WIN1254 -i "$work/$part.sql" "$database"
done
echo "loaded $kind into $database"
