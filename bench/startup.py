#!/usr/bin/env python3
"""Start-up time to a visible window: starts each program in turn, ROUNDS
times, alternately, and polls the X server every 10 ms until a viewable
top-level window with the program's title appears. Prints each time, then
the median and range of each program and the ratio of the medians, and the
same for the CPU time its main thread had used by then (less swayed by
other work on the machine than the wall-clock time; Linux programs only),
and for the time until the program first draws into that window (its first
frame: a window is mapped before it is painted), which the X server reports
through the DAMAGE extension on windows watched from their creation on.
  startup.py ROUNDS [LABEL|]TITLE=COMMAND [[LABEL|]TITLE=COMMAND ...]
LABEL tells apart two builds of one program (same title). The first program
is the yardstick. DISPLAY must name a running X server."""
import os
import select
import statistics
import subprocess
import sys
import time

from Xlib import X, display as xdisplay
from Xlib.ext import damage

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
            return w.id
    return None


def main_thread_cpu_ms(pid):
    """CPU time the process's main thread has run, or None when unknown."""
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e6
    except OSError:
        return None


class FirstDrawing:
    """When each new top-level window is first drawn into: every window the
    root gets is watched from its creation, before anything can be drawn."""

    def __init__(self, d, begin):
        self.d, self.begin, self.drawn, self.watched = d, begin, {}, []

    def read_events(self):
        while self.d.pending_events():
            event = self.d.next_event()
            if event.type == X.CreateNotify:
                self.watched.append(event.window.damage_create(damage.DamageReportNonEmpty))
                self.d.flush()
            elif type(event).__name__ == "DamageNotify":  # a class of this display's own
                self.drawn.setdefault(event.drawable.id, (time.monotonic() - self.begin) * 1000.0)

    def wait(self, seconds):
        """Reads the events that come within `seconds`."""
        end = time.monotonic() + seconds
        self.read_events()
        while (left := end - time.monotonic()) > 0:
            select.select([self.d], [], [], left)
            self.read_events()

    def close(self):
        for watched in self.watched:
            self.d.damage_destroy(watched)
        self.d.flush()


def start_once(d, title, command):
    """Milliseconds until the window is visible, the main thread's CPU
    milliseconds by then, and milliseconds until the window's first frame."""
    begin = time.monotonic()
    drawing = FirstDrawing(d, begin)
    # exec: the shell becomes the program, whose threads are then read.
    program = subprocess.Popen("exec " + command, shell=True, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    try:
        visible = None
        # The window is looked for every POLL seconds; in between only the
        # X server's reports are read, which ask it nothing.
        while time.monotonic() - begin < TIMEOUT:
            if visible is None and (window := visible_title(d, title)):
                visible = (time.monotonic() - begin) * 1000.0, main_thread_cpu_ms(program.pid)
            if visible is not None and window in drawing.drawn:
                return visible + (drawing.drawn[window],)
            if program.poll() is not None:
                raise SystemExit(f"{title}: the program ended before its window came")
            drawing.wait(POLL)
        raise SystemExit(f"{title}: no window drawn after {TIMEOUT} s")
    finally:
        drawing.close()
        try:
            os.killpg(program.pid, 9)
        except ProcessLookupError:  # it ended by itself: its message stands
            pass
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
    if not d.has_extension("DAMAGE"):
        raise SystemExit("the X server has no DAMAGE extension")
    d.damage_query_version()
    # A window that cannot be watched (input only) or that went before its
    # watch is dropped is no error of the programs measured.
    damage_opcode = d.query_extension("DAMAGE").major_opcode

    def quiet_damage_errors(error, request=None):
        if error.major_opcode != damage_opcode:
            print(f"X protocol error: {error}", file=sys.stderr)

    d.set_error_handler(quiet_damage_errors)
    # New top-level windows are reported as they are created.
    d.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    times = {label: [] for label, _, _ in programs}
    cpu = {label: [] for label, _, _ in programs}
    frames = {label: [] for label, _, _ in programs}
    for r in range(rounds):
        # Alternate the order too, so neither always starts on a warmer cache.
        order = programs if r % 2 == 0 else programs[::-1]
        for label, title, command in order:
            ms, cpu_ms, frame_ms = start_once(d, title, command)
            times[label].append(ms)
            frames[label].append(frame_ms)
            if cpu_ms is not None:
                cpu[label].append(cpu_ms)
            cpu_text = f" (main thread {cpu_ms:.0f} ms CPU)" if cpu_ms is not None else ""
            print(f"round {r + 1}: {label}: {ms:.0f} ms{cpu_text}, first frame {frame_ms:.0f} ms",
                  flush=True)
    for kind, table in (("to a visible window", times), ("main-thread CPU", cpu),
                        ("to the first frame", frames)):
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
