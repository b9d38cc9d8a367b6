#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Reads and drives the program's window over the accessibility bus.

  atspi_tree.py                  every object of the desktop, one line each: role|name|states
  atspi_tree.py --window         the window's readings and open boxes, one line each: what|text
  atspi_tree.py --press ROLE|NAME  the first action of the first such object (push: click)
  atspi_tree.py --where ROLE|NAME  the screen position of its centre, "x y", for a real click

Check boxes toggled through their action do not report a click to the program, so they take a
real one at the position --where gives.

Uses the accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS; the states printed are
"checked" and "enabled", as far as they hold.
"""
import sys

import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
ACTION = "org.a11y.atspi.Action"
COMPONENT = "org.a11y.atspi.Component"
SCREEN_COORDINATES = 0
STATE_CHECKED = 4
STATE_ENABLED = 8

# The window's value labels have no names of their own on the bus; each follows its caption.
READING_AFTER = {
    "check box|log": "voltage",
    "label|time left (beta):": "time left",
    "label|Fully charged Capacity:": "capacity",
}


def accessibility_bus():
    launcher = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus")
    return dbus.bus.BusConnection(str(launcher.GetAddress(dbus_interface="org.a11y.Bus")))


def states(node):
    low, high = node.GetState(dbus_interface=ACCESSIBLE)
    bits = int(low) | (int(high) << 32)
    return " ".join(name for name, bit in (("checked", STATE_CHECKED), ("enabled", STATE_ENABLED))
                    if bits & (1 << bit))


def objects(bus, name="org.a11y.atspi.Registry", path="/org/a11y/atspi/accessible/root"):
    """Every object below `path`, parents first: (node, role, name)."""
    node = bus.get_object(name, path)
    properties = dbus.Interface(node, "org.freedesktop.DBus.Properties")
    role = str(node.GetRoleName(dbus_interface=ACCESSIBLE))
    yield node, role, str(properties.Get(ACCESSIBLE, "Name"))
    for child_name, child_path in node.GetChildren(dbus_interface=ACCESSIBLE):
        yield from objects(bus, str(child_name), str(child_path))


def print_tree(bus):
    for node, role, name in objects(bus):
        print(f"{role}|{name}|{states(node)}")


def print_window(bus):
    pending = None
    for _, role, name in objects(bus):
        if role == "alert message":
            pending = "box"
        elif pending and role == "label":
            # A box's first label is its empty icon; its text comes next.
            if name or pending != "box":
                print(f"{pending}|{name}")
                pending = None
        elif role == "push button" and name != "OK":
            print(f"button|{name}")
        else:
            pending = READING_AFTER.get(f"{role}|{name}", pending)


def find(bus, wanted):
    for node, role, name in objects(bus):
        if f"{role}|{name}" == wanted:
            return node
    print(f"atspi_tree.py: no '{wanted}' on the accessibility bus", file=sys.stderr)
    return None


def press(bus, wanted):
    node = find(bus, wanted)
    if node is None:
        return 1
    node.DoAction(0, dbus_interface=ACTION)
    return 0


def where(bus, wanted):
    node = find(bus, wanted)
    if node is None:
        return 1
    x, y, width, height = node.GetExtents(SCREEN_COORDINATES, dbus_interface=COMPONENT)
    print(int(x) + int(width) // 2, int(y) + int(height) // 2)
    return 0


if __name__ == "__main__":
    bus = accessibility_bus()
    if sys.argv[1:2] == ["--window"]:
        print_window(bus)
    elif sys.argv[1:2] == ["--press"] and len(sys.argv) == 3:
        sys.exit(press(bus, sys.argv[2]))
    elif sys.argv[1:2] == ["--where"] and len(sys.argv) == 3:
        sys.exit(where(bus, sys.argv[2]))
    else:
        print_tree(bus)
