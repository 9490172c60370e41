#include "shell/settings/MacPhoneHistorySettings.h"
#include "shell/settings/support/SettingsFakes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMetaProperty>
#include <QMimeData>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

struct Shown {
    bool localSyncRow;
    bool codeRow;
    bool instruction;
    bool pairedRows;
    bool historyRow;
    friend bool operator==(const Shown&, const Shown&) = default;
};

Shown shown(const MacPhoneHistorySettings& card) {
    return {!card.hasPairingCode(), card.hasPairingCode(), card.showsInstruction(), card.isPaired(), card.showsHistoryRow()};
}

// Every property the view can read, as text.
QStringList propertyTexts(const QObject& object) {
    QStringList texts;
    const QMetaObject* meta = object.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&object);
        texts << value.toString();
        for (const auto& inner : value.toMap()) texts << inner.toString();
    }
    return texts;
}

TEST(PairingSettings, FollowsThePairingFlow) {
    testing::FakePhoneHistory store;
    MacPhoneHistorySettings card(store);
    const auto step = [&](const char* name, Shown expected) { EXPECT_EQ(shown(card), expected) << name; };

    step("nothing paired", {true, false, false, false, false});
    card.pair();
    step("waiting for the phone", {false, true, true, false, false});
    EXPECT_EQ(card.statusLabel(), "等待 iPhone 发送");
    store.receiveHistory("Anna's iPhone", Date::fromUnixSeconds(1'700'000'000));
    step("paired", {false, true, false, true, true});
    EXPECT_EQ(card.pairedPhoneName(), "Anna's iPhone");
    EXPECT_EQ(card.statusLabel(), "已收到");
    EXPECT_FALSE(card.lastSync().isEmpty());
    card.unpair();
    step("unpaired with history kept", {true, false, false, false, true});
}

TEST(PairingSettings, TheCodeReachesTheClipboardButNoProperty) {
    testing::FakePhoneHistory store;
    MacPhoneHistorySettings card(store);
    card.pair();
    const QString code = QString::fromStdString(*store.code);
    for (const QString& text : propertyTexts(card)) EXPECT_FALSE(text.contains(code)) << text.toStdString();

    QClipboard* clipboard = QGuiApplication::clipboard();
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    clipboard->setImage(picture);
    ASSERT_TRUE(clipboard->mimeData()->hasImage());
    card.copyPairingCode();
    EXPECT_EQ(clipboard->text(), code);
    EXPECT_FALSE(clipboard->mimeData()->hasImage());
}

TEST(PairingSettings, ClearingAsksFirstAndCancellingKeepsTheHistory) {
    testing::FakePhoneHistory store;
    store.snapshot = true;
    MacPhoneHistorySettings card(store);
    card.askToClear();
    EXPECT_TRUE(card.confirmsClear());
    card.dismissClear();
    EXPECT_FALSE(card.confirmsClear());
    EXPECT_TRUE(card.showsHistoryRow());
    card.askToClear();
    card.clearLocalCopy();
    EXPECT_FALSE(card.confirmsClear());
    EXPECT_FALSE(card.showsHistoryRow());
}

}  // namespace
}  // namespace hushtally
