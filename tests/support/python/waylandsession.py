"""Wayland compositors for the tests driven from Python, and what a launcher does there.

- weston nested in an X server of the test's own: a seat (that X server's pointer and keyboard reach
  the Wayland clients through weston) and a screen to take screenshots of. It has no xdg-activation.
- sway without a screen (its headless back end): xdg-activation, and which window has the focus, told
  over its IPC. sway refuses to run as root: it runs as the user "nobody" in a folder of its own.
- An activation token, asked of the compositor as a launcher asks for one before it starts a program
  (xdg-activation-v1 spoken in Wayland's own wire format: no client library needed).

The programs under test get the Wayland display and no X display. Run as a program, it runs a command
on a weston of its own:
    waylandsession.py COMMAND [ARGUMENT...]"""
import json
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

from privatesession import Children
from programwindow import _pointer_device, own_display, press_pointer
from testwait import expect, wait_until

WESTON_SOCKET = 'wl-test'
NOBODY = 65534


def wayland_environment(env, runtime, display):
    """`env` for a Wayland client of the compositor at `display` (a name in `runtime`, or a path), with no
    X display to fall back on."""
    env = {k: v for k, v in env.items() if k not in ('DISPLAY', 'QT_QPA_PLATFORM', 'WAYLAND_DISPLAY')}
    env.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY=display)
    return env


def accepts(compositor, path):
    """Whether the compositor listens at `path`: a killed one leaves its socket behind."""
    expect(compositor.poll() is None, 'the compositor ended at its start with status %s' % compositor.poll())
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as probe:
        try:
            probe.connect(path)
        except OSError:
            return False
    return True


def own_weston(children, runtime, log, width=1400, height=900):
    """weston in a window that fills an X server of the caller's own (which the environment's DISPLAY
    names from now on: screenshots and input go there), its socket in `runtime` (mode 0700, as the
    clients' XDG_RUNTIME_DIR). Both are the caller's `children` (privatesession.Children); weston is
    returned."""
    children.add(own_display('%dx%dx24' % (width, height)))
    weston = children.spawn(['weston', '--backend=x11-backend.so', '--socket=' + WESTON_SOCKET, '--use-pixman',
                             '--idle-time=0', '--no-config', '--width=%d' % width, '--height=%d' % height],
                            env=dict(os.environ, XDG_RUNTIME_DIR=runtime), log=log)
    wait_until('weston', lambda: accepts(weston, os.path.join(runtime, WESTON_SOCKET)), seconds=30)
    return weston


def press_on_weston(x, y, button=1, times=1, width=1400, height=900):
    """Presses at (x, y) on the screen of own_weston, as press_pointer does on X. Weston's X11 back end
    turns the X pointer's moves into moves of its own pointer by as much, which stops at the screen's
    edges: that pointer is first brought to where the X pointer is by way of the far corner and the
    near one."""
    x11, xtst = _pointer_device()
    display = x11.XOpenDisplay(None)
    expect(display, 'cannot open the display')
    for corner in ((width - 1, height - 1), (0, 0)):
        xtst.XTestFakeMotionEvent(display, -1, corner[0], corner[1], 0)
        x11.XSync(display, 0)
        time.sleep(0.05)
    x11.XCloseDisplay(display)
    press_pointer(x, y, button, times)


class Sway:
    """sway without a screen, as the user "nobody", in a folder of its own that goes with it: its Wayland
    display (a path clients of any user can reach), its IPC and the windows it shows. A context
    manager: sway ends with the block."""

    def __init__(self, log, config_lines=()):
        self.log, self.config_lines = log, config_lines

    def __enter__(self):
        self.runtime = tempfile.mkdtemp(prefix='ht-sway-')
        os.chown(self.runtime, NOBODY, NOBODY)
        config = os.path.join(self.runtime, 'config')
        with open(config, 'w') as out:
            out.write('\n'.join(('output HEADLESS-1 resolution 1280x800',) + tuple(self.config_lines)) + '\n')
        env = {k: v for k, v in os.environ.items() if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'SWAYSOCK')}
        env.update(HOME=self.runtime, XDG_RUNTIME_DIR=self.runtime, WLR_BACKENDS='headless', WLR_RENDERER='pixman',
                   WLR_LIBINPUT_NO_DEVICES='1')
        with open(self.log, 'w') as log:
            self.process = subprocess.Popen(['setpriv', '--reuid=%d' % NOBODY, '--regid=%d' % NOBODY, '--clear-groups',
                                             'sway', '-c', config], env=env, stdout=log, stderr=subprocess.STDOUT)
        try:
            def started():
                expect(self.process.poll() is None, 'sway ended at its start with status %s' % self.process.poll())
                names = os.listdir(self.runtime)
                displays = [n for n in names if n.startswith('wayland-') and not n.endswith('.lock')]
                sockets = [n for n in names if n.startswith('sway-ipc.')]
                return (displays[0], sockets[0]) if displays and sockets else None
            display, ipc = wait_until('sway', started, seconds=30)
        except Exception:
            self.__exit__()
            raise
        self.display = os.path.join(self.runtime, display)
        self.ipc = os.path.join(self.runtime, ipc)
        return self

    def __exit__(self, *exception):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def command(self, text):
        subprocess.check_call(['swaymsg', '-s', self.ipc, text], stdout=subprocess.DEVNULL)

    def windows(self):
        """The windows shown, each as {'pid', 'app_id', 'focused'}."""
        tree = json.loads(subprocess.check_output(['swaymsg', '-s', self.ipc, '-t', 'get_tree', '-r']))
        found = []

        def walk(node):
            if node.get('pid'):
                found.append({'pid': node['pid'], 'app_id': node.get('app_id'), 'focused': node.get('focused')})
            for child in node.get('nodes', []) + node.get('floating_nodes', []):
                walk(child)
        walk(tree)
        return found

    def focused_pid(self):
        return next((w['pid'] for w in self.windows() if w['focused']), None)

    def shows(self, pid):
        return any(w['pid'] == pid for w in self.windows())


def _string(text):
    data = text.encode() + b'\0'
    return struct.pack('<I', len(data)) + data + b'\0' * (-len(data) % 4)


def _read_string(payload, offset):
    length, = struct.unpack_from('<I', payload, offset)
    return payload[offset + 4:offset + 4 + length - 1].decode()


def _message(object_id, opcode, payload=b''):
    return struct.pack('<II', object_id, (8 + len(payload)) << 16 | opcode) + payload


def _events(connection):
    buffered = b''
    while True:
        while len(buffered) >= 8:
            object_id, word = struct.unpack_from('<II', buffered)
            if len(buffered) < word >> 16:
                break
            payload, buffered = buffered[8:word >> 16], buffered[word >> 16:]
            yield object_id, word & 0xffff, payload
        chunk = connection.recv(4096)
        expect(chunk, 'the compositor closed the connection')
        buffered += chunk


# The objects this client makes, by number: the display is 1.
DISPLAY, REGISTRY, CALLBACK, ACTIVATION, TOKEN = 1, 2, 3, 4, 5


def activation_token(display, app_id):
    """A new token from the compositor at the path `display`, for a program with that app id; fails when
    the compositor does not offer xdg-activation."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.connect(display)
        connection.sendall(_message(DISPLAY, 1, struct.pack('<I', REGISTRY)) +  # get_registry
                           _message(DISPLAY, 0, struct.pack('<I', CALLBACK)))   # sync: every global is told before
        events = _events(connection)
        offered = None
        for object_id, opcode, payload in events:
            if object_id == REGISTRY and opcode == 0 and _read_string(payload, 4) == 'xdg_activation_v1':
                offered, = struct.unpack_from('<I', payload)
            elif object_id == CALLBACK and opcode == 0:
                break
        expect(offered is not None, 'the compositor offers no xdg_activation_v1')
        connection.sendall(
            _message(REGISTRY, 0, struct.pack('<I', offered) + _string('xdg_activation_v1') +
                     struct.pack('<II', 1, ACTIVATION)) +                         # bind
            _message(ACTIVATION, 1, struct.pack('<I', TOKEN)) +                   # get_activation_token
            _message(TOKEN, 1, _string(app_id)) +                                 # set_app_id
            _message(TOKEN, 3))                                                   # commit
        for object_id, opcode, payload in events:
            expect(object_id != DISPLAY or opcode != 0, 'the compositor refused the token: %r' % payload)
            if object_id == TOKEN and opcode == 0:                                # done
                return _read_string(payload, 0)


def main(command):
    """Runs `command` as a Wayland client of a weston of its own (nested in an X server of its own), with
    no X display to fall back on; passes on its status."""
    runtime = tempfile.mkdtemp(prefix='ht-weston-')
    children = Children()
    try:
        with children.ended_after(runtime, ('weston.log',)):
            own_weston(children, runtime, runtime + '/weston.log')
            env = wayland_environment(os.environ, runtime, WESTON_SOCKET)
            env['QT_QPA_PLATFORM'] = 'wayland'
            return subprocess.call(command, env=env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
