#!/usr/bin/python3
# check_accessibility.py PROGRAM
# Reads the running program through AT-SPI as a screen reader does. Run under
# dbus-run-session: the session bus starts the accessibility bus and its
# registry (at-spi2-core), and the program registers there. The analysis window
# is opened, the run paused and resumed, and the program left, all through the
# menu and the buttons' accessible actions.
import math
import os
import re
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

ROWS = [
    "Положение точки",
    "Относительная скорость",
    "Переносная скорость",
    "Абсолютная скорость",
    "Относительное касательное ускорение",
    "Относительное нормальное ускорение",
    "Переносное ускорение",
    "Кориолисово ускорение",
    "Абсолютное ускорение",
]
COLUMNS = ["x", "y", "z", "модуль"]
UNITS = ["м"] + ["м/с"] * 3 + ["м/с²"] * 5

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what, flush=True)
    return ok


def wait_for(what, probe, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            found = probe()
        except Exception:  # the tree changes while it is walked
            found = None
        if found:
            return found
        time.sleep(0.1)
    raise SystemExit(f"FAIL: timed out waiting for {what}")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None, prefix=False):
    for node in walk(root):
        if node.getRoleName() != role:
            continue
        if name is None or node.name == name or (prefix and node.name.startswith(name)):
            return node
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names, f"'{node.name}' has no Press action: {names}")
    action.doAction(names.index("Press"))


def number(text):
    return float(text.replace(",", "."))


def main():
    # A first start: nothing remembered from other runs, Russian interface.
    settings = tempfile.TemporaryDirectory()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
               LANG="ru_RU.UTF-8", LC_ALL="ru_RU.UTF-8", XDG_CONFIG_HOME=settings.name)
    env.pop("LANGUAGE", None)
    program = subprocess.Popen([sys.argv[1]], env=env)
    try:
        run(program)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
        settings.cleanup()
    if failures:
        raise SystemExit(f"{len(failures)} check(s) failed")
    print("the analysis window reads through AT-SPI")


def run(program):
    def application():
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == program.pid and app.childCount:
                return app
        return None

    app = wait_for("the program on the accessibility bus", application)
    form = wait_for("the main window", lambda: find(app, "frame", "Form1"))
    press(wait_for("Анализ → Анализ движения…",
                   lambda: find(app, "menu item", "Анализ движения", prefix=True)))
    window = wait_for("the analysis window", lambda: find(app, "frame", "Анализ движения"))
    check(window.description != "", "the analysis window has no description")

    charts = [c for c in window if c is not None and c.getRoleName() == "chart"]
    check([c.name for c in charts] == ["Координаты точки", "Скорость точки"],
          f"charts are {[c.name for c in charts]}")
    for c in charts:
        check(c.description != "", f"chart '{c.name}' has no description")

    table_node = wait_for("the readout table", lambda: find(window, "table"))
    check(table_node.name != "", "the table has no name")
    table = table_node.queryTable()
    check((table.nRows, table.nColumns) == (len(ROWS), len(COLUMNS)),
          f"table is {table.nRows}x{table.nColumns}")
    check([table.getRowDescription(r) for r in range(table.nRows)] == ROWS,
          "row names differ")
    check([table.getColumnDescription(c) for c in range(table.nColumns)] == COLUMNS,
          "column names differ")
    for c, name in enumerate(COLUMNS):
        head = table.getColumnHeader(c)
        check(head is not None and head.name == name and head.getRoleName() == "table column header",
              f"column {c} header")
    for r, name in enumerate(ROWS):
        head = table.getRowHeader(r)
        check(head is not None and head.name == name and head.getRoleName() == "table row header",
              f"row {r} header")

    def cells():
        return [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
                for r in range(table.nRows)]

    # Paused, the readouts hold still; the point's position must be the one the
    # main window shows beside the scene (the two are read the same way).
    press(wait_for("Остановить", lambda: find(form, "push button", "Остановить")))
    wait_for("the pause", lambda: find(form, "push button", "Запустить"))
    time.sleep(0.5)  # the table follows at 5 Hz
    paused = cells()
    labels = {}
    for node in walk(form):
        if node.getRoleName() == "label" and node.name[:2] in ("x=", "y=", "z="):
            labels[node.name[0]] = node.name[2:].strip()
    check(paused[0][:3] == [labels.get("x"), labels.get("y"), labels.get("z")],
          f"position {paused[0][:3]} against the main window's {labels}")
    # The caption names the moment the values were taken at: the main window's time.
    clock = find(find(form, "panel", "Текушее время"), "label")
    caption = table.caption
    moment = re.search(r"t = *(\S+) с", caption.name) if caption is not None else None
    check(moment is not None and clock is not None and moment.group(1) == clock.name.strip(),
          f"caption '{caption.name if caption else None}' against the clock "
          f"'{clock.name if clock else None}'")
    for r, row in enumerate(paused):
        for c, text in enumerate(row):
            check(text != "" and text == text.strip(), f"{ROWS[r]}/{COLUMNS[c]} reads '{text}'")
        try:
            x, y, z, length = (number(t) for t in row)
        except ValueError:
            check(False, f"{ROWS[r]} does not read as numbers: {row}")
            continue
        # Each value rounded to 0.01: the modulus of the rounded parts is within
        # 0.005·√3 of the rounded modulus, plus its own rounding.
        check(abs(math.sqrt(x * x + y * y + z * z) - length) <= 0.005 * math.sqrt(3) + 0.005 + 1e-9,
              f"{ROWS[r]}: modulus {length} of ({x}, {y}, {z})")
    check(all(number(t) == 0 for t in paused[ROWS.index("Кориолисово ускорение")]),
          "the Coriolis acceleration is not zero")
    # A reader hears each value with its row's unit, and the unit with the row.
    for r, unit in enumerate(UNITS):
        check(table.getRowHeader(r).description == unit,
              f"{ROWS[r]}: row header describes '{table.getRowHeader(r).description}'")
        for c in range(table.nColumns):
            cell = table.getAccessibleAt(r, c)
            check(cell.description == f"{cell.name} {unit}",
                  f"{ROWS[r]}/{COLUMNS[c]} describes '{cell.description}'")

    # A reviewer pointing at a cell finds that cell where it is painted.
    cell = table.getAccessibleAt(3, 1)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    whole = table_node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(box.width > 0 and box.height > 0 and whole.x <= box.x and whole.y <= box.y
          and box.x + box.width <= whole.x + whole.width
          and box.y + box.height <= whole.y + whole.height,
          f"cell extents {box} outside the table's {whole}")
    hit = table_node.queryComponent().getAccessibleAtPoint(
        box.x + box.width // 2, box.y + box.height // 2, pyatspi.DESKTOP_COORDS)
    check(hit is not None and hit.name == cell.name and hit.getRoleName() == "table cell",
          "the cell is not found at its own place")

    # Running, a listening reader is told as the values change, and reads the new ones.
    changed = []

    def on_name(event):
        if event.source is not None and event.source.getRoleName() == "table cell":
            changed.append(event.source.name)

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    press(wait_for("Запустить", lambda: find(form, "push button", "Запустить")))
    GLib.timeout_add(1500, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
    check(len(changed) > 0, "no cell told of a new value while running")
    running = cells()
    check(running[0][0] != paused[0][0], f"position x still reads {running[0][0]}")

    # Leaving through the menu must end the program cleanly with its
    # interfaces in use.
    press(find(app, "menu item", "Выход"))
    try:
        code = program.wait(timeout=20)
    except subprocess.TimeoutExpired:
        check(False, "the program did not exit")
        return
    # Said before the exit status is judged, so that a sanitizer build's run
    # can tell a failed check from LeakSanitizer's own tracer dying at exit.
    if not failures:
        print("== all checks passed before the program's exit", flush=True)
    check(code == 0, f"the program exited {code}")


if __name__ == "__main__":
    main()
