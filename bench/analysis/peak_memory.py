#!/usr/bin/env python3
"""Runs a command and prints the peak of the memory that it and all its
descendants (the analyzer's workers) take together, in kB, as the sum of
their proportional set sizes: the dictionary that every worker maps is
counted once over all of them, each process's own memory in full.

With --parts it also prints, after the total, the program's own share and
the workers' at that peak, and the largest worker's own peak.

usage: peak_memory.py [--parts] COMMAND [ARG...]   (the command's output goes to /dev/null)"""
import os
import subprocess
import sys
import time


def children_of(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as f:
                found += [int(c) for c in f.read().split()]
    except OSError:
        pass
    return found


def pss_kb(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def main():
    parts = sys.argv[1:2] == ["--parts"]
    command = sys.argv[2:] if parts else sys.argv[1:]
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    peak = 0
    program_at_peak = 0
    largest_worker = 0
    while process.poll() is None:
        tree = [process.pid]
        i = 0
        while i < len(tree):
            tree += children_of(tree[i])
            i += 1
        sizes = [pss_kb(p) for p in tree]
        if sum(sizes) > peak:
            peak = sum(sizes)
            program_at_peak = sizes[0]
        largest_worker = max([largest_worker] + sizes[1:])
        time.sleep(0.005)
    if process.returncode != 0:
        sys.exit(f"the command ended with status {process.returncode}")
    if parts:
        print(peak, program_at_peak, peak - program_at_peak, largest_worker)
    else:
        print(peak)


main()
