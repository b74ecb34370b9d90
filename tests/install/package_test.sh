#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it: every file in its place
# with root as owner and the usual modes, the control fields, the version the engine
# reports, and lintian (no error; of the warnings only the one the README accepts).
#   package_test.sh <build directory> <directory for the package>
set -euo pipefail

build=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
    cat "$out/cpack.log"
    exit 1
}
debs=("$out"/tarkon_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "cpack made no package"; exit 1; }
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

contents=$(dpkg-deb -c "$deb" | awk '{print $1, $2, $6}')
expected=(
    "-rwxr-xr-x root/root ./usr/games/tarkon"
    "-rwxr-xr-x root/root ./usr/games/tarkon-book"
    "-rwxr-xr-x root/root ./usr/games/tarkon-perft"
    "-rw-r--r-- root/root ./usr/share/games/tarkon/tarkon.bk5"
    "-rw-r--r-- root/root ./usr/share/games/tarkon/tarkon.cfg"
    "-rw-r--r-- root/root ./usr/share/man/man6/tarkon.6.gz"
    "-rw-r--r-- root/root ./usr/share/man/man6/tarkon-book.6.gz"
    "-rw-r--r-- root/root ./usr/share/man/man6/tarkon-perft.6.gz"
    "-rw-r--r-- root/root ./usr/share/games/plugins/xboard/tarkon.eng"
    "-rw-r--r-- root/root ./usr/share/games/plugins/logos/tarkon.png"
    "-rw-r--r-- root/root ./usr/share/doc/tarkon/README.md"
    "-rw-r--r-- root/root ./usr/share/doc/tarkon/copyright"
    "-rw-r--r-- root/root ./usr/share/doc/tarkon/changelog.gz"
)
for entry in "${expected[@]}"; do
    grep -qxF -- "$entry" <<<"$contents" || fail "the package lacks: $entry"
done
while read -r mode owner path; do
    [[ $owner == root/root ]] || fail "$path belongs to $owner"
    [[ $mode == d* && $mode != drwxr-xr-x ]] && fail "$path has the mode $mode"
done <<<"$contents"
[[ $(grep -vc '^d' <<<"$contents") -eq ${#expected[@]} ]] ||
    fail "the package holds other files too:"$'\n'"$contents"

field() { dpkg-deb -f "$deb" "$1"; }
version=$("$build/tarkon" --version | awk '{print $2}')
[[ $(field Package) == tarkon ]] || fail "Package: $(field Package)"
[[ $(field Version) == "$version" ]] || fail "Version $(field Version), the engine says $version"
[[ $(field Section) == games ]] || fail "Section: $(field Section)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[[ $(field Depends) == *libc6* && $(field Depends) == *libstdc++6* ]] ||
    fail "Depends: $(field Depends)"
[[ $(field Description | wc -l) -ge 3 ]] || fail "no long description"

lintian_output=$(lintian "$deb" 2>&1 | grep -v 'running with root privileges' || true)
while IFS= read -r line; do
    [[ -z $line ]] && continue
    # The engine is built not position-independent on purpose (see the README).
    [[ $line == "W: tarkon: hardening-no-pie "* ]] && continue
    fail "lintian: $line"
done <<<"$lintian_output"

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "$(basename "$deb"): contents, fields and lintian as expected"
