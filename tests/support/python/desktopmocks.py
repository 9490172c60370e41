"""What a desktop offers the program, for the tests driven from Python: a tray host (a mocked
StatusNotifierWatcher on the session bus) with the item's menu read over com.canonical.dbusmenu, and
a PulseAudio daemon whose default output is a USB headset (a null sink)."""
import os

import dbus

from testwait import wait_until

WATCHER = 'org.kde.StatusNotifierWatcher'
MOCK = 'org.freedesktop.DBus.Mock'
MENU = 'com.canonical.dbusmenu'


def start_watcher_mock(spawn, bus, bus_address, log, host_registered):
    """A tray host's watcher; `host_registered` false: a watcher whose panel has not come yet."""
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=bus_address)
    spawn(['/usr/bin/python3', '-m', 'dbusmock', WATCHER, '/StatusNotifierWatcher', WATCHER], env=env, log=log)
    wait_until('the watcher mock', lambda: bus.name_has_owner(WATCHER))
    mock = dbus.Interface(bus.get_object(WATCHER, '/StatusNotifierWatcher'), MOCK)
    mock.AddMethod('', 'RegisterStatusNotifierItem', 's', '', '')
    mock.AddMethod('', 'RegisterStatusNotifierHost', 's', '', '')
    mock.AddProperties(WATCHER, dbus.Dictionary({
        'IsStatusNotifierHostRegistered': host_registered,
        'ProtocolVersion': dbus.Int32(0),
        'RegisteredStatusNotifierItems': dbus.Array([], signature='s'),
    }, signature='sv'))
    return mock


def registered_item(mock):
    """The bus name of the tray item registered last, or None."""
    calls = mock.GetMethodCalls('RegisterStatusNotifierItem')
    return str(calls[-1][1][0]) if calls else None


def menu_items(bus, service):
    """The tray item's menu and its visible entries: (id, label, enabled), a separator as '—'."""
    menu = dbus.Interface(bus.get_object(service, '/MenuBar'), MENU)
    _, (_, _, children_) = menu.GetLayout(0, -1, dbus.Array([], signature='s'))
    items = []
    for child in children_:
        item_id, properties, _ = child
        if properties.get('visible', True) is False:
            continue
        if properties.get('type') == 'separator':
            items.append((int(item_id), '—', True))
        else:
            items.append((int(item_id), str(properties.get('label', '')), bool(properties.get('enabled', True))))
    return menu, items


def click_menu_item(bus, service, label):
    """Chooses the tray menu's entry that starts with `label`, as a click on it does."""
    menu, items = menu_items(bus, service)
    chosen = [item_id for item_id, text, _ in items if text.startswith(label)]
    assert chosen, 'no menu entry %r in %r' % (label, [text for _, text, _ in items])
    menu.Event(chosen[0], 'clicked', dbus.Int32(0, variant_level=1), dbus.UInt32(0))


def start_headphone_audio(spawn, folder, log):
    """A PulseAudio daemon of its own whose sink "hp_test" is a USB headset; its server address."""
    pulse = folder + '/pulse'
    os.makedirs(pulse)
    spawn(['pulseaudio', '-n', '--daemonize=no', '--exit-idle-time=-1', '--disable-shm', '--use-pid-file=no',
           '-L', 'module-native-protocol-unix auth-anonymous=1 socket=' + pulse + '/native',
           '-L', "module-null-sink sink_name=hp_test sink_properties='device.description=TestPhones "
                 "device.form_factor=headphone device.bus=usb'"], env=dict(os.environ, XDG_RUNTIME_DIR=pulse), log=log)
    wait_until('the audio server', lambda: os.path.exists(pulse + '/native'))
    return 'unix:' + pulse + '/native'
