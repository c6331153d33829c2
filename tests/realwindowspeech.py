#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads every form of the running program over AT-SPI, as a screen reader reads it, opening
each with the reader's keys: every control the keys reach (and every button) must be spoken
in words, by its own name or by the control that labels it, and no two controls of a window
that take the keys may be spoken alike with the same role. A combo box is named by its value
over AT-SPI, so it needs a label.
Run by Debian's own Python, which holds the AT-SPI binding.
Usage: realwindowspeech.py PID   (exit status 0 when every control is spoken)"""

import re
import subprocess
import sys
import time

import pyatspi

TIMEOUT = 20
pid = int(sys.argv[1])
faults = []


def wait_for(find, what):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        time.sleep(0.05)
    sys.exit(f"realwindowspeech: no {what} after {TIMEOUT} s")


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window(title):
    """The program's showing window whose name matches `title`."""
    def find():
        app = program()
        for w in app or []:
            if w is not None and re.search(title, w.name or "") \
                    and w.getState().contains(pyatspi.STATE_SHOWING):
                return w
        return None
    return wait_for(find, f"window '{title}'")


def keys(title, *pressed):
    """The reader's keys, to the X window named `title`."""
    found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                           check=True, capture_output=True, text=True, timeout=TIMEOUT)
    target = found.stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", target], check=True, timeout=TIMEOUT)
    # Slow enough for a menu to open before its item is chosen.
    subprocess.run(["xdotool", "key", "--delay", "100", *pressed], check=True, timeout=TIMEOUT)


def gone(title):
    wait_for(lambda: not any(re.search(title, w.name or "") and
                             w.getState().contains(pyatspi.STATE_SHOWING)
                             for w in program() or [] if w is not None), f"closing of '{title}'")


def in_words(text):
    return re.search(r"[^\W\d_]", text or "") is not None


def labels(control):
    return [relation.getTarget(i).name for relation in control.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def controls(parent):
    """The showing controls under `parent`; a list's or combo box's entries are its content."""
    for child in parent:
        if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        role = child.getRole()
        if child.getState().contains(pyatspi.STATE_FOCUSABLE) or role == pyatspi.ROLE_PUSH_BUTTON:
            yield child
        if role not in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_COMBO_BOX,
                        pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE):
            yield from controls(child)


def check(title, form):
    """Every control of the form in words, and no two that take the keys heard alike; returns
    what each says, by name."""
    w = window(title)
    said = {}
    focusable = {}
    for control in controls(w):
        role = control.getRoleName()
        heard = labels(control)
        if control.getRole() != pyatspi.ROLE_COMBO_BOX:
            heard.insert(0, control.name)
        said.setdefault(control.name, heard)
        if not any(in_words(text) for text in heard):
            faults.append(f"{form}: a {role} named '{control.name}' is spoken only as"
                          f" {heard or ['nothing']}")
        if control.getState().contains(pyatspi.STATE_FOCUSABLE):
            heard_as = (role, tuple(heard))
            if heard_as in focusable:
                faults.append(f"{form}: two controls are both a {role} spoken as {heard}")
            focusable[heard_as] = control
    print(f"{form}: {len(said)} controls spoken")
    return said, w


def expect(form, found, wanted):
    if not found:
        faults.append(f"{form}: {wanted}")


def descendant(parent, name):
    for child in parent:
        if child is None:
            continue
        if child.name == name:
            return child
        found = descendant(child, name)
        if found:
            return found
    return None


main_title = "^Orsavine - "
said, main = check(main_title, "main window")
data_control = descendant(main, "Click here to move around")
arrows = [child.name for child in data_control or [] if child is not None
          and child.getRole() == pyatspi.ROLE_PUSH_BUTTON]
expect("main window", arrows == ["First", "Previous", "Next", "Last"],
       f"the data control's buttons are spoken as {arrows}")
expect("main window", data_control is not None
       and data_control.getRole() == pyatspi.ROLE_TOOL_BAR
       and "Left and Right" in (data_control.description or ""),
       "the data control is no tool bar that says the arrow keys move")

keys(main_title, "F5")
goto, _ = check(r"^Go to page\.\.\.$", "go to page")
# The box opens on page 3, the value it is named by; its label says what it is.
expect("go to page", goto.get("3") == ["Page:"],
       f"the page box is labelled {goto.get('3')}, not ['Page:']")
keys(r"^Go to page\.\.\.$", "Escape")
gone(r"^Go to page")

# Forms that a key opens and Esc closes, by the title they open with.
for shortcut, title, form in (("ctrl+h", "^All headers", "headers index"),
                              ("ctrl+n", "^Temporary Window$", "text window"),
                              ("ctrl+o", "^Options$", "options"),
                              ("ctrl+y", "^Search Notes$", "note search"),
                              ("ctrl+a", "^Add BookMark", "add bookmark"),
                              ("alt+q", "^Query to view", "query"),
                              ("alt+h a", r"^About\.\.\.$", "about")):
    keys(main_title, *shortcut.split())
    check(title, form)
    keys(title, "Escape")
    gone(title)

# No bookmark: a message box first, then the empty edit dialog.
keys(main_title, "alt+b", "Down", "Return")
check("^Vestorins$", "message box")
keys("^Vestorins$", "Return")
check("^Bookmarks$", "bookmarks")
keys("^Bookmarks$", "alt+c")
gone("^Bookmarks$")

# Two bookmarks of the same section: each row is still told apart from the other.
for description in ("one", "two"):
    keys(main_title, "ctrl+a")
    window("^Add BookMark")
    keys("^Add BookMark", *description, "Return")
    gone("^Add BookMark")
keys(main_title, "alt+b", "Down", "Return")
rows, _ = check("^Bookmarks$", "bookmarks with two rows")
expect("bookmarks with two rows",
       any(name.startswith("Description of bookmark 2, section ") for name in rows),
       f"the second row's box is spoken as {sorted(rows)}")
keys("^Bookmarks$", "alt+c")
gone("^Bookmarks$")

versions = "^Earlier versions of this note$"
keys(main_title, "alt+t", "Up", "Up", "Return")
check(versions, "note versions")
keys(versions, "Escape")
gone(versions)

other = "^Notes from another book file$"
keys(main_title, "alt+t", "Up", "Return")
check(other, "another book's file dialog")
keys(other, "Escape")
gone(other)

# The wizard is the third item from the end of the Tools menu.
wizard = "^19-Day Feast Preparation Wizard$"
keys(main_title, "alt+t", "Up", "Up", "Up", "Return")
expect("Feast wizard", window(wizard).getRole() == pyatspi.ROLE_DIALOG,
       f"the wizard is a {window(wizard).getRoleName()}, not a dialog")
for step in (1, 2, 3):
    check(wizard, f"Feast wizard step {step}")
    keys(wizard, "alt+n")
keys(wizard, *"wayfarer")
check(wizard, "Feast wizard step 4")
keys(wizard, "alt+n")
check("^Select those Writtings", "Feast selection")
keys("^Select those Writtings", "Down", "space", "Return")
gone("^Select those Writtings")
check(wizard, "Feast wizard step 5")
keys(wizard, "alt+c")
gone(wizard)

if faults:
    print("\n".join(faults))
    sys.exit(1)
print("every control is spoken in words")
