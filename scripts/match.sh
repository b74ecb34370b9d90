#!/usr/bin/env bash
# Plays a match between two chess engines in xboard's match mode, on virtual displays, and
# scores it for the first engine: wins, draws and losses, the Elo difference with its 95 %
# error bar and, when asked, a sequential probability ratio test (scripts/match_stats.py).
#
#   scripts/match.sh [-n GAMES] [-c PARALLEL] [-t BASE] [-i INC] [-o DIR] [-b OPENINGS.pgn]
#                    [-s "ELO0 ELO1 ALPHA BETA"] NAME1 COMMAND1 OPTIONS1 NAME2 COMMAND2 OPTIONS2
#
# Each engine is a name (it names the player in the PGN), a command line that xboard starts
# (an xboard engine; a UCI engine behind polyglot) and its settings as xboard sends them
# ("Skill Level=5,Strength Seed=3", or "" for none). Defaults: 64 games, 1 at a time, at
# 0:05 minutes + 0.05 s per move. Each opening of OPENINGS (default
# bench/calibration/openings.pgn) is played twice, the engines swapping colours; PARALLEL
# copies of xboard share the openings out between them. xboard keeps the clocks, refuses
# illegal moves, tests claims and adjudicates; the games, xboard's logs and the score go to
# DIR (default build/match-<date>).
#
# Example: Tarkon at Skill Level 10 against Fairy-Max, 60 games, two at a time:
#   scripts/match.sh -n 60 -c 2 L10 build/tarkon "Skill Level=10" fairymax /usr/games/fairymax ""
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

games=64 parallel=1 base=0:05 inc=0.05 out="" sprt="" openings=$here/bench/calibration/openings.pgn
while getopts "n:c:t:i:o:b:s:" flag; do
    case $flag in
        n) games=$OPTARG ;;
        c) parallel=$OPTARG ;;
        t) base=$OPTARG ;;
        i) inc=$OPTARG ;;
        o) out=$OPTARG ;;
        b) openings=$OPTARG ;;
        s) sprt=$OPTARG ;;
        *) sed -n '2,20p' "${BASH_SOURCE[0]}"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
if (($# != 6)); then
    sed -n '2,20p' "${BASH_SOURCE[0]}"
    exit 2
fi
name1=$1 command1=$2 options1=$3 name2=$4 command2=$5 options2=$6
xboard=$(command -v xboard || echo /usr/games/xboard)
for program in "$xboard" "$(command -v xvfb-run || true)" "$(command -v python3 || true)"; do
    [[ -x "$program" ]] || { echo "missing: $program (apt-get install xboard xvfb python3)"; exit 1; }
done
[[ -f "$openings" ]] || { echo "no openings file: $openings"; exit 1; }

out=${out:-build/match-$(date +%Y%m%d-%H%M%S)}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The openings, one game each; worker w takes openings w, w + PARALLEL, ... and plays each
# twice, colours swapped, as often as its share of the games needs.
mapfile -t starts < <(grep -n '^\[Event ' "$openings" | cut -d: -f1)
count=${#starts[@]}
opening() {  # the text of opening number $1 (from 0)
    local from=${starts[$1]} to
    if (($1 + 1 < count)); then to=$((starts[$1 + 1] - 1)); else to='$'; fi
    sed -n "${from},${to}p" "$openings"
    echo
}

echo "$name1 ($command1${options1:+; $options1}) against $name2 ($command2${options2:+; $options2})"
echo "$games games at $base + $inc s, $parallel at a time, openings from $(basename "$openings"); in $out"
start=$(date +%s)
pids=()
for ((w = 0; w < parallel; w++)); do
    share=$(((games / parallel) / 2 * 2))
    ((w == parallel - 1)) && share=$((games - share * (parallel - 1)))
    ((share > 0)) || continue
    file=$out/openings-$w.pgn
    : >"$file"
    for ((k = 0; k * 2 < share; k++)); do
        opening $(((w + k * parallel) % count)) >>"$file"
    done
    nice xvfb-run -a "$xboard" -fcp "$command1" -fd "$here" -fn "$name1" \
        ${options1:+-firstOptions "$options1"} \
        -scp "$command2" -sd "$here" -sn "$name2" ${options2:+-secondOptions "$options2"} \
        -mg "$share" -tc "$base" -inc "$inc" -lgf "$file" -lgi -2 \
        -xponder -testClaims true -checkMates true -adjudicateDrawMoves 200 \
        -sgf "$out/games-$w.pgn" -debug -nameOfDebugFile "$out/debug-$w.txt" \
        -xexit -saveSettingsOnExit false -noGUI -soundProgram true \
        >"$out/xboard-$w.log" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
((status == 0)) || echo "an xboard ended with an error: see $out/xboard-*.log"
minutes=$((($(date +%s) - start + 30) / 60))

{
    echo "$name1 against $name2, $base + $inc s, $minutes minutes"
    # How the games ended, as xboard's last comment says.
    cat "$out"/games-*.pgn 2>/dev/null |
        grep -oE '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*) *$' | sed -E 's/ *(1-0|0-1|1\/2-1\/2|\*) *$//' |
        sort | uniq -c | sort -rn | sed 's/^/  /'
    # shellcheck disable=SC2086
    python3 "$here/scripts/match_stats.py" "$name1" "$out"/games-*.pgn ${sprt:+--sprt $sprt}
} | tee "$out/score.txt"
