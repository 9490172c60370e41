"""An X session manager for the tests driven from Python: it speaks XSMP (over ICE, through the
system's libSM and libICE) as a desktop's session manager does, takes its clients' registrations and
ends the session as at a logout: "save yourself" with a shutdown to come, then "die" once the client
said it saved.

    with SessionManager() as manager:
        env['SESSION_MANAGER'] = manager.address
        ...start the program...
        manager.wait_for_clients(1)
        manager.end_session()
"""
import ctypes
import os
import select
import threading

from testwait import wait_until

SAVE_LOCAL = 1
INTERACT_STYLE_NONE = 0
ALL_CALLBACKS = (1 << 10) - 1
RESTART_NEVER = 3  # SmRestartNever, the value of the property "RestartStyleHint"

Pointer = ctypes.c_void_p
HostBasedAuth = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_char_p)
RegisterClient = ctypes.CFUNCTYPE(ctypes.c_int, Pointer, Pointer, ctypes.c_char_p)
InteractRequest = ctypes.CFUNCTYPE(None, Pointer, Pointer, ctypes.c_int)
InteractDone = ctypes.CFUNCTYPE(None, Pointer, Pointer, ctypes.c_int)
SaveYourselfRequest = ctypes.CFUNCTYPE(None, Pointer, Pointer, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_int)
SaveYourselfPhase2Request = ctypes.CFUNCTYPE(None, Pointer, Pointer)
SaveYourselfDone = ctypes.CFUNCTYPE(None, Pointer, Pointer, ctypes.c_int)
CloseConnection = ctypes.CFUNCTYPE(None, Pointer, Pointer, ctypes.c_int, Pointer)
SetProperties = ctypes.CFUNCTYPE(None, Pointer, Pointer, ctypes.c_int, Pointer)
DeleteProperties = ctypes.CFUNCTYPE(None, Pointer, Pointer, ctypes.c_int, Pointer)
GetProperties = ctypes.CFUNCTYPE(None, Pointer, Pointer)


class PropValue(ctypes.Structure):
    _fields_ = [('length', ctypes.c_int), ('value', Pointer)]


class Prop(ctypes.Structure):
    _fields_ = [('name', ctypes.c_char_p), ('type', ctypes.c_char_p), ('num_vals', ctypes.c_int),
                ('vals', ctypes.POINTER(PropValue))]


class Callback(ctypes.Structure):
    _fields_ = [('callback', Pointer), ('manager_data', Pointer)]


CALLBACK_NAMES = ('register_client', 'interact_request', 'interact_done', 'save_yourself_request',
                  'save_yourself_phase2_request', 'save_yourself_done', 'close_connection', 'set_properties',
                  'delete_properties', 'get_properties')


class Callbacks(ctypes.Structure):
    _fields_ = [(name, Callback) for name in CALLBACK_NAMES]


NewClient = ctypes.CFUNCTYPE(ctypes.c_int, Pointer, Pointer, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(Callbacks),
                             Pointer)


class SessionManager:
    """Listens on ICE sockets of its own (under a private folder as ICE's folder for them) and runs
    every XSMP exchange on a thread of its own."""

    def __init__(self):
        self._sm = ctypes.cdll.LoadLibrary('libSM.so.6')
        self._ice = ctypes.cdll.LoadLibrary('libICE.so.6')
        self._declare()
        self._lock = threading.Lock()
        self._clients = {}  # SmsConn -> state: 'registered', 'saving', 'saved', 'closed'
        self._commands = []
        self._wake_read, self._wake_write = os.pipe()
        self._stopping = False
        self._keep = []  # ctypes callbacks that libSM holds
        self.saved_with = []  # the success flag of each "save yourself done"
        self.properties = {}  # what the clients set last, by name: a list of the values' bytes

    def _declare(self):
        sm, ice = self._sm, self._ice
        sm.SmsInitialize.argtypes = [ctypes.c_char_p, ctypes.c_char_p, NewClient, Pointer, HostBasedAuth, ctypes.c_int,
                                     ctypes.c_char_p]
        sm.SmsGenerateClientID.restype = Pointer
        sm.SmsGenerateClientID.argtypes = [Pointer]
        sm.SmsRegisterClientReply.argtypes = [Pointer, Pointer]
        sm.SmsSaveYourself.argtypes = [Pointer, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int]
        sm.SmsSaveYourselfPhase2.argtypes = [Pointer]
        sm.SmsSaveComplete.argtypes = [Pointer]
        sm.SmsDie.argtypes = [Pointer]
        sm.SmFreeProperty.argtypes = [Pointer]
        self._libc = ctypes.CDLL(None)
        self._libc.free.argtypes = [Pointer]
        sm.SmsGetIceConnection.restype = Pointer
        sm.SmsGetIceConnection.argtypes = [Pointer]
        sm.SmsCleanUp.argtypes = [Pointer]
        ice.IceListenForConnections.argtypes = [ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.POINTER(Pointer)),
                                                ctypes.c_int, ctypes.c_char_p]
        ice.IceComposeNetworkIdList.restype = ctypes.c_char_p
        ice.IceComposeNetworkIdList.argtypes = [ctypes.c_int, ctypes.POINTER(Pointer)]
        ice.IceSetHostBasedAuthProc.argtypes = [Pointer, HostBasedAuth]
        ice.IceGetListenConnectionNumber.argtypes = [Pointer]
        ice.IceAcceptConnection.restype = Pointer
        ice.IceAcceptConnection.argtypes = [Pointer, ctypes.POINTER(ctypes.c_int)]
        ice.IceConnectionNumber.argtypes = [Pointer]
        ice.IceProcessMessages.argtypes = [Pointer, Pointer, Pointer]
        ice.IceSetShutdownNegotiation.argtypes = [Pointer, ctypes.c_int]
        ice.IceCloseConnection.argtypes = [Pointer]
        ice.IceFreeListenObjs.argtypes = [ctypes.c_int, ctypes.POINTER(Pointer)]

    def __enter__(self):
        error = ctypes.create_string_buffer(256)
        self._host_based = HostBasedAuth(lambda host: 1)
        self._new_client = NewClient(self._accept_client)
        if not self._sm.SmsInitialize(b'HushtallyTests', b'1.0', self._new_client, None, self._host_based, 256, error):
            raise AssertionError('the session manager did not start: ' + error.value.decode())
        # ICE names its local sockets after this process (/tmp/.ICE-unix/<pid>): managers of tests side
        # by side never meet.
        count = ctypes.c_int()
        self._listeners = ctypes.POINTER(Pointer)()
        if not self._ice.IceListenForConnections(ctypes.byref(count), ctypes.byref(self._listeners), 256, error):
            raise AssertionError('the session manager cannot listen: ' + error.value.decode())
        self._count = count.value
        listeners = [self._listeners[index] for index in range(self._count)]
        for listener in listeners:
            self._ice.IceSetHostBasedAuthProc(listener, self._host_based)
        # Only the local transports: with a network address the client might try the network first.
        ids = self._ice.IceComposeNetworkIdList(self._count, self._listeners).decode().split(',')
        self.address = ','.join(part for part in ids if part.startswith(('local/', 'unix/')))
        self._listening = {self._ice.IceGetListenConnectionNumber(listener): listener for listener in listeners}
        self._connections = {}  # descriptor -> IceConn
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        return self

    def __exit__(self, *exception):
        self._stopping = True
        os.write(self._wake_write, b'x')
        self._thread.join(10)
        self._ice.IceFreeListenObjs(self._count, self._listeners)
        os.close(self._wake_read)
        os.close(self._wake_write)

    # On the manager's thread.
    def _accept_client(self, sms, _data, mask, callbacks, _failure):
        def keep(kind, function):
            callback = kind(function)
            self._keep.append(callback)
            return ctypes.cast(callback, Pointer)

        table = callbacks.contents
        table.register_client.callback = keep(RegisterClient, self._register)
        table.interact_request.callback = keep(InteractRequest, lambda conn, data, kind: None)
        table.interact_done.callback = keep(InteractDone, lambda conn, data, cancel: None)
        table.save_yourself_request.callback = keep(SaveYourselfRequest, lambda *arguments: None)
        table.save_yourself_phase2_request.callback = keep(SaveYourselfPhase2Request,
                                                           lambda conn, data: self._sm.SmsSaveYourselfPhase2(conn))
        table.save_yourself_done.callback = keep(SaveYourselfDone, self._saved)
        table.close_connection.callback = keep(CloseConnection, self._closed)
        table.set_properties.callback = keep(SetProperties, self._set_properties)
        table.delete_properties.callback = keep(DeleteProperties, lambda conn, data, count, names: None)
        table.get_properties.callback = keep(GetProperties, lambda conn, data: None)
        mask[0] = ALL_CALLBACKS
        return 1

    def _register(self, sms, _data, _previous):
        self._sm.SmsRegisterClientReply(sms, self._sm.SmsGenerateClientID(sms))
        with self._lock:
            self._clients[sms] = 'registered'
        return 1

    def _saved(self, sms, _data, success):
        with self._lock:
            self.saved_with.append(bool(success))
            ending = self._clients.get(sms) == 'ending'
            self._clients[sms] = 'saved'
        if ending:
            self._sm.SmsDie(sms)

    def _set_properties(self, _sms, _data, count, properties):
        table = ctypes.cast(properties, ctypes.POINTER(ctypes.POINTER(Prop)))
        with self._lock:
            for index in range(count):
                prop = table[index].contents
                self.properties[prop.name.decode()] = [ctypes.string_at(prop.vals[value].value, prop.vals[value].length)
                                                       for value in range(prop.num_vals)]
        # libSM leaves the properties to the manager to free.
        for index in range(count):
            self._sm.SmFreeProperty(table[index])
        self._libc.free(properties)

    def _closed(self, sms, _data, _count, _reasons):
        connection = self._sm.SmsGetIceConnection(sms)
        self._sm.SmsCleanUp(sms)
        self._ice.IceSetShutdownNegotiation(connection, 0)
        self._ice.IceCloseConnection(connection)
        with self._lock:
            self._clients[sms] = 'closed'
        self._connections = {fd: conn for fd, conn in self._connections.items() if conn != connection}

    def _run(self):
        while not self._stopping:
            descriptors = [self._wake_read] + list(self._listening) + list(self._connections)
            readable, _, _ = select.select(descriptors, [], [], 0.5)
            for descriptor in readable:
                if descriptor == self._wake_read:
                    os.read(self._wake_read, 64)
                elif descriptor in self._listening:
                    status = ctypes.c_int()
                    connection = self._ice.IceAcceptConnection(self._listening[descriptor], ctypes.byref(status))
                    if connection:
                        self._connections[self._ice.IceConnectionNumber(connection)] = connection
                elif descriptor in self._connections:
                    if self._ice.IceProcessMessages(self._connections[descriptor], None, None) != 0:
                        self._connections.pop(descriptor, None)
            with self._lock:
                commands, self._commands = self._commands, []
            for command in commands:
                command()

    def _ask(self, command):
        with self._lock:
            self._commands.append(command)
        os.write(self._wake_write, b'x')

    # The test's side.
    def clients(self, state=None):
        with self._lock:
            return [sms for sms, now in self._clients.items() if state is None or now == state]

    def restart_style(self):
        """The restart style the clients asked for last (RESTART_NEVER, ...), or None."""
        with self._lock:
            values = self.properties.get('RestartStyleHint')
        # A CARD8, which Qt sends in the bytes of an int.
        return int.from_bytes(values[0], 'little') if values and len(values) == 1 else None

    def wait_for_clients(self, count, seconds=30):
        wait_until('%d clients of the session manager' % count, lambda: len(self.clients()) >= count, seconds)

    def end_session(self):
        """Asks every client to save with a shutdown to come and, once it said it saved, to die."""
        def begin():
            for sms in self.clients('registered'):
                with self._lock:
                    self._clients[sms] = 'ending'
                self._sm.SmsSaveYourself(sms, SAVE_LOCAL, 1, INTERACT_STYLE_NONE, 0)
        self._ask(begin)

    def wait_until_closed(self, seconds=30):
        wait_until('the clients to leave the session', lambda: not self.clients() or
                   all(state == 'closed' for state in self._clients.values()), seconds)
