#!/usr/bin/python3
"""Prints the accessibility tree of the desktop, one line per object: role|name|states.

Reads the tree over the accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS; the
states printed are "checked" and "enabled", as far as they hold.
"""
import dbus

ACCESSIBLE = "org.a11y.atspi.Accessible"
STATE_CHECKED = 4
STATE_ENABLED = 8


def accessibility_bus():
    launcher = dbus.SessionBus().get_object("org.a11y.Bus", "/org/a11y/bus")
    return dbus.bus.BusConnection(str(launcher.GetAddress(dbus_interface="org.a11y.Bus")))


def states(node):
    low, high = node.GetState(dbus_interface=ACCESSIBLE)
    bits = int(low) | (int(high) << 32)
    return " ".join(name for name, bit in (("checked", STATE_CHECKED), ("enabled", STATE_ENABLED))
                    if bits & (1 << bit))


def walk(bus, name, path):
    node = bus.get_object(name, path)
    properties = dbus.Interface(node, "org.freedesktop.DBus.Properties")
    role = node.GetRoleName(dbus_interface=ACCESSIBLE)
    print(f"{role}|{properties.Get(ACCESSIBLE, 'Name')}|{states(node)}")
    for child_name, child_path in node.GetChildren(dbus_interface=ACCESSIBLE):
        walk(bus, str(child_name), str(child_path))


if __name__ == "__main__":
    walk(accessibility_bus(), "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root")
