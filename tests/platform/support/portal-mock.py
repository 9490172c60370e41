#!/usr/bin/python3
# A private session bus with a mocked desktop portal (org.freedesktop.portal.Settings), driven line by
# line from a test. Prints the bus address, then reads JSON commands and answers each with "ok":
#   {"set": ["org.gnome.desktop.interface", "enable-animations", false]}   stores and signals a change
#   {"set": ["org.freedesktop.appearance", "color-scheme", 1]}             a number goes as uint32
#   {"set": ["org.freedesktop.appearance", "color-scheme", "dark"]}        a text goes as a string
# Read answers the stored values (wrapped once more, as older portals do) and fails for others.
# Bus and mock stop when the input ends, whatever happened.
import json
import os
import subprocess
import sys

import dbus
import dbusmock

NAME = 'org.freedesktop.portal.Desktop'
PATH = '/org/freedesktop/portal/desktop'
IFACE = 'org.freedesktop.portal.Settings'


def typed(value, variant_level):
    if isinstance(value, bool):
        return dbus.Boolean(value, variant_level=variant_level)
    if isinstance(value, int):
        return dbus.UInt32(value, variant_level=variant_level)
    return dbus.String(value, variant_level=variant_level)


def read_code(values):
    entries = ', '.join(f'({group!r}, {key!r}): {value!r}' for (group, key), value in values.items())
    return (f'values = {{{entries}}}\n'
            'if (args[0], args[1]) not in values:\n'
            '    raise dbus.exceptions.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")\n'
            'value = values[(args[0], args[1])]\n'
            'if isinstance(value, bool):\n'
            '    ret = dbus.Boolean(value, variant_level=2)\n'
            'elif isinstance(value, int):\n'
            '    ret = dbus.UInt32(value, variant_level=2)\n'
            'else:\n'
            '    ret = dbus.String(value, variant_level=2)\n')


def main():
    bus_pid = None
    server = None
    try:
        bus_pid, address = dbusmock.DBusTestCase.start_dbus()
        os.environ['DBUS_SESSION_BUS_ADDRESS'] = address
        bus = dbus.bus.BusConnection(address)
        server = subprocess.Popen([sys.executable, '-m', 'dbusmock', '--session', NAME, PATH, IFACE],
                                  stdout=subprocess.DEVNULL)
        dbusmock.DBusTestCase.wait_for_bus_object(NAME, PATH, system_bus=False)
        portal = bus.get_object(NAME, PATH)
        values = {}
        portal.AddMethod(IFACE, 'Read', 'ss', 'v', read_code(values), dbus_interface=dbusmock.MOCK_IFACE)
        print(address, flush=True)
        for line in sys.stdin:
            command = json.loads(line)
            if 'set' in command:
                group, key, value = command['set']
                values[(group, key)] = value
                portal.AddMethod(IFACE, 'Read', 'ss', 'v', read_code(values), dbus_interface=dbusmock.MOCK_IFACE)
                portal.EmitSignal(IFACE, 'SettingChanged', 'ssv',
                                  [group, key, typed(value, 1)], dbus_interface=dbusmock.MOCK_IFACE)
            print('ok', flush=True)
    finally:
        if server is not None:
            server.terminate()
            server.wait()
        if bus_pid is not None:
            dbusmock.DBusTestCase.stop_dbus(bus_pid)


if __name__ == '__main__':
    main()
