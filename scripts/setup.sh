# Shared set-up for ./test and ./run: Debian packages, build tree, Wine prefix, display.
# Sourced, not run; expects ROOT to be the repository root.

BUILD=${BUILD:-$ROOT/build}
PACKAGES="wine64 wine64-tools libwine-dev xvfb xauth catch2 fonts-liberation cmake make
          libproj-dev proj-data proj-bin
          libpolyclipping-dev x11-utils imagemagick fonts-wine python3 python3-xlwt libfreexl-dev libshp-dev shapelib
          cups printer-driver-cups-pdf poppler-utils libosmesa6 libgl1-mesa-dri libglu1-mesa-dev libgeos-dev
          unixodbc libsqliteodbc libsqlite3-dev sqlite3 postgresql odbc-postgresql xclip xdotool"

install_packages() {
  local missing=()
  for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null || return 1
}

build_tree() {
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || return 1
  cmake --build "$BUILD" -j"${JOBS:-$(nproc)}" -- --no-print-directory
}

# The Wine prefix under the build: "wineprefix" for the tests and benchmarks unless named.
wine_env() {
  export WINEPREFIX="$BUILD/${1:-wineprefix}"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINELOADER=/usr/lib/wine/wine64
  WINESERVER=/usr/lib/wine/wineserver64
  if [ ! -f "$WINEPREFIX/.orrelin-ready-4" ]; then
    echo "Creating the Wine prefix (first start takes a few seconds)"
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
    local key='HKCU\Software\Wine\Fonts\Replacements'
    /usr/lib/wine/wine64 reg add "$key" /v "Arial" /d "Liberation Sans" /f >/dev/null 2>&1
    /usr/lib/wine/wine64 reg add "$key" /v "Times New Roman" /d "Liberation Serif" /f >/dev/null 2>&1
    /usr/lib/wine/wine64 reg add "$key" /v "Courier New" /d "Liberation Mono" /f >/dev/null 2>&1
    # Dialogs and menus in Liberation Sans: with Wine's Tahoma the text is drawn narrower than
    # it measures, so a mnemonic's underline lands a letter or two after its letter.
    key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
    /usr/lib/wine/wine64 reg add "$key" /v "MS Shell Dlg" /d "Liberation Sans" /f >/dev/null 2>&1
    /usr/lib/wine/wine64 reg add "$key" /v "MS Shell Dlg 2" /d "Liberation Sans" /f >/dev/null 2>&1
    # Wine's own faces (Marlett for caption buttons) from the fonts-wine package.
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null
    # Wine draws the window frames itself, so windows look the same with or without a window manager.
    /usr/lib/wine/wine64 reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    "$WINESERVER" -w
    touch "$WINEPREFIX/.orrelin-ready-4"
  fi
}

# Keep one wine server for the whole run; stopped by stop_services. Wine's helper processes
# (services, explorer) start here, so they do not hold a test runner's output pipes open.
start_wineserver() {
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1
  /usr/lib/wine/wine64 cmd /c exit </dev/null >/dev/null 2>&1
}

# Start a private X server on a display number it picks itself and export DISPLAY.
# The root window gets an empty resource database: without one Xlib reads ~/.Xdefaults and
# ~/.Xdefaults-<host> again on every lookup, and Wine looks up its font settings on every font
# selection. -noreset keeps the property when the last client leaves.
start_xvfb() {
  local out n
  out=$(mktemp)
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$out" 2>/dev/null &
  XVFB_PID=$!
  # Up to a minute: a loaded machine starts servers slowly.
  for _ in $(seq 600); do
    n=$(tr -dc 0-9 <"$out")
    if [ -n "$n" ]; then
      rm -f "$out"
      export DISPLAY=:$n
      xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER ""
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$out"
  return 1
}

# A private CUPS server for the printing tests: its own port, configuration and spool folder
# under the build tree, one cups-pdf queue "OrrelinPDF" made the default, its PDFs written to
# $ORRELIN_PDF_DIR. Wine's spooler reaches the server through CUPS_SERVER.
start_cups() {
  local dir="$BUILD/cups" port instance
  [ -x /usr/sbin/cupsd ] || return 1
  rm -rf "$dir"
  mkdir -p "$dir/etc/ppd" "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/pdf"
  port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$dir/etc/cupsd.conf" <<EOF
Listen 127.0.0.1:$port
LogLevel warn
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
Sandboxing Relaxed
EOF
  /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  CUPSD_PID=$!
  export CUPS_SERVER=127.0.0.1:$port
  for _ in $(seq 600); do
    lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
  done
  # cups-pdf takes the output folder of the queue URI cups-pdf:/NAME from
  # /etc/cups/cups-pdf-NAME.conf; NAME is this build tree's, so build trees keep their own folders.
  instance=orrelin-$(printf '%s' "$BUILD" | md5sum | cut -c1-10)
  printf 'Out %s\n' "$dir/pdf" >"/etc/cups/cups-pdf-$instance.conf" || return 1
  lpadmin -p OrrelinPDF -E -v "cups-pdf:/$instance" -P /usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd \
    >/dev/null 2>&1 || return 1
  lpadmin -d OrrelinPDF >/dev/null 2>&1 || return 1
  export ORRELIN_PDF_DIR="$dir/pdf"
}

stop_services() {
  [ -n "${CUPSD_PID:-}" ] && kill "$CUPSD_PID" >/dev/null 2>&1
  [ -n "${WINESERVER:-}" ] && "$WINESERVER" -k >/dev/null 2>&1
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" >/dev/null 2>&1
  return 0
}
