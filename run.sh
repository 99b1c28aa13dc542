#!/usr/bin/env bash
# Instala lo que falta, compila y abre el programa.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/paquetes.sh
instalar_paquetes "${PAQUETES_PROGRAMA[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No hay una pantalla gráfica disponible: el programa no se puede abrir en esta sesión." >&2
  exit 1
fi
cd build/app
exec ./talven
