# Sourced by the test scripts: ensure_packages PACKAGE... installs with
# apt-get those of the Debian packages that are missing, when run as root,
# and otherwise stops the script with their names. They come without their
# recommends (Slurm's would bring databases and their plugins), unless the
# first argument is --with-recommends.
ensure_packages() {
  local recommends=--no-install-recommends
  if [ "${1:-}" = --with-recommends ]; then
    recommends=
    shift
  fi
  local missing=() package
  for package in "$@"; do
    dpkg -s "$package" >/dev/null 2>&1 || missing+=("$package")
  done
  if [ "${#missing[@]}" -eq 0 ]; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "$0: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y $recommends "${missing[@]}"
}
