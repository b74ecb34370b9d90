#!/usr/bin/env bash
# One analysis with three lines, end to end through the polyglot adapter: polyglot speaks
# xboard on its side, as a GUI hears it, and UCI to Tarkon, and passes the GUI's
# "option MultiPV=3" on as Tarkon's MultiPV option. The analysis must show, for its depths,
# three thinking lines each: three different first moves, best first. With "xboard" the
# GUI's side talks to Tarkon itself, whose xboard options carry MultiPV as well.
#   polyglot_multipv.sh <path of the tarkon binary> [xboard]
set -euo pipefail

engine=$1
protocol=${2:-uci}
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
[[ $protocol == xboard || -x "$polyglot" ]] ||
    { echo "missing: $polyglot (scripts/install-deps.sh installs it)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$engine" "$work/tarkon"
fen="r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4"

# What a GUI sends: the handshake, the options, a position to analyse, and after a few
# seconds the end of the analysis. HOME is the scratch directory: polyglot keeps its
# settings there.
command=("$polyglot" -noini -ec "$work/tarkon" -ed "$work" -log true -lf "$work/polyglot.log")
book_off="option OwnBook=0"
if [[ $protocol == xboard ]]; then
    command=("$work/tarkon")
    book_off="option Book=0"
fi
{
    printf 'xboard\nprotover 2\n'
    sleep 1
    printf 'option MultiPV=3\n%s\nnew\nforce\nsetboard %s\npost\nanalyze\n' "$book_off" "$fen"
    sleep 5
    printf 'exit\nquit\n'
} | HOME="$work" timeout 60 "${command[@]}" >"$work/out.txt" 2>&1 || {
    echo "${command[0]} failed:"
    cat "$work/out.txt"
    exit 1
}

# Thinking lines: depth, score, time, nodes, then the line in SAN. A line that only
# bounds the score (an aspiration step) ends in "?" or "!" and is left out; the last depth
# may have been cut short by "exit".
awk '$1 ~ /^[0-9]+$/ && $2 ~ /^[-+]?[0-9]+$/ && NF >= 5 && $NF !~ /[?!]$/ {print $1, $2, $5}' \
    "$work/out.txt" >"$work/lines.txt"
last=$(awk '{print $1}' "$work/lines.txt" | sort -n | tail -1)
checked=0
status=0
first=$(awk '{print $1}' "$work/lines.txt" | sort -n | head -1)
for ((depth = ${first:-1}; depth < ${last:-0}; depth++)); do
    # Tarkon's own thinking lines show line 1 as it changes during the depth, then the
    # three lines of the finished depth.
    grep "^$depth " "$work/lines.txt" | { [[ $protocol == xboard ]] && tail -3 || cat; } \
        >"$work/depth.txt" || true
    count=$(wc -l <"$work/depth.txt")
    moves=$(awk '{print $3}' "$work/depth.txt" | sort -u | wc -l)
    if [[ $count -ne 3 || $moves -ne 3 ]] || ! awk '{s = $2 + 0} NR > 1 && s > p {exit 1} {p = s}' \
        "$work/depth.txt"; then
        echo "depth $depth does not show three different lines, best first:"
        cat "$work/depth.txt"
        status=1
    fi
    checked=$((checked + 1))
done
if ((checked < 4)); then
    echo "only $checked depths completed:"
    cat "$work/out.txt"
    exit 1
fi
if ((status != 0)); then
    grep -v '^feature' "$work/out.txt"
    exit 1
fi
echo "three lines at each of $checked depths; the deepest:"
grep "^$((last - 1)) " "$work/lines.txt" | tail -3
