"""The settings page's switches on a root screenshot, for the tests driven from Python that change a
setting as the user does."""
import subprocess
import time

from programwindow import grab_when_drawn, press_pointer

# The settings page's switches that are on have their track in the accent colour.
SWITCH_ON = '#3470CC'
# Where the switches' tracks are across the page.
SWITCH_X = 806
SWITCH_PRESS_X = 818


def switches_on(shot):
    """The vertical middles of the switches that are on, top to bottom (their tracks at x = 806)."""
    text = subprocess.check_output(['convert', shot, '-crop', '1x800+%d+0' % SWITCH_X, '+repage', 'txt:-']).decode()
    rows = [int(line.split(',')[1].split(':')[0]) for line in text.splitlines()[1:] if SWITCH_ON in line]
    groups = []
    for row in rows:
        if groups and row - groups[-1][-1] <= 1:
            groups[-1].append(row)
        else:
            groups.append([row])
    return [(group[0] + group[-1]) // 2 for group in groups if len(group) >= 10]


def settled_switches(folder, name):
    """The switches that are on, once two screenshots in a row agree (a page makes its parts over
    several frames)."""
    previous = None
    for attempt in range(50):
        shot = grab_when_drawn('%s/%s-%d.png' % (folder, name, attempt))
        switches = switches_on(shot)
        if switches and switches == previous:
            return switches
        previous = switches
        time.sleep(0.2)
    raise AssertionError('the settings page did not settle: %r' % previous)


def recording_switch(folder):
    """Where the settings page's switch "记录 Mac 耳机输出" is, while it is on: the first switch on the
    page as it opens, at its top (the recording card comes first)."""
    return settled_switches(folder, 'recording')[0]


def menu_bar_switch(folder):
    """Where the settings page's switch for the tray item is: the last switch on the page that is on,
    once the page is scrolled to its end (the Dock switch below it is off)."""
    press_pointer(530, 400, button=5, times=40)
    return settled_switches(folder, 'settings')[-1]
