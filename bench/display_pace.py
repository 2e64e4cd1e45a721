#!/usr/bin/env python3
"""Processor per reading of the real program on an X server, at a meter's pace.

The program runs on Xvfb (the xcb platform) with its main window shown, reading a
pseudo-terminal on which this script plays the meter: the history first, as fast as the
terminal takes it, then one line every 1/PACE s, each byte at the speed of the wire. Printed
per line: processor of every thread of the program, of the X server, and the program's
wakeups (waits it gave up). A figure, never a pass mark.

    bench/display_pace.py --program now=build-rel/src/Quovalis \
        [--program before=OTHER/Quovalis] [--peer serialplot=PATH] \
        [--paces 1,20] [--stored 1000,29000] [--seconds 30] [--rounds 1]

A peer plotter (--peer serialplot=PATH, SerialPlot 0.12) gets rows of the same length it can
read: the same two values, zero-padded, ';' between them, and its buffer set to the history.
"""

import argparse
import fcntl
import os
import pty
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
RECORDED = os.path.join(ROOT, "tests", "e2e", "data", "wtw_slug_lines.txt")
EXAMPLE_INI = os.path.join(ROOT, "tests", "config", "data", "example.ini")
WIDTH, HEIGHT = 1696, 728


def meter_lines(count):
    """The recorded ';' lines over and over, each its own time and value."""
    with open(RECORDED, "rb") as f:
        recorded = [l.strip() for l in f.read().split(b"\n") if l.strip()]
    lines = []
    for i in range(count):
        fields = recorded[i % len(recorded)].split(b";")
        s = i % 86400
        fields[3] = b"10.05.2093 %02d:%02d:%02d" % (s // 3600, s // 60 % 60, s % 60)
        fields[4] = b"%.1f" % (10.0 + (i % 997) / 10.0)
        lines.append(b";".join(fields) + b"\r\n")
    return lines


def peer_line(line):
    """The same values for a plotter that reads numbers only, padded to the same length."""
    fields = line.split(b";")
    values = [fields[4], fields[7]]
    room = len(line) - 2 - (len(values) - 1)
    first = values[0].rjust(room - len(values[1]), b"0")
    return first + b";" + values[1] + b"\r\n"


def task_usage(pid):
    """(processor ns, voluntary switches) summed over the threads alive now."""
    cpu = waits = 0
    try:
        tasks = os.listdir("/proc/%d/task" % pid)
    except FileNotFoundError:
        return 0, 0
    for t in tasks:
        try:
            with open("/proc/%d/task/%s/schedstat" % (pid, t)) as f:
                cpu += int(f.read().split()[0])
            with open("/proc/%d/task/%s/status" % (pid, t)) as f:
                for row in f:
                    if row.startswith("voluntary_ctxt_switches"):
                        waits += int(row.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return cpu, waits


def waiting_bytes(fd):
    buf = fcntl.ioctl(fd, termios.FIONREAD, struct.pack("i", 0))
    return struct.unpack("i", buf)[0]


def send_paced(master, data, baud, at):
    """Each byte at the speed of the wire from `at`; returns when the last one is written."""
    byte = 10.0 / baud
    for i in range(len(data)):
        delay = at + i * byte - time.monotonic()
        if delay > 0:
            time.sleep(delay)
        os.write(master, data[i:i + 1])


def xdotool(display, *args):
    return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, timeout=30)


def window_of(display, pid, deadline_s=30):
    end = time.monotonic() + deadline_s
    while time.monotonic() < end:
        r = xdotool(display, "search", "--onlyvisible", "--pid", str(pid), "--name", ".")
        ids = [w for w in r.stdout.split() if w]
        if ids:
            return ids
        time.sleep(0.2)
    return []


def press(display, pid, key):
    """A key to the program's widest window; no window manager runs, so focus it first."""
    ids = window_of(display, pid)
    best, width = None, -1
    for w in ids:
        geo = xdotool(display, "getwindowgeometry", w).stdout
        for row in geo.splitlines():
            if "Geometry:" in row:
                wpx = int(row.split()[1].split("x")[0])
                if wpx > width:
                    best, width = w, wpx
    if best is None:
        raise RuntimeError("no window of process %d" % pid)
    xdotool(display, "windowfocus", "--sync", best)
    time.sleep(0.3)
    xdotool(display, "key", key)
    return best, width


class Quovalis:
    """The program under its own configuration folder, the meter behind COM7."""

    def __init__(self, path):
        self.path = path

    def prepare(self, home, port, baud, stored):
        with open(EXAMPLE_INI, "rb") as f:
            rows = f.read().split(b"\r\n")
        # Row 1 of the table: the port's speed and the time marker of ';' lines.
        for n, row in enumerate(rows):
            if row.startswith(b"1,x,"):
                row = row.replace(b",9600,", b",%d," % baud, 1)
                rows[n] = row[:-1] + b"::" if row.endswith(b":") else row
                break
        with open(os.path.join(home, "Quovalis.ini"), "wb") as f:
            f.write(b"\r\n".join(rows))
        folder = os.path.join(home, "terrain")
        os.mkdir(folder)
        prm = [folder + "/", "false", "0", "0,255,0", "255,255,255", "true", "0", "false", "5",
               "500", "1", "Forage1", "false", "false", "false", "false", "xdg-open", "0", "true",
               "\u00b5=0;m=3;k=1;F=3", "tra\u00e7age => t0", "1.02"]
        with open(os.path.join(home, "Quovalis.prm"), "wb") as f:
            for line in prm + [""] * (30 - len(prm)):
                f.write(line.encode("cp1252") + b"\r\n")
        return dict(QUOVALIS_HOME=home, QUOVALIS_COM7=port)

    def command(self):
        return [self.path, "-platform", "xcb"]

    def start(self, display, pid, port):
        # The folder is confirmed at each start (Return), then Start.
        press(display, pid, "Return")
        time.sleep(0.5)
        return press(display, pid, "F6")[1]

    def line(self, meter):
        return meter


class SerialPlot:
    """A peer plotter, configured through its settings file, opened with its key. Its buffer
    holds the history unless given (its own default is 1 000 samples)."""

    def __init__(self, path, buffer=None):
        self.path = path
        self.buffer = buffer

    def prepare(self, home, port, baud, stored):
        conf = os.path.join(home, ".config", "serialplot")
        os.makedirs(conf)
        with open(os.path.join(conf, "serialplot.conf"), "w") as f:
            f.write("[MainWindow]\nsize=@Size(%d %d)\npos=@Point(0 0)\nmaximized=false\n"
                    "[Port]\nselectedPort=%s\nbaudRate=%d\nparity=none\ndataBits=8\nstopBits=1\n"
                    "flowControl=none\n"
                    "[DataFormat]\nformat=ascii\n"
                    "[DataFormat_ASCII]\nnumOfChannels=2\ndelimiter=\";\"\ncustomDelimiter=\";\"\n"
                    "filterMode=disabled\n"
                    "[Plot]\nnumOfSamples=%d\nplotWidth=%d\nindexAsX=true\nautoScale=true\n"
                    "[UpdateCheck]\nperiodicCheck=false\n"
                    % (WIDTH, HEIGHT, port, baud, self.buffer or stored, self.buffer or stored))
        shim = os.path.join(home, "pty_modem_lines.so")
        subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", shim,
                        os.path.join(HERE, "pty_modem_lines.c"), "-ldl"], check=True)
        return dict(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), LD_PRELOAD=shim)

    def command(self):
        return [self.path, "-platform", "xcb"]

    def start(self, display, pid, port):
        # Its settings keep only a port it lists; a pseudo-terminal is typed into the port box
        # of its Port panel (shown first, at the same place in every run), then F12 opens it.
        press(display, pid, "Escape")
        xdotool(display, "mousemove", "264", "497", "click", "--repeat", "3", "1")
        xdotool(display, "key", "ctrl+a")
        xdotool(display, "type", port)
        xdotool(display, "key", "Return")
        time.sleep(0.5)
        return press(display, pid, "F12")[1]

    def line(self, meter):
        return peer_line(meter)


def run_one(display, xserver, label, program, pace, stored, seconds, idle, profile, keep):
    baud = 9600 if pace * 135 * 10 < 9600 * 0.8 else 57600
    count = max(2, int(seconds * pace))
    meter = meter_lines(stored + count)
    sent = [program.line(l) for l in meter]
    master, slave = pty.openpty()
    port = os.ttyname(slave)
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~(termios.ECHO | termios.ICANON)
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    home = tempfile.mkdtemp(prefix="pace-")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    env.update(program.prepare(home, port, baud, stored))
    log = open(os.path.join(home, "program.log"), "wb")
    proc = subprocess.Popen(program.command(), env=env, stdout=log, stderr=subprocess.STDOUT,
                            cwd=home, start_new_session=True)
    try:
        time.sleep(2.0)
        width = program.start(display, proc.pid, port)
        time.sleep(1.0)
        # The history, as fast as the terminal takes it; then let the program settle.
        history = b"".join(sent[:stored])
        view = memoryview(history)
        while view:
            n = os.write(master, view[:4096])
            view = view[n:]
        end = time.monotonic() + 300
        while waiting_bytes(slave) > 0 and time.monotonic() < end:
            time.sleep(0.1)
        # Until the history is drawn and the program falls quiet (under 2 % of a core a second).
        for _ in range(120):
            before = task_usage(proc.pid)[0]
            time.sleep(1.0)
            if task_usage(proc.pid)[0] - before < 2e7:
                break
        # Silent meter, port open: what the program costs between lines.
        i0 = task_usage(proc.pid)
        time.sleep(idle)
        i1 = task_usage(proc.pid)
        perf = None
        if profile:
            perf = subprocess.Popen(["perf", "record", "-q", "-F", "999", "--call-graph", "dwarf,16384", "-p", str(proc.pid),
                                     "-o", os.path.join(profile, "%s-%g-%d.data" % (label, pace, stored))],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1.0)
        p0, x0 = task_usage(proc.pid), task_usage(xserver)
        t0 = time.monotonic()
        at = t0
        for line in sent[stored:]:
            send_paced(master, line, baud, at)
            at += 1.0 / pace
            delay = at - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        elapsed = time.monotonic() - t0
        p1, x1 = task_usage(proc.pid), task_usage(xserver)
        if perf:
            perf.send_signal(signal.SIGINT)
            perf.wait()
        alive = proc.poll() is None
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
        os.close(master)
        os.close(slave)
        log.close()
    result = dict(label=label, pace=pace, stored=stored, lines=count, width=width,
                  program_ms=(p1[0] - p0[0]) / 1e6 / count, xserver_ms=(x1[0] - x0[0]) / 1e6 / count,
                  wakeups=(p1[1] - p0[1]) / count, seconds=elapsed, alive=alive,
                  idle_percent=(i1[0] - i0[0]) / 1e7 / idle)
    if keep:
        print("  (%s: its configuration folder and output, program.log)" % home, flush=True)
    else:
        shutil.rmtree(home, ignore_errors=True)
    return result


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--program", action="append", default=[], metavar="LABEL=PATH")
    ap.add_argument("--peer", action="append", default=[], metavar="serialplot=PATH")
    ap.add_argument("--peer-buffer", action="append", default=[], metavar="LABEL=SAMPLES",
                    help="that peer's buffer instead of the history's length")
    ap.add_argument("--paces", default="1,20")
    ap.add_argument("--stored", default="1000,29000")
    ap.add_argument("--seconds", type=float, default=30)
    ap.add_argument("--idle", type=float, default=10, help="seconds of silence measured first")
    ap.add_argument("--rounds", type=int, default=1)
    ap.add_argument("--keep", action="store_true", help="keep each run's folder and output")
    ap.add_argument("--profile", metavar="FOLDER",
                    help="perf record of the paced lines, one file a run (the figures then include perf)")
    ap.add_argument("--display", default=":57")
    a = ap.parse_args()
    runs = []
    for spec in a.program:
        label, _, path = spec.partition("=")
        runs.append((label, Quovalis(os.path.abspath(path))))
    buffers = dict(b.split("=") for b in a.peer_buffer)
    for spec in a.peer:
        label, _, path = spec.partition("=")
        buffer = int(buffers[label]) if label in buffers else None
        runs.append((label, SerialPlot(os.path.abspath(path), buffer)))
    if not runs:
        ap.error("give at least one --program")
    for tool in ("Xvfb", "xdotool"):
        if shutil.which(tool) is None:
            sys.exit("%s is needed (Debian packages xvfb and xdotool)" % tool)
    xvfb = subprocess.Popen(["Xvfb", a.display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.5)
        print("per line: processor of the program and of the X server, the program's wakeups;"
              " idle: share of a core, port open, meter silent")
        print("%-10s %5s %7s %6s %12s %12s %10s %8s" % (
            "program", "pace", "stored", "lines", "program ms", "X server ms", "wakeups", "idle %"))
        for stored in [int(s) for s in a.stored.split(",")]:
            for pace in [float(p) for p in a.paces.split(",")]:
                for _ in range(a.rounds):
                    for label, program in runs:
                        r = run_one(a.display, xvfb.pid, label, program, pace, stored, a.seconds,
                                    a.idle, a.profile, a.keep)
                        print("%-10s %5g %7d %6d %12.3f %12.3f %10.1f %8.3f%s" % (
                            r["label"], r["pace"], r["stored"], r["lines"], r["program_ms"],
                            r["xserver_ms"], r["wakeups"], r["idle_percent"],
                            "" if r["alive"] else "   (the program ended early)"), flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
