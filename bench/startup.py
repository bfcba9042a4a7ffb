#!/usr/bin/env python3
"""Starts the bundle until its main window has been drawn and quits (FW_QUIT_WHEN_IDLE), beside a
minimal Qt Widgets program that opens one window; prints wall time and peak memory of each, medians
of BENCH_RUNS runs, and Wendrik's ratios to the minimal window (targets: 1.8 wall, 1.3 memory).

Wendrik runs twice: as a described Mac (MACSIM_MACHINE, tests/fixtures/macs/MacBookPro8-1.machine
unless the variable names another) and as this machine (no MACSIM_MACHINE), where the OpenCL check
waits for the bundle's OpenCL helper. The helper is a child process: whoever waits for Wendrik sees
the larger of the two peaks, so Wendrik's own peak comes from the program itself (FW_USAGE_FILE),
and the helper's own figures, measured alone, stand beside it. A window with a menu bar and one line
of text shows what loading fonts and menus costs any Qt program before it does anything of its own.

A last case starts the bundle for a described Mac whose model line is 1 MiB long, beside the same Mac
with an ordinary model line (target: the window opens in under a second)."""
import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = int(os.environ.get("BENCH_RUNS", "21"))
WALL_TARGET = 1.8
PEAK_TARGET = 1.3
LONG_MODEL_RUNS = 3
LONG_MODEL_TARGET = 1.0  # seconds
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def measure(argv, env, runs=RUNS):
    """Medians of wall time (s), peak memory as the waiting parent sees it (MiB), and the program's
    own peak (MiB) when it reports one."""
    walls, peaks, own = [], [], []
    with tempfile.TemporaryDirectory() as scratch:
        usage = os.path.join(scratch, "usage")
        env = dict(env, FW_USAGE_FILE=usage)
        for _ in range(runs):
            start = time.perf_counter()
            proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, rusage = os.wait4(proc.pid, 0)
            walls.append(time.perf_counter() - start)
            peaks.append(rusage.ru_maxrss / 1024.0)  # KiB -> MiB
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit(f"{argv[0]} exited with {os.waitstatus_to_exitcode(status)}")
            if os.path.exists(usage):
                with open(usage) as f:
                    own.append(int(f.read().split()[1]) / 1024.0)
                os.remove(usage)
    return statistics.median(walls), statistics.median(peaks), statistics.median(own) if own else None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    base_env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"), FW_QUIT_WHEN_IDLE="1")
    described = dict(base_env)
    described.setdefault("MACSIM_MACHINE", os.path.join(SOURCE, "tests", "fixtures", "macs", "MacBookPro8-1.machine"))
    this_machine = {k: v for k, v in base_env.items() if k != "MACSIM_MACHINE"}
    macos = os.path.join(build, "Wendrik.app", "Contents", "MacOS")
    app, helper = os.path.join(macos, "Wendrik"), os.path.join(macos, "WendrikOpenCL")
    minimal = os.path.join(build, "bench", "minimal_window")
    text = os.path.join(build, "bench", "text_window")

    runs = [
        ("minimal Qt window", minimal, base_env),
        ("window with text", text, base_env),
        ("Wendrik, described Mac", app, described),
        ("Wendrik, this machine", app, this_machine),
        ("OpenCL helper alone", helper, this_machine),
    ]
    for _, program, env in runs:
        subprocess.run([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)  # warm the file cache
    results = {name: measure([program], env) for name, program, env in runs}

    print(f"medians of {RUNS} runs; the machine may be busy: compare within one run only")
    print(f"{'program':<26}{'wall (ms)':>10}{'peak (MiB)':>12}{'with children':>15}")
    for name, (wall, peak, own) in results.items():
        shown = own if own is not None else peak
        children = f"{peak:>15.1f}" if own is not None else ""
        print(f"{name:<26}{wall * 1000:>10.1f}{shown:>12.1f}{children}")

    base_wall, base_peak, _ = results["minimal Qt window"]
    met = True
    print(f"\nratios to the minimal window (targets: wall {WALL_TARGET}, peak {PEAK_TARGET} at most)")
    for name in ("Wendrik, described Mac", "Wendrik, this machine"):
        wall, peak, own = results[name]
        wall_ratio, peak_ratio = wall / base_wall, (own if own is not None else peak) / base_peak
        ok = wall_ratio <= WALL_TARGET and peak_ratio <= PEAK_TARGET
        met = met and ok
        print(f"{name:<26}{wall_ratio:>10.2f}{peak_ratio:>12.2f}   {'met' if ok else 'NOT met'}")
    print("targets met" if met else "targets NOT met")
    long_model(app, base_env)


def long_model(app, env):
    """The window of a Mac whose model identifier is 1 MiB long, beside an ordinary one."""
    with tempfile.TemporaryDirectory() as folder:
        walls = {}
        for label, model in (("model MacBookPro8,1", "MacBookPro8,1"),
                             ("model 1 MiB long", "MacBookPro8,1" + "x" * (1 << 20))):
            machine = os.path.join(folder, "mac.machine")
            with open(machine, "w") as f:
                f.write("cpu_hz = 2300000000\nopencl_gpus = 1\nmodel = " + model[: (1 << 20) - 64] + "\n")
            walls[label], _, _ = measure([app], dict(env, MACSIM_MACHINE=machine), LONG_MODEL_RUNS)
        print(f"\n{'described Mac':<26}{'wall (ms)':>10}")
        for label, wall in walls.items():
            print(f"{label:<26}{wall * 1000:>10.1f}")
        met = walls["model 1 MiB long"] <= LONG_MODEL_TARGET
        print(f"1 MiB model line: {'target met' if met else 'target NOT met'} (under {LONG_MODEL_TARGET:.0f} s)")


if __name__ == "__main__":
    main()
