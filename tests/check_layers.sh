#!/usr/bin/env bash
# What the include roots cannot catch (docs/architecture.md): includes that climb out of their
# folder, project headers in angle brackets, src/ folders without a row in the table or not made
# with kap_library, source lists that name files of another folder, and libraries registering
# their classes around RegisterLibrary.
set -u
root="$(cd "$(dirname "$0")/.." && pwd)"
table="$root/docs/architecture.md"
bad=0
complain() { echo "$1"; bad=1; }

layers=$(sed -nE 's/^\| `([a-z]+)` \|.*/\1/p' "$table")
[ -n "$layers" ] || complain "no library rows in $table"
alternatives=$(echo $layers | tr ' ' '|')

code_dirs=()
for d in src tests bench tools; do [ -d "$root/$d" ] && code_dirs+=("$root/$d"); done
sources=(--include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.inl')

if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]*\.\./' "${sources[@]}" "${code_dirs[@]}"; then
  complain "an include climbs out of its folder with ../; include \"library/File.h\" instead"
fi
if [ -n "$alternatives" ] &&
   grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*<($alternatives)/" "${sources[@]}" "${code_dirs[@]}"; then
  complain "a project header is included with <...>; use quotes"
fi

for dir in "$root"/src/*/; do
  name=$(basename "$dir")
  if ! echo "$layers" | grep -qx "$name"; then
    complain "src/$name has no row in docs/architecture.md"
  fi
  if ! grep -qE "^[[:space:]]*kap_library\($name([[:space:]]|\)|$)" "$dir/CMakeLists.txt" 2>/dev/null; then
    complain "src/$name/CMakeLists.txt does not make its library with kap_library($name ...)"
  fi
done
if grep -rnE '(^|[[:space:](])add_library\(' --include=CMakeLists.txt "$root/src"; then
  complain "a library in src/ is made without kap_library"
fi
if grep -rnE '\.\./|CMAKE_SOURCE_DIR\}/src' --include=CMakeLists.txt "$root/src"; then
  complain "a source list in src/ names a file outside its folder"
fi
# Libraries register their classes once, through RegisterLibrary; RegisterOnce is for doubles.
if grep -rn 'RegisterOnce' "${sources[@]}" "$root/src" | grep -v "^$root/src/engine/reflect/ClassRegistry.h:"; then
  complain "a library registers with RegisterOnce; use ClassRegistry::RegisterLibrary"
fi
exit $bad
