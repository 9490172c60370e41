#!/usr/bin/python3
"""Windows come forward on a Wayland compositor with xdg-activation (sway, as weston 10 has none) with
the token a launcher asks of the compositor and passes in XDG_ACTIVATION_TOKEN, as desktops do. sway is
told to give none of the program's windows the focus by itself, so that only the token does; a demo
run beside holds the focus in between.

- A start from a launcher: its window comes forward once it is drawn (the compositor activates only a
  window it shows).
- A second start hands its token to the running program: the window open behind another comes
  forward, and so does the window made anew after it was closed to the tray.
- The widget host alike: its picker at its start, and again at a second start, open and closed.

Usage: program_wayland_activation.py PROGRAM WIDGET_HOST
"""
import os
import subprocess
import sys

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from desktopmocks import registered_item, start_watcher_mock  # noqa: E402
from privatesession import Children, end_with_sigterm, private_session, show_logs  # noqa: E402
from programwindow import home_environment  # noqa: E402
from testwait import expect, wait_until  # noqa: E402
from waylandsession import Sway, activation_token, wayland_environment  # noqa: E402

APP_ID = 'hushtally.Hushtally'
HOST_APP_ID = 'HushtallyMacWidget'

children = Children()
spawn = children.spawn


def launched(sway, env, app_id):
    """The environment a launcher starts a program with: a token the compositor gave it."""
    return dict(env, XDG_ACTIVATION_TOKEN=activation_token(sway.display, app_id))


def second_start(arguments, env):
    second = subprocess.run(arguments, env=env, timeout=30, capture_output=True)
    expect(second.returncode == 0, 'a second start ended with %d: %s' % (second.returncode, second.stderr[-2000:]))


def comes_forward(sway, program, what, seconds=30):
    wait_until(what + ' to come forward', lambda: sway.focused_pid() == program.pid, seconds=seconds)


def open_and_closed(sway, program, arguments, env, app_id, focus_elsewhere):
    """A second start brings the open window forward, and the window closed by the compositor too."""
    focus_elsewhere()
    second_start(arguments, launched(sway, env, app_id))
    comes_forward(sway, program, 'the open window')
    focus_elsewhere()
    sway.command('[pid=%d] kill' % program.pid)
    wait_until('the window to close', lambda: not sway.shows(program.pid), seconds=10)
    expect(program.poll() is None, 'the program ended as its window closed')
    second_start(arguments, launched(sway, env, app_id))
    comes_forward(sway, program, 'the window made anew')


def run(folder, bus_address, sway):
    bus = dbus.bus.BusConnection(bus_address)
    mock = start_watcher_mock(spawn, bus, bus_address, folder + '/watcher.log', True)
    home = folder + '/home'
    env = home_environment(home, bus_address, 'unix:' + folder + '/no-audio')
    env = wayland_environment(env, env['XDG_RUNTIME_DIR'], sway.display)
    demo = spawn([PROGRAM, '--demo'], env=env, log=folder + '/demo.log')
    wait_until('the demo window', lambda: sway.shows(demo.pid), seconds=60)

    def focus_the_demo():
        sway.command('[pid=%d] focus' % demo.pid)
        wait_until('the demo window to have the focus', lambda: sway.focused_pid() == demo.pid)

    focus_the_demo()
    program = spawn([PROGRAM], env=launched(sway, env, APP_ID), log=folder + '/program.log')
    comes_forward(sway, program, 'the window of a start from a launcher', seconds=60)
    # The tray keeps the program when its window closes.
    wait_until('the tray item', lambda: registered_item(mock), seconds=30)
    open_and_closed(sway, program, [PROGRAM], env, APP_ID, focus_the_demo)
    expect(end_with_sigterm(program, 'the program') == 0, 'the program did not quit cleanly')

    focus_the_demo()
    host = spawn([HOST], env=launched(sway, env, HOST_APP_ID), log=folder + '/host.log')
    comes_forward(sway, host, "the widget host's picker", seconds=60)
    open_and_closed(sway, host, [HOST], env, HOST_APP_ID, focus_the_demo)


def main():
    with private_session('ht-activation-') as (folder, bus_address):
        try:
            config = ('focus_on_window_activation focus', 'no_focus [app_id="%s"]' % APP_ID,
                      'no_focus [app_id="%s"]' % HOST_APP_ID)
            with Sway(folder + '/sway.log', config) as sway:
                try:
                    run(folder, bus_address, sway)
                finally:
                    children.end_all()
            print('activation on Wayland: passed')
        except Exception:
            show_logs(folder, ('program.log', 'host.log', 'demo.log', 'sway.log'))
            raise


if __name__ == '__main__':
    PROGRAM, HOST = sys.argv[1], sys.argv[2]
    main()
