#!/usr/bin/python3
"""Sets the running desk up as the staff would, through its accessible controls (AT-SPI): opens the
settings from the not-configured body, types the shop URL and the security key, saves, and goes
back to the dashboard. Usage: set_up_as_staff.py SHOP_URL SECURITY_KEY. Exits 0 once saved."""

import sys
import time

import pyatspi

WAIT_SECONDS = 30
# Typing is checked after this long, and tried this many times.
TYPING_SECONDS = 10
TYPING_ATTEMPTS = 3
TAB = 0xFF09


def fail(message):
    print("set_up_as_staff: " + message, file=sys.stderr)
    sys.exit(1)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def find(root, role, name):
    """The first showing control of this role and name under root, or None."""
    if root is None:
        return None
    try:
        if root.getRoleName() == role and root.name == name and showing(root):
            return root
        for child in root:
            found = find(child, role, name)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def poll(look, seconds):
    """What look() gives once it is not None, or None after the given seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = look()
        if found is not None:
            return found
        time.sleep(0.2)
    return None


def wait_for(what, look):
    found = poll(look, WAIT_SECONDS)
    if found is None:
        fail("no " + what)
    return found


def desk():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Brevalo":
            return app
    return None


def control(role, name):
    return wait_for("%s named %r" % (role, name), lambda: find(desk(), role, name))


def click(node):
    """A press of the pointer's first button at the middle of the control, as the staff's."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")


def press(role, name):
    click(control(role, name))


def focused(node):
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def tab_to(role, name):
    """Presses Tab until the control has the keyboard, which scrolls it into view."""
    target = control(role, name)
    for _ in range(40):
        if focused(target):
            return target
        pyatspi.Registry.generateKeyboardEvent(TAB, None, pyatspi.KEY_SYM)
        time.sleep(0.1)
    fail("Tab never reached " + name)


def type_into(role, name, text):
    """Types the text into the field; on a busy computer a key can go astray, so, as a person
    would, checks what the field holds and types it again on a miss."""
    field = control(role, name)
    for _ in range(TYPING_ATTEMPTS):
        field.queryEditableText().setTextContents("")
        click(field)
        if poll(lambda: field if focused(field) else None, WAIT_SECONDS) is None:
            continue
        pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
        if poll(lambda: field if holds(field, text) else None, TYPING_SECONDS) is not None:
            return
    fail("%s never held what was typed" % name)


def holds(field, text):
    """Whether the field holds the text; a masked field shows only how many characters it has."""
    contents = field.queryText()
    if contents.characterCount != len(text):
        return False
    return field.getRoleName() == "password text" or contents.getText(0, -1) == text


def main():
    if len(sys.argv) != 3:
        fail("usage: set_up_as_staff.py SHOP_URL SECURITY_KEY")
    shop_url, key = sys.argv[1], sys.argv[2]
    wait_for("desk on the accessibility bus", desk)
    press("push button", "Settings")
    type_into("text", "Shop URL", shop_url)
    # A masked field: screen readers do not read its text out.
    type_into("password text", "Security key", key)
    # Save stands below the fields, out of view on a short window: the staff would scroll to it.
    click(tab_to("push button", "Save"))
    control("label", "Settings saved")
    press("push button", "Back")
    control("push button", "Menu")


if __name__ == "__main__":
    main()
