#!/usr/bin/env python3
"""Starts the bundle to its idle main window and quits, beside a minimal Qt Widgets program that
opens one window; prints wall time and peak memory of both and their ratios (target: 1.3 at most)."""
import os
import statistics
import subprocess
import sys
import time

RUNS = int(os.environ.get("BENCH_RUNS", "15"))
TARGET = 1.3


def measure(argv, env):
    walls, peaks = [], []
    for _ in range(RUNS):
        start = time.perf_counter()
        proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        walls.append(time.perf_counter() - start)
        peaks.append(usage.ru_maxrss / 1024.0)  # KiB -> MiB
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit(f"{argv[0]} exited with {os.waitstatus_to_exitcode(status)}")
    return statistics.median(walls), statistics.median(peaks)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"), FW_QUIT_WHEN_IDLE="1")
    app = os.path.join(build, "Wendrik.app", "Contents", "MacOS", "Wendrik")
    minimal = os.path.join(build, "bench", "minimal_window")
    measure([minimal], env)  # warm the file cache
    base_wall, base_peak = measure([minimal], env)
    app_wall, app_peak = measure([app], env)
    print(f"{'program':<16}{'wall (ms)':>12}{'peak (MiB)':>12}")
    print(f"{'minimal Qt':<16}{base_wall * 1000:>12.1f}{base_peak:>12.1f}")
    print(f"{'Wendrik':<16}{app_wall * 1000:>12.1f}{app_peak:>12.1f}")
    wall_ratio, peak_ratio = app_wall / base_wall, app_peak / base_peak
    print(f"{'ratio':<16}{wall_ratio:>12.2f}{peak_ratio:>12.2f}   (target: {TARGET} at most)")
    met = wall_ratio <= TARGET and peak_ratio <= TARGET
    print("target met" if met else "target NOT met")


if __name__ == "__main__":
    main()
