#!/usr/bin/python3
"""The display goes while the window is being shown: its X server is killed while the window is
unmapped and mapped again in a loop, as a window on screen at a logout may be at that moment. Each
time the window is shown its thread waits for the drawing thread's frame, and the drawing thread then
meets the broken connection first, in Xlib. Whichever thread meets it, the program must end within
2 s with status 1 (as at a quiet moment), and what a quit keeps must be kept: a setting changed just
before, still queued behind another program's write, is stored, and the record reaches the moment the
display went.

Rounds in one home, each a start, a change, the shown-again loop and the display killed at a random
moment; until two rounds met the end on the drawing thread (the program's log says so), at most twelve.
Mesa's rasterizer on one thread draws the Today page's frames long enough that most rounds do.

A private session bus with a mocked tray host, a PulseAudio daemon whose headset plays a tone, an X
server of the test's own for each round.

Usage: program_lost_display_mid_frame.py PROGRAM
"""
import os
import random
import signal
import sqlite3
import subprocess
import sys
import threading
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from desktopmocks import click_menu_item, menu_items, registered_item, start_headphone_audio  # noqa: E402
from desktopmocks import start_watcher_mock  # noqa: E402
from privatesession import Children, private_session  # noqa: E402
from programfiles import SAMPLING, history_file, last_record_end, settings_file, stored_bool  # noqa: E402
from programwindow import grab_when_drawn, home_environment, own_display, press_pointer, window_id, xlib  # noqa: E402
from settingsswitches import SWITCH_PRESS_X, menu_bar_switch  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

# What a round may take from the display's end to the program's.
END_WITHIN = 2.0
# How long the other program still holds the settings file after the display went.
HELD_AFTER = 0.5
DRAWING_THREAD_ROUNDS = 2
MOST_ROUNDS = 12
# The sidebar's first section.
TODAY_IN_SIDEBAR = (45, 25)
# What the program's log says when Xlib on a drawing thread met the end.
XLIB_MET_IT = 'Xlib lost the connection to the display'

children = Children()
spawn = children.spawn


class ShownAgain:
    """The window unmapped and mapped again in a loop, as another client can; each map is an expose
    whose frame the window's thread waits for."""

    def __init__(self, window):
        self.x11 = xlib()
        self.display = self.x11.XOpenDisplay(None)
        expect(self.display, 'cannot open the display')
        self.window = window
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self.loop)
        self.thread.start()

    def loop(self):
        while not self.stopping.is_set():
            self.x11.XUnmapWindow(self.display, self.window)
            self.x11.XSync(self.display, 0)
            time.sleep(0.03)
            self.x11.XMapWindow(self.display, self.window)
            self.x11.XSync(self.display, 0)
            time.sleep(random.uniform(0.01, 0.12))

    def stop_at_a_map(self):
        """Stops the loop with the window just mapped again: its frame is under way. Xlib would end this
        process were the server gone under it: the loop is stopped before."""
        self.stopping.set()
        self.thread.join()
        self.x11.XUnmapWindow(self.display, self.window)
        self.x11.XSync(self.display, 0)
        time.sleep(0.03)
        self.x11.XMapWindow(self.display, self.window)
        self.x11.XSync(self.display, 0)


def one_round(number, folder, home, bus, bus_address, pulse_server, mock):
    """A start, the tray item switched off on the settings page behind another program's write, the
    display killed mid-frame: how the program ended, and whether the drawing thread met the end."""
    log = '%s/round-%d.log' % (folder, number)
    display = own_display()
    children.add(display)
    mock.ClearCalls()
    env = home_environment(home, bus_address, pulse_server)
    env['LP_NUM_THREADS'] = '1'
    program = spawn([PROGRAM], env=env, log=log)
    service = wait_until('the tray item', lambda: registered_item(mock), seconds=60)
    wait_until('recording', lambda: menu_items(bus, service)[1][0][1] == '正在记录 · TestPhones', seconds=30)
    click_menu_item(bus, service, '设置')
    grab_when_drawn('%s/round-%d.png' % (folder, number), program=program)
    switch = menu_bar_switch(folder)
    window = wait_until('the window', lambda: window_id('Hushtally'))

    holder = sqlite3.connect(settings_file(home), isolation_level=None)
    holder.execute('BEGIN IMMEDIATE')
    press_pointer(SWITCH_PRESS_X, switch)
    wait_until('the tray item to go as switched off', lambda: not bus.name_has_owner(service), seconds=3)
    # The Today page, whose backdrop and charts make the longest frames.
    press_pointer(*TODAY_IN_SIDEBAR)
    time.sleep(1)
    shown = ShownAgain(window)
    time.sleep(random.uniform(0.3, 2.0))
    shown.stop_at_a_map()
    time.sleep(random.uniform(0.005, 0.03))
    display.send_signal(signal.SIGKILL)
    gone = time.time()
    display.wait()
    time.sleep(HELD_AFTER)
    holder.execute('ROLLBACK')
    holder.close()
    try:
        status = program.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise AssertionError('round %d: the program still ran 30 s after its display went' % number)
    took = time.time() - gone
    drawing_thread = XLIB_MET_IT in open(log, errors='replace').read()
    end, still_open = last_record_end(history_file(home))
    print('round %d: the display went %s; the program ended %.1f s after, with status %d; its record ends %+.2f s '
          'from then%s' % (number, 'mid-frame, met by the drawing thread' if drawing_thread else 'met by the window',
                           took, status, end - gone, ' (left open)' if still_open else ''))
    lost = []
    if status != 1:
        lost.append('the program ended with %d, not 1' % status)
    if took > END_WITHIN:
        lost.append('the program ended %.1f s after its display' % took)
    if stored_bool(home, 'mac.showMenuBarIcon') is not False:
        lost.append('the tray item switched off just before is not stored as off')
    if end < gone - SAMPLING:
        lost.append('the record ends %.1f s before the display went' % (gone - end))
    expect(not lost, 'round %d: %s' % (number, '; '.join(lost)))
    # The next round's change: the tray item on again, written while no program runs.
    with sqlite3.connect(settings_file(home)) as database:
        database.execute("UPDATE defaults SET value = 1 WHERE key = 'mac.showMenuBarIcon'")
    return drawing_thread


def main():
    with private_session('ht-lost-display-mid-frame-') as (folder, bus_address):
        logs = []
        with children.ended_after(folder, lambda: logs[-2:]):
            bus = dbus.bus.BusConnection(bus_address)
            mock = start_watcher_mock(spawn, bus, bus_address, folder + '/watcher.log', True)
            pulse_server = start_headphone_audio(spawn, folder, folder + '/pulse.log')
            subprocess.check_call(['sox', '-q', '-n', folder + '/tone.wav', 'synth', '900', 'sine', '440'])
            spawn(['paplay', '-d', 'hp_test', folder + '/tone.wav'], env=dict(os.environ, PULSE_SERVER=pulse_server))
            home = folder + '/home'
            met = 0
            for number in range(MOST_ROUNDS):
                logs.append('round-%d.log' % number)
                met += one_round(number, folder, home, bus, bus_address, pulse_server, mock)
                if met >= DRAWING_THREAD_ROUNDS:
                    break
            expect(met > 0, 'in %d rounds the drawing thread never met the end' % MOST_ROUNDS)
            print('the display went mid-frame: passed (%d of %d rounds met by the drawing thread)' % (met, number + 1))


if __name__ == '__main__':
    PROGRAM = sys.argv[1]
    main()
