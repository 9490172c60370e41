"""The program's window on a virtual screen, for the tests driven from Python: a private home for a
run, screenshots and their pixels, and the window found and closed as a window manager would."""
import ctypes
import os
import subprocess
import time

from testwait import expect, wait_until


def home_environment(root, bus_address, pulse_server):
    env = {k: v for k, v in os.environ.items() if k not in ('QT_QPA_PLATFORM', 'DBUS_SESSION_BUS_ADDRESS')}
    for name in ('data', 'config', 'cache', 'runtime'):
        os.makedirs(os.path.join(root, name), mode=0o700, exist_ok=True)
    env.update(HOME=root, XDG_DATA_HOME=root + '/data', XDG_CONFIG_HOME=root + '/config',
               XDG_CACHE_HOME=root + '/cache', XDG_RUNTIME_DIR=root + '/runtime', LANGUAGE='zh_CN',
               LANG='C.UTF-8', DBUS_SESSION_BUS_ADDRESS=bus_address, PULSE_SERVER=pulse_server)
    return env


def pixel(png, x, y):
    text = subprocess.check_output(['convert', png, '-format', '%%[pixel:p{%d,%d}]' % (x, y), 'info:']).decode()
    return text.strip()


def brightness(png, x, y, w, h):
    """The brightest grey level in a region, 0..1."""
    text = subprocess.check_output(['convert', png, '-crop', '%dx%d+%d+%d' % (w, h, x, y), '-colorspace', 'Gray',
                                    '-format', '%[fx:maxima]', 'info:']).decode()
    return float(text.strip())


def darkest(png, x, y, w, h):
    """The darkest grey level in a region, 0..1."""
    text = subprocess.check_output(['convert', png, '-crop', '%dx%d+%d+%d' % (w, h, x, y), '-colorspace', 'Gray',
                                    '-format', '%[fx:minima]', 'info:']).decode()
    return float(text.strip())


def grab_when_drawn(path, filled=lambda shot: True, program=None):
    """A root screenshot once the window's sidebar is drawn (Qt Quick's first frames under llvmpipe take
    a few seconds) and `filled` holds of it: a page makes its parts over several frames. With the
    `program` (a Popen) that draws it, fails at once when that program has ended."""
    def drawn():
        if program is not None:
            expect(program.poll() is None, 'the program ended by itself with status %s' % program.poll())
        subprocess.check_call(['import', '-window', 'root', path])
        return pixel(path, 90, 400) == 'srgb(27,29,34)' and filled(path)
    wait_until('the window to be drawn', drawn, seconds=60)
    return path


def window_names():
    return subprocess.run(['xwininfo', '-root', '-tree'], capture_output=True, text=True).stdout


def window_id(name):
    """The largest top-level window of that name; Qt's 1x1 helper windows do not count."""
    best = None
    for line in window_names().splitlines():
        parts = line.split()
        if len(parts) < 2 or not parts[0].startswith('0x') or ('"%s":' % name) not in line:
            continue
        size = next((p for p in parts if 'x' in p and '+' in p and not p.startswith('0x')), None)
        if size is None:
            continue
        width, height = (int(v) for v in size.split('+')[0].split('x'))
        if width < 50 or height < 50:
            continue
        if best is None or width * height > best[0]:
            best = (width * height, int(parts[0], 16))
    return best[1] if best else None


def xlib():
    """Xlib through ctypes, its calls the tests make typed: opening, flushing, syncing and closing a
    display, mapping and unmapping a window."""
    x11 = ctypes.cdll.LoadLibrary('libX11.so.6')
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ('XFlush', 'XCloseDisplay'):
        getattr(x11, name).argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    for name in ('XMapWindow', 'XUnmapWindow'):
        getattr(x11, name).argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    return x11


def close_window(name):
    """Asks the window to close, as a window manager's close button does (WM_DELETE_WINDOW)."""
    window = window_id(name)
    expect(window is not None, 'no window named ' + name)
    x11 = xlib()
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]

    class ClientMessage(ctypes.Structure):
        _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                    ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                    ('format', ctypes.c_int), ('data', ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [('xclient', ClientMessage), ('pad', ctypes.c_long * 24)]

    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    display = x11.XOpenDisplay(None)
    expect(display, 'cannot open the display')
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(display, b'WM_PROTOCOLS', 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b'WM_DELETE_WINDOW', 0)
    x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def _pointer_device():
    x11 = xlib()
    xtst = ctypes.cdll.LoadLibrary('libXtst.so.6')
    xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
    xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    return x11, xtst


def press_pointer(x, y, button=1, times=1):
    """Moves the pointer to (x, y) and presses and releases `button` there `times` times, as the user's
    mouse does (XTest); buttons 4 and 5 are the wheel's steps up and down."""
    x11, xtst = _pointer_device()
    display = x11.XOpenDisplay(None)
    expect(display, 'cannot open the display')
    xtst.XTestFakeMotionEvent(display, -1, x, y, 0)
    x11.XSync(display, 0)
    time.sleep(0.2)
    for _ in range(times):
        xtst.XTestFakeButtonEvent(display, button, 1, 0)
        xtst.XTestFakeButtonEvent(display, button, 0, 0)
        x11.XSync(display, 0)
        time.sleep(0.05)
    x11.XCloseDisplay(display)


def press_key(name):
    """Presses and releases the key of that X keysym name ("Return", say), as the user's keyboard does
    (XTest), to the window that has the keyboard."""
    x11, xtst = _pointer_device()
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    display = x11.XOpenDisplay(None)
    expect(display, 'cannot open the display')
    code = x11.XKeysymToKeycode(display, x11.XStringToKeysym(name.encode()))
    expect(code, 'no key for ' + name)
    xtst.XTestFakeKeyEvent(display, code, 1, 0)
    xtst.XTestFakeKeyEvent(display, code, 0, 0)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


def own_display(screen='1280x800x24'):
    """An X server of the caller's own, which the caller ends (or kills); the environment's DISPLAY
    names it from now on. Xvfb writes the number it took and then, in a write of its own, the line's
    end, and ends at once should that second write fail: the pipe is read to the line's end before it
    is closed, as a loaded machine may run this between the two writes."""
    readable, writable = os.pipe()
    server = subprocess.Popen(['Xvfb', '-displayfd', str(writable), '-screen', '0', screen, '-nolisten', 'tcp',
                               '-noreset'], pass_fds=(writable,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writable)
    line = b''
    while not line.endswith(b'\n'):
        chunk = os.read(readable, 64)
        if not chunk:
            break
        line += chunk
    os.close(readable)
    number = line.decode().strip()
    expect(number, 'Xvfb did not start')
    os.environ['DISPLAY'] = ':' + number
    os.environ.pop('WAYLAND_DISPLAY', None)
    expect(subprocess.run(['xdpyinfo'], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0,
           'the display of its own does not open')
    return server
