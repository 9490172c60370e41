#!/usr/bin/python3
"""Runs a test program on a private session bus where a mocked desktop portal offers a file chooser.
Checks what the program asks the chooser (a translated image filter with its patterns) and answers
with a picture written here, as the user picking it would.

Usage: with_portal.py TEST_PROGRAM [ARGUMENTS...]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from privatesession import Children, start_session_bus  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

PORTAL = 'org.freedesktop.portal.Desktop'
PORTAL_PATH = '/org/freedesktop/portal/desktop'
CHOOSER = 'org.freedesktop.portal.FileChooser'
REQUEST_PATH = PORTAL_PATH + '/request/1/hushtally'
MOCK = 'org.freedesktop.DBus.Mock'


def png_bytes():
    """A 2x2 red PNG."""
    import struct
    import zlib

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
    raw = b''.join(b'\x00' + b'\xff\x00\x00' * 2 for _ in range(2))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 2, 2, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def main():
    children = Children()
    folder = tempfile.mkdtemp(prefix='ht-portal-')
    try:
        address = 'unix:path=' + folder + '/bus'
        children.add(start_session_bus(folder + '/bus'))
        env = {k: v for k, v in os.environ.items() if k != 'QT_QPA_PLATFORMTHEME'}
        env['DBUS_SESSION_BUS_ADDRESS'] = address
        children.add(subprocess.Popen(['/usr/bin/python3', '-m', 'dbusmock', PORTAL, PORTAL_PATH, CHOOSER],
                                         env=env, stdout=subprocess.DEVNULL))
        bus = dbus.bus.BusConnection(address)
        wait_until('the portal mock', lambda: bus.name_has_owner(PORTAL))
        mock = dbus.Interface(bus.get_object(PORTAL, PORTAL_PATH), MOCK)
        mock.AddProperties(CHOOSER, dbus.Dictionary({'version': dbus.UInt32(3)}, signature='sv'))
        mock.AddMethod(CHOOSER, 'OpenFile', 'ssa{sv}', 'o', 'ret = dbus.ObjectPath("%s")' % REQUEST_PATH)
        mock.AddObject(REQUEST_PATH, 'org.freedesktop.portal.Request', {}, [])

        picture = os.path.join(folder, 'holiday.png')
        with open(picture, 'wb') as out:
            out.write(png_bytes())
        program = subprocess.Popen(sys.argv[1:], env=env)
        children.add(program)

        def asked():
            if program.poll() is not None:
                raise AssertionError('the test program ended (%d) before asking the portal' % program.returncode)
            return mock.GetMethodCalls('OpenFile')
        calls = wait_until('the program to ask the portal for a file', asked, seconds=60)
        options = calls[0][1][2]
        filters = [(str(name), [(int(kind), str(pattern)) for kind, pattern in patterns])
                   for name, patterns in options.get('filters', [])]
        expect(filters and filters[0][0].strip() == 'Images', 'filters: %r' % filters)
        expect((0, '*.jpg') in filters[0][1] and (0, '*.heic') in filters[0][1], 'patterns: %r' % filters)
        # Qt listens for the answer once the call has returned.
        time.sleep(0.5)
        request = dbus.Interface(bus.get_object(PORTAL, REQUEST_PATH), MOCK)
        request.EmitSignal('org.freedesktop.portal.Request', 'Response', 'ua{sv}',
                           [dbus.UInt32(0), dbus.Dictionary({'uris': dbus.Array(['file://' + picture], signature='s')},
                                                            signature='sv')])
        status = program.wait(timeout=120)
        sys.exit(status)
    finally:
        children.end_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
