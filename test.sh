#!/usr/bin/env bash
# Instala lo que falta, compila con las pruebas, levanta los servicios de
# prueba y corre todas las pruebas.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/paquetes.sh
. scripts/cups-pruebas.sh
instalar_paquetes "${PAQUETES_PROGRAMA[@]}" "${PAQUETES_PRUEBAS[@]}"

cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Release -DTALVEN_TESTS=ON -DTALVEN_WERROR=ON
cmake --build build-test -j"$(nproc)"

servicios=$(mktemp -d /tmp/talven-pruebas.XXXXXX)
terminar() {
  cups_detener
  rm -rf "$servicios"
}
trap terminar EXIT
cups_iniciar "$servicios/cups"

export QT_QPA_PLATFORM=offscreen
# Every real peer is up: a test that misses one fails instead of skipping.
export TALVEN_PEERS_REQUIRED=1
ctest --test-dir build-test --output-on-failure

# The Debian package of this build, by the README's command, checked and
# started installed in a throw-away root.
./paquete.sh build-test
scripts/paquete-pruebas.sh build-test/talven_*.deb
