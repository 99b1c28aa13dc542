# Debian packages of the program and of its tests, and their installation.
# Sourced by run.sh and test.sh.

PAQUETES_PROGRAMA=(
  cmake g++ make
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-translations-l10n
  libzint-dev libcurl4-openssl-dev qtkeychain-qt6-dev libcups2-dev libfontconfig-dev
  fonts-liberation
)

# What cpack -G DEB needs besides the build (dpkg-shlibdeps).
PAQUETES_PAQUETE=(dpkg-dev)

PAQUETES_PRUEBAS=(
  cups cups-client cups-bsd printer-driver-cups-pdf
  xvfb xauth poppler-utils zbar-tools python3-aiosmtpd sqlite3 openssl tzdata
  desktop-file-utils
)

# Installs the packages of the list that are missing (apt-get as root,
# sudo otherwise).
instalar_paquetes() {
  local faltan=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      faltan+=("$p")
    fi
  done
  [ ${#faltan[@]} -eq 0 ] && return 0
  echo "Instalando paquetes: ${faltan[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${faltan[@]}"
}
