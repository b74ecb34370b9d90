#!/usr/bin/env python3
"""Scores a match from its PGN files: the games of one player against the others.

    match_stats.py PLAYER GAMES.pgn [more.pgn ...] [--sprt ELO0 ELO1 ALPHA BETA]
    match_stats.py --self-test

Prints the player's wins, draws and losses, the score, the Elo difference that score
means (logistic) with its 95 % error bar from the games' own spread, and, with --sprt, the
log-likelihood ratio of the sequential probability ratio test of elo1 against elo0 (a
normal approximation of the trinomial results) with its bounds and verdict. A game whose
result is "*" is counted apart, as unfinished.
"""
import math
import re
import sys


def elo_of_score(score):
    """The Elo difference a score between 0 and 1 means; infinite at the ends."""
    if score <= 0.0:
        return -math.inf
    if score >= 1.0:
        return math.inf
    return -400.0 * math.log10(1.0 / score - 1.0)


def score_of_elo(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def results(wins, draws, losses):
    """Score, per-game variance and the Elo with its 95 % interval (low, high)."""
    games = wins + draws + losses
    score = (wins + 0.5 * draws) / games
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score**2) / games
    margin = 1.959964 * math.sqrt(variance / games)
    return score, variance, elo_of_score(score), (
        elo_of_score(score - margin),
        elo_of_score(score + margin),
    )


def sprt(wins, draws, losses, elo0, elo1, alpha, beta):
    """The log-likelihood ratio of elo1 against elo0, its two bounds and the verdict."""
    games = wins + draws + losses
    score, variance, _, _ = results(wins, draws, losses)
    lower = math.log(beta / (1 - alpha))
    upper = math.log((1 - beta) / alpha)
    if variance == 0:
        # Every game the same result: the data cannot tell the spread; take a draw's.
        variance = 0.25 / 4
    s0, s1 = score_of_elo(elo0), score_of_elo(elo1)
    llr = games * (s1 - s0) * (2 * score - s0 - s1) / (2 * variance)
    verdict = "H1 accepted" if llr >= upper else "H0 accepted" if llr <= lower else "continue"
    return llr, lower, upper, verdict


def read_games(paths, player):
    """The results of the player's games: wins, draws, losses and unfinished ones."""
    tally = [0, 0, 0, 0]
    for path in paths:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for game in re.split(r"\n(?=\[Event )", text):
            white = re.search(r'^\[White "([^"]*)"\]', game, re.M)
            black = re.search(r'^\[Black "([^"]*)"\]', game, re.M)
            result = re.search(r'^\[Result "([^"]*)"\]', game, re.M)
            if not (white and black and result):
                continue
            if player not in (white.group(1), black.group(1)):
                continue
            as_white = white.group(1) == player
            r = result.group(1)
            if r == "1/2-1/2":
                tally[1] += 1
            elif r in ("1-0", "0-1"):
                tally[0 if (r == "1-0") == as_white else 2] += 1
            else:
                tally[3] += 1
    return tally


def elo_text(elo):
    return "inf" if elo == math.inf else "-inf" if elo == -math.inf else "%.1f" % elo


def report(player, wins, draws, losses, unfinished, sprt_args):
    games = wins + draws + losses
    print("%s: %d games: +%d =%d -%d%s" % (
        player, games, wins, draws, losses,
        " (%d unfinished, not counted)" % unfinished if unfinished else ""))
    if games == 0:
        return
    score, _, elo, (low, high) = results(wins, draws, losses)
    print("score %.1f / %d = %.1f %%" % (wins + 0.5 * draws, games, 100 * score))
    # The interval is not symmetric in Elo: both sides are shown.
    if math.isfinite(low) and math.isfinite(high):
        print("Elo difference %s +%.1f -%.1f (95 %%: %s .. %s)" % (
            elo_text(elo), high - elo, elo - low, elo_text(low), elo_text(high)))
    else:
        print("Elo difference %s (95 %%: %s .. %s)" % (elo_text(elo), elo_text(low), elo_text(high)))
    if sprt_args:
        elo0, elo1, alpha, beta = sprt_args
        llr, lower, upper, verdict = sprt(wins, draws, losses, elo0, elo1, alpha, beta)
        print("SPRT elo0 %g elo1 %g alpha %g beta %g: LLR %.2f (bounds %.2f, %.2f): %s" % (
            elo0, elo1, alpha, beta, llr, lower, upper, verdict))


def self_test():
    """Known cases of the arithmetic; exits non-zero on a mismatch."""
    failures = 0

    def check(what, got, expected, tolerance):
        nonlocal failures
        ok = (got == expected) if tolerance == 0 else abs(got - expected) <= tolerance
        print("%-48s %12s  expected %s%s" % (what, "%.3f" % got if isinstance(got, float) else got,
                                             expected, "" if ok else "  MISMATCH"))
        failures += not ok

    for score, elo in [(0.5, 0.0), (0.75, 190.849), (0.25, -190.849), (0.64, 99.951),
                       (0.9, 381.697), (0.1, -381.697), (0.99, 798.254)]:
        check("Elo of score %.2f" % score, elo_of_score(score), elo, 0.01)
    check("score of Elo 0", score_of_elo(0), 0.5, 1e-9)
    check("score of Elo 400", score_of_elo(400), 10 / 11, 1e-9)
    check("score of Elo -190.849", score_of_elo(-190.849), 0.25, 1e-4)
    # 30 wins, 20 draws, 10 losses: score 2/3, variance 5/36 per game, standard error
    # sqrt(5/36/60) = 0.048113, so 95 % is the score 0.572366 .. 0.760968.
    score, variance, elo, (low, high) = results(30, 20, 10)
    check("score of +30 =20 -10", score, 2 / 3, 1e-9)
    check("variance of +30 =20 -10", variance, 5 / 36, 1e-9)
    check("Elo of +30 =20 -10", elo, 120.412, 0.01)
    check("95 % low of +30 =20 -10", low, 50.64, 0.05)
    check("95 % high of +30 =20 -10", high, 201.16, 0.05)
    score, _, elo, (low, high) = results(10, 40, 10)
    check("Elo of +10 =40 -10", elo, 0.0, 1e-9)
    check("symmetric interval of +10 =40 -10", low + high, 0.0, 1e-6)
    llr, lower, upper, verdict = sprt(30, 20, 10, 0, 100, 0.05, 0.05)
    check("SPRT bounds at alpha = beta = 0.05", lower, -2.944, 0.001)
    check("SPRT upper bound", upper, 2.944, 0.001)
    # s0 = 0.5, s1 = 0.640065: LLR = 60 * 0.140065 * (4/3 - 1.140065) / (10/36) = 5.847.
    check("SPRT LLR of +30 =20 -10 for 0..100", llr, 5.847, 0.001)
    check("SPRT verdict of +30 =20 -10 for 0..100", verdict, "H1 accepted", 0)
    check("SPRT verdict of +10 =10 -10 for 0..100",
          sprt(10, 10, 10, 0, 100, 0.05, 0.05)[3], "continue", 0)
    check("SPRT verdict of +5 =10 -45 for 0..100",
          sprt(5, 10, 45, 0, 100, 0.05, 0.05)[3], "H0 accepted", 0)
    print("self-test: %d mismatches" % failures)
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    args = argv[1:]
    sprt_args = None
    if "--sprt" in args:
        at = args.index("--sprt")
        sprt_args = tuple(float(x) for x in args[at + 1:at + 5])
        if len(sprt_args) != 4:
            print("--sprt needs ELO0 ELO1 ALPHA BETA", file=sys.stderr)
            return 2
        del args[at:at + 5]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    wins, draws, losses, unfinished = read_games(args[1:], args[0])
    report(args[0], wins, draws, losses, unfinished, sprt_args)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
