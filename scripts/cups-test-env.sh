#!/usr/bin/env bash
# A private CUPS scheduler under a folder of its own, for the printing tests and for trying
# slips by hand. Nothing under /etc is touched; every command needs the same DIR.
#
#   cups-test-env.sh start DIR            start cupsd; prints the CUPS_SERVER to export
#   cups-test-env.sh add-raw DIR NAME     raw queue; each job lands in DIR/jobs/NAME/job-<id>.prn
#   cups-test-env.sh add-pdf DIR NAME     driver queue; each job lands in DIR/out/NAME.pdf (overwritten)
#   cups-test-env.sh default DIR NAME     make NAME the default destination
#   cups-test-env.sh reject DIR NAME      make NAME refuse new jobs
#   cups-test-env.sh disable DIR NAME     stop NAME (it takes jobs and keeps them pending)
#   cups-test-env.sh enable DIR NAME      start NAME again and make it take jobs
#   cups-test-env.sh option DIR NAME K=V  set a queue option (lpadmin -o)
#   cups-test-env.sh remove DIR NAME      delete the queue NAME (lpadmin -x)
#   cups-test-env.sh wait DIR             until no job is pending (at most 30 s)
#   cups-test-env.sh purge DIR            cancel every job and empty the job folders
#   cups-test-env.sh stop DIR             stop the cupsd started by "start"
#
# Exit status 77 when cupsd is not installed, so callers can skip.
set -euo pipefail

cmd=${1:-}
R=${2:-}
[ -n "$cmd" ] && [ -n "$R" ] || { sed -n '2,18p' "$0" >&2; exit 2; }
R=$(realpath -m "$R")
export CUPS_SERVER="$R/cups.sock"

CUPSD=$(command -v cupsd || true)
[ -n "$CUPSD" ] || [ ! -x /usr/sbin/cupsd ] || CUPSD=/usr/sbin/cupsd
LPADMIN=$(command -v lpadmin || echo /usr/sbin/lpadmin)
CUPSREJECT=$(command -v cupsreject || echo /usr/sbin/cupsreject)
CUPSDISABLE=$(command -v cupsdisable || echo /usr/sbin/cupsdisable)
CUPSENABLE=$(command -v cupsenable || echo /usr/sbin/cupsenable)
CUPSACCEPT=$(command -v cupsaccept || echo /usr/sbin/cupsaccept)

backend_name=orvafile

start() {
    [ -n "$CUPSD" ] || { echo "cupsd is not installed" >&2; exit 77; }
    mkdir -p "$R"/{etc,state,cache,spool/tmp,log,serverbin/backend,out,jobs,xdg}
    # Filters run as lp and read the spool files through this path.
    chmod 755 "$R"
    chmod 700 "$R/xdg"
    cat >"$R/etc/cups-files.conf" <<CONF
ServerRoot $R/etc
StateDir $R/state
CacheDir $R/cache
RequestRoot $R/spool
TempDir $R/spool/tmp
ServerBin $R/serverbin
DataDir /usr/share/cups
AccessLog $R/log/access_log
ErrorLog $R/log/error_log
PageLog $R/log/page_log
Printcap $R/printcap
FileDevice Yes
SystemGroup root
User lp
Group lp
CONF
    cat >"$R/etc/cupsd.conf" <<CONF
LogLevel warn
Listen $R/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow 127.0.0.1
  Allow @LOCAL
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
    for d in cgi-bin daemon driver filter monitor notifier; do
        [ -e "/usr/lib/cups/$d" ] && ln -sfn "/usr/lib/cups/$d" "$R/serverbin/$d"
    done
    for f in /usr/lib/cups/backend/*; do
        ln -sfn "$f" "$R/serverbin/backend/$(basename "$f")"
    done
    # A raw queue on a file: device reports its jobs done and writes nothing, so raw
    # queues use this backend. Mode 0700 makes cupsd run it as root.
    cat >"$R/serverbin/backend/$backend_name" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then
    echo 'direct orvafile "Unknown" "Write each job to a file"'
    exit 0
fi
dir=${DEVICE_URI#orvafile:}
tmp="$dir/.job-$1.tmp"
if [ -n "$6" ]; then cat "$6" >"$tmp" || exit 1; else cat >"$tmp" || exit 1; fi
chmod 644 "$tmp"
mv "$tmp" "$dir/job-$1.prn"
BACKEND
    chmod 700 "$R/serverbin/backend/$backend_name"
    # The smallest driver that hands Qt's PDF through unchanged.
    cat >"$R/pdf.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "ORVAPDF.PPD"
*Manufacturer: "Orvalinte"
*Product: "(Orvalinte PDF)"
*ModelName: "Orvalinte PDF"
*ShortNickName: "Orvalinte PDF"
*NickName: "Orvalinte PDF"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*LandscapeOrientation: Plus90
*TTRasterizer: Type42
*cupsVersion: 2.4
*cupsFilter: "application/vnd.cups-pdf 0 -"
*OpenUI *PageSize/Page Size: PickOne
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*PageSize Letter/Letter: "<</PageSize[612 792]>>setpagedevice"
*CloseUI: *PageSize
*DefaultImageableArea: A4
*ImageableArea A4/A4: "0 0 595 842"
*ImageableArea Letter/Letter: "0 0 612 792"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*PaperDimension Letter/Letter: "612 792"
PPD
    if [ -f "$R/cupsd.pid" ] && kill -0 "$(cat "$R/cupsd.pid")" 2>/dev/null; then
        echo "CUPS_SERVER=$CUPS_SERVER"
        return
    fi
    setsid "$CUPSD" -f -c "$R/etc/cupsd.conf" -s "$R/etc/cups-files.conf" \
        >"$R/log/cupsd.out" 2>&1 </dev/null &
    echo $! >"$R/cupsd.pid"
    # lpstat -r exits 0 either way; only its (untranslated) text says whether cupsd answers.
    for _ in $(seq 1 400); do
        if [ "$(LC_ALL=C lpstat -r 2>&1)" = "scheduler is running" ]; then
            echo "CUPS_SERVER=$CUPS_SERVER"
            return
        fi
        kill -0 "$(cat "$R/cupsd.pid")" 2>/dev/null || break
        sleep 0.025
    done
    echo "cupsd did not start; see $R/log" >&2
    cat "$R/log/cupsd.out" "$R/log/error_log" >&2 2>/dev/null || true
    exit 1
}

# Right after it first answers, a freshly started cupsd can still refuse a device URI of a
# backend it has not taken in yet ("Bad device-uri scheme"); that one error is retried for
# up to 10 s. Any other error, or the same one past the bound, is shown and fails.
lpadmin_add() {
    local out
    for _ in $(seq 1 100); do
        if out=$("$LPADMIN" "$@" 2>&1); then
            [ -z "$out" ] || printf '%s\n' "$out" >&2
            return 0
        fi
        case "$out" in
        *"Bad device-uri scheme"*) sleep 0.1 ;;
        *) break ;;
        esac
    done
    printf 'lpadmin %s failed: %s\n' "$*" "$out" >&2
    exit 1
}

add_raw() {
    local name=$1
    mkdir -p "$R/jobs/$name"
    lpadmin_add -p "$name" -E -v "$backend_name:$R/jobs/$name" -o printer-error-policy=abort-job
}

add_pdf() {
    local name=$1
    lpadmin_add -p "$name" -E -v "file://$R/out/$name.pdf" -P "$R/pdf.ppd" -o printer-error-policy=abort-job
}

wait_idle() {
    local out
    for _ in $(seq 1 1200); do
        out=$(lpstat -o) || { echo "lpstat -o failed" >&2; exit 1; }
        [ -z "$out" ] && return 0
        sleep 0.025
    done
    echo "jobs still pending after 30 s:" >&2
    lpstat -o >&2 || true
    exit 1
}

purge() {
    cancel -a -x
    find "$R/jobs" "$R/out" -type f -delete
}

stop() {
    [ -f "$R/cupsd.pid" ] || return 0
    local pid
    pid=$(cat "$R/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        for _ in $(seq 1 200); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.025
        done
    fi
    rm -f "$R/cupsd.pid"
}

case "$cmd" in
start) start ;;
add-raw) add_raw "${3:?queue name}" ;;
add-pdf) add_pdf "${3:?queue name}" ;;
default) "$LPADMIN" -d "${3:?queue name}" ;;
reject) "$CUPSREJECT" "${3:?queue name}" ;;
disable) "$CUPSDISABLE" "${3:?queue name}" ;;
enable) "$CUPSENABLE" "${3:?queue name}" && "$CUPSACCEPT" "${3:?queue name}" ;;
option) "$LPADMIN" -p "${3:?queue name}" -o "${4:?option}" ;;
remove) "$LPADMIN" -x "${3:?queue name}" ;;
wait) wait_idle ;;
purge) purge ;;
stop) stop ;;
*) sed -n '2,18p' "$0" >&2; exit 2 ;;
esac
