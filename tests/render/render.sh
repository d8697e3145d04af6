#!/usr/bin/env bash
# `vantor render` from the outside: its pictures against a plot window's
# snapshots for every plot type, File > Save Picture As… at 2× and Export
# Data As… against it, tiles joined against the whole, the exit status,
# message and files of good and bad command lines, where outputs go by what
# their names are, and Ctrl+C.
set -uo pipefail
vantor="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work="$2"
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Pixels that differ between two pictures (alpha left out), or a message.
differ() {
  compare -metric AE -alpha off "$1" "$2" null: 2>&1 | cut -d' ' -f1
}

QT_QPA_PLATFORM=offscreen VANTOR_SCRIPT_OUT="$work" XDG_CONFIG_HOME="$work/config" \
  "$vantor" --script "$here/window_pictures.vs" --desktop 1024x768 --virtual-clock ||
  fail "expected the window script to pass, found status $?"

for type in cobweb bifurcation density lyapunov exit-time; do
  "$vantor" render --plot "$type" --size 694x694 -o "render-$type.png" ||
    fail "expected render --plot $type to succeed, found status $?"
  d=$(differ "window-$type.png" "render-$type.png")
  [ "$d" = "0" ] || fail "expected render --plot $type to equal the window's snapshot, found $d pixels differ"
done

# Shading by density: the window's picture, and not the plain one.
"$vantor" render --plot bifurcation --shade on --size 694x694 -o render-bifurcation-shaded.png ||
  fail "expected render --shade on to succeed, found status $?"
d=$(differ window-bifurcation-shaded.png render-bifurcation-shaded.png)
[ "$d" = "0" ] || fail "expected render --shade on to equal the window's shaded snapshot, found $d pixels differ"
d=$(differ render-bifurcation.png render-bifurcation-shaded.png)
[ "$d" != "0" ] || fail "expected the shaded picture to differ from the plain one, found them equal"

# Save Picture's 2x is render's 2x size at 192 dpi, its lines twice as thick.
"$vantor" render --plot exit-time --size 1388x1388 --dpi 192 -o render-2x.png --data render.csv ||
  fail "expected the 2x render to succeed"
[ -f saved-2x.png ] || fail "expected Save Picture As to add .png and write saved-2x.png, found: $(ls)"
d=$(differ saved-2x.png render-2x.png)
[ "$d" = "0" ] || fail "expected Save Picture at 2x to equal render --size 1388x1388, found $d pixels differ"
"$vantor" render --from saved-2x.png -o saved-again.png || fail "expected Save Picture's file to carry its plot"
cmp -s saved-2x.png saved-again.png || fail "expected render --from Save Picture's file to write the same file"
"$vantor" render --plot exit-time --size 694x694 --data render-1x.csv
cmp -s exported.csv render-1x.csv || fail "expected Export Data As to write what render --data writes"

# Tiles: the bands appended top to bottom are the whole, and so are the rows.
"$vantor" render --plot bifurcation --size 300x200 --critical on -o whole.png --data whole.csv
for i in 1 2 3; do
  "$vantor" render --plot bifurcation --size 300x200 --critical on --tile "$i/3" -o "band$i.png" --data "band$i.csv" ||
    fail "expected tile $i/3 to succeed"
done
convert band1.png band2.png band3.png -append joined.png
d=$(differ whole.png joined.png)
[ "$d" = "0" ] || fail "expected the three bands appended to equal the whole, found $d pixels differ"
cat band1.csv band2.csv band3.csv > joined.csv
cmp -s whole.csv joined.csv || fail "expected the three parts of the CSV joined to equal the whole"

# The logistic map typed as a formula draws the built-in's picture and numbers.
for type in bifurcation density exit-time; do
  "$vantor" render --plot "$type" --mu 3.83 --size 300x200 -o "logistic-$type.png" --data "logistic-$type.csv"
  "$vantor" render --formula "mu*x*(1-x)" --mu 3.83 --plot "$type" --size 300x200 -o "formula-$type.png" \
    --data "formula-$type.csv" || fail "expected render --formula --plot $type to succeed, found status $?"
  d=$(differ "logistic-$type.png" "formula-$type.png")
  [ "$d" = "0" ] || fail "expected the typed logistic map's $type to equal the built-in's, found $d pixels differ"
  cmp -s <(tail -n +2 "logistic-$type.csv") <(tail -n +2 "formula-$type.csv") ||
    fail "expected the typed logistic map's $type rows to equal the built-in's"
done
# Values that are not finite anywhere still make a picture.
"$vantor" render --formula "log(-1)*x" --plot lyapunov --size 100x100 -o nan.png ||
  fail "expected a formula that is never finite to render, found status $?"

# Good and bad command lines: status, the message's option, files written.
check() {  # expected-status option-in-message command...
  local want="$1" option="$2"
  shift 2
  rm -rf out && mkdir out
  "$vantor" "$@" >out.stdout 2>out.stderr
  local got=$?
  [ "$got" = "$want" ] || fail "expected status $want from '$*', found $got"
  if [ "$want" != 0 ]; then
    [ "$(wc -l <out.stderr)" = 1 ] || fail "expected one line on stderr from '$*', found: $(cat out.stderr)"
    grep -q -- "$option" out.stderr || fail "expected '$*' to name $option, found: $(cat out.stderr)"
    [ -z "$(ls -A out)" ] || fail "expected '$*' to leave nothing in out/, found: $(ls -A out)"
  fi
}
check 2 --size render --size 0x5 -o out/a.png
check 2 --mu render --mu abc -o out/a.png
check 2 --mu render --mu nan -o out/a.png --data out/a.csv
check 2 --x0 render --x0 inf -o out/a.png
check 2 --bounds render --bounds 1 0 0 1 -o out/a.png
check 2 --tile render --tile 3/2 -o out/a.png
check 2 --frobnicate render --frobnicate -o out/a.png
check 2 "-o" render --map cosine
check 2 --formula render --formula "mu*sinx(x)" -o out/a.png
check 2 --x-range render --formula "mu*x" --x-range 1 0 -o out/a.png
check 2 --nu render --nu 1 -o out/a.png
check 1 "nowhere" render -o out/nowhere/a.png
check 1 "nowhere" render -o out/a.png --data out/nowhere/a.csv
check 0 "" render --map circle --omega 0.2 --plot density -o out/a.png
[ -s out/a.png ] || fail "expected a picture written, found none"
[ "$(ls -A out)" = "a.png" ] || fail "expected only a.png in out/, found: $(ls -A out)"
"$vantor" --help >help.txt 2>help.err || fail "expected --help to exit 0"
[ -s help.txt ] && [ ! -s help.err ] || fail "expected the help on stdout only"
for option in --map --formula --nu --x-range --mu-range --critical-point --plot --mu --n --t --x0 --omega \
  --bounds --size --axes --square --critical --shade --color \
  --background --data --tile --script --desktop --virtual-clock --version; do
  grep -q -- "$option" help.txt || fail "expected the help to name $option"
done
"$vantor" render --help | grep -q -- "--tile" || fail "expected render --help on stdout"
"$vantor" --version >version.txt 2>version.err || fail "expected --version to exit 0"
grep -qx 'vantor [0-9][0-9.]*' version.txt && [ ! -s version.err ] ||
  fail "expected 'vantor VERSION' on stdout only, found '$(cat version.txt)' and '$(cat version.err)'"
"$vantor" --desktop 800x600 --version | grep -qx 'vantor [0-9][0-9.]*' ||
  fail "expected --version after another option to print the version"

# Messages echo what was typed escaped: one line, and no escape sequence
# reaches the terminal.
check 2 --mu render --mu $'1\n2' -o out/a.png
grep -qF "'1\n2'" out.stderr || fail "expected the line feed shown as \\n, found: $(cat out.stderr)"
check 2 --map render --map $'\e[2J\e]0;owned\a' -o out/a.png
! grep -q $'[\e\a]' out.stderr || fail "expected no escape or bell on stderr, found: $(cat -v out.stderr)"
check 2 --bounds render --bounds -1e308 1e308 0 1 -o out/a.png
grep -q "too far apart" out.stderr || fail "expected --bounds to say the view is too wide, found: $(cat out.stderr)"
check 2 --mu-range render --formula x --mu-range 0 1e-320 -o out/a.png

# Where the outputs go, by what the name is: a table of targets. Each row
# makes its target in a fresh folder and runs one render; the status, the
# message and what the folder then holds are checked. Device nodes and
# mounts are our own, in the folder, never the real /dev.
small=(--plot cobweb --t 20 --size 32x32)
"$vantor" render "${small[@]}" -o ref.png --data ref.csv || fail "expected the reference render to succeed"
is_png() { [ "$(head -c 4 "$1" | od -An -c | tr -d ' ')" = "211PNG" ]; }
root=false
[ "$(id -u)" = 0 ] && root=true
# Runs a render in outs/ and checks its status and, for a failure, that
# stderr is one line holding `message`.
row() {  # name expected-status message render-arguments...
  local name="$1" want="$2" message="$3"
  shift 3
  (cd outs && "$vantor" render "${small[@]}" "$@" >../row.stdout 2>../row.stderr)
  local got=$?
  [ "$got" = "$want" ] || fail "$name: expected status $want, found $got ($(cat row.stderr))"
  if [ "$want" != 0 ]; then
    [ "$(wc -l <row.stderr)" = 1 ] || fail "$name: expected one line on stderr, found: $(cat row.stderr)"
    grep -qF -- "$message" row.stderr || fail "$name: expected '$message' on stderr, found: $(cat row.stderr)"
  fi
}
fresh() { rm -rf outs && mkdir outs; }
holds() {  # name expected-listing: what `ls -A` of outs/ gives, on one line
  [ "$(ls -A outs | tr '\n' ' ')" = "$2" ] || fail "$1: expected outs/ to hold '$2', found '$(ls -A outs | tr '\n' ' ')'"
}

fresh; echo old >outs/a.png
row "a regular file" 0 "" -o a.png
is_png outs/a.png || fail "a regular file: expected it replaced by the picture"
holds "a regular file" "a.png "

fresh
row "a missing file" 0 "" -o new.png --data new.csv
is_png outs/new.png && cmp -s outs/new.csv ref.csv || fail "a missing file: expected the picture and the numbers"
holds "a missing file" "new.csv new.png "

fresh; echo old >outs/real.png; ln -s real.png outs/link.png
row "a symlink" 0 "" -o link.png
[ "$(readlink outs/link.png)" = real.png ] || fail "a symlink: expected link.png to stay a link to real.png"
is_png outs/real.png || fail "a symlink: expected the picture in the link's target"
holds "a symlink" "link.png real.png "

fresh; mkdir outs/sub; echo old >outs/sub/real.csv
ln -s real.csv outs/sub/second.csv; ln -s sub/second.csv outs/first.csv
row "a chain of symlinks" 0 "" --data first.csv
[ "$(readlink outs/first.csv)" = sub/second.csv ] && [ "$(readlink outs/sub/second.csv)" = real.csv ] ||
  fail "a chain of symlinks: expected both links kept"
cmp -s outs/sub/real.csv ref.csv || fail "a chain of symlinks: expected the numbers in the last target"
[ "$(ls -A outs/sub | tr '\n' ' ')" = "real.csv second.csv " ] || fail "a chain of symlinks: expected no temporary left"

fresh; mkfifo outs/f.csv
cat outs/f.csv >fifo-read.csv &
reader=$!
row "a FIFO" 0 "" --data f.csv
# An old program that replaced the FIFO never opened it: let the reader go.
[ -p outs/f.csv ] || { fail "a FIFO: expected it to stay a FIFO"; kill "$reader"; }
wait "$reader"
cmp -s fifo-read.csv ref.csv || fail "a FIFO: expected its reader to get the numbers"
holds "a FIFO" "f.csv "

fresh
if $root && mknod outs/null c 1 3 2>/dev/null && mknod outs/full c 1 7; then
  row "a character device" 0 "" -o null --data null2.csv
  [ -c outs/null ] || fail "a character device: expected it to stay a device"
  row "a full device" 1 "cannot write full: No space left on device" --data full
  [ -c outs/full ] || fail "a full device: expected it to stay a device"
  holds "character devices" "full null null2.csv "
else
  echo "skipped the character device rows: only root may make device nodes, and not in every container"
fi

fresh
(cd outs && "$vantor" render "${small[@]}" --data - >../dash.csv 2>../row.stderr) ||
  fail "--data -: expected status 0, found $? ($(cat row.stderr))"
(cd outs && "$vantor" render "${small[@]}" -o - >../dash.png 2>../row.stderr) ||
  fail "-o -: expected status 0, found $? ($(cat row.stderr))"
cmp -s dash.csv ref.csv || fail "--data -: expected the numbers on standard output"
cmp -s dash.png ref.png || fail "-o -: expected the picture on standard output"
# The picture's bytes are not sent to a terminal.
if command -v script >/dev/null; then
  script -qec "'$vantor' render ${small[*]} -o -" /dev/null >tty.out 2>&1
  status=$?
  [ "$status" = 2 ] && grep -q -- "-o: - is a terminal" tty.out && ! grep -q PNG tty.out ||
    fail "-o - on a terminal: expected status 2 and a message, found $status: $(cat -v tty.out)"
fi
ln -s /proc/self/fd/1 outs/stdout
(cd outs && "$vantor" render "${small[@]}" --data stdout 2>../row.stderr | cat >../piped.csv) ||
  fail "a link to standard output: expected status 0 ($(cat row.stderr))"
cmp -s piped.csv ref.csv || fail "a link to standard output, a pipe: expected the numbers through the pipe"
[ -L outs/stdout ] || fail "a link to standard output: expected it to stay a link"
holds "standard output" "stdout "

fresh; mkdir outs/d.png
row "a folder" 1 "cannot write d.png: Is a directory" -o d.png
holds "a folder" "d.png "
[ -z "$(ls -A outs/d.png)" ] || fail "a folder: expected it left empty"

fresh; echo old >outs/f; ln -s f outs/l
row "one file twice" 2 "--data: f is the file of -o f" -o f --data f
row "a file and a link to it" 2 "--data: l is the file of -o f" -o f --data l
row "a new file twice" 2 "--data: ./n is the file of -o n" -o n --data ./n
row "standard output twice" 2 "--data: - is the file of -o -" -o - --data -
[ "$(cat outs/f)" = old ] || fail "one file twice: expected f untouched"
holds "one file twice" "f l "

# A folder the render may not write into. Root writes anywhere, so as root
# it is a read-only mount of our own in a private mount namespace, as is a
# small file system that a picture fills.
fresh; mkdir outs/ro outs/full
if $root && ! unshare -m sh -c 'mount -t tmpfs tmpfs outs/full' 2>/dev/null; then
  echo "skipped the read-only folder and the full disk: no mounts in a private namespace here"
else
  if $root; then
    unshare -m sh -c 'mount --bind -o ro outs/ro outs/ro && exec "$@"' sh \
      "$vantor" render "${small[@]}" -o outs/ro/a.png >row.stdout 2>row.stderr
    status=$?
    reason="Read-only file system"
  else
    chmod 555 outs/ro
    "$vantor" render "${small[@]}" -o outs/ro/a.png >row.stdout 2>row.stderr
    status=$?
    chmod 755 outs/ro
    reason="Permission denied"
  fi
  [ "$status" = 1 ] || fail "a read-only folder: expected status 1, found $status"
  grep -qF "cannot write outs/ro/a.png: $reason" row.stderr ||
    fail "a read-only folder: expected '$reason', found: $(cat row.stderr)"
  [ -z "$(ls -A outs/ro)" ] || fail "a read-only folder: expected nothing in it, found: $(ls -A outs/ro)"
  if $root; then
    unshare -m sh -c 'mount -t tmpfs -o size=8k tmpfs outs/full && "$@"; s=$?; ls -A outs/full >full.ls; exit $s' sh \
      "$vantor" render --plot bifurcation --size 1000x1000 -o outs/full/p.png >row.stdout 2>row.stderr
    status=$?
    [ "$status" = 1 ] || fail "a full disk: expected status 1, found $status"
    grep -qF "cannot write outs/full/p.png: No space left on device" row.stderr ||
      fail "a full disk: expected the reason, found: $(cat row.stderr)"
    [ ! -s full.ls ] || fail "a full disk: expected nothing left on it, found: $(cat full.ls)"
  fi
fi

# Save Picture and Export Data by the same rule: through a link, into a
# FIFO, and a folder refused with its reason in an alert.
gui="$work/gui"
rm -rf "$gui" && mkdir -p "$gui/sub" "$gui/folder.png"
echo old >"$gui/sub/real.png"
ln -s sub/real.png "$gui/link.png"
mkfifo "$gui/fifo.csv"
cat "$gui/fifo.csv" >gui-fifo.csv &
reader=$!
cat >gui.vs <<SCRIPT_END
menu "File" "Save Picture As…"
save gui/link.png
menu "File" "Export Data As…"
save gui/fifo.csv
menu "File" "Save Picture As…"
save gui/folder.png
expect alert "cannot write $gui/folder.png: Is a directory"
alert ok
expect windows plot text
SCRIPT_END
QT_QPA_PLATFORM=offscreen VANTOR_SCRIPT_OUT="$work" XDG_CONFIG_HOME="$work/config" \
  "$vantor" --script gui.vs --desktop 1024x768 --virtual-clock ||
  fail "expected the Save Picture and Export Data script to pass, found status $?"
[ -p "$gui/fifo.csv" ] || { fail "Export Data into a FIFO: expected it to stay a FIFO"; kill "$reader"; }
wait "$reader"
[ "$(readlink "$gui/link.png")" = sub/real.png ] || fail "Save Picture through a link: expected the link kept"
is_png "$gui/sub/real.png" || fail "Save Picture through a link: expected the picture in its target"
head -1 gui-fifo.csv | grep -qx "t,x" || fail "Export Data into a FIFO: expected its reader to get the numbers"
[ "$(cd "$gui" && ls -A . sub | tr '\n' ' ')" = ".: fifo.csv folder.png link.png sub  sub: real.png " ] ||
  fail "Save Picture and Export Data: expected no temporary left, found: $(ls -A "$gui" "$gui/sub")"

# Ctrl+C: a large render stops with 130 and leaves neither picture nor temporary file.
mkdir -p big
"$vantor" render --plot bifurcation --t 4000 --size 16384x16384 -o big/big.png &
pid=$!
for _ in $(seq 200); do
  [ -n "$(ls -A big)" ] && break
  sleep 0.05
done
sleep 0.5
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" = 130 ] || fail "expected status 130 after Ctrl+C, found $status"
[ -z "$(ls -A big)" ] || fail "expected Ctrl+C to leave nothing, found: $(ls -A big)"

[ "$failures" = 0 ] && echo "render: all checks passed"
exit $((failures > 0))
