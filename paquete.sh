#!/usr/bin/env bash
# Instala lo que falta, compila en modo Release y arma el paquete Debian del
# programa (talven_<versión>_<arquitectura>.deb) en la carpeta de compilación
# (build-paquete, u otra dada como argumento).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/paquetes.sh
instalar_paquetes "${PAQUETES_PROGRAMA[@]}" "${PAQUETES_PAQUETE[@]}"

carpeta=${1:-build-paquete}
cmake -S . -B "$carpeta" -DCMAKE_BUILD_TYPE=Release
cmake --build "$carpeta" -j"$(nproc)"
rm -f "$carpeta"/talven_*.deb
(cd "$carpeta" && cpack -G DEB)
ls "$carpeta"/talven_*.deb
