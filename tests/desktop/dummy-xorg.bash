# A private Xorg with the dummy video driver, for the desktop tests; sourced, not run.
#
#   start_dummy_xorg WORK-DIR WIDTHxHEIGHT   # the virtual desktop's size; sets disp and xorg_pid
#   stop_dummy_xorg                          # ends it (safe to call twice)
#   dummy_xorg_errors                        # the Xorg log's errors and warnings that may matter
#
# The server starts with two outputs, DUMMY0 and DUMMY1; xrandr places the monitors on them.
# Needs root.

xorg_pid="" disp=""

start_dummy_xorg() {
  local work=$1 virtual=$2
  mkdir -p "$work/xorg.d"
  cat >"$work/xorg.conf" <<EOF
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual ${virtual%x*} ${virtual#*x}
  EndSubSection
EndSection
EOF
  # -configdir replaces /etc/X11/xorg.conf.d, so no local snippet applies. Xorg logs an error
  # that it cannot open the folder (it refuses an absolute path there) and reads none: the aim.
  local n
  for _ in 1 2 3; do
    disp=""
    for n in $(seq 60 89); do
      if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then disp=":$n"; break; fi
    done
    [ -n "$disp" ] || { echo "FAIL: no free display number in :60..:89" >&2; return 1; }
    Xorg "$disp" -config "$work/xorg.conf" -configdir "$work/xorg.d" -noreset -nolisten tcp \
      -logfile "$work/Xorg.log" >"$work/Xorg.out" 2>&1 &
    xorg_pid=$!
    for _ in $(seq 100); do
      DISPLAY=$disp xrandr >/dev/null 2>&1 && break
      kill -0 "$xorg_pid" 2>/dev/null || break
      sleep 0.1
    done
    DISPLAY=$disp xrandr >/dev/null 2>&1 && return 0
    wait "$xorg_pid" 2>/dev/null; xorg_pid=""
  done
  echo "FAIL: Xorg did not start" >&2
  tail -n 20 "$work/Xorg.out" >&2
  return 1
}

stop_dummy_xorg() {
  [ -n "$xorg_pid" ] || return 0
  kill "$xorg_pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$xorg_pid" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$xorg_pid" 2>/dev/null
  wait "$xorg_pid" 2>/dev/null
  xorg_pid=""
}

dummy_xorg_errors() {
  # Without input devices and D-Bus Xorg logs errors that do not matter here; the rest may.
  grep -E '^\[.*\((EE|WW)\)' "$1/Xorg.log" 2>/dev/null |
    grep -v -e 'input driver' -e 'module' -e dbus -e 'config directory' | head -n 15
  tail -n 5 "$1/Xorg.log" 2>/dev/null
}

# The connected monitors as "OUTPUT WxH+X+Y" lines.
dummy_monitors() {
  xrandr | awk '$2 == "connected" { for (i = 3; i <= NF; ++i) if ($i ~ /^[0-9]+x[0-9]+\+/) { print $1, $i; break } }'
}
