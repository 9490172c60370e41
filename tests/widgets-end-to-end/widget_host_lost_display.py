#!/usr/bin/python3
"""The widget host's display goes right after the user changed a widget: its X server is killed, as
when a desktop session ends under it, and Qt ends the host itself. At the next start the widget is
as the user left it; that start ends with its desktop session (an XSMP session manager's save and
die), and the host quits cleanly.

A private session bus and X servers of the test's own (one killed, one for the next start). The user
makes the Today widget small from its menu; the display goes as soon as the widget shows small.

Usage: widget_host_lost_display.py HOST
"""
import json
import os
import re
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from privatesession import logged_run, private_session  # noqa: E402
from programwindow import brightness, own_display, press_pointer, window_names  # noqa: E402
from sessionmanager import RESTART_NEVER, SessionManager  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

WIDGETS = 'config/Hushtally/widgets.json'
MEDIUM = {'widgets': [{'id': 1, 'kind': 'Hushtally.Today', 'family': 'medium', 'x': 20, 'y': 20, 'configuration': {}}]}
# Where the widget's menu, opened with a right click at (100, 60), has its entry "小", and a strip of
# the menu's dark face between its first two entries.
SMALL_ENTRY = (130, 76)
MENU_FACE = (150, 88, 100, 4)


def widget_sizes():
    sizes = re.findall(r'"[^"]*": \("HushtallyMacWidget" "HushtallyMacWidget"\)\s+(\d+)x(\d+)', window_names())
    return [(int(w), int(h)) for w, h in sizes if int(w) >= 100 and int(h) >= 100]


def shot(folder):
    path = os.path.join(folder, 'screen.png')
    subprocess.run(['import', '-window', 'root', path], check=True)
    return path


def host_environment(home, bus_address):
    env = {k: v for k, v in os.environ.items() if k not in ('QT_QPA_PLATFORM', 'DBUS_SESSION_BUS_ADDRESS')}
    for part in ('data', 'runtime'):
        os.makedirs(os.path.join(home, part), mode=0o700, exist_ok=True)
    env.update(HOME=home, XDG_DATA_HOME=home + '/data', XDG_CONFIG_HOME=home + '/config',
               XDG_RUNTIME_DIR=home + '/runtime', DBUS_SESSION_BUS_ADDRESS=bus_address, TZ='UTC')
    return env


def main():
    with private_session('ht-widget-lost-display-') as (folder, bus_address):
        home = folder + '/home'
        os.makedirs(os.path.dirname(os.path.join(home, WIDGETS)), mode=0o700)
        with open(os.path.join(home, WIDGETS), 'w') as out:
            json.dump(MEDIUM, out)

        display = own_display('800x600x24')
        try:
            with logged_run([HOST], host_environment(home, bus_address), folder + '/first.log', 'the first start') as host:
                wait_until('the medium widget', lambda: widget_sizes() == [(338, 170)], seconds=60)
                press_pointer(100, 60, button=3)
                wait_until('its menu', lambda: brightness(shot(folder), *MENU_FACE) < 0.3)
                press_pointer(*SMALL_ENTRY)
                wait_until('the widget to show small', lambda: widget_sizes() and widget_sizes()[0][0] < 338)
                display.send_signal(signal.SIGKILL)
                display.wait()
                status = host.wait(timeout=30)
                print('the display went: the host ended with status %d' % status)
        finally:
            if display.poll() is None:
                display.kill()
                display.wait()

        display = own_display('800x600x24')
        try:
            with SessionManager() as manager:
                env = dict(host_environment(home, bus_address), SESSION_MANAGER=manager.address)
                with logged_run([HOST], env, folder + '/next.log', 'the next start') as host:
                    wait_until('the widget', lambda: widget_sizes(), seconds=60)
                    expect(widget_sizes()[0][0] < 338, 'the widget is medium again at the next start: %r' % widget_sizes())
                    manager.wait_for_clients(1)
                    manager.end_session()
                    status = host.wait(timeout=20)
                    expect(status == 0, 'the session ended: the host ended with %d' % status)
                    # It starts at login through its autostart entry, never again with the session.
                    expect(manager.restart_style() == RESTART_NEVER,
                           'the host asks its session manager to start it again: %r' % manager.restart_style())
        finally:
            display.terminate()
            display.wait()
        with open(os.path.join(home, WIDGETS)) as stored:
            expect(json.load(stored)['widgets'][0]['family'] == 'small', 'the widgets file does not hold the change')
    print('the widget host\'s display went: passed')


if __name__ == '__main__':
    HOST = sys.argv[1]
    main()
