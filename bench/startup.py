#!/usr/bin/env python3
"""Starts the bundle to its idle main window and quits, beside a minimal Qt Widgets program that
opens one window; prints wall time and peak memory of both and their ratios (target: 1.3 at most).

A second yardstick, a window with a menu bar and one line of text, shows what loading fonts and
menus costs any Qt program before it does anything of its own. Set MACSIM_MACHINE to measure a
described Mac: without one, the OpenCL check asks the system's OpenCL loader, whose drivers (pocl
loads LLVM) can cost more than everything else together.

A last case starts the bundle for a described Mac whose model line is 1 MiB long, beside the same Mac
with an ordinary model line (target: the window opens in under a second)."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(os.environ.get("BENCH_RUNS", "15"))
TARGET = 1.3
LONG_MODEL_RUNS = 3
LONG_MODEL_TARGET = 1.0  # seconds


def measure(argv, env, runs=RUNS):
    walls, peaks = [], []
    for _ in range(runs):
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
    long_model(app, env)


def long_model(app, env):
    """The window of a Mac whose model identifier is 1 MiB long, beside an ordinary one."""
    with tempfile.TemporaryDirectory() as folder:
        walls = {}
        for label, model in (("model MacBookPro8,1", "MacBookPro8,1"),
                             ("model 1 MiB long", "MacBookPro8,1" + "x" * (1 << 20))):
            machine = os.path.join(folder, "mac.machine")
            with open(machine, "w") as f:
                f.write("cpu_hz = 2300000000\nopencl_gpus = 1\nmodel = " + model[: (1 << 20) - 64] + "\n")
            walls[label], _ = measure([app], dict(env, MACSIM_MACHINE=machine), LONG_MODEL_RUNS)
        print()
        print(f"{'described Mac':<22}{'wall (ms)':>12}")
        for label, wall in walls.items():
            print(f"{label:<22}{wall * 1000:>12.1f}")
        met = walls["model 1 MiB long"] <= LONG_MODEL_TARGET
        print(f"1 MiB model line: {'target met' if met else 'target NOT met'} (under {LONG_MODEL_TARGET:.0f} s)")


if __name__ == "__main__":
    main()
