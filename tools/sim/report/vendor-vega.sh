#!/usr/bin/env bash
# Fetches the pinned Vega, Vega-Lite and Vega-Embed packages with npm, checks them against the
# checksums kept beside this script and leaves their browser bundles in OUT_DIR, which the
# economy report inlines (so a report opens offline).
#   vendor-vega.sh OUT_DIR
set -euo pipefail
out=${1:?usage: vendor-vega.sh OUT_DIR}
here=$(cd "$(dirname "$0")" && pwd)
bundles=(vega/build/vega.min.js vega-lite/build/vega-lite.min.js vega-embed/build/vega-embed.min.js)
have=1
for b in "${bundles[@]}"; do [ -s "$out/$(basename "$b")" ] || have=0; done
if [ $have = 1 ] && cmp -s "$here/vega.sha256" "$out/vega.sha256"; then exit 0; fi
command -v npm >/dev/null || { echo "vendor-vega: npm is needed to fetch the plotting library (apt-get install npm)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent --no-fund --no-audit vega@6.4.0 vega-lite@6.5.0 vega-embed@7.5.0 >/dev/null)
(cd "$work" && sha256sum --quiet -c "$here/vega.sha256") || {
  echo "vendor-vega: a downloaded package does not match its checksum" >&2; exit 1; }
mkdir -p "$out"
for pkg in vega-6.4.0 vega-lite-6.5.0 vega-embed-7.5.0; do
  mkdir -p "$work/$pkg" && tar xzf "$work/$pkg.tgz" -C "$work/$pkg"
done
cp "$work/vega-6.4.0/package/build/vega.min.js" "$work/vega-lite-6.5.0/package/build/vega-lite.min.js" \
   "$work/vega-embed-7.5.0/package/build/vega-embed.min.js" "$out/"
for pkg in vega-6.4.0 vega-lite-6.5.0 vega-embed-7.5.0; do
  cp "$work/$pkg/package/LICENSE" "$out/${pkg%-*}.LICENSE"
done
cp "$here/vega.sha256" "$out/vega.sha256"
