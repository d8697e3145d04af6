#!/usr/bin/env bash
# CPack makes a .deb of the build: it holds the program, its desktop entry,
# metainfo, icon and manual page under /usr, and depends on the libraries
# the program links.
set -uo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "deb: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "expected cpack -G DEB to succeed, found it failing"; }
deb=$(ls "$work"/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "expected a .deb in $work, found: $(ls "$work")"
dpkg-deb -c "$deb" >"$work/contents.txt" || fail "expected dpkg-deb to list $deb"
for file in ./usr/bin/vantor ./usr/share/applications/org.vantor.Vantor.desktop \
  ./usr/share/metainfo/org.vantor.Vantor.metainfo.xml ./usr/share/mime/packages/org.vantor.Vantor.xml \
  ./usr/share/icons/hicolor/scalable/apps/org.vantor.Vantor.svg \
  ./usr/share/icons/hicolor/48x48/apps/org.vantor.Vantor.png ./usr/share/man/man1/vantor.1 \
  ./usr/share/doc/vantor/copyright ./usr/share/doc/vantor/guide.md ./usr/share/doc/vantor/formulas.md \
  ./usr/share/doc/vantor/plane.md ./usr/share/doc/vantor/render.md; do
  grep -q " $file\$" "$work/contents.txt" || fail "expected $file in the package, found: $(awk '{print $6}' "$work/contents.txt" | tr '\n' ' ')"
done
# The Python module, where the system's interpreter looks under /usr.
if [ -d "$build/python/vantor" ]; then
  site=$(/usr/bin/python3 -c 'import sys; print("./usr/lib/python%d.%d/dist-packages/vantor" % sys.version_info[:2])')
  grep -q " $site/__init__.py\$" "$work/contents.txt" || fail "expected $site/__init__.py in the package, found none"
  grep -q " $site/_core\..*\.so\$" "$work/contents.txt" || fail "expected the compiled module in $site, found none"
fi
[ "$(dpkg-deb -f "$deb" Package)" = vantor ] || fail "expected the package vantor, found $(dpkg-deb -f "$deb" Package)"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6gui6 libqt6svg6 libegl1 qt6-qpa-plugins; do
  case "$depends" in *"$lib"*) ;; *) fail "expected the package to depend on $lib, found Depends: $depends" ;; esac
done
echo "deb: $(basename "$deb") holds the program and its files, Depends: $depends"
