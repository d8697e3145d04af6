#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the installed
# program works on its own: run from another folder, with no resource
# folder named, it opens its menus and windows from what is built into it,
# its help shows the guide and its about box opens. Then the files
# beside it: the desktop entry and metainfo validate, the icons are there
# at every size, the manual page names every option of --help, and the
# metainfo and the manual page carry the version the program reports.
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install: $*"; exit 1; }

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "expected cmake --install to succeed, found it failing"; }
vantor="$prefix/bin/vantor"
[ -x "$vantor" ] || fail "expected an executable $vantor, found none"

# The installed program, from a folder that holds nothing of the source.
mkdir -p "$work/elsewhere"
cat >"$work/elsewhere/installed.vs" <<'SCRIPT'
expect windows plot text
expect plot title "Logistic Map f=µ*x*(1-x), µ = 3.569946 n = 1"
expect plot has #ff0000
menu "Help" "Vantor Help"
expect help contains "Bifurcation"
help close
expect help closed
menu "Vantor" "About Vantor"
expect windows other plot text
key escape
expect windows plot text
SCRIPT
(cd "$work/elsewhere" && env -u VANTOR_RESOURCES QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" \
  "$vantor" --script installed.vs --virtual-clock >"$work/run.log" 2>&1) ||
  { cat "$work/run.log"; fail "expected the installed program to pass its script, found the failure above"; }

"$vantor" --version >"$work/version.txt" 2>&1 || fail "expected the installed --version to exit 0"
grep -q '^vantor [0-9]' "$work/version.txt" || fail "expected 'vantor VERSION', found: $(cat "$work/version.txt")"

version=$(sed 's/^vantor //' "$work/version.txt")
share="$prefix/share"
for file in applications/org.vantor.Vantor.desktop metainfo/org.vantor.Vantor.metainfo.xml mime/packages/org.vantor.Vantor.xml \
  icons/hicolor/scalable/apps/org.vantor.Vantor.svg man/man1/vantor.1 doc/vantor/copyright; do
  [ -s "$share/$file" ] || fail "expected share/$file installed, found none"
done
for size in 16 24 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/org.vantor.Vantor.png"
  [ -s "$png" ] || fail "expected the ${size}px icon at $png, found none"
  found=$(identify -format '%wx%h' "$png" 2>/dev/null)
  [ "$found" = "${size}x${size}" ] || fail "expected the ${size}px icon to be ${size}x${size}, found $found"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$share/applications/org.vantor.Vantor.desktop" >"$work/dfv.log" 2>&1 ||
    { cat "$work/dfv.log"; fail "expected the desktop entry to validate, found the errors above"; }
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$share/metainfo/org.vantor.Vantor.metainfo.xml" >"$work/as.log" 2>&1 ||
    { cat "$work/as.log"; fail "expected the metainfo to validate, found the errors above"; }
fi
# Each screenshot the metainfo shows is the picture kept under
# data/screenshots/ (published at the address it names), at the size it says.
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
shots=$(grep -o '<image type="source"[^<]*</image>' "$share/metainfo/org.vantor.Vantor.metainfo.xml")
[ -n "$shots" ] || fail "expected the metainfo to show a screenshot, found none"
while IFS= read -r image; do
  name=$(printf '%s' "$image" | sed 's|.*/\([^/<]*\)</image>|\1|')
  size=$(printf '%s' "$image" | sed 's|.*width="\([0-9]*\)" height="\([0-9]*\)".*|\1x\2|')
  png="$source_dir/data/screenshots/$name"
  [ -s "$png" ] || fail "expected the screenshot $name in data/screenshots, found none"
  found=$(identify -format '%wx%h' "$png" 2>/dev/null)
  [ "$found" = "$size" ] || fail "expected the screenshot $name to be $size as the metainfo says, found $found"
done <<<"$shots"
grep -q "<release version=\"$version\"" "$share/metainfo/org.vantor.Vantor.metainfo.xml" ||
  fail "expected the metainfo to name the release $version, found: $(grep '<release ' "$share/metainfo/org.vantor.Vantor.metainfo.xml")"
grep -q "^\.TH VANTOR 1 .*\"Vantor $version\"" "$share/man/man1/vantor.1" ||
  fail "expected the manual page to be of Vantor $version, found: $(grep '^\.TH' "$share/man/man1/vantor.1")"
grep -q '^Exec=vantor %f$' "$share/applications/org.vantor.Vantor.desktop" ||
  fail "expected the desktop entry to run vantor on a file, found: $(grep ^Exec= "$share/applications/org.vantor.Vantor.desktop")"
# Session files are a type of their own, which the desktop entry opens.
grep -q '^MimeType=application/x-vantor-session;$' "$share/applications/org.vantor.Vantor.desktop" ||
  fail "expected the desktop entry to open application/x-vantor-session, found: $(grep ^MimeType= "$share/applications/org.vantor.Vantor.desktop")"
grep -q '<mime-type type="application/x-vantor-session">' "$share/mime/packages/org.vantor.Vantor.xml" &&
  grep -q '<glob pattern="\*.vantor"/>' "$share/mime/packages/org.vantor.Vantor.xml" ||
  fail "expected the MIME package to define application/x-vantor-session for *.vantor"
if command -v update-mime-database >/dev/null; then
  update-mime-database "$share/mime" >"$work/mime.log" 2>&1 ||
    { cat "$work/mime.log"; fail "expected update-mime-database to read the MIME package, found the errors above"; }
  grep -q '^application/x-vantor-session:\*\.vantor$' "$share/mime/globs" ||
    fail "expected the MIME database to know *.vantor, found: $(cat "$share/mime/globs" 2>/dev/null | grep -v '^#')"
fi

# Every option the usage names is in the manual page.
"$vantor" --help >"$work/help.txt"
for option in $(grep -o -- '--[a-z][a-z0-9-]*' "$work/help.txt" | sort -u); do
  grep -q -- "$(printf '%s' "$option" | sed 's/-/\\\\-/g')" "$share/man/man1/vantor.1" ||
    fail "expected the manual page to describe $option, found it missing"
done
# The documents every pointer names are where --help says they are: in the
# installed documentation folder, not in the source tree.
docs=$(tail -n 1 "$work/help.txt" | sed -n 's/^are in //p')
[ "$docs" = "$share/doc/vantor" ] ||
  fail "expected --help to name the installed folder $share/doc/vantor, found '$docs'"
render_help=$("$vantor" render --help | tail -n 1 | sed -n 's/^are in //p')
[ "$render_help" = "$docs" ] || fail "expected render --help to name $docs, found '$render_help'"
named=$( { cat "$work/help.txt" "$share/man/man1/vantor.1" "$docs/guide.md"; } | sed 's/\\-/-/g' |
  grep -o '[a-z][a-z-]*\.md' | sort -u)
[ -n "$named" ] || fail "expected the help, manual page and guide to name documents, found none"
for doc in $named; do
  [ -s "$docs/$doc" ] || fail "expected $doc, which the help, manual page or guide names, in $docs, found none"
done
grep -q 'docs/' "$work/help.txt" "$share/man/man1/vantor.1" "$docs/guide.md" &&
  fail "expected no pointer into the source tree's docs/, found: $(grep -h 'docs/' "$work/help.txt" "$share/man/man1/vantor.1" "$docs/guide.md")"

# The Python module, where the system's interpreter looks for that prefix's
# packages; its pictures come from the installed program.
if [ -d "$build/python/vantor" ]; then
  sitepath=$(/usr/bin/python3 -c 'import site, sys; print(":".join(site.getsitepackages([sys.argv[1]])))' "$prefix")
  (cd "$work/elsewhere" && env -u VANTOR_PROGRAM PYTHONPATH="$sitepath" PATH=/usr/bin:/bin /usr/bin/python3 -c '
import sys, vantor
assert vantor.__file__.startswith(sys.argv[1]), "expected the installed module, found " + vantor.__file__
assert vantor.program() == sys.argv[1] + "/bin/vantor", "expected the installed program, found " + vantor.program()
assert len(vantor.orbit(t=10)) == 11
assert vantor.render(plot="lyapunov", size=(32, 32)).to_numpy().shape[:2] == (32, 32)
' "$prefix" >"$work/python.log" 2>&1) ||
    { cat "$work/python.log"; fail "expected the installed Python module to run with the installed program, found the failure above"; }
fi
echo "install: the installed program ran its script from another folder; desktop entry, metainfo, icons and manual page are in place"
