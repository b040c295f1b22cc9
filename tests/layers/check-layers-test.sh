#!/usr/bin/env bash
# scripts/check-layers on small trees made here: an include up a layer (quoted or angled), a build
# file that climbs out of its folder, and a tree that keeps to its layers; then on this checkout.
#   check-layers-test.sh SOURCE-TREE
set -uo pipefail
src=$1
check="$src/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

tree() {  # a tree with the real layer list, an engine header and an objects file including $1
  local t="$work/$2"
  mkdir -p "$t/docs" "$t/src/engine" "$t/src/objects" "$t/src/platform/os" "$t/tests"
  cp "$src/docs/ARCHITECTURE.md" "$t/docs/"
  printf '#pragma once\n' >"$t/src/engine/Frame.hpp"
  printf '#pragma once\n' >"$t/src/platform/os/Files.hpp"
  printf '// an object\n#include <vector>\n%s\n' "$1" >"$t/src/objects/Sprite.cpp"
  printf '#include "engine/Frame.hpp"\n#include "objects/../platform/os/Files.hpp"\n' >"$t/tests/EngineTest.cpp"
  echo "$t"
}

# Each case: the include planted in src/objects/Sprite.cpp, the exit status, the line expected.
n=0
while IFS='|' read -r include status expected; do
  n=$((n + 1))
  t=$(tree "$include" "case$n")
  out=$("$check" "$t" 2>&1)
  code=$?
  [ "$code" = "$status" ] || fail "'$include': exit $code, not $status: $out"
  if [ -n "$expected" ] && ! grep -qxF "$expected" <<<"$out"; then fail "'$include': no line '$expected' in: $out"; fi
done <<'CASES'
#include "engine/Frame.hpp"|1|src/objects/Sprite.cpp:3: includes engine/Frame.hpp (src/engine above src/objects)
#include <engine/Frame.hpp>|1|src/objects/Sprite.cpp:3: includes engine/Frame.hpp (src/engine above src/objects)
  #  include "../engine/Frame.hpp"|1|src/objects/Sprite.cpp:3: includes ../engine/Frame.hpp (src/engine above src/objects)
#include "platform/os/Files.hpp"|0|
#include "engine/Missing.hpp"|0|
// #include "engine/Frame.hpp"|0|
CASES

t=$(tree '#include "platform/os/Files.hpp"' cmake)
printf 'add_library(x STATIC ../engine/Frame.cpp)\n# a comment may say ../\n' >"$t/src/objects/CMakeLists.txt"
out=$("$check" "$t" 2>&1) && fail "a build file with ../ passed: $out"
grep -qxF "src/objects/CMakeLists.txt:1: reaches another folder through ../" <<<"$out" || fail "the build file is not named: $out"
[ "$(grep -c 'through \.\./' <<<"$out")" = 1 ] || fail "a comment counted as a path: $out"

t=$(tree '' nolist)
printf '# Architecture\n' >"$t/docs/ARCHITECTURE.md"
"$check" "$t" >/dev/null 2>&1 && fail "a tree without the layer list passed"

out=$("$check" "$src" 2>&1) || fail "this checkout breaks its layers: $out"

[ "$failures" = 0 ] && echo "check-layers: all cases passed"
exit $((failures > 0))
