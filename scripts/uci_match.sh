#!/usr/bin/env bash
# A match through UCI, not run by the tests: xboard, on a virtual display, plays Tarkon
# against a UCI engine, both through the polyglot adapter, colours alternating, and counts
# the results and how each game ended.
#   scripts/uci_match.sh [games] [minutes] [increment seconds] [opponent command]
# Defaults: 20 games at 1 minute + 1 second against Glaurung with one thread.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

games=${1:-20}
minutes=${2:-1}
increment=${3:-1}
opponent=${4:-$(command -v glaurung || echo /usr/games/glaurung)}
engine=build/tarkon
[[ -x "$engine" ]] || { echo "build the engine first (see the README)"; exit 1; }
if ! command -v xboard >/dev/null && [[ ! -x /usr/games/xboard ]] || [[ ! -x "$opponent" ]]; then
    bash scripts/install-deps.sh
    apt-get install -y -q glaurung
fi
xboard=$(command -v xboard || echo /usr/games/xboard)
polyglot=$(command -v polyglot || echo /usr/games/polyglot)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/tarkon" "$work/opponent"
cp "$engine" build/tarkon.bk5 "$work/tarkon/"
# Both engines with tables of about 16 MB, one thread, no pondering.
cat >"$work/tarkon.ini" <<INI
[PolyGlot]
EngineCommand = $work/tarkon/tarkon
EngineDir = $work/tarkon
LogFile = $work/tarkon.log
Log = true
[Engine]
Hash = 16
INI
cat >"$work/opponent.ini" <<INI
[PolyGlot]
EngineCommand = $opponent
EngineDir = $work/opponent
[Engine]
Hash = 16
Threads = 1
INI

timeout $((games * (minutes * 60 + 200 * increment) * 2 + 600)) \
    xvfb-run -a "$xboard" -fcp "$polyglot $work/tarkon.ini" -fd "$work" \
    -scp "$polyglot $work/opponent.ini" -sd "$work" \
    -mg "$games" -tc "$minutes" -inc "$increment" -sgf "$work/games.pgn" -xponder -xexit \
    -saveSettingsOnExit false -noGUI -soundProgram true >"$work/xboard.log" 2>&1 || true

saved=build/match-$(date +%Y%m%d-%H%M%S).pgn
cp "$work/games.pgn" "$saved"
echo "games saved in $saved"
python3 - "$work/games.pgn" <<'PY'
import re, sys
text = open(sys.argv[1]).read()
games = re.split(r'(?=\[Event )', text)
score = {'win': 0, 'draw': 0, 'loss': 0, 'unfinished': 0}
endings = {}
for game in games:
    if '[Result ' not in game:
        continue
    white = re.search(r'\[White "([^"]*)"\]', game).group(1)
    result = re.search(r'\[Result "([^"]*)"\]', game).group(1)
    ending = re.findall(r'\{([^}]*)\} *(?:1-0|0-1|1/2-1/2|\*) *$', game.strip())
    ending = ending[-1] if ending else '(no comment)'
    tarkon_white = 'tarkon' in white.lower()
    if result == '1/2-1/2':
        score['draw'] += 1
    elif result in ('1-0', '0-1'):
        won = (result == '1-0') == tarkon_white
        score['win' if won else 'loss'] += 1
    else:
        score['unfinished'] += 1
    endings[ending] = endings.get(ending, 0) + 1
print('Tarkon: %(win)d wins, %(draw)d draws, %(loss)d losses, %(unfinished)d unfinished' % score)
for ending, count in sorted(endings.items(), key=lambda e: -e[1]):
    print('%3d  %s' % (count, ending))
PY
