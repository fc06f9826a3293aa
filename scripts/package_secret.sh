#!/bin/sh
# Makes the package's store secret on first use: 64 random hexadecimal digits in a file only
# its owner reads. An existing file is kept as it is, so every release builds with the same one.
#   scripts/package_secret.sh FILE
set -eu
file=${1:?give the secret file}
[ -s "$file" ] && exit 0
mkdir -p "$(dirname "$file")"
umask 077
openssl rand -hex 32 >"$file"
echo "made a new store secret in $file: keep it (and back it up) for every later release"
