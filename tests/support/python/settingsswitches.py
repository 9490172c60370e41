"""The settings page's switches on a root screenshot, for the tests driven from Python that change a
setting as the user does."""
import subprocess
import time

from programwindow import grab_when_drawn, press_pointer

# The settings page's switches that are on have their track in the accent colour, left of the knob;
# those that are off have a grey one, right of the knob.
SWITCH_ON = '#3470CC'
SWITCH_OFF = '#363A43'
# Where the switches' tracks are across the page.
SWITCH_X = 806
SWITCH_OFF_X = 826
SWITCH_PRESS_X = 818


def tracks(shot, x, colour):
    """The vertical middles of the tracks of that colour at x, top to bottom."""
    text = subprocess.check_output(['convert', shot, '-crop', '1x800+%d+0' % x, '+repage', 'txt:-']).decode()
    rows = [int(line.split(',')[1].split(':')[0]) for line in text.splitlines()[1:] if colour in line]
    groups = []
    for row in rows:
        if groups and row - groups[-1][-1] <= 1:
            groups[-1].append(row)
        else:
            groups.append([row])
    return [(group[0] + group[-1]) // 2 for group in groups if len(group) >= 10]


def switches_on(shot):
    """The vertical middles of the switches that are on, top to bottom."""
    return tracks(shot, SWITCH_X, SWITCH_ON)


def settled_switches(folder, name='settings', to_the_end=True):
    """The vertical middles of the switches that are on, once the settings page (scrolled to its end,
    unless not `to_the_end`) shows the same switches, on and off, in two screenshots one after the other
    (a page makes its parts over several frames)."""
    if to_the_end:
        press_pointer(530, 400, button=5, times=40)
    previous = None
    for attempt in range(50):
        shot = grab_when_drawn('%s/%s-%d.png' % (folder, name, attempt))
        switches = (switches_on(shot), tracks(shot, SWITCH_OFF_X, SWITCH_OFF))
        if any(switches) and switches == previous:
            return switches[0]
        previous = switches
        time.sleep(0.2)
    raise AssertionError('the settings page did not settle: %r' % (previous,))


def recording_switch(folder):
    """Where the settings page's switch "记录 Mac 耳机输出" is, while it is on: the first switch on the
    page as it opens, at its top (the recording card comes first)."""
    return settled_switches(folder, 'recording', to_the_end=False)[0]


def menu_bar_switch(folder):
    """Where the settings page's switch for the tray item is: the last switch on the page that is on,
    once the page is scrolled to its end (the Dock switch below it is off)."""
    return settled_switches(folder)[-1]
