#!/usr/bin/env bash
# Checks what a build installs and packages:
#   scripts/check_install.sh BUILD_DIR
# installs the build into a temporary prefix, runs the installed quillmap on a
# sample and the installed quillpad -x on a small jar (with no display), checks
# --help and --version, builds the Debian package with cpack, checks its
# contents and dependencies, and runs lintian on it (no errors allowed).
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "check_install: $*" >&2; exit 1; }

# The programs run as a user would: their own home, no display, away from the
# build tree.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" XDG_DATA_HOME="$tmp/home/.local/share"
mkdir -p "$HOME"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
cd "$tmp"

echo "== Install into a temporary prefix"
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" > "$tmp/install.log"
data=share/quillpad
expected=(bin/quillpad bin/quillmap
  $data/photo1/p_start.bmp $data/photo2/p_start.bmp
  $data/stencil/qmf_withcode.vssx $data/stencil/qmf_withoutcode.vssx $data/stencil/q2m.vsdx
  $data/stencil/qmf.xlsx $data/stencil/qmf.pptx $data/stencil/qmf.docx
  $data/sample/c++.cpp $data/sample/java.java $data/help/index.html
  share/applications/quillpad.desktop share/icons/hicolor/scalable/apps/quillpad.svg
  share/man/man1/quillmap.1.gz share/man/man1/quillpad.1.gz
  share/doc/quillpad/copyright share/doc/quillpad/changelog.gz)
for size in 16 22 24 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x${size}/apps/quillpad.png)
done
for f in "${expected[@]}"; do
  [ -s "$prefix/$f" ] || fail "the install lacks $f"
done
# A PNG's header holds its width and height at bytes 16 to 23.
[ "$(od -An -tu1 -j16 -N8 "$prefix/share/icons/hicolor/48x48/apps/quillpad.png" | xargs)" = \
  "0 0 0 48 0 0 0 48" ] || fail "the 48x48 icon is not 48 x 48 pixels"

echo "== The installed programs"
"$prefix/bin/quillmap" --version | grep -qx "quillmap [0-9.]*" || fail "quillmap --version"
"$prefix/bin/quillpad" --version | grep -qx "quillpad [0-9.]*" || fail "quillpad --version"
for a in -? -h --help; do
  "$prefix/bin/quillpad" "$a" > "$tmp/help.txt" || fail "quillpad $a exits with $?"
  grep -q -- "-x\[file\]" "$tmp/help.txt" || fail "quillpad $a does not print the syntax"
done
# The manual pages say what --help says.
zcat "$prefix/share/man/man1/quillmap.1.gz" | grep -q "qmf_withoutcode" || fail "quillmap.1 lacks --stencil"
zcat "$prefix/share/man/man1/quillpad.1.gz" | grep -q -- "traceon" || fail "quillpad.1 lacks -traceon"

# quillmap finds the shipped stencil and template in share/quillpad.
sample="$prefix/$data/sample/c++.cpp"
"$prefix/bin/quillmap" xml "$sample" --lines 158-222 > "$tmp/chart.xml"
grep -q . "$tmp/chart.xml" || fail "quillmap xml wrote nothing"
"$prefix/bin/quillmap" vsdx "$sample" --lines 158-222 --name process_orders -o "$tmp/chart.vsdx"
"$prefix/bin/quillmap" docx "$sample" --lines 158-222 -o "$tmp/chart.docx"
jar tf "$tmp/chart.vsdx" | grep -q "visio/pages/page1.xml" || fail "the drawing has no page"

# quillpad -x on a jar of our own class, without a display.
mkdir -p "$tmp/java/tiny"
cat > "$tmp/java/tiny/Ledger.java" <<'JAVA'
package tiny;
public class Ledger {
    private int total;
    public void add(int amount) { total += amount; }
    public int total() { return total; }
}
JAVA
javac -d "$tmp/java/classes" "$tmp/java/tiny/Ledger.java"
jar cf "$tmp/tiny.jar" -C "$tmp/java/classes" .
"$prefix/bin/quillpad" "$tmp/tiny.jar" -x "$tmp/model.xmi" || fail "quillpad -x exits with $?"
grep -q '>Ledger<' "$tmp/model.xmi" || fail "the XMI lacks the class Ledger"
grep -q '>total<' "$tmp/model.xmi" || fail "the XMI lacks the member total"

echo "== The Debian package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/package" > "$tmp/cpack.log" ||
  { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb=$(ls "$tmp"/package/quillpad_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./||' > "$tmp/contents"
for f in "${expected[@]}"; do
  grep -qx "usr/$f" "$tmp/contents" || fail "the package lacks /usr/$f"
done
if grep -v '^usr/' "$tmp/contents" | grep -q .; then fail "the package has files outside /usr"; fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libqscintilla2-qt6 libzip4 libxml2 libxslt1.1; do
  echo "$depends" | grep -q "$lib" || fail "the package does not depend on $lib: $depends"
done
lintian --fail-on error "$deb" > "$tmp/lintian.txt" 2>&1 ||
  { cat "$tmp/lintian.txt"; fail "lintian reports errors"; }
cat "$tmp/lintian.txt"
echo "== Install checks passed: $(basename "$deb")"
