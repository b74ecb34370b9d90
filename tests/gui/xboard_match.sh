#!/usr/bin/env bash
# Plays two fast games in xboard, on a virtual display, between Tarkon and fairymax, and
# checks the saved games: each must end with a result, and none by an illegal move, a
# forfeit on time, a crash or a false claim. With "uci", xboard talks to Tarkon through
# the polyglot adapter, which speaks UCI to it.
#   xboard_match.sh <path of the tarkon binary> [uci]
set -euo pipefail

engine=$1
protocol=${2:-xboard}
xboard=$(command -v xboard || echo /usr/games/xboard)
fairymax=$(command -v fairymax || echo /usr/games/fairymax)
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
needed=("$xboard" "$fairymax" "$(command -v xvfb-run)")
[[ "$protocol" == uci ]] && needed+=("$polyglot")
for program in "${needed[@]}"; do
    [[ -x "$program" ]] || { echo "missing: $program (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$engine" "$work/tarkon"
command="$work/tarkon"
if [[ "$protocol" == uci ]]; then
    command="$polyglot -noini -ec $work/tarkon -ed $work -log true -lf $work/polyglot.log"
fi

timeout 900 xvfb-run -a "$xboard" -fcp "$command" -fd "$work" -scp "$fairymax" -sd "$work" \
    -mg 2 -tc 0:15 -inc 0 -sgf "$work/games.pgn" -xponder -xexit \
    -saveSettingsOnExit false -noGUI -soundProgram true >"$work/xboard.log" 2>&1 || {
    echo "xboard failed:"
    cat "$work/xboard.log"
    exit 1
}

games=$(grep -c '^\[Result ' "$work/games.pgn" || true)
decided=$(grep -cE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$work/games.pgn" || true)
# The comment before each final result says how the game ended.
endings=$(grep -oE '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*) *$' "$work/games.pgn" || true)
echo "games: $games, decided: $decided"
echo "$endings"
if [[ "$games" -ne 2 || "$decided" -ne 2 ]]; then
    echo "expected two finished games"
    cat "$work/games.pgn"
    exit 1
fi
if grep -qiE 'illegal|time|forfeit|crash|false|exit|disconnect|unexpected|invalid' <<<"$endings"; then
    echo "a game ended badly"
    cat "$work/games.pgn"
    [[ -f "$work/polyglot.log" ]] && tail -50 "$work/polyglot.log"
    exit 1
fi
echo "both games ended soundly"
