#!/usr/bin/python3
"""The program on Wayland without an X server to fall back on: weston nested in an X server of the
test's own (a seat: that server's pointer reaches the program through weston; its screen is what the
screenshots show), a private session bus with a mocked tray host, and the program given the Wayland
display alone, as on a desktop without XWayland.

Its window is drawn; the tray item registers and its menu opens the settings page; the window's own
close button (Qt draws the frame: weston 10 has no server-side decorations) leaves it in the tray and a
second start shows it again. Then the user switches the tray item off on the settings page and the
compositor is killed right after: the program ends with status 1 within seconds, and at the next start
(on a new compositor) the tray item stays off.

Usage: program_wayland.py PROGRAM SCREENSHOT_FOLDER
"""
import os
import shutil
import signal
import subprocess
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from desktopmocks import click_menu_item, registered_item, start_watcher_mock  # noqa: E402
from privatesession import Children, end_with_sigterm, private_session  # noqa: E402
from programfiles import stored_bool  # noqa: E402
from programwindow import brightness, home_environment, pixel  # noqa: E402
from settingsswitches import SWITCH_PRESS_X, switches_on  # noqa: E402
from testwait import expect, wait_until  # noqa: E402
from waylandsession import WESTON_SOCKET, own_weston, press_on_weston, wayland_environment  # noqa: E402

PROGRAM, SCREENSHOTS = sys.argv[1], sys.argv[2]
# The window's contents as the X tests see them at the top left of their screen.
WINDOW_SIZE = (1120, 800)
SIDEBAR = 'srgb(27,29,34)'
SHOW_MENU_BAR_ICON = 'mac.showMenuBarIcon'

children = Children()
spawn = children.spawn


def column(shot, x, y, height):
    text = subprocess.check_output(['convert', shot, '-crop', '1x%d+%d+%d' % (height, x, y), '+repage', 'txt:-'])
    return text.decode().splitlines()[1:]


def row(shot, y, width):
    text = subprocess.check_output(['convert', shot, '-crop', '%dx1+0+%d' % (width, y), '+repage', 'txt:-'])
    return text.decode().splitlines()[1:]


def window_origin(shot, width=1400, height=900):
    """Where weston shows the window's contents (below the frame Qt draws), found by the sidebar's left
    edge and its top: weston places a new window at a random place. None while no window is drawn."""
    left = next((int(line.split(',')[0]) for line in row(shot, height // 2, width) if SIDEBAR in line), None)
    if left is None:
        return None
    top = next((int(line.split(',')[1].split(':')[0]) for line in column(shot, left + 2, 0, height)
                if SIDEBAR in line), None)
    return None if top is None else (left, top)


class Window:
    """The program's window on weston's screen: where its contents are, and the window alone cut out of
    the screen, at the coordinates the X tests use."""

    def __init__(self, folder, program):
        self.folder, self.program, self.shots = folder, program, 0
        self.origin = None

    def grab(self, name=None):
        self.shots += 1
        screen = '%s/screen-%d.png' % (self.folder, self.shots)
        subprocess.check_call(['import', '-window', 'root', screen])
        self.origin = window_origin(screen)
        if self.origin is None:
            return None
        shot = '%s/%s.png' % (self.folder, name or 'window-%d' % self.shots)
        subprocess.check_call(['convert', screen, '-crop', '%dx%d+%d+%d' % (WINDOW_SIZE + self.origin), '+repage', shot])
        return shot

    def drawn(self, name, filled=lambda shot: True):
        """The window once its sidebar and its page are drawn."""
        def ready():
            expect(self.program.poll() is None, 'the program ended by itself with status %s' % self.program.poll())
            shot = self.grab(name)
            return shot if shot and pixel(shot, 90, 400) == SIDEBAR and filled(shot) else None
        return wait_until('the window to be drawn', ready, seconds=60)

    def press(self, x, y, **options):
        press_on_weston(self.origin[0] + x, self.origin[1] + y, **options)

    def close_button(self):
        """Presses the close button on the frame Qt draws above the contents' right end."""
        press_on_weston(self.origin[0] + WINDOW_SIZE[0] - 15, self.origin[1] - 16)

    def menu_bar_switch(self):
        """The settings page's switch for the tray item, as settingsswitches.menu_bar_switch finds it on X:
        the last switch that is on once the page is scrolled to its end."""
        self.press(530, 400, button=5, times=40)
        previous = None
        for _ in range(50):
            switches = switches_on(self.drawn('settings'))
            if switches and switches == previous:
                return switches[-1]
            previous = switches
            time.sleep(0.2)
        raise AssertionError('the settings page did not settle: %r' % previous)


def today_drawn(shot):
    """The Today page's big total figure, below the date line, is there (the page makes its parts over
    several frames), and the aura's glow behind it."""
    return brightness(shot, 210, 150, 150, 50) > 0.7 and pixel(shot, 196, 700) == 'srgb(10,14,23)'


def on_own_weston(folder, bus_address, home, log):
    """A new weston, and the program's environment for it: its home, the session bus, no audio server."""
    env = home_environment(home, bus_address, 'unix:' + folder + '/no-audio')
    weston = own_weston(children, env['XDG_RUNTIME_DIR'], folder + '/' + log)
    return wayland_environment(env, env['XDG_RUNTIME_DIR'], WESTON_SOCKET), weston


def first_run(folder, bus, bus_address, mock, home):
    env, weston = on_own_weston(folder, bus_address, home, 'weston.log')
    program = spawn([PROGRAM], env=env, log=folder + '/first.log')
    window = Window(folder, program)
    window.drawn('today', today_drawn)
    service = wait_until('the tray item', lambda: registered_item(mock), seconds=30)

    # Closed with the frame's button the window goes and the program stays in the tray; a second start
    # shows the window again and ends. Weston 10 has no xdg-activation: a window still open cannot be
    # brought forward there (the sway test does that).
    window.close_button()
    wait_until('the window to close', lambda: window.grab() is None, seconds=10)
    expect(program.poll() is None, 'the program ended as its window closed, with a tray there')
    started = time.monotonic()
    second = subprocess.run([PROGRAM], env=env, timeout=30, capture_output=True)
    expect(second.returncode == 0, 'a second start ended with %d: %s' % (second.returncode, second.stderr[-2000:]))
    print('a second start ended after %.2f s' % (time.monotonic() - started))
    window.drawn('shown-again', today_drawn)

    # The tray's menu opens the settings; the user switches the tray item off with the pointer.
    click_menu_item(bus, service, '设置')
    switch = window.menu_bar_switch()
    window.press(SWITCH_PRESS_X, switch)
    wait_until('the tray item to go as switched off', lambda: not bus.name_has_owner(service), seconds=3)
    weston.send_signal(signal.SIGKILL)
    gone = time.monotonic()
    weston.wait()
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise AssertionError('the program still ran 30 s after its compositor was killed')
    print('the compositor was killed: the program ended %.2f s after, with status %d' % (time.monotonic() - gone, status))
    expect(status == 1, 'the program ended with status %d when its compositor went' % status)


def next_start(folder, bus_address, mock, home):
    """The next start, on a new compositor: the tray item switched off stays off."""
    env, weston = on_own_weston(folder, bus_address, home, 'weston-next.log')
    mock.ClearCalls()
    program = spawn([PROGRAM], env=env, log=folder + '/next.log')
    Window(folder, program).drawn('next', today_drawn)
    # The tray item is made (or not) before the window shows; its registration comes soon after.
    time.sleep(2)
    expect(registered_item(mock) is None, 'the tray item switched off before the compositor went is back')
    expect(end_with_sigterm(program, 'the next start') == 0, 'the next start did not quit cleanly')
    expect(stored_bool(home, SHOW_MENU_BAR_ICON) is False, 'the tray item is not stored as switched off')
    weston.terminate()
    weston.wait()


def main():
    with private_session('ht-wayland-') as (folder, bus_address):
        try:
            with children.ended_after(folder, ('first.log', 'next.log', 'weston.log', 'weston-next.log')):
                bus = dbus.bus.BusConnection(bus_address)
                mock = start_watcher_mock(spawn, bus, bus_address, folder + '/watcher.log', True)
                home = folder + '/home'
                first_run(folder, bus, bus_address, mock, home)
                next_start(folder, bus_address, mock, home)
                print('on Wayland: passed')
        finally:
            os.makedirs(SCREENSHOTS, exist_ok=True)
            for name in ('today', 'shown-again', 'settings', 'next'):
                if os.path.exists('%s/%s.png' % (folder, name)):
                    shutil.copy('%s/%s.png' % (folder, name), '%s/wayland-%s.png' % (SCREENSHOTS, name))


if __name__ == '__main__':
    main()
