#!/usr/bin/env python3
"""Runs the program and the floor side by side and prints a table of figures.

Usage: bench/run.py BUILD_DIR [--seconds N] [--soak SECONDS] [--markdown FILE]

Each run gets its own Xvfb screen of 1920x1080, is pinned to two cores
(taskset -c 0,1) and measured over N seconds after a warm-up. With --together
the CPU and RSS rows run the program and the floor at the same time, each on
two cores of its own (0,1 and 2,3, swapped from one pair of runs to the next).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")
CORES = "0,1"
# Where the floor runs while the program runs on CORES (--together).
OTHER_CORES = "2,3"
TOGETHER = False
WARMUP = 3.0
STARTUP_PAUSE = 0.5
STARTUP_RUNS = 15


def start_xvfb():
    r, w = os.pipe()
    # The X server runs on cores of its own, so that the measured cores carry
    # the measured programs alone.
    measured = {int(c) for c in (CORES + ("," + OTHER_CORES if TOGETHER else "")).split(",")}
    others = sorted(set(range(os.cpu_count() or 1)) - measured)
    pin = ["taskset", "-c", ",".join(map(str, others))] if others else []
    proc = subprocess.Popen(
        pin + ["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
        pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    num = b""
    while not num.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        num += chunk
    os.close(r)
    return proc, ":" + num.decode().strip()


def first_start_env(display):
    """The environment of one start: its own empty settings folder, so every
    run is a first start and none of them reads or leaves remembered state."""
    config = tempfile.mkdtemp(prefix="cm-bench-config-")
    return dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config), config


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def fd_count(pid):
    return len(os.listdir(f"/proc/{pid}/fd"))


def read_stats(path):
    first, samples = None, []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if parts[0] == "first_frame":
                first = float(parts[1])
            elif parts[0] == "sample":
                samples.append((float(parts[1]), int(parts[2]), int(parts[3])))
    return first, samples


def rate(samples, t0, t1, index):
    inside = [s for s in samples if t0 <= s[0] <= t1]
    if len(inside) < 2:
        return float("nan")
    a, b = inside[0], inside[-1]
    return (b[index] - a[index]) / (b[0] - a[0])


def measure(exe, args, seconds, env_extra=None, soak=False, cores=None):
    xvfb, display = start_xvfb()
    env, config = first_start_env(display)
    try:
        env.update(env_extra or {})
        stats = tempfile.NamedTemporaryFile(delete=False, suffix=".log").name
        quit_at = WARMUP + seconds + 2
        cmd = ["taskset", "-c", cores or CORES, exe, "--stats", stats, "--quit-at",
               str(quit_at)] + args
        proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(WARMUP)
        t0, c0 = time.monotonic(), cpu_seconds(proc.pid)
        rss0, fd0 = status_kb(proc.pid, "VmRSS"), fd_count(proc.pid)
        xres0 = x_resources(display, proc.pid) if soak else None
        time.sleep(seconds)
        t1, c1 = time.monotonic(), cpu_seconds(proc.pid)
        rss1, fd1 = status_kb(proc.pid, "VmRSS"), fd_count(proc.pid)
        xres1 = x_resources(display, proc.pid) if soak else None
        peak = status_kb(proc.pid, "VmHWM")
        proc.wait(timeout=60)
        _, samples = read_stats(stats)
        os.unlink(stats)
        return {
            "ticks": rate(samples, t0, t1, 1),
            "frames": rate(samples, t0, t1, 2),
            "cpu": (c1 - c0) / (t1 - t0),
            "peak_rss_mb": peak / 1024,
            "rss0_mb": rss0 / 1024, "rss1_mb": rss1 / 1024,
            "fd0": fd0, "fd1": fd1, "xres0": xres0, "xres1": xres1,
        }
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(config, ignore_errors=True)


def startup_ms(prog, floor, size, runs=15):
    """Medians of the time from exec to the first presented frame, program and
    floor started in turn on one X server, each start after a pause in which
    the server finishes with the last client. A single start varies by tens of
    milliseconds, and back-to-back starts find the server still tearing down
    the previous client's windows and GL buffers."""
    xvfb, display = start_xvfb()
    try:
        values = {prog: [], floor: []}
        for i in range(runs):
            for exe in (prog, floor) if i % 2 == 0 else (floor, prog):
                time.sleep(STARTUP_PAUSE)
                stats = tempfile.NamedTemporaryFile(delete=False, suffix=".log").name
                env, config = first_start_env(display)
                started = time.monotonic()
                subprocess.run(["taskset", "-c", CORES, exe, "--stats", stats, "--quit-at", "1",
                                "--client", size], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, timeout=60)
                shutil.rmtree(config, ignore_errors=True)
                first, _ = read_stats(stats)
                os.unlink(stats)
                if first:
                    values[exe].append((first - started) * 1000)
        out = []
        for exe in (prog, floor):
            v = sorted(values[exe])
            out.append({"median": v[len(v) // 2] if v else float("nan"),
                        "low": v[0] if v else float("nan"), "high": v[-1] if v else float("nan"),
                        "n": len(v)})
        return out
    finally:
        xvfb.terminate()
        xvfb.wait()


def x_resources(display, pid):
    """X resources (windows, GCs, pixmaps, ...) of the program's client, from
    xrestop, or None without it. Clients are matched by the application name in
    their description, since xrestop often cannot tell their PID."""
    try:
        out = subprocess.run(["xrestop", "-d", display, "-b", "-m", "1"], capture_output=True,
                             text=True, timeout=20).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    counted = ("windows", "GCs", "fonts", "pixmaps", "pictures", "glyphsets", "colormaps",
               "passive grabs", "cursors", "unknowns")
    total, name, found, mine = 0, "", False, False
    for line in out.splitlines():
        head = re.match(r"^\d+ - (.*) \( PID:\s*(\S+)", line)
        if head:
            name = head.group(1)
            mine = "composite-motion" in name or head.group(2) == str(pid)
            continue
        if ":" in line and mine:
            key, value = (part.strip() for part in line.split(":", 1))
            if key in counted and value.split() and value.split()[0].isdigit():
                total += int(value.split()[0])
                found = True
    return total if found else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--soak", type=float, default=0, help="also soak for this many seconds")
    ap.add_argument("--markdown", help="write the table to this file too")
    ap.add_argument("--cores", default="0,1", help="the two cores to pin to")
    ap.add_argument("--other-cores", default="2,3",
                    help="the two cores the floor runs on while the program runs")
    ap.add_argument("--together", action="store_true",
                    help="run program and floor side by side in the CPU and RSS rows")
    ap.add_argument("--only-soak", action="store_true", help="run the soak alone")
    ap.add_argument("--only-startup", action="store_true", help="only the start-up rows")
    ap.add_argument("--only-study", action="store_true",
                    help="only the rows with vectors, traces and the analysis window")
    ap.add_argument("--study-runs", type=int, default=5,
                    help="alternate runs of program and floor for each size's rows (medians)")
    a = ap.parse_args()
    global CORES, OTHER_CORES, TOGETHER
    CORES, OTHER_CORES, TOGETHER = a.cores, a.other_cores, a.together
    prog = os.path.join(a.build, "bench", "composite-motion-measured")
    floor = os.path.join(a.build, "bench", "floor")
    rows = []
    lines = ["| size | what | program | floor | ratio | bar |", "|---|---|---|---|---|---|"]
    if a.only_soak:
        soak(prog, a.soak or 3600, lines)
        finish(lines, a.markdown)
        return
    if a.only_startup:
        for size in ("822x739", "1920x1080"):
            lines += startup_lines(size, *startup_ms(prog, floor, size, STARTUP_RUNS))
        finish(lines, a.markdown)
        return
    study_rows = []
    for size in ("822x739", "1920x1080"):
        # Every vector, both traces and the analysis window open, from the start,
        # against the floor drawing the same overlay. A 30 s figure varies by
        # several per cent from run to run: runs alternate and medians count.
        s, fs = measure_pairs(prog, floor, ["--client", size, "--study"], a.seconds,
                              a.study_runs, f"{size}: study")
        study_rows.append((size, s, fs))
        if a.only_study:
            continue
        p, f = measure_pairs(prog, floor, ["--client", size], a.seconds, a.study_runs,
                             f"{size}: plain")
        rows.append((size, p, f, startup_ms(prog, floor, size, STARTUP_RUNS)))
    if a.only_study:
        study_lines(study_rows, lines)
        finish(lines, a.markdown)
        return
    idle = {}
    for name, extra in (("paused", ["--pause-at", "1"]), ("run over", ["--run-over"])):
        idle[name] = measure(prog, ["--client", "1920x1080"] + extra, a.seconds)
    drag = measure(prog, ["--client", "822x739", "--orbit"], a.seconds)

    for size, p, f, startup in rows:
        lines += [
            f"| {size} | ticks/s | {p['ticks']:.2f} | {f['ticks']:.2f} | | >= 39.8 |",
            f"| {size} | frames presented/s | {p['frames']:.2f} | {f['frames']:.2f} | | |",
            f"| {size} | CPU, % of one core (median of {p['n']}) | {100*p['cpu']:.1f} | "
            f"{100*f['cpu']:.1f} | "
            f"{p['cpu']/f['cpu']:.2f} | <= 1.0 |",
            f"| {size} | CPU ratio of each pair, in run order | "
            f"{', '.join(f'{x:.2f}' for x in p['pairs'])} | | | |",
        ] + startup_lines(size, *startup) + [
            f"| {size} | peak RSS, MiB (median of {p['n']}) | {p['peak_rss_mb']:.1f} | "
            f"{f['peak_rss_mb']:.1f} | "
            f"{p['peak_rss_mb']/f['peak_rss_mb']:.2f} | <= 1.15 |",
        ]
    for name, r in idle.items():
        lines.append(f"| 1920x1080 | CPU {name}, % of one core | {100*r['cpu']:.2f} | | | <= 3 |")
    lines.append(f"| 822x739 | dragging: ticks/s, frames/s | {drag['ticks']:.2f}, "
                 f"{drag['frames']:.2f} | | | frames = ticks |")
    study_lines(study_rows, lines)
    if a.soak:
        soak(prog, a.soak, lines)
    finish(lines, a.markdown)


def measure_together(prog, floor, args, seconds, swap):
    """The program and the floor run at the same time, each on its own pair of
    cores and its own X server. The speed of this kind of machine drifts by
    more than the difference measured (the frame benchmark read 0.8 ms and
    2.0 ms a frame hours apart on the same build), so runs one after the other
    compare moments as much as programs; side by side, both see the same ones."""
    cores = (OTHER_CORES, CORES) if swap else (CORES, OTHER_CORES)
    out = {}

    def run(exe, on):
        out[exe] = measure(exe, args, seconds, cores=on)

    threads = [threading.Thread(target=run, args=(exe, on))
               for exe, on in ((prog, cores[0]), (floor, cores[1]))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    return out[prog], out[floor]


def measure_pairs(prog, floor, args, seconds, count, label):
    """Alternate runs of program and floor (side by side with --together, the
    cores swapped from one pair to the next): medians of each, and the
    program's CPU against the floor's in every pair, in run order."""
    if TOGETHER:
        runs = [measure_together(prog, floor, args, seconds, i % 2 == 1)
                for i in range(max(1, count))]
    else:
        runs = [(measure(prog, args, seconds), measure(floor, args, seconds))
                for _ in range(max(1, count))]
    print(f"{label} {runs}", file=sys.stderr)
    p, f = median_run([r[0] for r in runs]), median_run([r[1] for r in runs])
    p["pairs"] = [r[0]["cpu"] / r[1]["cpu"] for r in runs]
    return p, f


def startup_lines(size, p, f):
    return [
        f"| {size} | exec to first frame, ms (median of {p['n']}) | {p['median']:.0f} | "
        f"{f['median']:.0f} | {p['median']/f['median']:.2f} | <= 1.1 |",
        f"| {size} | exec to first frame, ms (lowest - highest) | "
        f"{p['low']:.0f} - {p['high']:.0f} | {f['low']:.0f} - {f['high']:.0f} | | |",
    ]


def median_run(results):
    out = {}
    for key in ("ticks", "frames", "cpu", "peak_rss_mb"):
        values = sorted(r[key] for r in results)
        out[key] = values[len(values) // 2]
    out["n"] = len(results)
    return out


def study_lines(study_rows, lines):
    for size, s, f in study_rows:
        lines += [
            f"| {size}, study tools on | ticks/s, frames/s | {s['ticks']:.2f}, {s['frames']:.2f} "
            f"| {f['ticks']:.2f}, {f['frames']:.2f} | | >= 39.8 |",
            f"| {size}, study tools on | CPU, % of one core (median of {s['n']}) | {100*s['cpu']:.1f} | "
            f"{100*f['cpu']:.1f} | {s['cpu']/f['cpu']:.2f} | <= 1.0 |",
            f"| {size}, study tools on | CPU ratio of each pair, in run order | "
            f"{', '.join(f'{x:.2f}' for x in s['pairs'])} | | | |",
            f"| {size}, study tools on | peak RSS, MiB (median of {s['n']}) | {s['peak_rss_mb']:.1f} | "
            f"{f['peak_rss_mb']:.1f} | {s['peak_rss_mb']/f['peak_rss_mb']:.2f} | <= 1.15 |",
        ]


def soak(prog, seconds, lines):
    """The program with the defaults and a camera that never stops turning."""
    s = measure(prog, ["--client", "822x739", "--orbit"], seconds, soak=True)
    growth = (s["rss1_mb"] - s["rss0_mb"]) / s["rss0_mb"] * 100
    lines.append(f"| soak {seconds:.0f} s | RSS start -> end, MiB | {s['rss0_mb']:.1f} -> "
                 f"{s['rss1_mb']:.1f} ({growth:+.2f} %) | | | within 2 % |")
    lines.append(f"| soak | open fds start -> end | {s['fd0']} -> {s['fd1']} | | | no growth |")
    lines.append(f"| soak | X resources start -> end | {s['xres0']} -> {s['xres1']} | | | "
                 f"no growth |")
    lines.append(f"| soak | ticks/s, frames/s | {s['ticks']:.2f}, {s['frames']:.2f} | | | |")


def finish(lines, markdown):
    table = "\n".join(lines)
    print(table)
    if markdown:
        with open(markdown, "w") as f:
            f.write(table + "\n")


if __name__ == "__main__":
    main()
