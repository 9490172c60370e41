#!/usr/bin/python3
"""What users and their tools do to the settings file that leaves its contents as they were (a chmod
to the mode it has, a hard link made and removed, as a snapshot with `cp -al` does) stops no change of
a setting and sets no log aside: the tray switch pressed on the settings page after it is stored and
there at the next start; so is a change left in the settings' log, beside another program's held
read, by a clean quit or by a kill, and followed by such a change before the next start. An older
copy of the file put back with `cp -p` after a kill is still told apart: the killed program's log is
set aside, and the file opens as it was put back.

A private session bus with a mocked tray host, an X server of the test's own, no audio. The other
program's read is a sqlite3 connection that keeps a read transaction open (as a backup or a `sqlite3`
shell does), so that the program cannot copy the change from its log into the file.

Usage: program_settings_metadata.py PROGRAM
"""
import glob
import os
import signal
import sqlite3
import subprocess
import sys
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from desktopmocks import registered_item, start_watcher_mock  # noqa: E402
from privatesession import Children, end_with_sigterm, private_session  # noqa: E402
from programfiles import settings_file, stored_bool  # noqa: E402
from programwindow import grab_when_drawn, home_environment, own_display, press_pointer  # noqa: E402
from settingsswitches import SWITCH_PRESS_X, settled_switches  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

TRAY_KEY = 'mac.showMenuBarIcon'
SETTINGS_IN_SIDEBAR = (45, 776)
# What the program's log says when it sets a log aside.
SET_ASIDE = 'was not applied'

children = Children()


class Run:
    """One start of the program in the test's home."""

    def __init__(self, test, name):
        self.test = test
        self.name = name
        self.log = '%s/%s.log' % (test.folder, name)
        test.mock.ClearCalls()
        self.program = children.spawn([test.program], env=test.env, log=self.log)
        grab_when_drawn('%s/%s.png' % (test.folder, name), program=self.program)

    def settings_page(self):
        """Opens the settings page: the middles of the switches that are on."""
        press_pointer(*SETTINGS_IN_SIDEBAR)
        shots = '%s/%s' % (self.test.folder, self.name)
        os.makedirs(shots, exist_ok=True)
        return settled_switches(shots)

    def tray_shown(self):
        item = registered_item(self.test.mock)
        return item is not None and self.test.bus.name_has_owner(item)

    def switch_tray(self, on, switch):
        """Presses the tray switch: stored as `on`, the tray item as it says, and still so a moment
        later (a refused change puts the switch back)."""
        press_pointer(SWITCH_PRESS_X, switch)
        settled = lambda: stored_bool(self.test.home, TRAY_KEY) == on and self.tray_shown() == on  # noqa: E731
        wait_until('%s: the tray switched %s and stored' % (self.name, 'on' if on else 'off'), settled, seconds=10)
        time.sleep(1)
        expect(settled(), '%s: the tray switched %s went back' % (self.name, 'on' if on else 'off'))

    def quit(self):
        expect(end_with_sigterm(self.program, self.name) == 0, '%s: the quit failed' % self.name)

    def kill(self):
        """Killed between two copies of its log into the file, as a while after its last change (a log
        left in the middle of a copy is applied whatever became of the file)."""
        record = self.test.settings + '-logowner'
        for _ in range(200):
            self.program.send_signal(signal.SIGSTOP)
            wait_until('%s to stop' % self.name, lambda: stopped(self.program.pid), seconds=5)
            if open(record).read().endswith(' settled\n'):
                break
            self.program.send_signal(signal.SIGCONT)
            time.sleep(0.003)
        else:
            raise AssertionError('%s: always copying its log when stopped' % self.name)
        self.program.send_signal(signal.SIGKILL)
        self.program.wait()


def stopped(pid):
    """Every thread of it: a stop reaches each on its own, and the settings' copier may still be at work
    a moment after the window's thread stopped."""
    tasks = '/proc/%d/task' % pid
    for thread in os.listdir(tasks):
        try:
            with open('%s/%s/stat' % (tasks, thread)) as status:
                if status.read().rsplit(')', 1)[1].split()[0] != 'T':
                    return False
        except FileNotFoundError:  # a thread that ended meanwhile
            continue
    return True


class Test:
    def __init__(self, program, folder, bus_address):
        self.program = program
        self.folder = folder
        self.home = folder + '/home'
        self.env = home_environment(self.home, bus_address, 'unix:' + folder + '/no-audio')
        self.bus = dbus.bus.BusConnection(bus_address)
        self.mock = start_watcher_mock(children.spawn, self.bus, bus_address, folder + '/watcher.log', True)
        self.settings = settings_file(self.home)
        self.backup = folder + '/settings-backup.sqlite'

    def same_mode(self):
        os.chmod(self.settings, os.stat(self.settings).st_mode & 0o7777)

    def link_made_and_removed(self):
        os.link(self.settings, self.settings + '.snapshot')
        os.unlink(self.settings + '.snapshot')

    def held_read(self):
        """Another program's read of the settings, kept open: the program's log cannot be copied past it."""
        reader = sqlite3.connect('file:%s?mode=ro' % self.settings, uri=True, isolation_level=None)
        reader.execute('BEGIN')
        reader.execute('SELECT count(*) FROM defaults').fetchone()
        return reader

    def logged_bytes(self):
        log = self.settings + '-wal'
        return os.path.getsize(log) if os.path.exists(log) else 0

    def set_aside(self):
        return glob.glob(self.settings + '-wal.set-aside-*')

    def expect_tray_at_start(self, run, on, switch):
        """What the start found: the tray switch and item as `on` says, nothing set aside."""
        switches = run.settings_page()
        expect((switch in switches) == on, '%s: the tray switch is %s at the start' % (run.name, 'off' if on else 'on'))
        expect(stored_bool(self.home, TRAY_KEY) == on, '%s: the tray is stored as %r' % (run.name, not on))
        expect(run.tray_shown() == on, '%s: the tray item is %s' % (run.name, 'missing' if on else 'shown'))

    def expect_nothing_set_aside(self, run):
        expect(not self.set_aside() and SET_ASIDE not in open(run.log, errors='replace').read(),
               '%s: a log was set aside: %r' % (run.name, self.set_aside()))

    def left_in_the_log(self, end, run):
        """The tray switched off beside another program's held read, then the program ended by `end`:
        the change is left in the log."""
        reader = self.held_read()
        run.switch_tray(False, self.switch)
        end()
        reader.close()
        expect(self.logged_bytes() > 0, '%s: the change is not in the log' % run.name)

    def run(self):
        # While it runs: a chmod to the same mode and a hard link made and removed, then two changes.
        first = Run(self, 'first')
        wait_until('the tray item', first.tray_shown, seconds=30)
        self.switch = first.settings_page()[-1]
        self.same_mode()
        self.link_made_and_removed()
        first.switch_tray(False, self.switch)
        first.switch_tray(True, self.switch)
        # A clean quit beside another program's read, then a chmod to the same mode.
        self.left_in_the_log(first.quit, first)
        self.same_mode()

        second = Run(self, 'second')
        self.expect_tray_at_start(second, False, self.switch)
        self.expect_nothing_set_aside(second)
        second.switch_tray(True, self.switch)
        # A backup that keeps the written time (the tray on), older than what the file holds next.
        wait_until('the log copied into the file', lambda: self.logged_bytes() == 0, seconds=10)
        subprocess.check_call(['cp', '-p', self.settings, self.backup])
        second.switch_tray(False, self.switch)
        second.switch_tray(True, self.switch)
        wait_until('the log copied into the file', lambda: self.logged_bytes() == 0, seconds=10)
        # A kill beside another program's read, then a chmod and a hard link.
        self.left_in_the_log(second.kill, second)
        self.same_mode()
        self.link_made_and_removed()

        third = Run(self, 'third')
        self.expect_tray_at_start(third, False, self.switch)
        self.expect_nothing_set_aside(third)
        third.switch_tray(True, self.switch)
        # A kill with the change in the log, then the older copy put back over the file.
        self.left_in_the_log(third.kill, third)
        subprocess.check_call(['cp', '-p', self.backup, self.settings])

        fourth = Run(self, 'fourth')
        self.expect_tray_at_start(fourth, True, self.switch)
        expect(len(self.set_aside()) == 1, 'fourth: the log written against newer contents is not set aside: %r'
               % self.set_aside())
        expect(SET_ASIDE in open(fourth.log, errors='replace').read(), 'fourth: the log does not say it set one aside')
        fourth.quit()


def main(program):
    with private_session('ht-settings-metadata-') as (folder, bus_address):
        with children.ended_after(folder, ('first.log', 'second.log', 'third.log', 'fourth.log')):
            children.add(own_display())
            Test(program, folder, bus_address).run()
            print('changes of the settings file\'s metadata: passed')


if __name__ == '__main__':
    main(sys.argv[1])
