#!/usr/bin/env python3
"""Starts the bundle to its idle main window and quits, beside a minimal Qt Widgets program that
opens one window; prints wall time and peak memory of both and their ratios (target: 1.3 at most).

A second yardstick, a window with a menu bar and one line of text, shows what loading fonts and
menus costs any Qt program before it does anything of its own. Set MACSIM_MACHINE to measure a
described Mac: without one, the OpenCL check asks the system's OpenCL loader, whose drivers (pocl
loads LLVM) can cost more than everything else together."""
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
    text = os.path.join(build, "bench", "text_window")
    for program in (minimal, text, app):
        measure([program], env)  # warm the file cache
    base_wall, base_peak = measure([minimal], env)
    text_wall, text_peak = measure([text], env)
    app_wall, app_peak = measure([app], env)
    print(f"{'program':<22}{'wall (ms)':>12}{'peak (MiB)':>12}")
    print(f"{'minimal Qt window':<22}{base_wall * 1000:>12.1f}{base_peak:>12.1f}")
    print(f"{'window with text':<22}{text_wall * 1000:>12.1f}{text_peak:>12.1f}")
    print(f"{'Wendrik':<22}{app_wall * 1000:>12.1f}{app_peak:>12.1f}")
    wall_ratio, peak_ratio = app_wall / base_wall, app_peak / base_peak
    print(f"{'Wendrik / minimal':<22}{wall_ratio:>12.2f}{peak_ratio:>12.2f}   (target: {TARGET} at most)")
    print(f"{'Wendrik / with text':<22}{app_wall / text_wall:>12.2f}{app_peak / text_peak:>12.2f}")
    met = wall_ratio <= TARGET and peak_ratio <= TARGET
    print("target met" if met else "target NOT met")


if __name__ == "__main__":
    main()
