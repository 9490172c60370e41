#!/usr/bin/python3
# A private system bus with python3-dbusmock's UPower template, driven line by line from a test.
# Prints the bus address, then reads JSON commands from standard input and answers each with "ok":
#   {"add": path, "type": 17, "model": "…", "percentage": 80.0, "serial": "…"}   (serial optional)
#   {"add": path, "count": 300, "type": 17, …}   devices path0 … path299, named model0 …, one after another
#   {"set": path, "percentage": 66.5}
#   {"remove": path}
#   {"stop": true}  /  {"start": true}   (UPower leaves or comes back)
# Bus and mock stop when the input ends, whatever happened.
# The bus allows each connection as many unanswered calls as a system bus does (128), or the number
# given with --max-replies.
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

import dbus
import dbusmock

DEVICE_IFACE = 'org.freedesktop.UPower.Device'
MAIN_IFACE = 'org.freedesktop.UPower'


def bus_config(folder, max_replies):
    path = os.path.join(folder, 'system.conf')
    with open(path, 'w') as out:
        out.write(f'''<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <keep_umask/>
  <listen>unix:path={folder}/system_bus_socket</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
  <limit name="max_replies_per_connection">{max_replies}</limit>
</busconfig>
''')
    return path


def add_device(upower, devices, path, command, model):
    properties = {
        'Type': dbus.UInt32(command['type']),
        'Model': dbus.String(model),
        'Percentage': dbus.Double(command.get('percentage', 0.0)),
        'IsPresent': dbus.Boolean(True),
        'Serial': dbus.String(command.get('serial', '')),
    }
    devices[path] = properties
    upower.AddObject(path, DEVICE_IFACE, dbus.Dictionary(properties, signature='sv'),
                     dbus.Array([], signature='(ssss)'), dbus_interface=dbusmock.MOCK_IFACE)
    upower.EmitSignal(MAIN_IFACE, 'DeviceAdded', 'o', [dbus.ObjectPath(path)],
                      dbus_interface=dbusmock.MOCK_IFACE)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--max-replies', type=int, default=128)
    arguments = parser.parse_args()
    folder = tempfile.mkdtemp(prefix='hushtally-upower-')
    bus_pid = None
    server = None
    try:
        bus_pid, address = dbusmock.DBusTestCase.start_dbus(conf=bus_config(folder, arguments.max_replies))
        os.environ['DBUS_SYSTEM_BUS_ADDRESS'] = address

        def start():
            return dbusmock.DBusTestCase.spawn_server_template('upower', {}, stdout=subprocess.DEVNULL)

        server, upower = start()
        devices = {}
        print(address, flush=True)
        for line in sys.stdin:
            command = json.loads(line)
            if 'add' in command and 'count' in command:
                for number in range(command['count']):
                    add_device(upower, devices, f"{command['add']}{number}", command,
                               f"{command.get('model', '')}{number}")
            elif 'add' in command:
                add_device(upower, devices, command['add'], command, command.get('model', ''))
            elif 'set' in command:
                path = command['set']
                devices[path]['Percentage'] = dbus.Double(command['percentage'])
                upower.SetDeviceProperties(path, {'Percentage': dbus.Double(command['percentage'], variant_level=1)},
                                           dbus_interface=dbusmock.MOCK_IFACE)
            elif 'remove' in command:
                del devices[command['remove']]
                upower.RemoveDevice(command['remove'], dbus_interface=dbusmock.MOCK_IFACE)
            elif 'stop' in command:
                server.terminate()
                server.wait()
                server = None
            elif 'start' in command:
                server, upower = start()
                for path, properties in devices.items():
                    upower.AddObject(path, DEVICE_IFACE, dbus.Dictionary(properties, signature='sv'),
                                     dbus.Array([], signature='(ssss)'), dbus_interface=dbusmock.MOCK_IFACE)
            print('ok', flush=True)
    finally:
        if server is not None:
            server.terminate()
            server.wait()
        if bus_pid is not None:
            dbusmock.DBusTestCase.stop_dbus(bus_pid)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
