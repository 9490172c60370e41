#!/usr/bin/python3
"""The display goes while the program records and a change of a setting waits to be stored: its X
server is killed, as when a desktop session ends under it. Qt then ends the process itself, without
the quit sequence; it must end without a crash. At the next start the change is there, and the record
that was open reaches the moment the display went (at most its last sampling period short). The next start ends with its
desktop session, as at a logout: the session manager asks it to save, then to die, and it quits
cleanly.

A private session bus with a mocked tray host, a PulseAudio daemon whose headset plays a tone, X
servers of the test's own (one killed, one for the next start) and an XSMP session manager. The user
switches the tray item off on the settings page while another program holds the settings file a
moment (as a backup tool might), so that the change still waits in the settings' queue when the
display goes; that program lets go a second after.

Usage: program_lost_display.py PROGRAM
"""
import os
import signal
import sqlite3
import subprocess
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from desktopmocks import click_menu_item, menu_items, registered_item, start_headphone_audio  # noqa: E402
from desktopmocks import start_watcher_mock  # noqa: E402
from privatesession import Children, private_session  # noqa: E402
from programfiles import SAMPLING, history_file, last_record_end, saved_at, settings_file  # noqa: E402
from programwindow import grab_when_drawn, home_environment, own_display, press_pointer  # noqa: E402
from sessionmanager import RESTART_NEVER, SessionManager  # noqa: E402
from settingsswitches import SWITCH_PRESS_X, menu_bar_switch  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

children = Children()
spawn = children.spawn


def first_run(folder, bus, bus_address, pulse_server, mock):
    home = folder + '/home'
    history = history_file(home)
    display = own_display()
    children.add(display)
    program = spawn([PROGRAM], env=home_environment(home, bus_address, pulse_server), log=folder + '/first.log')
    service = wait_until('the tray item', lambda: registered_item(mock), seconds=60)
    subprocess.check_call(['sox', '-q', '-n', folder + '/tone.wav', 'synth', '120', 'sine', '440'])
    player = spawn(['paplay', '-d', 'hp_test', folder + '/tone.wav'], env=dict(os.environ, PULSE_SERVER=pulse_server))
    wait_until('recording', lambda: menu_items(bus, service)[1][0][1] == '正在记录 · TestPhones', seconds=30)
    click_menu_item(bus, service, '设置')
    grab_when_drawn(folder + '/settings.png', program=program)
    switch = menu_bar_switch(folder)

    # Just after a save of the history the open record is on disk to the second; the display goes
    # about halfway to the next, which comes 10 s later. The other program's hold on the settings
    # file stays well within the 5 s a write waits for it.
    before = saved_at(history)
    wait_until('a save of the history', lambda: saved_at(history) != before, seconds=30)
    saved = saved_at(history)
    time.sleep(max(0.0, saved + 4 - time.time()))
    holder = sqlite3.connect(settings_file(home), isolation_level=None)
    holder.execute('BEGIN IMMEDIATE')
    press_pointer(SWITCH_PRESS_X, switch)
    wait_until('the tray item to go as switched off', lambda: not bus.name_has_owner(service), seconds=3)
    expect(saved_at(history) == saved, 'the history was saved again before the display went')
    display.send_signal(signal.SIGKILL)
    gone = time.time()
    display.wait()
    time.sleep(1)
    holder.execute('ROLLBACK')
    holder.close()
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise AssertionError('the program still ran 30 s after its display went')
    player.terminate()
    player.wait()
    end, still_open = last_record_end(history)
    print('the display went: the program ended %.1f s after, with status %d; its record ends %+.2f s from then%s'
          % (time.time() - gone, status, end - gone, ' (left open)' if still_open else ''))
    return home, gone, status


def next_start(folder, bus_address, home, mock):
    """The next start's word on what the first run kept: whether the tray item is back, and where the
    record ends. It runs in a desktop session that then ends."""
    display = own_display()
    children.add(display)
    mock.ClearCalls()
    with SessionManager() as manager:
        env = home_environment(home, bus_address, 'unix:' + folder + '/no-audio')
        env['SESSION_MANAGER'] = manager.address
        program = spawn([PROGRAM], env=env, log=folder + '/next.log')
        grab_when_drawn(folder + '/next.png', program=program)
        # The tray item is made (or not) before the window shows; its registration comes soon after.
        time.sleep(2)
        tray_back = registered_item(mock) is not None
        manager.wait_for_clients(1)
        manager.end_session()
        try:
            status = program.wait(timeout=20)
        except subprocess.TimeoutExpired:
            raise AssertionError('the next start still ran 20 s after its session ended')
        expect(status == 0 and manager.saved_with == [True],
               'the session ended: the program ended with %d, its saves said %r' % (status, manager.saved_with))
        # Starting at login is the login item's (off here): a manager that restores sessions must not.
        expect(manager.restart_style() == RESTART_NEVER,
               'the program asks its session manager to start it again with the session: %r' % manager.restart_style())
    display.terminate()
    display.wait()
    end, _ = last_record_end(history_file(home))
    return tray_back, end


def main():
    with private_session('ht-lost-display-') as (folder, bus_address):
        with children.ended_after(folder, ('first.log', 'next.log')):
            bus = dbus.bus.BusConnection(bus_address)
            mock = start_watcher_mock(spawn, bus, bus_address, folder + '/watcher.log', True)
            pulse_server = start_headphone_audio(spawn, folder, folder + '/pulse.log')
            home, gone, status = first_run(folder, bus, bus_address, pulse_server, mock)
            tray_back, end = next_start(folder, bus_address, home, mock)
            lost = []
            if status < 0:
                lost.append('the program crashed (signal %d) as its display went' % -status)
            if tray_back:
                lost.append('the tray item switched off before the display went is back at the next start')
            if end < gone - SAMPLING:
                lost.append('at the next start the record ends %.1f s before the display went' % (gone - end))
            expect(not lost, '; '.join(lost))
            print('the display went: passed')


if __name__ == '__main__':
    PROGRAM = sys.argv[1]
    main()
