#!/usr/bin/env bash
# Installs every Debian package that building, testing and fuzzing need; with
# --bench also what the benchmark compares against (dime's dxf2vrml).
# Idempotent: it asks apt only for what is missing, and refreshes the package lists
# once, only when something must be installed.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcli11-dev nlohmann-json3-dev
  python3 python3-ezdxf
  povray povray-includes
  clang libclang-rt-14-dev
  xvfb xauth
  locales-all
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(dime)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=""
if [[ $(id -u) -ne 0 ]]; then
  sudo="sudo"
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
