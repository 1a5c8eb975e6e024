# Sourced by run.sh and test.sh: a private Xvfb display, private Wine prefixes under the build
# folder with one persistent wineserver each, and a cleanup that ends exactly what was started.
ZV_PIDS=()
ZV_PREFIXES=()

zv_free_display() {
  local n
  for n in $(seq 91 199); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      echo "$n"; return 0
    fi
  done
  return 1
}

# zv_start_xvfb WIDTHxHEIGHT [XVFB OPTIONS...] : starts Xvfb on a free display and exports DISPLAY
zv_start_xvfb() {
  local geometry="${1:-1600x900}" n
  shift || true
  n="$(zv_free_display)"
  Xvfb ":$n" -screen 0 "${geometry}x24" -nolisten tcp "$@" >/dev/null 2>&1 &
  ZV_PIDS+=($!)
  export DISPLAY=":$n"
  for _ in $(seq 1 50); do
    if xdpyinfo >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "wine-session: Xvfb on $DISPLAY did not come up" >&2
  return 1
}

# zv_desktop WALLPAPER : a desktop picture and a compositing manager, so that layered windows
# are blended as on Windows (without one, any alpha above 0 shows opaque)
zv_desktop() {
  if [ -n "${1:-}" ] && [ -f "$1" ]; then hsetroot -fill "$1" >/dev/null 2>&1 || true; fi
  xcompmgr >/dev/null 2>&1 &
  ZV_PIDS+=($!)
  sleep 0.5
}

zv_wine_env() {
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
}

# zv_first_boot DIR : boots the prefix in DIR unless it has been booted before
zv_first_boot() {
  local prefix="$1"
  zv_wine_env
  mkdir -p "$prefix"
  if [ ! -f "$prefix/system.reg" ]; then
    echo "wine-session: booting prefix $prefix"
    WINEPREFIX="$prefix" timeout 300 wineboot -i >/dev/null 2>&1 || true
    # The server writes the registry files when it ends: wait for that, so the next look at
    # them sees a booted prefix.
    WINEPREFIX="$prefix" timeout 60 wineserver -w >/dev/null 2>&1 || true
  fi
}

# zv_boot_prefix DIR : boots (first time) and keeps alive the prefix in DIR
zv_boot_prefix() {
  local prefix="$1"
  zv_first_boot "$prefix"
  # Labels and dialogs use Tahoma, title bars Marlett for their buttons; this Wine ships both but
  # does not load them from its data folder.
  mkdir -p "$prefix/drive_c/windows/Fonts"
  cp -n /usr/share/wine/fonts/tahoma*.ttf /usr/share/wine/fonts/marlett.ttf "$prefix/drive_c/windows/Fonts/" 2>/dev/null || true
  # The server wineboot left running (or one left by an interrupted run) would go away after
  # a few idle seconds or never: end it, then start one that stays until the cleanup.
  WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" wineserver -p || true
  # Start the prefix's services now, away from any pipe: services that a test's first Wine
  # process started would inherit its output and keep CTest waiting for the end of it.
  WINEPREFIX="$prefix" timeout 120 wine cmd /c exit </dev/null >/dev/null 2>&1 || true
  ZV_PREFIXES+=("$prefix")
}

zv_cleanup() {
  local p
  for p in "${ZV_PREFIXES[@]}"; do
    WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true
  done
  for p in "${ZV_PIDS[@]}"; do
    kill "$p" >/dev/null 2>&1 || true
  done
  for p in "${ZV_PIDS[@]}"; do
    wait "$p" 2>/dev/null || true
  done
}

# The desktop colour of the composited display: the tests compose their reference pictures over it.
ZV_DESKTOP_COLOUR="#2b4a6f"

# zv_start_composited : a display with a plain desktop colour and a compositing manager, where
# the screen shows the dock's layered windows blended as Windows shows them; exports its name as
# ZV_COMP_DISPLAY and leaves DISPLAY as it was.
zv_start_composited() {
  local previous="${DISPLAY:-}"
  zv_start_xvfb 1600x900
  export ZV_COMP_DISPLAY="$DISPLAY"
  hsetroot -solid "$ZV_DESKTOP_COLOUR" >/dev/null 2>&1 || true
  xcompmgr >/dev/null 2>&1 &
  ZV_PIDS+=($!)
  sleep 0.5
  if [ -n "$previous" ]; then export DISPLAY="$previous"; else unset DISPLAY; fi
}

# zv_start_multimonitor : a second Xvfb with two RandR monitors side by side, (0,0)-(1600,900)
# and (1600,0)-(2880,1024); exports its name as ZV_MM_DISPLAY and leaves DISPLAY as it was.
zv_start_multimonitor() {
  local previous="${DISPLAY:-}"
  # -noreset: a server that resets when its last client leaves forgets the monitors set here.
  zv_start_xvfb 2880x1024 -noreset
  export ZV_MM_DISPLAY="$DISPLAY"
  xrandr --setmonitor ZV-LEFT 1600/423x900/238+0+0 screen >/dev/null
  xrandr --setmonitor ZV-RIGHT 1280/338x1024/270+1600+0 none >/dev/null
  if [ -n "$previous" ]; then export DISPLAY="$previous"; else unset DISPLAY; fi
}

# zv_boot_multimonitor_prefix DIR : a prefix that reads the monitors through Xinerama (the
# RandR path reports one monitor), booted and kept alive on the two-monitor display.
zv_boot_multimonitor_prefix() {
  local prefix="$1"
  DISPLAY="$ZV_MM_DISPLAY" zv_first_boot "$prefix"
  if ! grep -q '"UseXRandR"="N"' "$prefix/user.reg" 2>/dev/null; then
    DISPLAY="$ZV_MM_DISPLAY" WINEPREFIX="$prefix" timeout 120 \
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /t REG_SZ /d N /f </dev/null >/dev/null 2>&1 || true
  fi
  # The setting applies from the next server start; zv_boot_prefix restarts it.
  DISPLAY="$ZV_MM_DISPLAY" zv_boot_prefix "$prefix"
}
