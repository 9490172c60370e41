#!/usr/bin/python3
"""A file far larger than memory where the program keeps a file it reads at start (run on a virtual screen of its own):
a sparse terabyte costs no disk and takes any read that trusts its size down with it. With such a file
at each of these paths in turn, in a private home on a private session bus, the program starts, draws
its window in the state it shows when that file cannot be read, SIGTERM ends it with status 0, and the
file is left as it was.

Usage: program_huge_files.py PROGRAM [SCREENSHOT_FOLDER]
"""
import json
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support', 'python'))
from privatesession import end_with_sigterm, logged_run, private_session  # noqa: E402
from programwindow import brightness, grab_when_drawn, home_environment  # noqa: E402
from sparsefiles import sparse_file, untouched  # noqa: E402
from testwait import expect  # noqa: E402

PROGRAM = sys.argv[1]
SCREENSHOTS = sys.argv[2] if len(sys.argv) > 2 else None

# Seconds between the Unix epoch and 2001-01-01, the stored dates' origin.
REFERENCE = 978307200

HISTORY = 'data/Hushtally/mac-output.json'
IDENTITIES = 'data/group.hushtally.Hushtally/mac-output-identities.json'
PHONE = 'data/Hushtally/phone-history.json'


def noon_zone():
    """A zone whose clock shows about noon now, so that "today" holds the last hours whenever the test
    runs."""
    return 'Etc/GMT%+d' % (time.gmtime().tm_hour - 12)


def recorded_history():
    """This computer's history with one output played in the two hours until a minute ago, as the
    recorder writes it: today's, in the noon zone."""
    end = time.time() - REFERENCE - 60
    return {'devices': [{'id': 'mac-output:usb-phones', 'name': 'USB Phones'}],
            'records': [{'id': '5A1B0F6C-1D2E-4F30-8A4B-5C6D7E8F9012', 'start': end - 7200, 'end': end,
                         'device': 'mac-output:usb-phones'}]}


def status_line_width(png):
    """How far the sidebar's status line reaches, in pixels from its left end."""
    for width in range(170, 0, -2):
        if brightness(png, 20 + width - 2, 740, 2, 16) > 0.45:
            return width
    return 0


# Each run: the sparse files, the other files it needs, and a check of the window it drew.
RUNS = [
    # The record file unreadable: nothing recorded, and the status line says the records cannot be read
    # ("无法读取本机记录", longer than the usual "等待耳机输出").
    ('the output history', [HISTORY], {},
     lambda shot: expect(status_line_width(shot) >= 80, 'no unreadable-records status: %d px' % status_line_width(shot))),
    # The identities file unreadable: the history is read and shows today's headphone, whose output
    # keeps the identity the history gave it.
    ('the output identities', [IDENTITIES], {HISTORY: recorded_history},
     lambda shot: expect(brightness(shot, 990, 100, 90, 90) > 0.7, "today's headphone is not shown")),
    # The phone's snapshot unreadable: the window as without a phone history.
    ('the phone history', [PHONE], {},
     lambda shot: expect(status_line_width(shot) < 80, 'a status other than waiting: %d px' % status_line_width(shot))),
    # Files with bounds of their own: the cloud database's configuration (sync reports a bad
    # configuration), the cached artwork catalog (the shipped one is used) and the autostart entry
    # (not registered).
    ('the other files read at start', ['config/Hushtally/cloud-database.conf',
                                       'cache/Hushtally/HeadphoneArtwork/catalog.json',
                                       'config/autostart/hushtally.Hushtally.desktop'], {},
     lambda shot: None),
]


def run(folder, bus_address, number, name, sparse, written, check):
    home = os.path.join(folder, 'home-%d' % number)
    env = dict(home_environment(home, bus_address, 'unix:' + folder + '/no-audio-server'), TZ=noon_zone())
    made = {relative: sparse_file(os.path.join(home, relative)) for relative in sparse}
    for relative, content in written.items():
        path = os.path.join(home, relative)
        os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
        with open(path, 'w') as out:
            json.dump(content(), out)
    with logged_run([PROGRAM], env, home + '.log', name) as program:
        shot = grab_when_drawn(os.path.join(SCREENSHOTS or folder, 'huge-file-%d.png' % number),
                               lambda png: brightness(png, 210, 150, 150, 50) > 0.7, program)
        check(shot)
        status = end_with_sigterm(program, name)
        expect(status == 0, 'SIGTERM ended the program with %d' % status)
        for relative, before in made.items():
            expect(untouched(before, os.path.join(home, relative)), relative + ' was changed')


def main():
    if SCREENSHOTS:
        os.makedirs(SCREENSHOTS, exist_ok=True)
    with private_session('ht-huge-') as (folder, bus_address):
        for number, (name, sparse, written, check) in enumerate(RUNS):
            run(folder, bus_address, number, name, sparse, written, check)
    print('files far larger than memory: passed')


if __name__ == '__main__':
    main()
