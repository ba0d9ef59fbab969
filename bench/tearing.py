#!/usr/bin/env python3
"""Counts files torn by a SIGTERM timed around the CRC field's write.

usage: bench/tearing.py VEXSUM... (RUNS, default 3000, runs for each program)

Each run fills a fresh object whose field lies across a page boundary, at
bytes 4095-4096, and gets a SIGTERM after a delay. A first 200 runs with
delays from 0 to 1.2 times an untroubled run's median time find the delay at
which the write comes (the runs before it keep the file, those after it
fill it); the counted runs then draw their delays within 1 ms around it.
The file afterwards is counted as it was, filled, or torn (anything else);
a torn file breaks the promise that a run leaves it whole. Give the program
of an older build beside the new one to compare them.
"""
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

# the field on bytes 4095-4096: a 1-byte header pad, a body of 8168 nibbles
HEX = "4B414C4D49522D58402BD0FE01" + "0" * 8168
BEFORE = bytes.fromhex(HEX)


def run(prog, path, delay):
    with open(path, "wb") as f:
        f.write(BEFORE)
    p = subprocess.Popen([prog, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if delay is not None:
        end = time.perf_counter() + delay
        while time.perf_counter() < end:
            pass
        p.send_signal(signal.SIGTERM)
    p.wait()
    with open(path, "rb") as f:
        return f.read()


def main():
    progs = sys.argv[1:]
    if not progs:
        sys.exit(__doc__)
    runs = int(os.environ.get("RUNS", "3000"))
    rng = random.Random(1)
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "field.lib")
        for prog in progs:
            filled = run(prog, path, None)
            if filled == BEFORE:
                sys.exit(f"{prog}: an untroubled run did not fill the file")
            times = []
            for _ in range(21):
                start = time.perf_counter()
                run(prog, path, None)
                times.append(time.perf_counter() - start)
            median = statistics.median(times)
            probes = []
            for _ in range(200):
                delay = rng.uniform(0, 1.2 * median)
                probes.append((delay, run(prog, path, delay) == BEFORE))
            probes.sort()
            # the delay that best parts the runs that kept the file (before
            # it) from the rest: at first all are taken for filled
            wrong = sum(k for _, k in probes)
            best, at = wrong, 0.0
            for delay, k in probes:
                wrong += -1 if k else 1
                if wrong < best:
                    best, at = wrong, delay
            kept = done = torn = 0
            for _ in range(runs):
                got = run(prog, path, max(0.0, rng.uniform(at - 0.0005, at + 0.0005)))
                if got == BEFORE:
                    kept += 1
                elif got == filled:
                    done += 1
                else:
                    torn += 1
            print(f"{prog}: {runs} runs, a run {median * 1000:.2f} ms, the write at {at * 1000:.2f} ms: "
                  f"{kept} as they were, {done} filled, {torn} torn")


main()
