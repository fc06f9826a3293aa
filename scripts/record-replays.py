#!/usr/bin/env python3
"""Records the plays in tests/replays/ again, each through the game's automation channel.

A replay fails when a rule it passes through changes; when the change is meant, record the
replays again with this script and commit them with the change:

    scripts/record-replays.py build/release/corvel-puzzle            # every play
    scripts/record-replays.py build/release/corvel-puzzle revive-id  # one of them
"""
import json
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "tests", "replays")


class Game:
    def __init__(self, binary, replay, country, now, seed):
        self.data = tempfile.mkdtemp(prefix="corvel-record-")
        args = [binary, "--automation", "--debug", "--key-store", "file", "--data-dir", self.data,
                "--seed", str(seed), "--country", country, "--now", now, "--record", replay]
        self.proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, **request):
        self.proc.stdin.write(json.dumps(request) + "\n")
        self.proc.stdin.flush()
        reply = json.loads(self.proc.stdout.readline())
        return reply

    def close(self):
        self.send(op="quit")
        self.proc.wait(timeout=60)
        subprocess.run(["rm", "-rf", self.data], check=False)

    def state(self):
        return self.send(op="state")

    def start_playing(self, money=None):
        """Past the tutorial, the loading screen gone."""
        self.send(op="set", key="HelpStep", value=8)
        self.send(op="set", key="MoneyFirst150", value=False)
        if money is not None:
            self.send(op="set", key="Money", value=money)
        self.send(op="step", frames=10)
        self.send(op="advance", seconds=5.0)

    def serve_windows(self):
        """Whatever opened over the board is answered: the daily gift taken, a window closed."""
        for name in ("btn_receive", "btnClaim", "btn_close"):
            found = self.send(op="find", name=name)
            if found.get("ok") and found.get("active"):
                self.send(op="tap", name=name)
                self.send(op="advance", seconds=1.0)

    def place_somewhere(self, rng, tries=60):
        for attempt in range(tries):
            r = self.send(op="place", slot=rng.randint(0, 2), row=rng.randint(0, 9), col=rng.randint(0, 9))
            if r.get("placed"):
                self.send(op="advance", seconds=0.5)
                return r
            if attempt % 10 == 9:
                self.serve_windows()
        return None


def tutorial(g):
    """A new player's tutorial, every step, then the first moves of play."""
    g.send(op="advance", seconds=4.0)
    for _ in range(60):
        s = g.state()
        if s.get("state") == "Play":
            break
        placed = False
        for slot in range(3):
            for cell in range(100):
                r = g.send(op="place", slot=slot, row=cell // 10, col=cell % 10)
                if r.get("placed"):
                    placed = True
                    break
            if placed:
                break
        if not placed:
            # A step taught by a button: the refresh, then turning a piece.
            g.send(op="tap", name="btn_refresh")
            for slot in range(3):
                g.send(op="tap", name="objcontainer_%d" % slot)
        g.send(op="advance", seconds=1.5)
    rng = random.Random(1)
    for _ in range(4):
        g.place_somewhere(rng)
        g.send(op="advance", seconds=0.5)


def revive(g):
    """A round one move from its end: the last move ends it, a video revives it, play goes on."""
    g.send(op="ads", rewarded="fill", interstitial="nofill", load_seconds=0.5)
    # Holes on the diagonal and at (0,1), (0,5), (5,0): the domino fits only at (0,0) and the
    # two 3 x 3 squares fit nowhere.
    board = "".join(("0" if (r == c or (r == 0 and c in (1, 5)) or (r == 5 and c == 0)) else "1|0") + "#"
                    for r in range(10) for c in range(10))
    g.send(op="set", key="GameState", value=1)
    g.send(op="set", key="GameData", value=board)
    g.send(op="set", key="NextBlocks", value="1#18#18#")
    g.start_playing()
    g.send(op="place", slot=0, row=0, col=0)
    g.send(op="advance", seconds=2.0)
    g.send(op="tap", name="btn_revive")
    g.send(op="advance", seconds=35.0)  # the video plays out
    rng = random.Random(7)
    for _ in range(3):
        g.place_somewhere(rng)
    g.send(op="advance", seconds=2.0)


def wheel_and_scratch(g):
    """The lucky wheel spun, then a scratch card scratched and closed."""
    g.start_playing(money=20)
    g.send(op="wheel", open=0)
    g.send(op="advance", seconds=1.0)
    g.send(op="tap", name="btnFree")
    g.send(op="advance", seconds=9.0)
    g.send(op="tap", name="btnClaim")
    g.send(op="advance", seconds=3.0)
    g.send(op="scratch", action="open")
    g.send(op="advance", seconds=1.0)
    # The card scratched from corner to corner.
    g.send(op="drag", points=[[200 + 40 * i, 700 + 40 * i] for i in range(18)], frames_per_point=2)
    g.send(op="advance", seconds=4.0)
    g.send(op="scratch", action="close")
    g.send(op="advance", seconds=2.0)


def cash_out(g):
    """A $100 request from the header's cash-out button."""
    g.start_playing(money=650)
    g.send(op="tap", name="btn_openTiXian")
    g.send(op="step", frames=5)
    screen = g.send(op="cashout")
    tier = screen["tiers"][0]["path"]
    g.send(op="tap", path=tier)
    g.send(op="step", frames=2)
    g.send(op="cashout_type", text="player@example.com")
    g.send(op="tap", name="cashOutBtn")
    g.send(op="advance", seconds=3.0)


def rounds(g):
    """Free play on a fresh board: twenty moves."""
    g.start_playing()
    rng = random.Random(3)
    for _ in range(20):
        if g.state().get("state") != "Play":
            break
        g.place_somewhere(rng, tries=30)
    g.send(op="advance", seconds=3.0)


PLAYS = {
    "tutorial-usd": ("US", tutorial),
    "revive-id": ("ID", revive),
    "wheel-scratch-php": ("PH", wheel_and_scratch),
    "cashout-usd": ("US", cash_out),
    "round-php": ("PH", rounds),
    "round-id": ("ID", rounds),
}


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    binary = sys.argv[1]
    names = sys.argv[2:] or list(PLAYS)
    for name in names:
        country, play = PLAYS[name]
        out = os.path.join(OUT, name + ".replay")
        g = Game(binary, out, country, "2026-03-02T10:00:00", seed=sum(map(ord, name)))
        play(g)
        g.close()
        print("recorded", os.path.relpath(out), os.path.getsize(out), "bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
