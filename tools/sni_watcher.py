#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A StatusNotifierWatcher on the session bus, as KDE Plasma's tray and the AppIndicator
extension of GNOME run one, and the tray host's side of its items, for the tests.

  sni_watcher.py serve                 owns org.kde.StatusNotifierWatcher until ended
  sni_watcher.py items                 the live items, one a line: service, path, Title, ToolTip
  sni_watcher.py icon FILE             the largest image of the one live item, as a PAM file
  sni_watcher.py activate|context-menu|secondary-activate
                                       what a left, right or middle click on the one live item
                                       sends it

A registered item counts as live while its object answers: Qt takes its item off the bus when
the icon goes, under the same connection name.
"""
import struct
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM = "org.kde.StatusNotifierItem"
INTROSPECTION = f"""
<node>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""


def serve():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    items = []  # "service/path", in the order of registration

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (name,) = parameters.unpack()
            # The item names a path on its own connection, or a service at the usual path.
            item = sender + name if name.startswith("/") else name + "/StatusNotifierItem"
            if item not in items:
                items.append(item)
            connection.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierItemRegistered",
                                   GLib.Variant("(s)", (item,)))
        invocation.return_value(None)

    def on_get(connection, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        return GLib.Variant("i", 0)

    def on_name_owner_changed(connection, sender, path, interface, signal, parameters):
        name, _, new_owner = parameters.unpack()
        if new_owner:
            return
        for item in [item for item in items if item.split("/", 1)[0] == name]:
            items.remove(item)
            connection.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierItemUnregistered",
                                   GLib.Variant("(s)", (item,)))

    node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
    bus.register_object(WATCHER_PATH, node.interfaces[0], on_call, on_get, None)
    bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                         "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE,
                         on_name_owner_changed)
    loop = GLib.MainLoop()
    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE, None,
                                   lambda *_: loop.quit())
    loop.run()
    return 1  # the name was taken by another watcher


def item_property(bus, item, name):
    service, path = item.split("/", 1)
    return bus.call_sync(service, "/" + path, "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", (ITEM, name)), None, Gio.DBusCallFlags.NONE, 2000,
                         None).unpack()[0]


def live_items(bus):
    items = bus.call_sync(WATCHER, WATCHER_PATH, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")), None,
                          Gio.DBusCallFlags.NONE, 2000, None).unpack()[0]
    live = []
    for item in items:
        try:
            live.append((item, item_property(bus, item, "Title")))
        except GLib.Error:
            pass
    return live


def the_one_item(bus):
    live = live_items(bus)
    if len(live) != 1:
        sys.exit(f"sni_watcher: {len(live)} live items, not one")
    return live[0][0]


def print_items(bus):
    for item, title in live_items(bus):
        service, path = item.split("/", 1)
        # ToolTip: (icon name, icon pixmaps, title, text).
        tooltip = item_property(bus, item, "ToolTip")[2]
        print(f"{service}\t/{path}\t{title}\t{tooltip}")


def write_icon(bus, file):
    """The item's largest pixmap (ARGB32 in network byte order) as an RGBA PAM file, which
    ImageMagick reads."""
    pixmaps = item_property(bus, the_one_item(bus), "IconPixmap")
    if not pixmaps:
        sys.exit("sni_watcher: the item has no pixmap")
    width, height, argb = max(pixmaps, key=lambda pixmap: pixmap[0] * pixmap[1])
    argb = bytes(argb)
    rgba = bytearray()
    for offset in range(0, len(argb), 4):
        a, r, g, b = struct.unpack_from("BBBB", argb, offset)
        rgba += bytes((r, g, b, a))
    with open(file, "wb") as pam:
        pam.write(f"P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH 4\nMAXVAL 255\n"
                  f"TUPLTYPE RGB_ALPHA\nENDHDR\n".encode() + bytes(rgba))


def click(bus, method):
    service, path = the_one_item(bus).split("/", 1)
    bus.call_sync(service, "/" + path, ITEM, method, GLib.Variant("(ii)", (0, 0)), None,
                  Gio.DBusCallFlags.NONE, 2000, None)


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "serve":
        return serve()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    if command == "items":
        print_items(bus)
    elif command == "icon" and len(sys.argv) == 3:
        write_icon(bus, sys.argv[2])
    elif command in ("activate", "context-menu", "secondary-activate"):
        click(bus, "".join(word.capitalize() for word in command.split("-")))
    else:
        sys.exit(__doc__)
    return 0


if __name__ == "__main__":
    sys.exit(main())
