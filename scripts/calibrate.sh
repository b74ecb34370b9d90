#!/usr/bin/env bash
# Reruns the calibration of the strength levels: the matches whose scores give the Elo of
# each level in the README's table, two matches at a time, each at 0:05 minutes + 0.05 s per
# move over bench/calibration/openings.pgn (scripts/match.sh). The engine plays as a copy of
# the Release build taken at the start (build/calibration-engine), so that a rebuild meanwhile
# changes nothing. Each match's games, logs and score go to bench/calibration/results/NAME/
# (or under OUT); the whole takes about an hour and a half on two cores.
#   scripts/calibrate.sh [SCALE [OUT [MATCH ...]]]
# SCALE multiplies every match's number of games (default 1); MATCH names limit the run to
# those matches. The opponents come from Debian:
#   apt-get install xboard xvfb python3 fairymax hoichess phalanx
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

scale=${1:-1}
out=${2:-bench/calibration/results}
shift $(($# > 2 ? 2 : $#))

engine=build/calibration-engine
mkdir -p "$engine"
cp build/tarkon build/tarkon.bk5 "$engine/"
tarkon=$PWD/$engine/tarkon
level() { echo "Skill Level=$1"; }

# NAME | games | first: name, options | second: name, command, options. The first player,
# always Tarkon, is scored. The full engine against the pool, then a chain of levels, each
# against a stronger one: level 15 against Fairy-Max, the anchor, and the full engine; then
# levels 12, 10, 8, 5 and 0, each against the level above it in the chain (level 10 against
# both 12 and 15).
matches=(
    "full-fairymax|32|Tarkon||Fairy-Max|/usr/games/fairymax|"
    "full-hoichess|32|Tarkon||HoiChess|/usr/games/hoichess|"
    "full-phalanx|16|Tarkon||Phalanx|/usr/games/phalanx|"
    "level15-fairymax|64|Level 15|$(level 15)|Fairy-Max|/usr/games/fairymax|"
    "full-level15|64|Tarkon||Level 15|$tarkon|$(level 15)"
    "level12-level15|64|Level 12|$(level 12)|Level 15|$tarkon|$(level 15)"
    "level10-level15|64|Level 10|$(level 10)|Level 15|$tarkon|$(level 15)"
    "level10-level12|64|Level 10|$(level 10)|Level 12|$tarkon|$(level 12)"
    "level8-level10|64|Level 8|$(level 8)|Level 10|$tarkon|$(level 10)"
    "level5-level8|64|Level 5|$(level 5)|Level 8|$tarkon|$(level 8)"
    "level0-level5|64|Level 0|$(level 0)|Level 5|$tarkon|$(level 5)"
)

run() {  # run "NAME|...": one match
    IFS='|' read -r name games first first_options second command second_options <<<"$1"
    scripts/match.sh -n $((games * scale)) -o "$out/$name" \
        "$first" "$tarkon" "$first_options" "$second" "$command" "$second_options" \
        >"$out/$name.log" 2>&1 || echo "$name: the match failed, see $out/$name.log"
}

mkdir -p "$out"
wanted=("$@")
running=0
for match in "${matches[@]}"; do
    name=${match%%|*}
    if ((${#wanted[@]} > 0)) && [[ " ${wanted[*]} " != *" $name "* ]]; then continue; fi
    run "$match" &
    running=$((running + 1))
    if ((running == 2)); then
        wait -n
        running=$((running - 1))
    fi
done
wait
for match in "${matches[@]}"; do
    name=${match%%|*}
    [[ -f "$out/$name/score.txt" ]] && { echo "== $name"; cat "$out/$name/score.txt"; }
done
