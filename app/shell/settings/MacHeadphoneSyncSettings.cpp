/*
 * Backs the iCloud card from two sources: the sync engine, whose values are copied into fields,
 * and the matching store, which is asked afresh on each read. A post from the engine leads to
 * `refreshState`, which renews the copies and signals both groups of properties; the store's own
 * signal goes straight out as `storeChanged`. The kind and the text of the status both come from
 * `status()`, so they agree. What the user does goes to the engine or the store, and the card's
 * copies wait for the engine's next post.
 */
#include "shell/settings/MacHeadphoneSyncSettings.h"

#include "kit/RefusedRows.h"
#include "platform/EventHub.h"
#include "platform/L10n.h"
#include "shell/settings/CloudSyncSources.h"
#include "shell/settings/SystemDateFormat.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace hushtally {

// Checks the size the header declares before decoding pixels, then lets the reader scale while it
// decodes. Unreadable or empty data ends in a null image, which `avatarSource` turns into an empty
// string.
QImage decodedAvatar(const Bytes& data) {
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    // The buffer works on `bytes` without copying it, and the reader on the buffer, so the three
    // must be declared in this order. The reader opens the buffer itself.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // A profile picture: anything needing more than 16 MiB decoded is refused unread.
    reader.setAllocationLimit(16);
    const QSize size = reader.size();
    // A width of 4097 is refused, 4096 is not. A format that doesn't tell its size gives an
    // invalid one and skips both size steps, leaving the allocation limit alone to bound it.
    if (size.isValid() && (size.width() > 4096 || size.height() > 4096)) return {};
    if (size.isValid() && std::max(size.width(), size.height()) > 112) {
        // Expanding makes the shorter side 112: a 400 × 200 picture is read as 224 × 112, still
        // more than the 56 pixels `avatarSource` draws.
        reader.setScaledSize(size.scaled(112, 112, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

// Both sources are kept by reference and must outlive this object. The hub is used only here.
MacHeadphoneSyncSettings::MacHeadphoneSyncSettings(std::vector<PreviewHeadphone> headphones, CloudSyncSource& sync,
                                                   CloudMatchingSource& store, EventHub& hub, QObject* parent)
    : QObject(parent), headphones_(std::move(headphones)), sync_(sync), store_(store) {
    // Posts tell only of later changes, so without these first reads the card would show "off" and
    // "waiting" until one came.
    enabled_ = sync_.isEnabled();
    enabledNotStored_ = sync_.enabledNotStored();
    syncing_ = sync_.isSyncing();
    lastSync_ = sync_.lastSync();
    error_ = sync_.errorMessage();
    hub.observe(QString::fromUtf8(NotificationName::cloudSyncChanged), this, [this](const Notification&) { refreshState(); },
                sync_.notifier());
    connect(&store_, &CloudMatchingSource::changed, this, &MacHeadphoneSyncSettings::storeChanged);
}

// The copies are all renewed before the first signal, so a view that reads the status during it
// never sees old and new values mixed.
void MacHeadphoneSyncSettings::refreshState() {
    enabled_ = sync_.isEnabled();
    enabledNotStored_ = sync_.enabledNotStored();
    syncing_ = sync_.isSyncing();
    lastSync_ = sync_.lastSync();
    error_ = sync_.errorMessage();
    emit mirrorsChanged();
    // Matching rows appear with the first finished pass.
    emit storeChanged();
}

QVariantMap MacHeadphoneSyncSettings::settingErrors() const {
    return enabledNotStored_ ? QVariantMap{{QStringLiteral("enabled"), settingNotStoredText()}} : QVariantMap{};
}

// The order is the priority: a running pass hides the last error, and an error hides the date of
// an earlier sync. `statusText` also relies on it, since it dereferences `error_` and `lastSync_`
// without a check.
MacHeadphoneSyncSettings::Status MacHeadphoneSyncSettings::status() const {
    if (syncing_) return Status::syncing;
    if (error_) return Status::error;
    if (!lastSync_) return Status::waiting;
    return Status::lastSync;
}

QString MacHeadphoneSyncSettings::statusKind() const {
    switch (status()) {
        case Status::syncing: return QStringLiteral("syncing");
        case Status::error: return QStringLiteral("error");
        case Status::waiting: return QStringLiteral("waiting");
        case Status::lastSync: return QStringLiteral("lastSync");
    }
    return {};
}

QString MacHeadphoneSyncSettings::statusText() const {
    switch (status()) {
        case Status::syncing: return L10n::string("正在同步…");
        case Status::error: return *error_;
        case Status::waiting: return L10n::string("等待同步");
        case Status::lastSync: return L10n::format("上次同步 %@", systemAbbreviatedDateTime(*lastSync_));
    }
    return {};
}

bool MacHeadphoneSyncSettings::showsAccountRow() const {
    return store_.profileName().has_value() || store_.profileAvatar().has_value();
}

QString MacHeadphoneSyncSettings::profileName() const {
    return QString::fromStdString(store_.profileName().value_or(std::string()));
}

QString MacHeadphoneSyncSettings::avatarSource() const {
    const auto data = store_.profileAvatar();
    if (!data) return {};
    const QImage decoded = decodedAvatar(*data);
    if (decoded.isNull()) return {};
    // Filling a 28-point circle at twice the resolution, the overflow cropped.
    QImage image(56, 56, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the clipped drawing leaves the corners untouched.
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(0, 0, 56, 56);
        painter.setClipPath(circle);
        const QImage filled = decoded.scaled(56, 56, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Centres the picture with a zero or negative offset: 224 × 112 is scaled to 112 × 56,
        // drawn at x = -28, and loses 28 pixels on each side.
        painter.drawImage((56 - filled.width()) / 2, (56 - filled.height()) / 2, filled);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

bool MacHeadphoneSyncSettings::showsNoCloudHeadphonesNote() const { return !store_.hasCloudHeadphones(); }

// A headphone drops out once the store has a key for it, or while there is nothing to choose from.
// `chooseMatch` searches this same list, so only a headphone that has a row can be matched.
std::vector<PreviewHeadphone> MacHeadphoneSyncSettings::headphonesToMatch() const {
    std::vector<PreviewHeadphone> rows;
    for (const auto& headphone : headphones_) {
        if (store_.cloudKey(headphone) || store_.cloudKeyCandidates(headphone).empty()) continue;
        rows.push_back(headphone);
    }
    return rows;
}

QVariantList MacHeadphoneSyncSettings::matchRows() const {
    QVariantList rows;
    for (const auto& headphone : headphonesToMatch()) {
        // The prompt takes option 0, so candidate i stands at option i + 1.
        QStringList options{L10n::string("选择要同步的耳机")};
        const auto candidates = store_.cloudKeyCandidates(headphone);
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            options << QString::fromStdString(store_.cloudHeadphoneTitle(candidates[i], headphone.modelName, std::int64_t(i)));
        }
        rows.append(QVariantMap{{"id", QString::fromStdString(headphone.id)},
                                {"title", QString::fromStdString(headphone.modelName)},
                                {"options", options}});
    }
    return rows;
}

QVariantMap MacHeadphoneSyncSettings::texts() const {
    return {
        {"syncToCloud", L10n::string("同步到 iCloud")},
        {"account", L10n::string("同步账户")},
        {"avatar", L10n::string("头像")},
        {"syncNow", L10n::string("立即同步")},
        {"noCloudHeadphones", L10n::string("iCloud 暂无可匹配的耳机设置")},
    };
}

void MacHeadphoneSyncSettings::setEnabled(bool on) {
    sync_.setEnabled(on);
    // The switch shows the mirror, which only the engine's notification moves.
    emit mirrorsChanged();
}

void MacHeadphoneSyncSettings::syncNow() {
    // Goes by the copied state, so a request is dropped until the engine has posted the end of the
    // pass.
    if (!syncing_) sync_.startSync();
}

// Reads the candidates again instead of trusting the row that was drawn. With two candidates,
// option 2 writes `candidates[1]` and option 3 writes nothing. The signal follows even then, so
// that the rows are read again.
void MacHeadphoneSyncSettings::chooseMatch(const QString& headphoneID, int option) {
    if (option <= 0) return;
    for (const auto& headphone : headphonesToMatch()) {
        if (headphone.id != headphoneID.toStdString()) continue;
        const auto candidates = store_.cloudKeyCandidates(headphone);
        if (std::size_t(option) <= candidates.size()) store_.setCloudKey(headphone, candidates[std::size_t(option - 1)]);
        break;
    }
    emit storeChanged();
}

void MacHeadphoneSyncSettings::retranslate() {
    emit textsChanged();
    emit mirrorsChanged();
    emit storeChanged();
}

}  // namespace hushtally
