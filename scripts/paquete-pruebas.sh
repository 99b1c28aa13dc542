#!/usr/bin/env bash
# Checks the Debian package: its control data, files, menu entry and icon;
# then installs it into a throw-away root and starts the installed program
# offscreen with a fresh HOME: the first start makes the user's data folder
# with a database that opens, a second start and a reinstall leave it alone,
# and removing the package leaves it too.
#   scripts/paquete-pruebas.sh talven_X_Y.deb
set -euo pipefail
deb=$(realpath "$1")
trabajo=$(mktemp -d /tmp/talven-paquete.XXXXXX)
trap 'rm -rf "$trabajo"' EXIT
fallas=0
falla() {
  echo "PAQUETE: FALLA: $*" >&2
  fallas=$((fallas + 1))
}
bien() { echo "PAQUETE: bien: $*"; }

# Control data: the name, and dependencies on what the program loads,
# whether linked (computed by dpkg-shlibdeps) or opened at run time.
info=$(dpkg-deb --info "$deb")
[ "$(dpkg-deb --field "$deb" Package)" = talven ] || falla "nombre del paquete"
depends=$(dpkg-deb --field "$deb" Depends)
# Names as patterns: a library package's name carries its version.
for dep in 'libc6' 'libqt6core6' 'libqt6widgets6' 'libqt6printsupport6' 'libqt6sql6' 'libzint[0-9.]+' \
           'libqt6keychain1' 'libqt6sql6-sqlite' 'libcurl4(t64)?' 'libcups2(t64)?' 'fonts-liberation'; do
  grep -Eq "(^|, )$dep( |,|\$)" <<<"$depends" || falla "falta la dependencia $dep: $depends"
done
# Every dependency is a package this system's archive can satisfy, as
# apt install ./talven_*.deb would resolve them.
apt-get install --simulate "$deb" >"$trabajo/apt.log" 2>&1 || falla "apt no resuelve las dependencias: $(cat "$trabajo/apt.log")"
grep -q '^ Description: ' <<<"$info" || falla "sin descripción"

# Files: exactly where the program looks for them, nothing else.
contenido=$(dpkg-deb --contents "$deb" | awk '{print $6}' | grep -v '/$' | sort)
esperados=$(sort <<'LISTA'
./usr/bin/talven
./usr/share/applications/talven.desktop
./usr/share/icons/hicolor/128x128/apps/talven.png
./usr/share/icons/hicolor/256x256/apps/talven.png
./usr/share/icons/hicolor/48x48/apps/talven.png
./usr/share/icons/hicolor/64x64/apps/talven.png
./usr/share/talven/img640
./usr/share/talven/img800
./usr/share/talven/talven.fys
LISTA
)
sobran=$(comm -23 <(grep -v '^./usr/share/talven/ayuda/' <<<"$contenido") <(echo "$esperados"))
faltan=$(comm -13 <(echo "$contenido") <(echo "$esperados"))
[ -z "$sobran" ] || falla "archivos de más: $sobran"
[ -z "$faltan" ] || falla "faltan archivos: $faltan"
grep -q '^./usr/share/talven/ayuda/index.html$' <<<"$contenido" || falla "falta la ayuda"
[ $fallas -eq 0 ] && bien "datos de control, dependencias y archivos"

mkdir "$trabajo/x"
dpkg-deb --extract "$deb" "$trabajo/x"
escritorio="$trabajo/x/usr/share/applications/talven.desktop"
desktop-file-validate "$escritorio" || falla "entrada de menú inválida"
for linea in 'Type=Application' 'Name=Aportes Sindicales TALVEN' 'Exec=talven' 'Icon=talven' \
             'Categories=Office;Finance;' 'Terminal=false'; do
  grep -qxF "$linea" "$escritorio" || falla "la entrada de menú no dice $linea"
done
# Each icon: a PNG as large as its folder says.
for tam in 48 64 128 256; do
  python3 - "$trabajo/x/usr/share/icons/hicolor/${tam}x${tam}/apps/talven.png" "$tam" <<'PY' || falla "ícono de $tam"
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
size = int(sys.argv[2])
sys.exit(0 if data[:8] == b'\x89PNG\r\n\x1a\n' and struct.unpack('>II', data[16:24]) == (size, size) else 1)
PY
done
sqlite3 "$trabajo/x/usr/share/talven/talven.fys" 'PRAGMA integrity_check' | grep -qx ok || falla "base instalada dañada"
[ $fallas -eq 0 ] && bien "entrada de menú, íconos y base instalada"

# A throw-away root with an empty dpkg database; the system's libraries
# serve the installed program.
raiz="$trabajo/raiz"
mkdir -p "$raiz/var/lib/dpkg/info" "$raiz/var/lib/dpkg/updates"
touch "$raiz/var/lib/dpkg/status"
# The dependencies are the host's, not the root's: dpkg may not find them there.
instalar() {
  dpkg --root="$raiz" --log=/dev/null --force-depends -i "$deb" >"$trabajo/dpkg.log" 2>&1 ||
    falla "dpkg no lo instala: $(cat "$trabajo/dpkg.log")"
}
casa="$trabajo/casa"
mkdir -p "$casa"
datos="$casa/.local/share/InfoTLV05"
arrancar() { # $1: the log file
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$casa" QT_QPA_PLATFORM=offscreen TALVEN_CHECK_START=1 \
    "$raiz/usr/bin/talven" >"$1" 2>&1
}
aviso='Se instaló la base de datos del sistema en la carpeta'

instalar
arrancar "$trabajo/primero.log" || falla "el primer inicio no abrió la base: $(cat "$trabajo/primero.log")"
[ "$(grep -c "$aviso" "$trabajo/primero.log")" = 1 ] || falla "el primer inicio no avisó una vez: $(cat "$trabajo/primero.log")"
grep -qF "$datos" "$trabajo/primero.log" || falla "el aviso no nombra $datos"
[ -f "$datos/talven.fys" ] || falla "no hay $datos/talven.fys"
[ "$(stat -c %a "$datos")" = 700 ] || falla "la carpeta de datos no es sólo del usuario: $(stat -c %a "$datos")"
[ "$(sqlite3 "$datos/talven.fys" 'PRAGMA integrity_check')" = ok ] || falla "la base del usuario no pasa integrity_check"
# The start-up upgraded the user's copy, as it upgrades every database it opens.
[ "$(sqlite3 "$datos/talven.fys" "select count(*) from pragma_table_info('liquidaciones')
  where name in ('COEF', 'PAGADOCOEF')")" = 2 ] || falla "el inicio no actualizó la estructura de la base"
sqlite3 "$datos/talven.fys" "insert into empresas (cuit, razonsocial, calle, numero, codpost, localidad, codprov,
  sucursales, fisica, codrubro) values ('30-12345678-1', 'EMPRESA DEL USUARIO', 'MITRE', '10', '4400', 'Salta',
  'Salta', 0, 0, '471110')" || falla "no se pudo cargar una empresa"
huella=$(sha256sum <"$datos/talven.fys")
[ $fallas -eq 0 ] && bien "el primer inicio instaló la base en la carpeta del usuario"

arrancar "$trabajo/segundo.log" || falla "el segundo inicio falló: $(cat "$trabajo/segundo.log")"
! grep -q "$aviso" "$trabajo/segundo.log" || falla "el segundo inicio volvió a avisar"
[ "$(sha256sum <"$datos/talven.fys")" = "$huella" ] || falla "el segundo inicio cambió la base"

instalar # again, as an upgrade does
arrancar "$trabajo/tercero.log" || falla "el inicio tras reinstalar falló: $(cat "$trabajo/tercero.log")"
[ "$(sha256sum <"$datos/talven.fys")" = "$huella" ] || falla "reinstalar cambió la base"
[ "$(sqlite3 "$datos/talven.fys" "select razonsocial from empresas where cuit = '30-12345678-1'")" = \
  'EMPRESA DEL USUARIO' ] || falla "la empresa cargada no sobrevivió"
[ $fallas -eq 0 ] && bien "un segundo inicio y una reinstalación no tocan la base"

dpkg --root="$raiz" --log=/dev/null --purge talven >"$trabajo/dpkg.log" 2>&1 ||
  falla "dpkg no lo quita: $(cat "$trabajo/dpkg.log")"
[ ! -e "$raiz/usr/bin/talven" ] && [ ! -e "$raiz/usr/share/talven" ] || falla "quedaron archivos del paquete"
[ "$(sha256sum <"$datos/talven.fys")" = "$huella" ] || falla "quitar el paquete tocó la base"
[ $fallas -eq 0 ] && bien "quitar el paquete deja los datos del usuario"

if [ $fallas -ne 0 ]; then
  echo "PAQUETE: $fallas fallas" >&2
  exit 1
fi
