#!/usr/bin/env python3
"""Turns the calibration matches into the Elo of each level (the README's table and
level_elo in src/driver/strength.h).

    bench/calibration/chain.py [RESULTS]   (default bench/calibration/results)

The scale is anchored on Fairy-Max at its rating on the list the README names. A match
gives the difference between its two players with a standard error (the score's standard
error, carried to Elo by the slope of the logistic curve); a player reached by two matches
takes their mean weighted by the inverse variances. Levels between two measured ones are
interpolated linearly; the full engine closes the range.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import match_stats  # noqa: E402

ANCHOR = ("Fairy-Max", 1940)
# The order the players are rated in: each from the matches with those rated before it.
ORDER = ["Level 15", "Tarkon", "Level 12", "Level 10", "Level 8", "Level 5", "Level 0",
         "HoiChess", "Phalanx"]

# Each match: its directory, the player scored (first) and the one it is measured against.
MATCHES = [
    ("level15-fairymax", "Level 15", "Fairy-Max"),
    ("full-fairymax", "Tarkon", "Fairy-Max"),
    ("full-level15", "Tarkon", "Level 15"),
    ("level12-level15", "Level 12", "Level 15"),
    ("level10-level15", "Level 10", "Level 15"),
    ("level10-level12", "Level 10", "Level 12"),
    ("level8-level10", "Level 8", "Level 10"),
    ("level5-level8", "Level 5", "Level 8"),
    ("level0-level5", "Level 0", "Level 5"),
    ("full-hoichess", "Tarkon", "HoiChess"),
    ("full-phalanx", "Tarkon", "Phalanx"),
]


def measure(results, directory, player):
    """The Elo difference of the player over its opponent, its standard error, the tally."""
    folder = os.path.join(results, directory)
    if not os.path.isdir(folder):
        return None
    pgns = [os.path.join(folder, f) for f in sorted(os.listdir(folder)) if f.startswith("games-")]
    wins, draws, losses, _ = match_stats.read_games(pgns, player)
    games = wins + draws + losses
    if games == 0:
        return None
    score, variance, elo, _ = match_stats.results(wins, draws, losses)
    # A score of 0 or 1 says only "far apart": half a game either way keeps it finite.
    clipped = min(max(score, 0.5 / games), 1 - 0.5 / games)
    elo = match_stats.elo_of_score(clipped)
    variance = max(variance, 0.5 / games * (1 - 0.5 / games))
    slope = 400 / (math.log(10) * clipped * (1 - clipped))
    return elo, slope * math.sqrt(variance / games), (wins, draws, losses)


def main(argv):
    results = argv[1] if len(argv) > 1 else "bench/calibration/results"
    known = {ANCHOR[0]: (float(ANCHOR[1]), 0.0)}
    measured = []
    for directory, player, opponent in MATCHES:
        m = measure(results, directory, player)
        if m:
            measured.append((directory, player, opponent) + m)
    # Each player in turn from every match that links it to a player rated before it.
    for name in ORDER:
        estimates = []
        for _, player, opponent, elo, error, _ in measured:
            if player == name and opponent in known:
                base, base_error = known[opponent]
                estimates.append((base + elo, math.hypot(error, base_error)))
            elif opponent == name and player in known:
                base, base_error = known[player]
                estimates.append((base - elo, math.hypot(error, base_error)))
        if estimates:
            weight = sum(1 / e**2 for _, e in estimates)
            known[name] = (sum(v / e**2 for v, e in estimates) / weight, 1 / math.sqrt(weight))
    print("match                  player     opponent    +W   =D   -L   Elo diff  (s.e.)")
    for directory, player, opponent, elo, error, (w, d, l) in measured:
        print("%-22s %-10s %-10s %4d %4d %4d  %+8.0f  (%.0f)" % (directory, player, opponent,
                                                            w, d, l, elo, error))
    print()
    print("player       Elo  (s.e.)")
    for name, (elo, error) in sorted(known.items(), key=lambda kv: kv[1][0]):
        print("%-10s  %5.0f  (%.0f)" % (name, elo, error))
    levels = {int(n.split()[1]): v[0] for n, v in known.items() if n.startswith("Level ")}
    if "Tarkon" in known:
        levels[20] = known["Tarkon"][0]
    if len(levels) >= 2:
        points = sorted(levels)
        table = []
        for level in range(0, 21):
            below = max([p for p in points if p <= level], default=points[0])
            above = min([p for p in points if p >= level], default=points[-1])
            if below == above:
                value = levels[below]
            else:
                value = levels[below] + (levels[above] - levels[below]) * (level - below) / (above - below)
            table.append(int(round(value / 10.0) * 10))
        print()
        print("level_elo (levels 0..19), full_strength_elo:")
        print(", ".join(str(v) for v in table[:20]), "|", table[20])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
