#!/usr/bin/env bash
# Installs the build into a scratch prefix and uses the installed engine as a user would,
# from another working directory, with a home and XDG directories of its own: it finds
# the installed book and the user's configuration before the installed sample, a finished
# game leaves the log and the learned copy of the book in the user's directories, and
# nothing is ever written into the installed tree. A copy of the executable with a
# tarkon.cfg beside it keeps everything beside it, and without HOME the engine still plays.
#   install_test.sh <build directory>
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" >/dev/null
engine=$prefix/games/tarkon
for file in games/tarkon games/tarkon-book games/tarkon-perft share/games/tarkon/tarkon.bk5 \
    share/games/tarkon/tarkon.cfg share/man/man6/tarkon.6.gz share/man/man6/tarkon-book.6.gz \
    share/man/man6/tarkon-perft.6.gz share/games/plugins/xboard/tarkon.eng \
    share/games/plugins/logos/tarkon.png share/doc/tarkon/README.md \
    share/doc/tarkon/copyright share/doc/tarkon/changelog.gz; do
    [[ -f $prefix/$file ]] || fail "$file is not installed"
done

# The installed sample is read when the user has no configuration of their own: a system
# administrator's edit shows.
sample=$prefix/share/games/tarkon/tarkon.cfg
printf 'HASH=11\nLOG=1\nLEARNRESULT=1\n' >>"$sample"

listing() { find "$prefix" -printf '%p %y %s %m %T@\n' | sort; }
before=$(listing)

home=$work/home
xdg=$work/xdg
mkdir -p "$home" "$work/elsewhere"
cd "$work/elsewhere"
as_user() {
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_CONFIG_HOME="$xdg/config" \
        XDG_DATA_HOME="$xdg/data" XDG_STATE_HOME="$xdg/state" "$@"
}

# Starts "$@" as a coprocess; say sends lines, await reads until a line matches a pattern.
start() {
    coproc ENGINE { "$@" 2>"$work/stderr"; }
}
say() { printf '%s\n' "$@" >&"${ENGINE[1]}"; }
await() {
    local line
    while IFS= read -r -t 30 line <&"${ENGINE[0]}"; do
        [[ $line == $1 ]] && return 0
    done
    return 1
}
finish() {
    say quit
    exec {ENGINE[1]}>&-
    wait "$ENGINE_PID"
}

# The book's listing of the start position and the table size, in one run.
listing_of_book() {
    printf 'new\nbk\nquit\n' | "$@" 2>/dev/null | grep -E '^ [a-h][1-8][a-h][1-8] |^hash size='
}

# 1. No configuration of the user's: the installed sample and the installed book.
first=$(listing_of_book as_user "$engine")
grep -q '^hash size=24564$' <<<"$first" || fail "the installed sample was not read: $first"
grep -q '^ e2e4 ' <<<"$first" || fail "the installed book was not found: $first"

# 2. The user's configuration comes before the sample; a won game from the book teaches
# the user's copy of the installed book and goes into the user's log.
mkdir -p "$xdg/config/tarkon"
printf 'HASH=12\nLOG=1\nLEARNRESULT=1\n' >"$xdg/config/tarkon/tarkon.cfg"
start as_user "$engine"
await 'hash size=49140' || fail "the user's tarkon.cfg was not read first"
say new white go
await 'move *' || fail "no move from the book"
say 'result 1-0 {White mates}'
finish || fail "the engine did not end cleanly"
[[ -s $work/stderr ]] && fail "unexpected standard error: $(cat "$work/stderr")"
copy=$xdg/data/tarkon/tarkon.bk5
if [[ -f $copy ]]; then
    changed=$(cmp -l "$prefix/share/games/tarkon/tarkon.bk5" "$copy" | wc -l || true)
    ((changed >= 1 && changed <= 2)) || fail "the learned copy differs in $changed bytes"
else
    fail "no learned copy of the book in $xdg/data/tarkon"
fi
grep -q '1-0 {white wins}' "$xdg/state/tarkon/tarkon.log" 2>/dev/null ||
    fail "the game is not in $xdg/state/tarkon/tarkon.log"
second=$(listing_of_book as_user "$engine")
[[ $second != "$first" ]] || fail "the next start did not read the learned copy"

# 3. A copy of the executable with a tarkon.cfg beside it reads that one and writes its
# log beside it.
mkdir -p "$work/portable"
cp "$engine" "$work/portable/tarkon"
printf 'HASH=13\nLOG=1\n' >"$work/portable/tarkon.cfg"
log_before=$(cat "$xdg/state/tarkon/tarkon.log")
portable=$(printf 'new\nforce\ne2e4\nresult 1-0 {Black resigns}\nquit\n' |
    as_user "$work/portable/tarkon" 2>&1)
grep -q '^hash size=98292$' <<<"$portable" || fail "the copy did not read the tarkon.cfg beside it"
grep -q ' 1. e2e4 1-0' "$work/portable/tarkon.log" 2>/dev/null || fail "no log beside the copy"
[[ $(cat "$xdg/state/tarkon/tarkon.log") == "$log_before" ]] ||
    fail "the portable copy wrote into the user's log"

# 4. A bare environment: the sample asks for the log and learning, there is nowhere to
# put them; the engine plays its game, says so on standard error and ends cleanly.
start env -i "$engine"
say new white go
await 'move *' || fail "no move in a bare environment"
say 'result 1-0 {White mates}'
finish || fail "the engine did not end cleanly in a bare environment"
grep -q 'learns nothing' "$work/stderr" || fail "no word on the lost lesson: $(cat "$work/stderr")"
grep -q 'not logged' "$work/stderr" || fail "no word on the lost log: $(cat "$work/stderr")"

[[ $(listing) == "$before" ]] || {
    fail "the installed tree changed:"
    diff <(echo "$before") <(listing) || true
}

if ((failures > 0)); then
    echo "$failures failures"
    exit 1
fi
echo "the installed engine found its files and wrote only into the user's directories"
