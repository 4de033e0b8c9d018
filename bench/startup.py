#!/usr/bin/env python3
"""Start-up time to a visible window: starts each program in turn, ROUNDS
times, alternately, and polls the X server every 10 ms until a viewable
top-level window with the program's title appears. Prints each time, then
the median and range of each program and the ratio of the medians, and the
same for the CPU time its main thread had used by then (less swayed by
other work on the machine than the wall-clock time; Linux programs only).
  startup.py ROUNDS [LABEL|]TITLE=COMMAND [[LABEL|]TITLE=COMMAND ...]
LABEL tells apart two builds of one program (same title). The first program
is the yardstick. DISPLAY must name a running X server."""
import os
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay

POLL = 0.010
TIMEOUT = 30.0


def visible_title(d, wanted):
    net_name = d.intern_atom("_NET_WM_NAME")
    utf8 = d.intern_atom("UTF8_STRING")
    for w in d.screen().root.query_tree().children:
        try:
            if w.get_attributes().map_state != X.IsViewable:
                continue
            prop = w.get_full_property(net_name, utf8)
            name = prop.value.decode("utf-8", "replace") if prop else w.get_wm_name()
        except Exception:  # the window went away while we looked
            continue
        if name == wanted:
            return True
    return False


def main_thread_cpu_ms(pid):
    """CPU time the process's main thread has run, or None when unknown."""
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e6
    except OSError:
        return None


def start_once(d, title, command):
    """Milliseconds until the window is visible, and the main thread's CPU
    milliseconds by then."""
    begin = time.monotonic()
    # exec: the shell becomes the program, whose threads are then read.
    program = subprocess.Popen("exec " + command, shell=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        while time.monotonic() - begin < TIMEOUT:
            if visible_title(d, title):
                return (time.monotonic() - begin) * 1000.0, main_thread_cpu_ms(program.pid)
            if program.poll() is not None:
                raise SystemExit(f"{title}: the program ended before its window came")
            time.sleep(POLL)
        raise SystemExit(f"{title}: no window after {TIMEOUT} s")
    finally:
        os.killpg(program.pid, 9)
        program.wait()
        time.sleep(0.3)  # the window goes before the next start


def main():
    rounds = int(sys.argv[1])
    programs = []
    for arg in sys.argv[2:]:
        name, command = arg.split("=", 1)
        label, _, title = name.rpartition("|")
        programs.append((label or title, title, command))
    d = xdisplay.Display()
    times = {label: [] for label, _, _ in programs}
    cpu = {label: [] for label, _, _ in programs}
    for r in range(rounds):
        # Alternate the order too, so neither always starts on a warmer cache.
        order = programs if r % 2 == 0 else programs[::-1]
        for label, title, command in order:
            ms, cpu_ms = start_once(d, title, command)
            times[label].append(ms)
            if cpu_ms is not None:
                cpu[label].append(cpu_ms)
            cpu_text = f" (main thread {cpu_ms:.0f} ms CPU)" if cpu_ms is not None else ""
            print(f"round {r + 1}: {label}: {ms:.0f} ms{cpu_text}", flush=True)
    for kind, table in (("to a visible window", times), ("main-thread CPU", cpu)):
        if any(not table[label] for label, _, _ in programs):
            continue
        base = statistics.median(table[programs[0][0]])
        for label, _, _ in programs:
            t = table[label]
            med = statistics.median(t)
            print(f"{label}: {kind}: median {med:.0f} ms, range {min(t):.0f}-{max(t):.0f} ms, "
                  f"{med / base:.2f}x the yardstick")


if __name__ == "__main__":
    main()
