#!/usr/bin/env bash
# The installed program, its desktop files and its Debian package (docs/install.md).
#
#   check_install.sh relocated|desktop|package BUILD_DIR SOURCE_DIR VERSION KAPITEL KAPITEL_PACK
#
# (KAPITEL and KAPITEL_PACK: the two programs in the build folder.)
#
# relocated: installs into a temporary prefix, moves the prefix elsewhere and plays the prologue's
#            first lines with the installed kapitel, headless; packs and unpacks a folder with the
#            installed kapitel-pack.
# desktop:   the desktop entry, the AppStream file and the manual pages of an install validate,
#            and the manual pages know every option of --help.
# package:   cpack -G DEB; the package holds the programs, the content, the desktop entry, the
#            icon and the manual pages, and depends on every library the programs link (read
#            from the binaries as ldd resolves them) and every font package they open.
# Each run works in a temporary folder of its own.
set -euo pipefail

mode=$1 build=$2 source=$3 version=$4 built_kapitel=$5 built_pack=$6
work=$(mktemp -d "${TMPDIR:-/tmp}/kapitel-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup installs it)" >&2; exit 1; }
}

# cmake --install into PREFIX, quietly. The build's install_manifest.txt keeps listing what the
# user installed, not this test's prefix (ctest runs no two of these tests at once).
install_into() {
  local manifest=$build/install_manifest.txt saved=$work/install_manifest.saved rc=0
  [ ! -f "$manifest" ] || cp -p "$manifest" "$saved"
  cmake --install "$build" --prefix "$1" >"$work/install.log" 2>&1 || rc=$?
  if [ -f "$saved" ]; then mv "$saved" "$manifest"; else rm -f "$manifest"; fi
  [ $rc = 0 ] || { cat "$work/install.log" >&2; exit 1; }
}

# The prologue's page, its button to the story, and the story screen's first lines.
write_play_file() {
  cat >"$1" <<'PLAY'
# The prologue's page, then the story screen's first lines.
until Weiter 15
wait 1
tap Weiter
wait 8
PLAY
}

check_relocated() {
  install_into "$work/first"
  mkdir -p "$work/moved"
  mv "$work/first" "$work/moved/elsewhere"
  local prefix=$work/moved/elsewhere share=$work/moved/elsewhere/share/kapitel

  # Only the two programs, nothing of the tests, the fuzz targets or the build's tools.
  local programs
  programs=$(cd "$prefix/bin" && ls | tr '\n' ' ')
  [ "$programs" = "kapitel kapitel-pack " ] || fail "bin/ holds \"$programs\", not just kapitel and kapitel-pack"

  # The content as it is, the pictures rendered and the sounds synthesised, and no sources.
  local file rel
  while IFS= read -r -d '' file; do
    rel=${file#"$source/content/"}
    case $rel in
      CMakeLists.txt) ;;
      sprites/*.svg) [ -f "$share/${rel%.svg}.png" ] || fail "picture ${rel%.svg}.png not installed" ;;
      fx/*.fx.json) [ -f "$share/${rel%.fx.json}.wav" ] || fail "sound ${rel%.fx.json}.wav not installed" ;;
      fx/*) [ -f "$share/$rel" ] || fail "sound $rel not installed" ;;
      *) cmp -s "$file" "$share/$rel" || fail "content file $rel not installed as it is" ;;
    esac
  done < <(find "$source/content" -type f -print0)
  [ -z "$(find "$share" -name '*.svg' -o -name '*.fx.json' -o -name CMakeLists.txt)" ] ||
    fail "sources installed: $(find "$share" -name '*.svg' -o -name '*.fx.json' -o -name CMakeLists.txt | head -3)"

  # One version everywhere.
  [ "$("$prefix/bin/kapitel" --version)" = "kapitel $version" ] || fail "kapitel --version: $("$prefix/bin/kapitel" --version)"
  [ "$("$prefix/bin/kapitel-pack" --version)" = "kapitel-pack $version" ] ||
    fail "kapitel-pack --version: $("$prefix/bin/kapitel-pack" --version)"

  # The moved program plays from its own content, as the build's program does.
  write_play_file "$work/first.play"
  local run
  for run in installed built; do
    local program=$prefix/bin/kapitel
    [ $run = built ] && program=$built_kapitel
    (cd "$work" && env -u KAPITEL_CONTENT -u KAPITEL_ASSETS -u KAPITEL_DATA_DIR "$program" --headless \
      --data-dir "$work/data-$run" --lang en --seed 7 --no-ads --play "$work/first.play" \
      --transcript "$work/$run.txt" >"$work/$run.out" 2>&1) ||
      fail "the $run kapitel did not play the prologue: $(tail -3 "$work/$run.out")"
  done
  local log=$work/data-installed/log.txt
  local folders
  folders=$(sed -n 's/.* info content folders: //p' "$log")
  [ "$folders" = "$share" ] || fail "the installed kapitel read \"$folders\", not just $share"
  if grep -E '^[0-9-]+ [0-9:]+ error ' "$log" >/dev/null; then
    fail "the installed kapitel logged errors: $(grep -E '^[0-9-]+ [0-9:]+ error ' "$log" | head -5)"
  fi
  [ "$(wc -l <"$work/installed.txt")" -ge 2 ] || fail "the prologue told only: $(cat "$work/installed.txt")"
  cmp -s "$work/installed.txt" "$work/built.txt" ||
    fail "the installed kapitel told another story: $(diff "$work/built.txt" "$work/installed.txt" | head -5)"

  # The installed packer: a folder in, the same folder out.
  mkdir -p "$work/folder/sub/deeper" "$work/folder/Bilder"
  printf 'erste Zeile\n' >"$work/folder/a.txt"
  head -c 300000 /dev/urandom >"$work/folder/sub/deeper/noise.bin"
  printf 'Grüße\n' >"$work/folder/Bilder/Bäume.txt"
  : >"$work/folder/sub/empty"
  (cd "$work" && "$prefix/bin/kapitel-pack" folder folder.pack >/dev/null) || fail "kapitel-pack did not pack"
  (cd "$work" && "$prefix/bin/kapitel-pack" folder.pack unpacked >/dev/null) || fail "kapitel-pack did not unpack"
  diff -r "$work/folder" "$work/unpacked" >/dev/null || fail "the unpacked folder differs: $(diff -r "$work/folder" "$work/unpacked" | head -3)"
}

# Every option (--name) and command (kapitel NAME) the program's help names, from PAGE's source.
check_manual_knows_help() {
  local program=$1 page=$2 token escaped
  local source_text
  source_text=$(gzip -dc "$page")
  for token in $("$program" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    escaped=${token//-/\\-}
    grep -qF -- "$escaped" <<<"$source_text" || fail "$(basename "$page") lacks the option $token of $(basename "$program") --help"
  done
  for token in $("$program" --help | sed -nE 's/^(usage:)? *kapitel ([a-z][a-z-]*).*/\2/p' | sort -u); do
    grep -qE -- "kapitel $token\b" <<<"$source_text" || fail "$(basename "$page") lacks the command kapitel $token"
  done
}

check_desktop() {
  need desktop-file-validate
  need appstreamcli
  install_into "$work/prefix"
  local prefix=$work/prefix share=$work/prefix/share out

  local desktop=$share/applications/kapitel.desktop
  out=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $out"
  [ -z "$out" ] || fail "desktop-file-validate: $out"
  grep -qx 'Exec=kapitel' "$desktop" && [ -x "$prefix/bin/kapitel" ] || fail "the desktop entry does not start bin/kapitel"
  grep -qx 'Icon=kapitel' "$desktop" || fail "the desktop entry's icon is not \"kapitel\""

  local metainfo
  metainfo=$(ls "$share"/metainfo/*.metainfo.xml)
  out=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $out"
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream file names another release than $version"
  grep -q '<launchable type="desktop-id">kapitel.desktop</launchable>' "$metainfo" || fail "the AppStream file does not launch kapitel.desktop"

  # The icon: our SVG and PNGs of 256 and 48 px rendered from it (width and height in IHDR).
  [ -f "$share/icons/hicolor/scalable/apps/kapitel.svg" ] || fail "no scalable icon"
  local px size
  for px in 256 48; do
    size=$(od -An -tu4 --endian=big -j16 -N8 "$share/icons/hicolor/${px}x$px/apps/kapitel.png" 2>/dev/null | tr -s ' ')
    [ "$size" = " $px $px" ] || fail "the ${px}x$px icon is not $px x $px px (IHDR:$size)"
  done

  # The manual pages: roff without warnings, and every option of --help in them.
  local page
  for page in "$share/man/man6/kapitel.6.gz" "$share/man/man1/kapitel-pack.1.gz"; do
    [ -f "$page" ] || { fail "no manual page $page"; continue; }
    out=$(gzip -dc "$page" | LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 2>&1) || fail "groff: $out"
    [ -z "$out" ] || fail "$(basename "$page"): $out"
    grep -q "kapitel $version" <(gzip -dc "$page") || fail "$(basename "$page") does not name version $version"
  done
  check_manual_knows_help "$prefix/bin/kapitel" "$share/man/man6/kapitel.6.gz"
  check_manual_knows_help "$prefix/bin/kapitel-pack" "$share/man/man1/kapitel-pack.1.gz"
}

# The Debian packages that own installed files: "FILE<TAB>PACKAGE" for each FILE that has one,
# from one dpkg query (merged /usr: both spellings of each file are asked for).
owners_of() {
  local file spellings=() candidates=()
  for file in "$@"; do
    local these=("$file" "${file#/usr}" "/usr$file" "$(readlink -f "$file")")
    spellings+=("$(IFS='|'; echo "${these[*]}")")
    candidates+=("${these[@]}")
  done
  # Lines are "PACKAGE[:ARCH][, PACKAGE...]: PATH"; paths no package owns are left out.
  { dpkg-query -S "${candidates[@]}" 2>/dev/null || true; } | { grep -v '^diversion' || true; } |
    awk -v files="$(printf '%s\n' "${spellings[@]}")" '
      { i = index($0, ": /"); pkg = substr($0, 1, i - 1); sub(/[:,].*/, "", pkg); owner[substr($0, i + 2)] = pkg }
      END {
        n = split(files, list, "\n")
        for (k = 1; k <= n; k++) {
          m = split(list[k], spell, "|")
          for (s = 1; s <= m; s++) if (spell[s] in owner) { print spell[1] "\t" owner[spell[s]]; break }
        }
      }'
}

check_package() {
  need dpkg-deb
  need dpkg-shlibdeps
  need readelf
  need fc-list
  cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; exit 1; }
  local deb
  deb=$(ls "$work"/pkg/kapitel_*.deb)
  local info contents
  info=$(dpkg-deb --info "$deb")
  contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')

  grep -qx ' Package: kapitel' <<<"$info" || fail "the package is not named kapitel"
  grep -qE "^ Version: $version-" <<<"$info" || fail "the package's version is not $version: $(grep Version <<<"$info")"
  local path
  for path in ./usr/bin/kapitel ./usr/bin/kapitel-pack \
    ./usr/share/kapitel/scenes/0_Menu.json ./usr/share/kapitel/csv/Kapitel00.csv ./usr/share/kapitel/fx/click.wav \
    ./usr/share/applications/kapitel.desktop \
    ./usr/share/icons/hicolor/scalable/apps/kapitel.svg ./usr/share/icons/hicolor/256x256/apps/kapitel.png \
    ./usr/share/icons/hicolor/48x48/apps/kapitel.png \
    ./usr/share/man/man6/kapitel.6.gz ./usr/share/man/man1/kapitel-pack.1.gz; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
  done
  grep -qE '^\./usr/share/kapitel/sprites/.+\.png$' <<<"$contents" || fail "the package holds no picture"
  grep -qE '^\./usr/share/metainfo/.+\.metainfo\.xml$' <<<"$contents" || fail "the package holds no AppStream file"
  # Nothing but these: no test, fuzz or bench program slips in.
  local stray
  stray=$(grep -vE '^\./(usr/|usr/bin/(kapitel|kapitel-pack)?|usr/share/|usr/share/(kapitel|applications|metainfo|icons|man)(/.*)?)?$' <<<"$contents" || true)
  [ -z "$stray" ] || fail "the package holds more than it should: $(head -5 <<<"$stray")"

  # Depends: the package of every library the programs link, as ldd finds them here.
  local depends
  depends=$(sed -n 's/^ Depends: //p' <<<"$info" | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/ //g' | sort -u)
  local program lib resolved libs=() linked
  for program in "$built_kapitel" "$built_pack"; do
    linked=$(ldd "$program")
    for lib in $(readelf -d "$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p'); do
      resolved=$(awk -v lib="$lib" '$1 == lib {print $3}' <<<"$linked")
      [ -n "$resolved" ] || { fail "ldd does not resolve $lib of $(basename "$program")"; continue; }
      libs+=("$resolved")
    done
  done
  check_owners_depended "library" "${libs[@]}"

  # Depends: the package of every font the program opens by name, with the bold and italic
  # files of its family: the fonts content asks for and the default font (each must be here),
  # and the fonts for emoji and symbols (alternatives: at least one must be here).
  local fonts
  fonts=$(fc-list : file | sed 's/: *$//')
  font_files() {  # NAME: its files here, the family's bold and italic ones too
    local variant
    for variant in "" -Bold -Oblique -Italic -BoldOblique -BoldItalic; do
      grep -m1 -E "/$1$variant\.(ttf|otf)$" <<<"$fonts" || true
    done
  }
  local name named symbols files=() found
  named=$( (grep -rhoE '"font": *"[^"]+"' "$source/content" | sed -E 's/.*"([^"]+)"$/\1/'
            grep -E 'defaultFont *=' "$source/src/engine/ui/FontLibrary.h" | grep -oE '"[^"]+"' | tr -d '"') | sort -u)
  symbols=$(grep -E 'symbolFonts *\{' "$source/src/engine/ui/FontLibrary.h" | grep -oE '"[^"]+"' | tr -d '"')
  [ -n "$named" ] && [ -n "$symbols" ] || fail "no font names found in content/ and src/engine/ui/FontLibrary.h"
  for name in $named; do
    found=$(font_files "$name")
    [ -n "$found" ] || fail "the font $name is not on this machine (scripts/setup installs it)"
    files+=($found)
  done
  local any=0
  for name in $symbols; do
    found=$(font_files "$name")
    [ -n "$found" ] && any=1
    files+=($found)
  done
  [ $any = 1 ] || fail "none of the symbol fonts ($symbols) is on this machine"
  check_owners_depended "font" "${files[@]}"
}

# KIND FILE...: each file is owned by a Debian package that Depends names.
check_owners_depended() {
  local kind=$1 owned file pkg
  shift
  owned=$(owners_of "$@")
  for file in "$@"; do
    pkg=$(awk -F'\t' -v f="$file" '$1 == f {print $2; exit}' <<<"$owned")
    if [ -z "$pkg" ]; then
      fail "no Debian package owns the $kind $file"
    elif ! grep -qx "$pkg" <<<"$depends"; then
      fail "Depends lacks $pkg, the package of the $kind $file"
    fi
  done
}

case $mode in
  relocated) check_relocated ;;
  desktop) check_desktop ;;
  package) check_package ;;
  *) echo "usage: $0 relocated|desktop|package BUILD_DIR SOURCE_DIR VERSION KAPITEL KAPITEL_PACK" >&2; exit 64 ;;
esac
[ $failures = 0 ] || { echo "$failures check(s) failed" >&2; exit 1; }
echo "install $mode: all checks passed"
