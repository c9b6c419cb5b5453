#!/usr/bin/env bash
# Installs the Debian packages of tools/packages.txt that are not installed yet.
# Idempotent: when everything is present it only asks dpkg and returns within a second.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v -E '^\s*(#|$)' "$here/packages.txt")

# One dpkg-query for all: it prints the installed ones; packages it has never heard of
# are simply absent from its output.
mapfile -t have < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null \
  | awk '$1 == "installed" { print $2 }')
missing=()
for p in "${wanted[@]}"; do
  printf '%s\n' "${have[@]}" | grep -qx -- "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
if ! $sudo apt-get install -y --no-install-recommends "${missing[@]}" >/tmp/orvanta-apt.log 2>&1; then
  $sudo apt-get update >>/tmp/orvanta-apt.log 2>&1
  $sudo apt-get install -y --no-install-recommends "${missing[@]}" >>/tmp/orvanta-apt.log 2>&1 || {
    tail -n 30 /tmp/orvanta-apt.log >&2; exit 1; }
fi
