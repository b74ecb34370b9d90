#!/usr/bin/env bash
# Plays Tarkon (the Release build) against Fairy-Max and Phalanx in xboard, on a virtual
# display, one game at a time, and prints a tally: results, and the games Tarkon lost by an
# illegal move, on time, by a crash or by a false claim (all four should stay at zero).
#   scripts/soak.sh [GAMES [BASE INC]]    (defaults: 200 games, 0:05 minutes + 0.05 s)
# Half the games go to each opponent, colours alternating. The games, xboard's logs and the
# engine's exit statuses stay in build/soak-<date>/. Not part of the test run: it takes
# about an hour for 200 games at the default clock.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

games=${1:-200}
base=${2:-0:05}
inc=${3:-0.05}

xboard=$(command -v xboard || echo /usr/games/xboard)
fairymax=$(command -v fairymax || echo /usr/games/fairymax)
phalanx=$(command -v phalanx || echo /usr/games/phalanx)
for program in "$xboard" "$fairymax" "$phalanx" "$(command -v xvfb-run || true)" build/tarkon; do
    [[ -x "$program" ]] || {
        echo "missing: $program (build Tarkon first; apt-get install xboard xvfb fairymax phalanx)"
        exit 1
    }
done

work=build/soak-$(date +%Y%m%d-%H%M%S)
mkdir -p "$work"
cp build/tarkon "$work/tarkon"
[[ -f build/tarkon.bk5 ]] && cp build/tarkon.bk5 "$work/tarkon.bk5"
# The engine runs under a wrapper that records how each of its processes ended. It runs in
# a session of its own, so that the signals of xboard's exit do not cut the record short.
cat >"$work/tarkon.sh" <<WRAPPER
#!/bin/sh
exec setsid --fork --wait sh -c 'trap "" HUP TERM; "\$0"; echo "\$?" >>"\$1"' "$PWD/$work/tarkon" "$PWD/$work/exits.log"
WRAPPER
chmod +x "$work/tarkon.sh"
: >"$work/exits.log"

first=$((games / 2))
second=$((games - first))
start=$(date +%s)
play() {  # play NAME COMMAND GAMES
    local name=$1 command=$2 count=$3
    ((count > 0)) || return 0
    echo "$(date +%T) $count games against $name, $base + $inc s"
    timeout $((count * 300 + 300)) xvfb-run -a "$xboard" \
        -fcp "$PWD/$work/tarkon.sh" -fd "$PWD/$work" -fn Tarkon \
        -scp "$command" -sd "$PWD/$work" -sn "$name" \
        -mg "$count" -tc "$base" -inc "$inc" -ponderNextMove false -testClaims true -checkMates true \
        -sgf "$PWD/$work/$name.pgn" -debug -nameOfDebugFile "$PWD/$work/$name.debug" \
        -xexit -saveSettingsOnExit false -noGUI -soundProgram true \
        >"$work/$name.xboard.log" 2>&1 || echo "xboard ended with status $? against $name"
}
play fairymax "$fairymax" "$first"
play phalanx "$phalanx" "$second"
minutes=$((($(date +%s) - start + 30) / 60))

# One line per game: Tarkon's colour, the result and xboard's comment on how it ended.
summary=$work/games.txt
: >"$summary"
for pgn in "$work"/fairymax.pgn "$work"/phalanx.pgn; do
    [[ -f "$pgn" ]] || continue
    awk -v opponent="$(basename "$pgn" .pgn)" '
        /^\[White "/ { white = $0 }
        /^\[Result "/ { result = $2; gsub(/[]"]/, "", result) }
        /^\[/ { next }
        NF { moves = moves " " $0 }
        /^$/ && moves != "" {
            n = split(moves, tail, "{")
            comment = n > 1 ? tail[n] : ""
            sub(/}.*/, "", comment)
            colour = index(white, "Tarkon") ? "white" : "black"
            print opponent "\t" colour "\t" result "\t" comment
            moves = ""
        }' <(cat "$pgn"; echo) >>"$summary"
done

awk -F'\t' -v minutes="$minutes" -v base="$base" -v inc="$inc" '
    {
        games++; per[$1]++
        won = ($2 == "white" && $3 == "1-0") || ($2 == "black" && $3 == "0-1")
        lost = ($2 == "white" && $3 == "0-1") || ($2 == "black" && $3 == "1-0")
        if (won) wins[$1]++; else if (lost) losses[$1]++; else if ($3 == "1/2-1/2") draws[$1]++
        else unfinished++
        c = tolower($4)
        if (lost && c ~ /illegal/) illegal++
        if (lost && c ~ /time|flag|forfeit/) time++
        if (lost && c ~ /crash|terminat|disconnect|exit|died|unexpected/) crash++
        if (c ~ /false|invalid/ && !won) false_claims++
        if (!won && c ~ /illegal|time|flag|forfeit|crash|terminat|disconnect|exit|died|unexpected|false|invalid/)
            odd = odd "\n  " $1 ", Tarkon " $2 ", " $3 " {" $4 "}"
    }
    END {
        printf "soak: %d games at %s + %s s in %d minutes\n", games, base, inc, minutes
        for (o in per)
            printf "  against %-9s %3d games: Tarkon +%d =%d -%d\n", o, per[o], wins[o], draws[o], losses[o]
        printf "  unfinished: %d\n", unfinished
        printf "  Tarkon illegal moves: %d\n  Tarkon time forfeits: %d\n  Tarkon crashes: %d\n  false claims: %d\n",
            illegal, time, crash, false_claims
        if (odd != "") print "  games ended badly for Tarkon:" odd
        exit (illegal + time + crash + false_claims + unfinished > 0)
    }' "$summary" | tee "$work/tally.txt" || status=1

sleep 2  # the last engine writes its record after xboard has gone
abnormal=$(grep -cv '^0$' "$work/exits.log" || true)
echo "  engine processes: $(wc -l <"$work/exits.log"), ended abnormally: $abnormal" |
    tee -a "$work/tally.txt"
echo "  games, logs and tally: $work"
[[ "${status:-0}" == 0 && "$abnormal" == 0 ]]
