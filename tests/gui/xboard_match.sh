#!/usr/bin/env bash
# Plays two fast games in xboard, on a virtual display, between Tarkon and fairymax, and
# checks the saved games: each must end with a result, and none by an illegal move, a
# forfeit on time, a crash or a false claim. With "uci", xboard talks to Tarkon through
# the polyglot adapter, which speaks UCI to it. With "package", the first argument is
# the Debian package: it is unpacked into a throwaway root and one game is played with
# the command of its xboard plugin file, found on the PATH as an installed engine is;
# where a private mount namespace can be had and the user has no xboard settings of their
# own (xboard compares their age with the plugin files'), xboard reads that root's plugin
# files as its own and must list Tarkon among its engines by itself. With "st", one game
# is played at xboard's fixed time of a second per move (adjudicated as a draw after 30
# moves, to keep it short), with an option set from xboard's command line; every move of
# Tarkon's must arrive within about a second (a loaded machine may delay a pipe) and no
# setting may be refused; "uci-st" plays that game through polyglot. "uci-level" plays it
# through polyglot at a low Skill Level: then half of Tarkon's moves or more must also take
# a moment (a quarter of a second or more), as a person's would. With "960", the games are
# Chess960 (xboard's variant fischerandom, a new start position each game) against
# Stockfish, which speaks UCI through polyglot; "uci-960" plays one with Tarkon behind
# polyglot too, so that its UCI_Chess960 side is used.
#   xboard_match.sh <path of the tarkon binary> [uci | st | uci-st | uci-level | 960 | uci-960]
#   xboard_match.sh <tarkon_*.deb, or the directory that holds it> package
set -euo pipefail

engine=$1
protocol=${2:-xboard}
games=2
xboard=$(command -v xboard || echo /usr/games/xboard)
fairymax=$(command -v fairymax || echo /usr/games/fairymax)
polyglot=$(command -v polyglot || echo /usr/games/polyglot)
stockfish=$(command -v stockfish || echo /usr/games/stockfish)
needed=("$xboard" "$fairymax" "$(command -v xvfb-run)")
[[ "$protocol" == uci* || "$protocol" == 960 ]] && needed+=("$polyglot")
[[ "$protocol" == *960 ]] && needed+=("$stockfish")
for program in "${needed[@]}"; do
    [[ -x "$program" ]] || { echo "missing: $program (scripts/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
launch=()
settings=(-saveSettingsOnExit false)
time_control=(-tc 0:15 -inc 0)
opponent="$fairymax"
if [[ "$protocol" == *960 ]]; then
    [[ "$protocol" == uci-960 ]] && games=1  # the xboard side already plays two
    opponent="$polyglot -noini -ec $stockfish -ed $work -log true -lf $work/opponent.log"
    time_control+=(-variant fischerandom -debug -nameOfDebugFile "$work/debug.txt")
fi
timed=false
[[ "$protocol" == st || "$protocol" == uci-st || "$protocol" == uci-level ]] && timed=true
if $timed; then
    games=1
    option="Aspiration Window=30"
    [[ "$protocol" == uci-st ]] && option="AspirationWindow=30"  # polyglot shows UCI's names
    [[ "$protocol" == uci-level ]] && option="Skill Level=2,Strength Seed=7"
    time_control=(-st 0:01 -adjudicateDrawMoves 30 -firstOptions "$option"
                  -debug -nameOfDebugFile "$work/debug.txt")
fi
if [[ "$protocol" == package ]]; then
    [[ -d $engine ]] && engine=$(ls "$engine"/tarkon_*.deb | head -1)
    dpkg-deb -x "$engine" "$work/root"
    command=$(sed -n 2p "$work/root/usr/share/games/plugins/xboard/tarkon.eng")
    export PATH="$work/root/usr/games:$PATH"
    games=1
    user_settings="$(getent passwd "$(id -u)" | cut -d: -f6)/.xboardrc"
    if [[ ! -e $user_settings ]] && unshare -m true 2>/dev/null; then
        cp -r /usr/share/games/plugins "$work/plugins"
        cp -r "$work/root/usr/share/games/plugins/." "$work/plugins"
        launch=(unshare -m --propagation private sh -c
                'mount --bind "$0" /usr/share/games/plugins && exec "$@"' "$work/plugins")
        settings=(-saveSettingsOnExit true -saveSettingsFile "$work/xboardrc")
    fi
else
    cp "$engine" "$work/tarkon"
    command="$work/tarkon"
    if [[ "$protocol" == uci* ]]; then
        command="$polyglot -noini -ec $work/tarkon -ed $work -log true -lf $work/polyglot.log"
    fi
fi

timeout 900 "${launch[@]}" xvfb-run -a "$xboard" -fcp "$command" -fd "$work" \
    -scp "$opponent" -sd "$work" -mg "$games" "${time_control[@]}" -sgf "$work/games.pgn" \
    -xponder -xexit "${settings[@]}" -noGUI -soundProgram true >"$work/xboard.log" 2>&1 || {
    echo "xboard failed:"
    cat "$work/xboard.log"
    exit 1
}
if ((${#launch[@]} > 0)); then
    # xboard's automatic installation added the engines whose plugin files are new to it.
    if ! sed -n '/^-firstChessProgramNames/,/^}/p' "$work/xboardrc" | grep -qx 'tarkon'; then
        echo "xboard did not list Tarkon from its plugin file:"
        sed -n '/^-firstChessProgramNames/,/^}/p' "$work/xboardrc"
        exit 1
    fi
    echo "xboard lists Tarkon from its plugin file"
fi

expected=$games
games=$(grep -c '^\[Result ' "$work/games.pgn" || true)
decided=$(grep -cE '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$work/games.pgn" || true)
# The comment before each final result says how the game ended.
endings=$(grep -oE '\{[^}]*\} *(1-0|0-1|1/2-1/2|\*) *$' "$work/games.pgn" || true)
echo "games: $games, decided: $decided"
echo "$endings"
if [[ "$games" -ne $expected || "$decided" -ne $expected ]]; then
    echo "expected $expected finished games"
    cat "$work/games.pgn"
    exit 1
fi
if grep -qiE 'illegal|time|forfeit|crash|false|exit|disconnect|unexpected|invalid' <<<"$endings"; then
    echo "a game ended badly"
    cat "$work/games.pgn"
    [[ -f "$work/polyglot.log" ]] && tail -50 "$work/polyglot.log"
    exit 1
fi
echo "every game ended soundly"
if [[ "$protocol" == *960 ]]; then
    # Each game starts from its own position, and neither side made a move xboard refused.
    echo "start positions: $(grep -c '^\[FEN ' "$work/games.pgn" || true)," \
         "castlings: $(grep -oE '\bO-O(-O)?' "$work/games.pgn" | wc -l)"
    if grep -E '<(first|second) *: *Illegal move' "$work/debug.txt"; then
        echo "a move was refused"
        exit 1
    fi
fi
if $timed; then
    # xboard's debug file stamps each line with its milliseconds: from the line that gives
    # Tarkon the move (go, or the opponent's move, with or without "usermove") to its answer.
    slowest=$(awk '$2 == ">first" && $4 ~ /^(go|usermove|[a-h][1-8][a-h][1-8][qrbn]?)$/ { asked = $1 }
                   $2 == "<first" && $4 == "move" { if ($1 - asked > most) most = $1 - asked }
                   END { print most + 0 }' "$work/debug.txt")
    moves=$(grep -c '<first : move ' "$work/debug.txt" || true)
    echo "Tarkon's slowest of $moves moves at st 1: $slowest ms"
    if ((moves < 10 || slowest > 1200)); then
        echo "expected every move within about a second"
        exit 1
    fi
    if [[ "$protocol" == uci-level ]]; then
        quick=$(awk '$2 == ">first" && $4 ~ /^(go|usermove|[a-h][1-8][a-h][1-8][qrbn]?)$/ { asked = $1 }
                     $2 == "<first" && $4 == "move" { if ($1 - asked < 250) n++ }
                     END { print n + 0 }' "$work/debug.txt")
        echo "Tarkon's moves at Skill Level 2 in under a quarter of a second: $quick of $moves"
        if ((quick * 2 > moves)); then
            echo "expected a moment of thought before most moves"
            exit 1
        fi
        grep -q 'setoption name Skill Level value 2' "$work/polyglot.log" || {
            echo "polyglot did not pass the Skill Level on"
            exit 1
        }
    fi
    if grep -E '<first : Error \((not|no |out|unknown option|the value)' "$work/debug.txt"; then
        echo "Tarkon refused a setting xboard sent"
        exit 1
    fi
fi
