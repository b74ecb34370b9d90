#!/usr/bin/env bash
# Side-by-side speed of Tarkon and two Debian engines, HoiChess and Sjeng (not run by CI).
#
#   bench/peers.sh [seconds per search] [rounds]
#
# Search: every engine analyses the start position, Kiwipete and the bench position, one
# engine at a time, in xboard analysis mode as a GUI would drive it. Tarkon and HoiChess get a
# 6 MB transposition table; Sjeng keeps the size of its system-wide /etc/sjeng.rc (it reads
# no other file), which changes its speed little. Nodes come from the engine's own thinking
# and status lines, CPU time from the process's own counters (user + system, from
# /proc/<pid>/stat) between the moment the position is set up and the status line that
# closes the search.
# Play against bench: each round also runs Tarkon's own "bench 8" (three searches of the bench
# position, to depth 8, from empty tables) with the same table sizes, nodes per CPU-second of
# the whole process, beside Tarkon's analysis speed on the bench position. The trees differ
# a little: bench sets the position up with its own piece order, setboard from the FEN.
# Perft: Tarkon's tarkon-perft against Sjeng's "perft", start position depth 6 and Kiwipete
# depth 5, CPU time of the whole child process.
# Each figure is the median of the rounds; the ratio is Tarkon's speed over the peer's.
# The host may be busy: compare ratios from one run, not absolute figures across runs.
#
# Environment: TARKON (default build/tarkon) and TARKON_PERFT (default build/tarkon-perft)
# choose the binaries; PERFT=0 skips perft, SEARCH=0 skips the searches.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

seconds=${1:-10}
rounds=${2:-3}
tarkon=$(realpath "${TARKON:-build/tarkon}")
tarkon_perft=$(realpath "${TARKON_PERFT:-build/tarkon-perft}")

missing=()
[ -x /usr/games/hoichess ] || missing+=(hoichess)
[ -x /usr/games/sjeng ] || missing+=(sjeng)
command -v python3 >/dev/null || missing+=(python3)
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing ${missing[*]} from Debian"
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
for f in "$tarkon" "$tarkon_perft"; do
    [ -x "$f" ] || { echo "peers.sh: $f is missing; build Tarkon first" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Tarkon runs from a folder of its own: no opening book beside it, and a configuration that
# states the table sizes. HASH=19 is 2^19 entries of 12 bytes.
mkdir -p "$work/tarkon"
cp "$tarkon" "$work/tarkon/tarkon"
printf 'HASH=19\nPHASH=16\n' >"$work/tarkon/tarkon.cfg"

export PEERS_WORK=$work PEERS_SECONDS=$seconds PEERS_ROUNDS=$rounds
export PEERS_PERFT=$tarkon_perft PEERS_DO_PERFT=${PERFT:-1} PEERS_DO_SEARCH=${SEARCH:-1}
exec python3 - <<'PYTHON'
import os, re, statistics, subprocess, sys, threading, time

work = os.environ["PEERS_WORK"]
seconds = float(os.environ["PEERS_SECONDS"])
rounds = int(os.environ["PEERS_ROUNDS"])
tick = os.sysconf("SC_CLK_TCK")

positions = [
    ("start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"),
    ("Kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("bench", "1rb2rk1/p4ppp/1p1qp1n1/3n2N1/2pP4/2P3P1/PPQ2PBP/R1B1R1K1 w - - 0 1"),
]

engines = [
    ("Tarkon", [os.path.join(work, "tarkon", "tarkon")], []),
    ("HoiChess", ["/usr/games/hoichess", "--xboard"], ["hash size 6291456"]),
    ("Sjeng", ["/usr/games/sjeng"], []),
]


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / tick


def peak_memory_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


class Engine:
    def __init__(self, command):
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1,
                                     cwd=work)
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self.reader, daemon=True).start()

    def reader(self):
        for line in self.proc.stdout:
            with self.cond:
                self.lines.append(line.rstrip("\n"))
                self.cond.notify_all()
        with self.cond:
            self.lines.append(None)
            self.cond.notify_all()

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    # Waits for a line after index `since` that satisfies `test`; returns its index or None.
    def wait_for(self, test, since, timeout):
        end = time.monotonic() + timeout
        with self.cond:
            while True:
                for i in range(since, len(self.lines)):
                    if self.lines[i] is None:
                        return None
                    if test(self.lines[i]):
                        return i
                since = len(self.lines)
                left = end - time.monotonic()
                if left <= 0:
                    return None
                self.cond.wait(left)

    def close(self):
        try:
            self.send("exit")
            self.send("quit")
            self.proc.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        try:
            self.proc.wait(5)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def line_nodes(line):
    # Thinking line: depth score centiseconds nodes line...; status: "stat01: cs nodes ...".
    words = line.replace("stat01:", "stat01: ").split()
    try:
        if words and words[0] == "stat01:":
            return int(words[2])
        if len(words) >= 4 and words[0].isdigit():
            return int(words[3])
    except ValueError:
        pass
    return None


def search(command, setup, fen):
    e = Engine(command)
    e.send("xboard")
    e.send("protover 2")
    for text in setup:
        e.send(text)
    e.send("new")
    e.send("force")
    e.send("setboard " + fen)
    e.send("post")
    e.send("ping 1")
    e.wait_for(lambda l: l.strip() == "pong 1", 0, 10)
    since = len(e.lines)
    cpu0 = cpu_seconds(e.proc.pid)
    e.send("analyze")
    time.sleep(seconds)
    mark = len(e.lines)
    e.send(".")
    e.wait_for(lambda l: l.startswith("stat01:"), mark, 5)
    cpu1 = cpu_seconds(e.proc.pid)
    memory = peak_memory_kb(e.proc.pid)
    with e.cond:
        seen = [line_nodes(l) for l in e.lines[since:] if l is not None]
    e.close()
    nodes = max([n for n in seen if n is not None], default=0)
    return nodes / max(cpu1 - cpu0, 1e-9), memory


def perft_run(command, stdin_text, expected):
    proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, cwd=work)
    proc.stdin.write(stdin_text)
    proc.stdin.close()
    out = proc.stdout.read()
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = 0
    if str(expected) not in out:
        sys.exit(f"peers.sh: {command[0]} did not count {expected} nodes:\n{out}")
    return expected / (usage.ru_utime + usage.ru_stime)


# Tarkon's "bench 8": nodes of its three searches per CPU-second of the whole process.
def bench_run():
    proc = subprocess.Popen([os.path.join(work, "tarkon", "tarkon")], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                            cwd=work)
    proc.stdin.write("bench 8\nquit\n")
    proc.stdin.close()
    out = proc.stdout.read()
    _, _, usage = os.wait4(proc.pid, 0)
    proc.returncode = 0
    found = re.search(r"^Nodes: (\d+)$", out, re.MULTILINE)
    if not found:
        sys.exit(f"peers.sh: Tarkon's bench printed no node count:\n{out}")
    return 3 * int(found.group(1)) / (usage.ru_utime + usage.ru_stime)


def mega(x):
    return f"{x / 1e6:.2f} M"


def table(title, columns, results, ratio_base="Tarkon"):
    print(f"\n{title} (nodes per CPU-second, median of {rounds})\n")
    print("| engine | " + " | ".join(columns) + " |")
    print("|---|" + "---|" * len(columns))
    for name, per_column in results.items():
        cells = []
        for c in columns:
            value = statistics.median(per_column[c])
            base = statistics.median(results[ratio_base][c])
            cells.append(mega(value) if name == ratio_base else
                         f"{mega(value)} (Tarkon {base / value:.2f}x)")
        print(f"| {name} | " + " | ".join(cells) + " |")
    sys.stdout.flush()


print(f"{seconds:g} s per search, {rounds} rounds", flush=True)
if os.environ["PEERS_DO_SEARCH"] != "0":
    speed = {name: {p: [] for p, _ in positions} for name, _, _ in engines}
    memory = {name: [] for name, _, _ in engines}
    bench_speed = []
    for r in range(rounds):
        for pname, fen in positions:
            for name, command, setup in engines:
                nps, kb = search(command, setup, fen)
                speed[name][pname].append(nps)
                memory[name].append(kb)
                print(f"round {r + 1} {pname:8} {name:8} {mega(nps)}", file=sys.stderr,
                      flush=True)
        bench_speed.append(bench_run())
        print(f"round {r + 1} Tarkon bench 8 {mega(bench_speed[-1])}", file=sys.stderr,
              flush=True)
    table("Analysis search", [p for p, _ in positions], speed)
    play = statistics.median(speed["Tarkon"]["bench"])
    bench = statistics.median(bench_speed)
    print(f"\nTarkon on the bench position: analysis {mega(play)}, \"bench 8\" {mega(bench)} "
          f"(play/bench {play / bench:.2f})")
    print("\nPeak resident memory: " +
          ", ".join(f"{name} {max(kb) / 1024:.1f} MB" for name, kb in memory.items()), flush=True)

if os.environ["PEERS_DO_PERFT"] != "0":
    perft_cases = [
        ("start depth 6", positions[0][1], 6, 119060324),
        ("Kiwipete depth 5", positions[1][1], 5, 193690690),
    ]
    speed = {"Tarkon": {c[0]: [] for c in perft_cases}, "Sjeng": {c[0]: [] for c in perft_cases}}
    for r in range(rounds):
        for cname, fen, depth, expected in perft_cases:
            t = perft_run([os.environ["PEERS_PERFT"], fen, str(depth)], "", expected)
            s = perft_run(["/usr/games/sjeng"], f"xboard\nsetboard {fen}\nperft {depth}\nquit\n",
                          expected)
            speed["Tarkon"][cname].append(t)
            speed["Sjeng"][cname].append(s)
            print(f"round {r + 1} {cname}: Tarkon {mega(t)} Sjeng {mega(s)}", file=sys.stderr,
                  flush=True)
    table("Perft", [c[0] for c in perft_cases], speed)
PYTHON
