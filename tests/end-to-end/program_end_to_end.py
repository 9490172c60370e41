#!/usr/bin/python3
"""The program end to end on a virtual screen (run on a virtual screen of its own): a private session bus with a mocked
StatusNotifierWatcher, a PulseAudio daemon with a headphone null sink, and Hushtally started as the user
would. Reads the tray item's menu over com.canonical.dbusmenu, pauses and resumes from it, keeps a root
screenshot, checks a second start, closing the window (kept in the tray), SIGTERM, a demo run beside it,
a run on a desktop without a tray host, where closing the window quits and keeps the record, and one
whose tray host starts after the program: the item appears there and closing the window keeps it running.

Usage: program_end_to_end.py PROGRAM SCREENSHOT_FOLDER
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import dbus

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from programwindow import (brightness, close_window, grab_when_drawn, home_environment, pixel,  # noqa: E402
                           window_id, window_names)
from desktopmocks import WATCHER, menu_items, registered_item, start_headphone_audio  # noqa: E402
from desktopmocks import start_watcher_mock as start_watcher  # noqa: E402
from privatesession import Children, show_logs, start_session_bus  # noqa: E402
from testwait import expect, wait_until  # noqa: E402

PROGRAM, SCREENSHOTS = sys.argv[1], sys.argv[2]

children = Children()
spawn = children.spawn


def start_watcher_mock(bus, bus_address, log, host_registered):
    return start_watcher(spawn, bus, bus_address, log, host_registered)


def check_history_closed(path):
    with open(path) as history_file:
        history = json.load(history_file)
    expect('active' not in history, 'an open record is left in the file')
    expect(len(history['records']) >= 1, 'no record in the file')
    expect(all(r.get('end', 0) > r.get('start', 0) for r in history['records']), 'a record without length')


def without_tray_host(folder, pulse_server):
    """A desktop with no StatusNotifier host and no XEmbed tray: closing the window ends the program,
    which saves the record it had open."""
    bus_address = 'unix:path=' + folder + '/bare-bus'
    children.add(start_session_bus(folder + '/bare-bus'))
    home = folder + '/bare-home'
    program = spawn([PROGRAM], env=home_environment(home, bus_address, pulse_server), log=folder + '/bare.log')
    player = spawn(['paplay', '-d', 'hp_test', folder + '/tone.wav'], env=dict(os.environ, PULSE_SERVER=pulse_server))
    wait_until('the window', lambda: window_id('Hushtally') is not None, seconds=60)
    # Recording starts within two samples of the tone.
    time.sleep(6)
    expect(program.poll() is None, 'the program ended before its window was closed')
    close_window('Hushtally')
    status = program.wait(timeout=60)
    player.terminate()
    expect(status == 0, 'closing the window without a tray ended the program with %d' % status)
    check_history_closed(home + '/data/Hushtally/mac-output.json')


def late_tray_host(folder, pulse_server):
    """A panel that starts after the program: first a watcher without a host, then a host registers.
    The tray item appears on it, and closing the window then keeps the program."""
    bus_address = 'unix:path=' + folder + '/late-bus'
    children.add(start_session_bus(folder + '/late-bus'))
    bus = dbus.bus.BusConnection(bus_address)
    home = folder + '/late-home'
    program = spawn([PROGRAM], env=home_environment(home, bus_address, pulse_server), log=folder + '/late.log')
    wait_until('the window', lambda: window_id('Hushtally') is not None, seconds=60)
    mock = start_watcher_mock(bus, bus_address, folder + '/late-watcher.log', False)
    time.sleep(2)
    expect(not mock.GetMethodCalls('RegisterStatusNotifierItem'), 'an item registered before any host did')
    mock.UpdateProperties(WATCHER, {'IsStatusNotifierHostRegistered': True})
    mock.EmitSignal(WATCHER, 'StatusNotifierHostRegistered', '', [])
    wait_until('the tray item on the late host', lambda: mock.GetMethodCalls('RegisterStatusNotifierItem'))
    close_window('Hushtally')
    wait_until('the window to close', lambda: window_id('Hushtally') is None)
    time.sleep(2)
    expect(program.poll() is None, 'closing the window ended the program although a tray host came')
    program.send_signal(signal.SIGTERM)
    expect(program.wait(timeout=60) == 0, 'SIGTERM after a late host did not end the program cleanly')


def main():
    folder = tempfile.mkdtemp(prefix='ht-e2e-')
    try:
        bus_address = 'unix:path=' + folder + '/bus'
        children.add(start_session_bus(folder + '/bus'))
        os.environ['DBUS_SESSION_BUS_ADDRESS'] = bus_address
        bus = dbus.bus.BusConnection(bus_address)
        mock = start_watcher_mock(bus, bus_address, folder + '/watcher.log', True)

        pulse_server = start_headphone_audio(spawn, folder, folder + '/pulse.log')

        home = folder + '/home'
        env = home_environment(home, bus_address, pulse_server)
        program = spawn([PROGRAM], env=env, log=folder + '/program.log')

        service = wait_until('the tray item', lambda: registered_item(mock))
        if service.startswith('/'):
            service = ':'  # not expected: Qt registers a service name
        subprocess.check_call(['sox', '-q', '-n', folder + '/tone.wav', 'synth', '60', 'sine', '440'])
        player = spawn(['paplay', '-d', 'hp_test', folder + '/tone.wav'], env=dict(os.environ, PULSE_SERVER=pulse_server))

        def labels():
            return [label for _, label, _ in menu_items(bus, service)[1]]
        wait_until('the status of TestPhones', lambda: 'TestPhones' in labels()[0])
        menu, items = menu_items(bus, service)
        got = [label for _, label, _ in items]
        expect(got[1:] == ['暂停记录', '—', '打开 Hushtally', '设置…', '退出 Hushtally'], 'menu items: %r' % got)
        expect(got[0] in ('正在记录 · TestPhones', '等待播放 · TestPhones'), 'status: %r' % got[0])
        expect(items[0][2] is False, 'the status line is not a command')

        pause_id = items[1][0]
        menu.Event(pause_id, 'clicked', dbus.Int32(0, variant_level=1), dbus.UInt32(0))
        wait_until('the paused status', lambda: labels()[:2] == ['记录已暂停', '恢复记录'])
        menu.Event(pause_id, 'clicked', dbus.Int32(0, variant_level=1), dbus.UInt32(0))
        wait_until('recording again', lambda: labels()[1] == '暂停记录' and 'TestPhones' in labels()[0])

        wait_until('the window', lambda: '"Hushtally"' in window_names())
        os.makedirs(SCREENSHOTS, exist_ok=True)
        # The Today page's big total figure, below the date line, is in its first part.
        def total_drawn(path):
            return brightness(path, 210, 150, 150, 50) > 0.7
        shot = grab_when_drawn(os.path.join(SCREENSHOTS, 'main-window.png'), total_drawn)
        # The sidebar, the detail column and the selected row: the window's own colours at known places.
        expect(pixel(shot, 90, 400) == 'srgb(27,29,34)', 'sidebar colour: ' + pixel(shot, 90, 400))
        # Behind the Today page the aura: the theme's background in the lower 30 % (in the margin beside
        # the page's cards), the glow at the top.
        expect(pixel(shot, 196, 700) == 'srgb(10,14,23)', 'detail colour: ' + pixel(shot, 196, 700))
        # The Today page itself: its big total figure below the date line.
        expect(brightness(shot, 210, 150, 150, 50) > 0.7, 'no total drawn on the Today page')
        expect(brightness(shot, 900, 10, 200, 40) > 0.25, 'no aura glow at the top of the detail column')
        expect(brightness(shot, 200, 10, 200, 50) > 0.7, 'no title text drawn')
        expect(brightness(shot, 8, 8, 170, 30) > 0.7, 'no sidebar row drawn')

        second = subprocess.run([PROGRAM], env=env, timeout=60, capture_output=True)
        expect(second.returncode == 0, 'a second start exited with %d' % second.returncode)
        expect(program.poll() is None, 'the first instance ended at the second start')

        # With a tray host, closing the window leaves the program recording behind its tray item.
        close_window('Hushtally')
        wait_until('the window to close', lambda: window_id('Hushtally') is None)
        time.sleep(2)
        expect(program.poll() is None, 'closing the window ended the program although a tray host runs')

        program.send_signal(signal.SIGTERM)
        status = program.wait(timeout=60)
        expect(status == 0, 'SIGTERM ended the program with %d' % status)
        player.terminate()
        check_history_closed(home + '/data/Hushtally/mac-output.json')

        mock.ClearCalls()
        demo_home = folder + '/demo'
        demo = spawn([PROGRAM, '--demo'], env=home_environment(demo_home, bus_address, pulse_server),
                     log=folder + '/demo.log')
        wait_until('the demo window', lambda: '"Hushtally"' in window_names())
        demo_shot = grab_when_drawn(os.path.join(SCREENSHOTS, 'demo-window.png'))
        # The footer's status line ("示例数据") is drawn above the settings row.
        expect(brightness(demo_shot, 20, 740, 120, 16) > 0.45, 'no demo status line drawn')
        expect(not mock.GetMethodCalls('RegisterStatusNotifierItem'), 'the demo registered a tray item')
        demo.send_signal(signal.SIGTERM)
        expect(demo.wait(timeout=60) == 0, 'the demo did not quit cleanly')
        for written in ('data/Hushtally/mac-output.json', 'data/Hushtally/phone-history.json',
                        'data/group.hushtally.Hushtally/widget-snapshot-v1.json'):
            expect(not os.path.exists(os.path.join(demo_home, written)), 'the demo wrote ' + written)
        without_tray_host(folder, pulse_server)
        late_tray_host(folder, pulse_server)
        print('end to end: passed')
    except Exception:
        show_logs(folder, ('program.log', 'demo.log', 'watcher.log', 'bare.log', 'late.log', 'late-watcher.log'))
        raise
    finally:
        children.end_all()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == '__main__':
    main()
