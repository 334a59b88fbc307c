#!/usr/bin/python3
"""Draws the merge economy over the levels the bot played: gold held and the deal price at each
level's end, drops and game seconds per level, beside the bounds the levels past the tenth keep
(3 to 12 drops, at most 180 s, gold held worth at most 30 tools).

    build/release/woodwright --headless --bot --levels 100 --fixed-dt 0.02 \\
        --data-dir "$(mktemp -d)" --bot-report economy.csv
    tools/plot-economy.py economy.csv docs/economy.png
"""

import csv
import sys

FIRST_CURVED_LEVEL = 11
MAX_DROPS, MIN_DROPS = 12, 3
MAX_SECONDS = 180
MAX_TOOLS_HELD = 30


def main(argv):
    if len(argv) != 3:
        print(f"usage: {argv[0]} REPORT.csv OUT.png", file=sys.stderr)
        return 2
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print("this script needs Debian's python3-matplotlib: sudo apt-get install python3-matplotlib "
              "(and runs with the system's /usr/bin/python3)", file=sys.stderr)
        return 1

    with open(argv[1], newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        print(f"{argv[1]}: no levels in the report", file=sys.stderr)
        return 1
    level = [int(r["level"]) for r in rows]
    held = [int(r["gold_held"]) for r in rows]
    deal = [int(r["deal"]) for r in rows]
    drops = [int(r["drops"]) for r in rows]
    seconds = [float(r["seconds"]) for r in rows]

    fig, axes = plt.subplots(3, 1, figsize=(7.5, 7.5), sharex=True, dpi=80)
    gold, count, time = axes
    gold.plot(level, held, label="gold held at the level's end", color="#c08a1e")
    gold.plot(level, deal, label="deal price", color="#3b6ea8")
    gold.plot(level, [MAX_TOOLS_HELD * d for d in deal], label=f"{MAX_TOOLS_HELD} tools at that price",
              color="#3b6ea8", linestyle=":")
    gold.set_yscale("log")
    gold.set_ylabel("gold")
    gold.legend(loc="upper left", fontsize=8)

    count.bar(level, drops, color="#7a9a4a", width=0.8)
    count.axhline(MAX_DROPS, color="grey", linestyle=":")
    count.axhline(MIN_DROPS, color="grey", linestyle=":")
    count.set_ylabel("drops")

    time.bar(level, seconds, color="#a0522d", width=0.8)
    time.axhline(MAX_SECONDS, color="grey", linestyle=":")
    time.set_ylabel("game seconds")
    time.set_xlabel("level")

    for ax in axes:
        ax.axvspan(0.5, FIRST_CURVED_LEVEL - 0.5, color="#eeeeee", zorder=0)
        ax.grid(axis="y", alpha=0.3)
    gold.set_title("Merge and carve: the bot's levels (shaded: the first ten, tuned by hand)", fontsize=10)
    fig.tight_layout()
    fig.savefig(argv[2])
    print(f"wrote {argv[2]} ({len(rows)} levels)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
