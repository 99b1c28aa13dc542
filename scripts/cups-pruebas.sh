# A private CUPS daemon with one cups-pdf queue, for the tests that print.
# Sourced by test.sh: cups_iniciar DIR sets CUPS_SERVER and TALVEN_TEST_PRINTER;
# cups_detener stops the daemon.

CUPS_COLA=TalvenPDF

cups_iniciar() {
  local raiz=$1
  mkdir -p "$raiz"/etc/ppd "$raiz"/spool "$raiz"/cache "$raiz"/state "$raiz"/log "$raiz"/tmp
  chmod 755 "$raiz"
  # lp must reach it through its parent too (mktemp makes that 0700).
  chmod a+x "$(dirname "$raiz")"
  # The filters run as lp: they read the spool and write temporary files.
  chown root:lp "$raiz"/spool "$raiz"/cache
  chmod 0770 "$raiz"/spool "$raiz"/cache
  chmod 1777 "$raiz"/tmp
  cat > "$raiz/etc/cups-files.conf" <<CONF
ServerRoot $raiz/etc
RequestRoot $raiz/spool
CacheDir $raiz/cache
TempDir $raiz/tmp
StateDir $raiz/state
ErrorLog $raiz/log/error_log
AccessLog $raiz/log/access_log
PageLog $raiz/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
SystemGroup root
User lp
Group lp
CONF
  cat > "$raiz/etc/cupsd.conf" <<CONF
Listen $raiz/cups.sock
LogLevel warn
Browsing Off
DefaultAuthType None
WebInterface No
# The tests read back the documents the queue received.
PreserveJobFiles Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cupsd -f -c "$raiz/etc/cupsd.conf" -s "$raiz/etc/cups-files.conf" &
  CUPS_PID=$!
  export CUPS_SERVER="$raiz/cups.sock"
  local i
  for i in $(seq 1 50); do
    [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1 && break
    sleep 0.2
  done
  lpadmin -p "$CUPS_COLA" -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null
  lpadmin -d "$CUPS_COLA"
  export TALVEN_TEST_PRINTER="$CUPS_COLA"
}

cups_detener() {
  if [ -n "${CUPS_PID:-}" ]; then
    kill "$CUPS_PID" 2>/dev/null || true
    wait "$CUPS_PID" 2>/dev/null || true
    CUPS_PID=
  fi
}
