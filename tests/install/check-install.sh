#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks the installed tree: exactly the expected
# files; the programs run from there; the manual pages are compressed, format without a warning
# and document every option the programs list in --help; the XScreenSaver description is
# well-formed, names the installed scene and only options the player takes, with values it
# accepts; the installed demo scene is data, not a program, and plays; the studio's desktop entry
# is valid, its icon a PNG, its AppStream metadata valid and named like the entry; the licence is
# LICENSE in Debian's machine-readable form and the changelog's newest entry is this version.
#
# usage: check-install.sh CMAKE BUILD_DIR VERSION
set -euo pipefail

cmake=$1
build=$2
version=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/lumiscape-install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install $build --prefix $prefix" >&2
  exit 1
fi

player=$prefix/bin/lumiscape
tool=$prefix/bin/lumiscape-tool
scene=$prefix/share/lumiscape/scenes/Forest.lumiscape
xml=$prefix/share/xscreensaver/config/lumiscape.xml
page_player=$prefix/share/man/man1/lumiscape.1.gz
page_tool=$prefix/share/man/man1/lumiscape-tool.1.gz
studio=$prefix/bin/lumiscape-studio
page_studio=$prefix/share/man/man1/lumiscape-studio.1.gz
studio_id=io.github.lumiscape.Studio
desktop=$prefix/share/applications/$studio_id.desktop
metainfo=$prefix/share/metainfo/$studio_id.metainfo.xml
icon=$prefix/share/icons/hicolor/256x256/apps/lumiscape-studio.png
copyright=$prefix/share/doc/lumiscape/copyright
changelog=$prefix/share/doc/lumiscape/changelog.Debian.gz

# --- The tree: these files and nothing else; the programs executable, the scene not.
expected=$(printf '%s\n' bin/lumiscape bin/lumiscape-tool bin/lumiscape-studio \
  share/lumiscape/scenes/Forest.lumiscape \
  share/man/man1/lumiscape-tool.1.gz share/man/man1/lumiscape.1.gz share/man/man1/lumiscape-studio.1.gz \
  share/applications/$studio_id.desktop share/metainfo/$studio_id.metainfo.xml \
  share/icons/hicolor/256x256/apps/lumiscape-studio.png \
  share/doc/lumiscape/copyright share/doc/lumiscape/changelog.Debian.gz share/lintian/overrides/lumiscape \
  share/xscreensaver/config/lumiscape.xml | LC_ALL=C sort)
# A build configured with the Windows player installs it for the studio's Windows export.
if [ -f "$prefix/share/lumiscape/windows/lumiscape.exe" ]; then
  expected=$(printf '%s\n%s\n' "$expected" share/lumiscape/windows/lumiscape.exe | LC_ALL=C sort)
fi
actual=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  fail "the installed tree differs from the expected one:"
  diff <(echo "$expected") <(echo "$actual") | sed 's/^/    /' >&2 || true
fi
for f in "$player" "$tool" "$studio"; do
  [ -f "$f" ] && [ -x "$f" ] || fail "$f is not an executable file"
done
# The demo scene is the same data on every architecture: the scene's container alone, no player
# (which would make it an ELF program in share/).
if [ -f "$scene" ]; then
  [ ! -x "$scene" ] || fail "$scene is executable"
  [ "$(head -c 4 "$scene" | od -An -tx1 | tr -d ' \n')" != 7f454c46 ] || fail "$scene is an ELF program"
  [ "$(stat -c %s "$scene")" -lt "$(stat -c %s "$player")" ] ||
    fail "$scene is not smaller than the player: it still carries a program"
fi
[ -f "$player" ] || { echo "FAIL: no player installed; nothing more to check" >&2; exit 1; }

got=$("$player" --version) || fail "lumiscape --version exits $?"
[ "$got" = "lumiscape $version" ] || fail "lumiscape --version prints '$got', not 'lumiscape $version'"

# --- Manual pages: compressed, and no formatter warning.
for page in "$page_player" "$page_tool" "$page_studio"; do
  gzip -t "$page" 2>/dev/null || { fail "$page is not a gzip file"; continue; }
  if command -v groff >/dev/null; then
    out=$(gzip -dc "$page" | groff -ww -z -man 2>&1) || fail "groff -ww -z -man $page exits $?"
    [ -z "$out" ] || fail "groff warns about $page:"$'\n'"$out"
  fi
  if command -v man >/dev/null; then
    out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man -l $page exits $?"
    [ -z "$out" ] || fail "man --warnings warns about $page:"$'\n'"$out"
  else
    echo "SKIP: man is not installed (scripts/install-deps installs man-db); man --warnings not run" >&2
  fi
done

# The roff source of a compressed page with \- as plain hyphens and no font changes, for looking up
# option names.
plain() { gzip -dc "$1" | sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g'; }
text_player=$(plain "$page_player")
text_tool=$(plain "$page_tool")
# Option names ("-x", "--name") in the option column of a --help text: each line that starts with
# two spaces and a dash, up to the first run of two spaces after the names.
help_options() {
  sed -n 's/^  \(-[^ ].*\)$/\1/p' | sed 's/  .*//' | { grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' || true; } |
    sed 's/^[ ,]//' | sort -u
}
# has_option TEXT NAME: TEXT holds NAME as a whole option name (not inside a longer one).
has_option() { grep -qE -- "(^|[^A-Za-z-])$2([^A-Za-z-]|\$)" <<<"$1"; }

# --- lumiscape(1) names every option of lumiscape --help, and every mode.
player_help=$("$player" --help)
player_opts=$(echo "$player_help" | help_options)
[ -n "$player_opts" ] || fail "no options found in lumiscape --help"
for opt in $player_opts; do
  has_option "$text_player" "$opt" || fail "lumiscape.1 does not mention $opt (from lumiscape --help)"
done
for mode in /S /C /P /A; do
  grep -qE "^\.BI? \"?$mode" <<<"$text_player" || fail "lumiscape.1 has no entry for the mode $mode"
done
for key in Speed Stretch Proportional Sound Music ShowClock ClockPos ZRStndAlneScreenSaverSemaphore \
           XSCREENSAVER_WINDOW TMPDIR XDG_RUNTIME_DIR SIGTERM SIGINT SIGHUP; do
  grep -qw "$key" <<<"$text_player" || fail "lumiscape.1 does not mention $key"
done

# --- lumiscape-tool(1) has a part for every command and names each of its options.
commands=$("$tool" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p')
[ -n "$commands" ] || fail "no commands found in lumiscape-tool --help"
for cmd in $commands; do
  grep -qE "^\.SS \"$cmd( |\")" <<<"$text_tool" || fail "lumiscape-tool.1 has no part for the command $cmd"
  for opt in $("$tool" "$cmd" --help | help_options); do
    has_option "$text_tool" "$opt" || fail "lumiscape-tool.1 does not mention $opt of $cmd"
  done
done

# --- lumiscape-studio(1) names every option of lumiscape-studio --help.
text_studio=$(plain "$page_studio")
studio_opts=$("$studio" --help | help_options)
[ -n "$studio_opts" ] || fail "no options found in lumiscape-studio --help"
for opt in $studio_opts; do
  has_option "$text_studio" "$opt" || fail "lumiscape-studio.1 does not mention $opt (from lumiscape-studio --help)"
done
got=$("$studio" --version) || fail "lumiscape-studio --version exits $?"
[ "$got" = "lumiscape-studio $version" ] || fail "lumiscape-studio --version prints '$got'"

# --- The studio's desktop entry and icon.
if command -v desktop-file-validate >/dev/null; then
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
else
  echo "SKIP: desktop-file-validate is not installed (scripts/install-deps installs desktop-file-utils)" >&2
fi
grep -qx 'Exec=lumiscape-studio %f' "$desktop" || fail "the desktop entry does not run lumiscape-studio"
grep -qx 'Icon=lumiscape-studio' "$desktop" || fail "the desktop entry does not name the installed icon"
[ "$(head -c 24 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a0000000d494844520000010000000100 ] ||
  fail "$icon is not a 256 x 256 PNG"

# --- The studio's AppStream metadata: valid, the id the desktop entry's name, the programs it
# provides installed, the newest release this version.
if command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate $metainfo:"$'\n'"$out"
else
  echo "SKIP: appstreamcli is not installed (scripts/install-deps installs appstream)" >&2
fi
if command -v xmllint >/dev/null && xmllint --noout "$metainfo" 2>/dev/null; then
  meta() { xmllint --xpath "$1" "$metainfo" 2>/dev/null || true; }
  [ "$(meta 'string(/component/id)')" = "$studio_id" ] || fail "the metadata's id is not $studio_id"
  [ "$(meta 'string(/component/launchable[@type="desktop-id"])')" = "$(basename "$desktop")" ] ||
    fail "the metadata does not launch the installed desktop entry $(basename "$desktop")"
  [ "$(meta 'string(/component/releases/release[1]/@version)')" = "$version" ] ||
    fail "the metadata's newest release is not $version"
  provided=$(meta '/component/provides/binary/text()')
  [ -n "$provided" ] || fail "the metadata provides no program"
  for b in $provided; do
    [ -x "$prefix/bin/$b" ] || fail "the metadata provides $b, which is not installed"
  done
else
  fail "$metainfo is not well-formed XML"
fi

# --- The licence, in Debian's machine-readable form: the whole tree under LICENSE's terms and
# holder, the licence text word for word.
if [ "$(head -n 1 "$copyright")" != "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]; then
  fail "$copyright is not in the machine-readable format"
fi
grep -qx 'Files: \*' "$copyright" || fail "$copyright has no paragraph for the whole tree (Files: *)"
holder=$(sed -n 's/^Copyright (c) [0-9, -]* \(.*\)$/\1/p' "$source_dir/LICENSE")
[ -n "$holder" ] || fail "LICENSE names no copyright holder"
grep -qE "^Copyright: [0-9, -]+ $holder\$" "$copyright" || fail "$copyright does not name the holder '$holder'"
# The licence's own text: LICENSE after its copyright line; the copyright file's stand-alone
# License paragraph with its one-space indent and its "." for empty lines undone.
licence_text=$(sed '1,/^Copyright (c)/d' "$source_dir/LICENSE" | sed '/./,$!d')
packaged_text=$(awk 'BEGIN { RS = "" } /^License:/ { print }' "$copyright" | sed -e '1d' -e 's/^ //' -e 's/^\.$//')
[ "$packaged_text" = "$licence_text" ] || {
  fail "the licence text in $copyright differs from LICENSE:"
  diff <(echo "$licence_text") <(echo "$packaged_text") | sed 's/^/    /' >&2 || true
}

# --- The changelog, compressed, its newest entry this version.
if gzip -dc "$changelog" >"$work/changelog" 2>/dev/null; then
  got=$(dpkg-parsechangelog -l "$work/changelog" -S Version 2>&1) || fail "dpkg-parsechangelog: $got"
  [ "$got" = "$version" ] || fail "the changelog's newest entry is for '$got', not $version"
else
  fail "$changelog is not a gzip file"
fi

# --- The XScreenSaver description.
if ! command -v xmllint >/dev/null; then
  fail "xmllint is not installed (scripts/install-deps installs libxml2-utils)"
elif ! xmllint --noout "$xml"; then
  fail "$xml is not well-formed"
else
  xpath() { xmllint --xpath "$1" "$xml" 2>/dev/null || true; }
  [ "$(xpath 'string(/screensaver/@name)')" = lumiscape ] || fail "lumiscape.xml: the screensaver is not named lumiscape"
  [ -n "$(xpath 'string(/screensaver/_description)')" ] || fail "lumiscape.xml has no _description"
  commands=$(xpath '/screensaver/command/@arg' | sed -n 's/^ *arg="\(.*\)"$/\1/p')
  grep -qxF -- "--scene $scene" <<<"$commands" ||
    fail "lumiscape.xml does not run the installed scene: its commands are: $commands"
  # Every switch of every widget is an option of the installed player...
  switches=$(xpath '//@arg | //@arg-set | //@arg-unset' | grep -oE '"--?[A-Za-z][A-Za-z-]*' | tr -d '"' | sort -u)
  [ -n "$switches" ] || fail "lumiscape.xml sets no options"
  for sw in $switches; do
    grep -qxF -- "$sw" <<<"$player_opts" || fail "lumiscape.xml uses $sw, which lumiscape --help does not list"
  done
  # ... and the values it can give are ones the player takes: every slider end and every
  # argument of a choice, each tried alone (a value the player refuses ends it with status 2).
  values=()
  for ((i = 1; i <= $(xpath 'count(//number)'); i++)); do
    arg=$(xpath "string((//number)[$i]/@arg)")
    for end in low high default; do
      v=$(xpath "string((//number)[$i]/@$end)")
      [ -n "$v" ] && values+=("${arg//%/$v}")
    done
  done
  for ((i = 1; i <= $(xpath 'count(//option[@arg-set])'); i++)); do
    values+=("$(xpath "string((//option[@arg-set])[$i]/@arg-set)")")
  done
  [ ${#values[@]} -gt 0 ] || fail "lumiscape.xml has no slider and no choice"
  for v in "${values[@]}"; do
    # shellcheck disable=SC2086  # the argument is a switch and its value
    "$player" $v --version >/dev/null 2>"$work/err" || fail "lumiscape refuses '$v' from lumiscape.xml: $(cat "$work/err")"
  done
fi

# --- The installed scene plays, and the installed tool packs with the player installed beside it.
if "$tool" render "$scene" --frames 2 --out "$work/frames" >/dev/null 2>"$work/err"; then
  for f in frame-0001.png frame-0002.png; do
    [ "$(head -c 8 "$work/frames/$f" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
      fail "render wrote no PNG $f"
  done
else
  fail "lumiscape-tool render of the installed $(basename "$scene") fails: $(cat "$work/err")"
fi
if "$tool" demo "$work/demo" >/dev/null 2>"$work/err" &&
   "$tool" pack "$work/demo/scene.ini" -o "$work/Packed.scr" >/dev/null 2>>"$work/err"; then
  cmp -s -n "$(stat -c %s "$player")" "$player" "$work/Packed.scr" ||
    fail "the installed tool did not pack with the installed player"
else
  fail "the installed tool cannot pack a scene with its default player: $(cat "$work/err")"
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "install tree under a temporary prefix: all checks passed"
