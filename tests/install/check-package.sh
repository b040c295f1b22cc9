#!/usr/bin/env bash
# Checks a Debian package made by scripts/package as a distribution would: lintian reports no
# error and no warning, and every override it honours carries a reason; the file is named after
# its control fields; Depends names exactly the packages of the libraries the programs link. Then
# unpacks it into a scratch root (dpkg -x) and checks the tree there: the AppStream metadata and
# the desktop entries validate; the scene that XScreenSaver's description names is in the package
# and the packaged tool renders a frame of it; with --windows-player the Windows player is inside
# and the packaged tool packs a scene onto it, as the studio's "Export for Windows" does, and with
# --no-windows-player it is not. With a DISPLAY the packaged player also plays the scene into the
# root window, as XScreenSaver runs it, and ends cleanly on SIGTERM.
#
# usage: check-package.sh DEB --windows-player|--no-windows-player
set -euo pipefail

[ $# -eq 2 ] || { echo "usage: check-package.sh DEB --windows-player|--no-windows-player" >&2; exit 2; }
deb=$1
case $2 in
  --windows-player) want_windows=1 ;;
  --no-windows-player) want_windows=0 ;;
  *) echo "check-package.sh: unknown argument '$2'" >&2; exit 2 ;;
esac
[ -f "$deb" ] || { echo "FAIL: no package at $deb" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/lumiscape-package-test.XXXXXX")
saver_pid=
cleanup() {
  if [ -n "$saver_pid" ]; then kill "$saver_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
png_magic=89504e470d0a1a0a
magic() { head -c "$2" "$1" 2>/dev/null | od -An -tx1 | tr -d ' \n'; }

# --- lintian: no error, no warning; each override with its reason on the comment lines above it.
if ! command -v lintian >/dev/null; then
  fail "lintian is not installed (scripts/install-deps installs it)"
else
  status=0
  lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 || status=$?
  if grep -qE '^[EW]: ' "$work/lintian.txt"; then
    fail "lintian reports errors or warnings:"
    grep -E '^[EW]: ' "$work/lintian.txt" | sed 's/^/    /' >&2
  elif [ "$status" != 0 ]; then
    fail "lintian ends with status $status:"
    sed 's/^/    /' "$work/lintian.txt" >&2
  fi
fi

# --- The control fields and the file's name.
field() { dpkg-deb --field "$deb" "$1"; }
name=$(field Package)
[ "$name" = lumiscape ] || fail "the package is named '$name', not lumiscape"
expected_file=${name}_$(field Version)_$(field Architecture).deb
[ "$(basename "$deb")" = "$expected_file" ] || fail "$deb is not named $expected_file"

mkdir "$work/root"
dpkg-deb -x "$deb" "$work/root"
r=$work/root
overrides=$r/usr/share/lintian/overrides/$name
if [ -f "$overrides" ]; then
  # Each override line (not a comment, not empty) follows a comment line of its own: its reason.
  awk '/^#/ { reason = 1; next }
       /^[[:space:]]*$/ { reason = 0; next }
       { if (!reason) { print "    line " NR ": " $0; bad = 1 } reason = 0 }
       END { exit bad }' "$overrides" >"$work/bare" ||
    fail "lintian overrides without a reason in $overrides:"$'\n'"$(cat "$work/bare")"
fi

# --- Depends: the package of every library the programs link directly, and nothing else.
depends=$(field Depends | tr ',' '\n' | sed -e 's/^ *//' -e 's/[ (].*//' | sort -u)
[ -n "$depends" ] || fail "the package has no Depends"
linked=
for program in "$r"/usr/bin/*; do
  for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
    # "pkg1:arch, pkg2: /path" for each file of that name: the packages, without architecture.
    owners=$(dpkg-query -S "*/$soname" 2>/dev/null | grep -v '^diversion ' | sed 's|: /.*||' | tr ',' '\n' |
             sed -e 's/^ *//' -e 's/:.*//' | sort -u)
    if [ -z "$owners" ]; then
      fail "no installed package holds $soname, which $(basename "$program") links"
      continue
    fi
    grep -qxFf <(echo "$owners") <<<"$depends" ||
      fail "$(basename "$program") links $soname (from $(paste -sd ' ' <<<"$owners")), which Depends does not name"
    linked=$(printf '%s\n%s\n' "$linked" "$owners")
  done
done
for dep in $depends; do
  grep -qxF "$dep" <<<"$linked" || fail "Depends names $dep, which holds no library the programs link"
done

# --- The software-centre metadata and the desktop entries, as installed by the package.
metainfo=("$r"/usr/share/metainfo/*.metainfo.xml)
if [ ! -f "${metainfo[0]}" ]; then
  fail "the package has no AppStream metadata in /usr/share/metainfo"
else
  for m in "${metainfo[@]}"; do
    out=$(appstreamcli validate --no-net "$m" 2>&1) || fail "appstreamcli validate $(basename "$m"):"$'\n'"$out"
    launch=$(xmllint --xpath 'string(/component/launchable[@type="desktop-id"])' "$m" 2>/dev/null || true)
    [ -f "$r/usr/share/applications/$launch" ] ||
      fail "$(basename "$m") launches '$launch', which the package does not install"
  done
fi
for d in "$r"/usr/share/applications/*.desktop; do
  out=$(desktop-file-validate "$d" 2>&1) || fail "desktop-file-validate $(basename "$d"): $out"
done

# --- The demo scene, found where XScreenSaver is told to look for it, plays.
xml=$r/usr/share/xscreensaver/config/lumiscape.xml
scene_path=$(xmllint --xpath 'string(/screensaver/command[starts-with(@arg, "--scene ")]/@arg)' "$xml" 2>/dev/null |
             sed 's/^--scene //')
scene=$r$scene_path
tool=$r/usr/bin/lumiscape-tool
if [ -z "$scene_path" ] || [ ! -f "$scene" ]; then
  fail "the scene lumiscape.xml plays ('$scene_path') is not in the package"
elif ! "$tool" render "$scene" --frames 1 --out "$work/frames" >/dev/null 2>"$work/err"; then
  fail "the packaged lumiscape-tool cannot render $scene_path: $(cat "$work/err")"
elif [ "$(magic "$work/frames/frame-0001.png" 8)" != "$png_magic" ]; then
  fail "render of $scene_path wrote no PNG frame"
fi

# --- The Windows player: inside exactly when it should be, and one the studio can export onto.
winplayer=$r/usr/share/lumiscape/windows/lumiscape.exe
if [ "$want_windows" = 0 ]; then
  [ ! -e "$winplayer" ] || fail "the package holds a Windows player, and should not"
elif [ ! -f "$winplayer" ]; then
  fail "the package has no Windows player at /usr/share/lumiscape/windows/lumiscape.exe"
elif [ "$(magic "$winplayer" 2)" != 4d5a ]; then
  fail "/usr/share/lumiscape/windows/lumiscape.exe is not a Windows program"
elif [ -f "$scene" ]; then
  # What File, Export for Windows runs: the scene described, then packed onto the Windows player.
  if "$tool" describe "$scene" -o "$work/described" >/dev/null 2>"$work/err" &&
     "$tool" pack "$work/described/scene.ini" -o "$work/Forest.scr" --player "$winplayer" >/dev/null 2>"$work/err" &&
     "$tool" inspect "$work/Forest.scr" >/dev/null 2>"$work/err"; then
    cmp -s -n "$(stat -c %s "$winplayer")" "$winplayer" "$work/Forest.scr" ||
      fail "the exported Forest.scr does not start with the packaged Windows player"
  else
    fail "the packaged tool cannot export the demo scene onto the packaged Windows player: $(cat "$work/err")"
  fi
fi

# --- With a display: the packaged player plays the scene into the root window, as XScreenSaver
# starts it (its --root command), and ends on SIGTERM with status 0 and its scene folder removed.
if [ -z "${DISPLAY:-}" ]; then
  echo "SKIP: no DISPLAY; the packaged player is not run (scripts/test runs this under Xvfb)" >&2
elif [ -f "$scene" ]; then
  mkdir -m 0700 "$work/tmp"
  TMPDIR=$work/tmp SDL_AUDIODRIVER=dummy "$r/usr/bin/lumiscape" --scene "$scene" --root --no-sound --no-music \
    >"$work/saver.log" 2>&1 &
  saver_pid=$!
  # The root window in ZPixmap: the number of different colours in its pixels, after the header
  # and the colour map. A black screen (the hosted player's answer to a scene it cannot read) has one.
  colours() {
    xwd -root -silent | python3 -c '
import struct, sys
d = sys.stdin.buffer.read()
header = struct.unpack(">25I", d[:100])
start = header[0] + header[19] * 12
bpp = header[11] // 8
print(len({d[i:i + bpp] for i in range(start, len(d) - bpp + 1, bpp * 97)}))'
  }
  shown=0
  for _ in $(seq 50); do
    sleep 0.2
    kill -0 "$saver_pid" 2>/dev/null || break
    if [ "$(colours)" -gt 64 ]; then shown=1; break; fi
  done
  [ "$shown" = 1 ] || fail "the packaged player shows no scene in the root window: $(cat "$work/saver.log")"
  kill -TERM "$saver_pid" 2>/dev/null || true
  status=0
  wait "$saver_pid" || status=$?
  saver_pid=
  [ "$status" = 0 ] || fail "the packaged player ends with status $status on SIGTERM: $(cat "$work/saver.log")"
  [ -z "$(ls -A "$work/tmp")" ] || fail "the packaged player left files behind: $(ls -A "$work/tmp")"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb"): all checks passed"
