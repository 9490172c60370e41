#!/usr/bin/python3
"""Older contents of the settings file are copied back over it while the program runs (`cp backup
file`, as a restore from a backup does): no change is stored from then on. The user presses "记录 Mac
耳机输出" on the settings page: the switch goes back to the stored value (on), the tray item's line
says so too, and the window says once, in an alert, what happened and what to do. A second press,
refused at once, goes back as well, and no second alert comes. At the next start recording is on, as
stored.

A private session bus with a mocked tray host and a virtual screen; no audio server (the recorder
waits for a headphone output, which is all the switch needs).

Usage: program_refused_switch.py PROGRAM SCREENSHOTS
"""
import os
import shutil
import subprocess
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from desktopmocks import click_menu_item, menu_items, registered_item, start_watcher_mock  # noqa: E402
from privatesession import Children, end_with_sigterm, private_session  # noqa: E402
from programfiles import settings_file, stored_bool  # noqa: E402
from programwindow import grab_when_drawn, home_environment, press_key, press_pointer  # noqa: E402
from settingsswitches import SWITCH_PRESS_X, recording_switch, switches_on  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

children = Children()
spawn = children.spawn

RECORDING_KEY = 'mac.recordOutput'
WAITING = '等待耳机输出'
OFF = '记录已关闭'
# The alert's frame, 340 wide and centred on the window (1120 x 800 at the screen's corner): a column
# of its padding, left of its texts, is the frame's colour for as tall as the alert is.
ALERT_PADDING_X = 395
ALERT_COLOUR = '#2A2D34'


def status_line(bus, service):
    """The tray menu's first line: the recorder's status."""
    return menu_items(bus, service)[1][0][1]


def log_emptied(home):
    """Whether the settings' log is copied into the file: what the file holds is all that is stored."""
    log = settings_file(home) + '-wal'
    return not os.path.exists(log) or os.path.getsize(log) == 0


def grab(path, program):
    expect(program.poll() is None, 'the program ended by itself with status %s' % program.poll())
    subprocess.check_call(['import', '-window', 'root', path])
    return path


def shows_alert(shot):
    column = subprocess.check_output(['convert', shot, '-crop', '1x800+%d+0' % ALERT_PADDING_X, '+repage', 'txt:-']).decode()
    return column.count(ALERT_COLOUR) >= 100


def switch_is_on(shot, switch):
    return any(abs(middle - switch) <= 2 for middle in switches_on(shot))


def first_run(folder, bus, bus_address, mock, shots):
    home = folder + '/home'
    env = home_environment(home, bus_address, 'unix:' + folder + '/no-audio')
    program = spawn([PROGRAM], env=env, log=folder + '/first.log')
    service = wait_until('the tray item', lambda: registered_item(mock), seconds=60)
    wait_until('the recorder waiting for an output', lambda: status_line(bus, service) == WAITING, seconds=30)
    click_menu_item(bus, service, '设置')
    grab_when_drawn(folder + '/settings.png', program=program)
    switch = recording_switch(folder)

    # A backup of the file as it is now; then two changes that are stored, into the file itself.
    wait_until('the settings file written', lambda: log_emptied(home), seconds=30)
    shutil.copyfile(settings_file(home), folder + '/backup.sqlite')
    for pressed, line, stored in ((1, OFF, False), (2, WAITING, True)):
        press_pointer(SWITCH_PRESS_X, switch)
        wait_until('press %d to be stored' % pressed,
                   lambda: status_line(bus, service) == line and stored_bool(home, RECORDING_KEY) is stored, seconds=10)
    wait_until('the changes copied into the file', lambda: log_emptied(home), seconds=30)
    # The file's times move in steps of a few milliseconds: the copy comes in a later one.
    time.sleep(0.05)
    subprocess.check_call(['cp', folder + '/backup.sqlite', settings_file(home)])

    # Switched off: the settings take the change, their writer finds the file changed and refuses it.
    press_pointer(SWITCH_PRESS_X, switch)
    told = {}

    def alert_shown():
        # Under the alert's dimmer the window is not drawn as grab_when_drawn knows it.
        told['shot'] = grab(folder + '/refused.png', program)
        return shows_alert(told['shot'])
    try:
        wait_until('the alert', alert_shown, seconds=10)
    except AssertionError:
        shutil.copyfile(told['shot'], shots + '/refused-switch-no-alert.png')
        raise AssertionError('no alert after the refused press; the switch is %s, the tray item says %r' % (
            'on' if switch_is_on(told['shot'], switch) else 'off', status_line(bus, service)))
    shutil.copyfile(told['shot'], shots + '/refused-switch-alert.png')
    line = status_line(bus, service)
    expect(line == WAITING, 'the refused switch: the tray item says %r, not %r' % (line, WAITING))

    # Once told, the alert goes with Return; the switch under it is back on, its refusal beside it.
    press_key('Return')
    shot = wait_until('the alert to go', lambda: (lambda s: not shows_alert(s) and s)(
        grab_when_drawn(folder + '/after-alert.png', program=program)), seconds=10)
    shutil.copyfile(shot, shots + '/refused-switch.png')
    expect(switch_is_on(shot, switch), 'the refused switch shows off, while the settings keep it on')

    # Refused at once now: back again, without a second alert.
    press_pointer(SWITCH_PRESS_X, switch)
    time.sleep(2)
    shot = grab(folder + '/again.png', program)
    expect(not shows_alert(shot), 'the alert came a second time')
    expect(switch_is_on(shot, switch), 'the switch refused at once shows off')
    line = status_line(bus, service)
    expect(line == WAITING, 'the switch refused at once: the tray item says %r' % line)
    status = end_with_sigterm(program, 'the first run')
    expect(status == 0, 'the first run ended with %d' % status)
    return home


def next_start(folder, bus, bus_address, home, mock):
    mock.ClearCalls()
    env = home_environment(home, bus_address, 'unix:' + folder + '/no-audio')
    program = spawn([PROGRAM], env=env, log=folder + '/next.log')
    service = wait_until('the tray item at the next start', lambda: registered_item(mock), seconds=60)
    line = wait_until('the recorder\'s line', lambda: (lambda text: text in (WAITING, OFF) and text)(
        status_line(bus, service)), seconds=30)
    end_with_sigterm(program, 'the next start')
    return line


def main():
    shots = sys.argv[2]
    os.makedirs(shots, exist_ok=True)
    with private_session('ht-refused-switch-') as (folder, bus_address):
        with children.ended_after(folder, ('first.log', 'next.log')):
            bus = dbus.bus.BusConnection(bus_address)
            mock = start_watcher_mock(spawn, bus, bus_address, folder + '/watcher.log', True)
            home = first_run(folder, bus, bus_address, mock, shots)
            line = next_start(folder, bus, bus_address, home, mock)
            expect(line == WAITING, 'at the next start the tray item says %r: recording is not on as stored' % line)
            expect(stored_bool(home, RECORDING_KEY) is not False, 'recording is stored off')
            print('a refused switch goes back and is told: passed')


if __name__ == '__main__':
    PROGRAM = sys.argv[1]
    main()
