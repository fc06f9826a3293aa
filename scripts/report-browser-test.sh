#!/usr/bin/env bash
# Opens an economy report in headless Chromium with the network cut off and checks that every
# chart was drawn and that no script reported an error.
#   report-browser-test.sh CORVEL_SIM WORK_DIR [SCREENSHOT.png]
set -euo pipefail
sim=${1:?usage: report-browser-test.sh CORVEL_SIM WORK_DIR [SCREENSHOT.png]}
work=${2:?usage: report-browser-test.sh CORVEL_SIM WORK_DIR [SCREENSHOT.png]}
shot=${3:-}
browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)}
[ -n "$browser" ] || { echo "skipped: no Chromium (apt-get install chromium)"; exit 77; }
rm -rf "$work" && mkdir -p "$work"
"$sim" --games 40 --seed 5 --area USD,PHP,ID --report "$work/report" --out "$work/run.json"
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/profile"
       --host-resolver-rules="MAP * ~NOTFOUND" --virtual-time-budget=30000)
# Chromium refuses to start as root without this; players' machines run it as themselves.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
# A loaded machine can keep the browser from finishing in time: one more try before failing.
count() { grep -o "$1" "$2" 2>/dev/null | wc -l || true; }
for attempt in 1 2; do
  timeout 180 "$browser" "${flags[@]}" --dump-dom "file://$work/report/index.html" > "$work/dom.html" 2> "$work/browser.log" || true
  charts=$(count 'class="chart"' "$work/report/index.html")
  rendered=$( (grep -o 'data-rendered="[0-9]*"' "$work/dom.html" || true) | grep -o '[0-9]*' || true)
  svgs=$(count '<svg[^>]*class="marks"' "$work/dom.html")
  errors=$( (grep -o 'data-errors="[0-9]*"' "$work/dom.html" || true) | grep -o '[0-9]*' || true)
  errors=${errors:-0}
  [ "${rendered:-x}" = "$charts" ] && break
done
echo "charts $charts, rendered ${rendered:-none}, drawn $svgs, script errors $errors"
fail=0
[ "$charts" -gt 0 ] || { echo "FAIL: the report has no chart"; fail=1; }
[ "${rendered:-x}" = "$charts" ] || { echo "FAIL: not every chart was rendered"; fail=1; }
[ "$svgs" -ge "$charts" ] || { echo "FAIL: a chart drew nothing"; fail=1; }
[ "$errors" = 0 ] || { echo "FAIL: script errors in the page"; fail=1; }
# Nothing may come from outside the page.
if grep -Eo '(src|href)="(https?:)?//[^"]*"' "$work/report/index.html"; then echo "FAIL: the page loads from outside"; fail=1; fi
if [ $fail = 1 ]; then sed -n '1,40p' "$work/browser.log"; exit 1; fi
if [ -n "$shot" ]; then
  "$browser" "${flags[@]}" --hide-scrollbars --window-size=1200,4200 --screenshot="$shot" \
    "file://$work/report/index.html" >/dev/null 2>&1
  echo "picture: $shot"
fi
