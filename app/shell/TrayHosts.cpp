/*
 * Tells whether something can show a tray icon, through a blocking check now and a one-time signal
 * later. Both paths send the same D-Bus property question and read the reply the same way, but
 * only the blocking check also looks for an owned X11 tray selection. `watch` subscribes to the
 * bus and then asks once itself; later bus events ask again, and the first yes emits
 * `hostAppeared` and ends the asking.
 */
#include "shell/TrayHosts.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace hushtally {
namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString hostRegisteredProperty = QStringLiteral("IsStatusNotifierHostRegistered");
constexpr int synchronousAnswerMs = 1000;

// `Get` takes an interface name and then a property name. The service name is passed as the
// interface because the watcher uses one string for both.
QDBusMessage hostQuestion() {
    QDBusMessage message = QDBusMessage::createMethodCall(watcherService, watcherPath,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    message << watcherService << hostRegisteredProperty;
    return message;
}

// An error reply, such as a timeout or an absent service, counts as no host. `Get` wraps its value
// in a variant, so the bool has to be unwrapped through QDBusVariant.
bool saysRegistered(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
    return reply.arguments().constFirst().value<QDBusVariant>().variant().toBool();
}

bool selectionOwned(xcb_connection_t* connection, const std::string& name) {
    const auto atomCookie = xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str());
    // xcb hands over replies allocated with malloc, so the caller must release them with `free`,
    // also on the early return.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    // Only-if-exists: no atom means nobody ever claimed that tray.
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

TrayHosts::TrayHosts(QDBusConnection bus, QObject* parent) : QObject(parent), bus_(std::move(bus)) {}

bool TrayHosts::availableNow() const { return statusNotifierHostRegistered() || xembedTrayPresent(); }

// Asking first whether the name has an owner settles the case of no watcher without the property
// call, which can hold this thread for up to 1000 ms.
bool TrayHosts::statusNotifierHostRegistered() const {
    if (!bus_.isConnected()) return false;
    const QDBusConnectionInterface* names = bus_.interface();
    if (names == nullptr || !names->isServiceRegistered(watcherService).value()) return false;
    return saysRegistered(bus_.call(hostQuestion(), QDBus::Block, synchronousAnswerMs));
}

void TrayHosts::watch() {
    // Without a bus connection `watching_` stays false, so a later call can still subscribe; after
    // a successful call, repeats do nothing and no signal is connected twice.
    if (watching_ || !bus_.isConnected()) return;
    watching_ = true;
    // Naming the service: only the watcher's current owner can tell us a host came.
    bus_.connect(watcherService, watcherPath, watcherService, QStringLiteral("StatusNotifierHostRegistered"), this,
                 SLOT(hostRegistered()));
    // Covers a watcher service that starts or restarts later: the question put to it then finds a
    // host it already knows, and the signal above reports one that registers afterwards.
    auto* service = new QDBusServiceWatcher(watcherService, bus_, QDBusServiceWatcher::WatchForRegistration, this);
    connect(service, &QDBusServiceWatcher::serviceRegistered, this, &TrayHosts::askWatcher);
    // A host may have registered between the start's question and this subscription.
    askWatcher();
}

void TrayHosts::hostRegistered() { askWatcher(); }

void TrayHosts::askWatcher() {
    if (announced_) return;
    // Several questions can be under way at once, for example the one from `watch` and one from
    // `hostRegistered`. Each has its own watcher object, deleted when its reply arrives or
    // together with this object.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(hostQuestion()), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (saysRegistered(call->reply())) announce();
    });
}

void TrayHosts::announce() {
    // Two replies under way may both say yes, so the flag is checked here again. It is set before
    // the signal, so a slot that leads back here cannot emit a second time.
    if (announced_) return;
    announced_ = true;
    emit hostAppeared();
}

bool xembedTrayPresent() {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return false;
    const int screens = xcb_setup_roots_length(xcb_get_setup(connection));
    // Each X screen has its own tray selection, numbered from 0: with two screens this asks for
    // _NET_SYSTEM_TRAY_S0 and then _NET_SYSTEM_TRAY_S1.
    for (int screen = 0; screen < screens; ++screen) {
        if (selectionOwned(connection, "_NET_SYSTEM_TRAY_S" + std::to_string(screen))) return true;
    }
    return false;
}

}  // namespace hushtally
