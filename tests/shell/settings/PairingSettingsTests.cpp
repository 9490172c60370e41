/*
 * Checks the phone pairing card over two kinds of source. The tests of the flow, the clipboard,
 * the clearing question and the warning colour use a fake whose state is set directly, so results
 * can be read at once. The two keyring tests put the card over a MacPhoneHistoryStore with a fake
 * keyring; there, answers arrive through the event loop, so the tests process events until a
 * condition holds before they look at the card.
 */
#include "link/MacPhoneHistoryStore.h"
#include "link/support/LinkFakes.h"
#include "link/support/ListeningPhoneStore.h"
#include "platform/defaults/UserDefaults.h"
#include "shell/settings/MacPhoneHistorySettings.h"
#include "shell/settings/PhoneHistorySource.h"
#include "shell/settings/support/SettingsFakes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMetaProperty>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hushtally {
namespace {

// The parts of the card that come and go, held as one value, so each step of the flow checks the
// hidden rows along with the shown ones.
struct Shown {
    bool localSyncRow;
    bool codeRow;
    bool instruction;
    bool pairedRows;
    bool historyRow;
    friend bool operator==(const Shown&, const Shown&) = default;
};

// The first two fields are opposites taken from the same getter: the card shows either the local
// sync row or the code row.
Shown shown(const MacPhoneHistorySettings& card) {
    return {!card.hasPairingCode(), card.hasPairingCode(), card.showsInstruction(), card.isPaired(), card.showsHistoryRow()};
}

// Every property the view can read, as text.
QStringList propertyTexts(const QObject& object) {
    QStringList texts;
    const QMetaObject* meta = object.metaObject();
    // Starts at propertyOffset, which leaves out properties inherited from base classes such as
    // objectName.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QVariant value = meta->property(i).read(&object);
        texts << value.toString();
        // A map has no text of its own as a QVariant, so its values are added one by one, one
        // level deep.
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
    // The arrival of a history is what makes the card paired. Until then it has a code and shows
    // the instruction; afterwards the code row stays and the instruction goes.
    store.receiveHistory("Anna's iPhone", Date::fromUnixSeconds(1'700'000'000));
    step("paired", {false, true, false, true, true});
    EXPECT_EQ(card.pairedPhoneName(), "Anna's iPhone");
    EXPECT_EQ(card.statusLabel(), "已收到");
    EXPECT_FALSE(card.lastSync().isEmpty());
    // Unpairing drops the code but not the received history, so the history row is still there
    // beside the local sync row.
    card.unpair();
    step("unpaired with history kept", {true, false, false, false, true});
}

TEST(PairingSettings, TheCodeReachesTheClipboardButNoProperty) {
    testing::FakePhoneHistory store;
    MacPhoneHistorySettings card(store);
    card.pair();
    // The code is read from the fake, since the card is expected not to give it out; pair() has to
    // come first, as the optional is dereferenced.
    const QString code = QString::fromStdString(*store.code);
    for (const QString& text : propertyTexts(card)) EXPECT_FALSE(text.contains(code)) << text.toStdString();

    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard holds an image beforehand, so the last check shows that copying the code
    // replaces the whole contents and does not just add text to them.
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
    // Stands for a history already received, without going through pairing.
    store.snapshot = true;
    MacPhoneHistorySettings card(store);
    card.askToClear();
    EXPECT_TRUE(card.confirmsClear());
    card.dismissClear();
    EXPECT_FALSE(card.confirmsClear());
    EXPECT_TRUE(card.showsHistoryRow());
    card.askToClear();
    // Clearing closes the question as well, so no separate dismissClear() is needed after it.
    card.clearLocalCopy();
    EXPECT_FALSE(card.confirmsClear());
    EXPECT_FALSE(card.showsHistoryRow());
}

// A keyring that will not keep the new code (locked, the user cancelled its prompt, no service): the
// card says so under the pair button instead of seeming to do nothing, and a later try that works
// takes the message away.
TEST(PairingSettings, AKeyringThatRefusesShowsOnTheCard) {
    // Three different keyring errors, all expected to end in the same message on the card.
    const std::vector<std::pair<const char*, KeyringError::Kind>> refusals{
        {"denied", KeyringError::Kind::denied},
        {"no keyring service", KeyringError::Kind::unavailable},
        {"failed", KeyringError::Kind::failed},
    };
    for (const auto& [name, kind] : refusals) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        auto defaults = UserDefaults::inMemory();
        testing::FakeKeyring keyring;
        testing::Announcements announcements;
        MacPhoneHistoryStore store(MacPhoneHistoryStore::Services{
            .defaults = *defaults,
            .file = folder.filePath(QStringLiteral("phone-history.json")),
            .keyring = keyring,
            .makeAnnouncer = [&announcements] { return std::make_unique<testing::FakeAnnouncer>(announcements); },
            .now = [] { return Date{700000000.0}; },
            .listenAddress = QHostAddress::LocalHost});
        StorePhoneHistorySource source(store);
        MacPhoneHistorySettings card(source);
        // The first keyring read has to be over before a write error is set up, so that the
        // failure seen later comes from pair(). The 50 ms give queued events time to reach the
        // card, which must still show no failure.
        ASSERT_TRUE(testing::processEventsUntil([&] { return keyring.readCount > 0 && keyring.reads.waitingCount() == 0; }));
        testing::processEventsFor(50);
        EXPECT_EQ(card.failure(), QString());

        // Set after the reads are done: reading works, and it is the write of the new code that
        // fails.
        keyring.writeError = KeyringError{kind, "prompt dismissed"};
        card.pair();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !card.failure().isEmpty(); }));
        EXPECT_EQ(card.failure(), "无法将配对码存入密钥环");
        EXPECT_FALSE(card.hasPairingCode()) << "the pair button stays, to try again";

        // The same card tries again without being rebuilt, so the empty failure text below shows
        // that the success cleared it.
        keyring.writeError.reset();
        card.pair();
        ASSERT_TRUE(testing::processEventsUntil([&] { return card.hasPairingCode(); }));
        EXPECT_EQ(card.failure(), QString());
        // Unpairs and lets queued events run while the store is alive, before this round's keyring
        // and folder go away.
        store.unpair();
        testing::processEventsFor(50);
    }
}

// A failure is drawn in the warning colour wherever the card tells it: under the pair button without
// a code (the caption always warns), in the status row with one, which otherwise stays grey.
TEST(PairingSettings, TheStatusRowWarnsOnlyOfAFailure) {
    // One state of the source and what the card makes of it: warns is the expected colour of the
    // status row, caption the expected text under the pair button. A null status leaves the fake's
    // status text unset.
    struct Case {
        const char* name;
        bool hasCode;
        const char* status;
        bool failing;
        bool warns;
        const char* caption;
    };
    const std::vector<Case> cases{
        {"no receiver on the local network", true, "无法启动局域网接收", true, true, ""},
        {"waiting for the phone", true, "等待 iPhone 发送", false, false, ""},
        {"no status yet", true, nullptr, false, false, ""},
        {"a keyring that cannot be read", false, "无法从密钥环读取配对码", true, false, "无法从密钥环读取配对码"},
    };
    // The code decides where a failure is told. With one, the status row warns and the caption is
    // empty; without one, the same failing flag leaves the status row alone and the text becomes
    // the caption.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakePhoneHistory store;
        if (c.hasCode) store.code = "c2VjcmV0";
        if (c.status) store.statusText = QString::fromUtf8(c.status);
        store.failing = c.failing;
        MacPhoneHistorySettings card(store);
        EXPECT_EQ(card.statusWarns(), c.warns);
        EXPECT_EQ(card.failure(), QString::fromUtf8(c.caption));
    }
}

// Paired, then started with the keyring locked: the card says that the code cannot be read instead of
// looking never paired; pressing "与 iPhone 配对" reads again and makes no code that the phone does
// not know; shown again once the keyring is unlocked, the card is paired with the same code.
TEST(PairingSettings, ACodeInALockedKeyringIsToldAndReadAgainWhenTheCardIsShown) {
    // Kept here so that the code read after unlocking can be compared with the one the phone would
    // know.
    const std::string code = LocalHistoryLink::makePairingCode();
    testing::ListeningPhoneStore phone([&](testing::FakeKeyring& keyring) {
        keyring.item = code;
        keyring.locked = true;
        keyring.readError = KeyringError{KeyringError::Kind::denied, "the keyring is locked"};
    });
    testing::FakeKeyring& keyring = phone.keyring;
    MacPhoneHistoryStore& store = phone.store;
    store.start();
    StorePhoneHistorySource source(store);
    MacPhoneHistorySettings card(source);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !card.failure().isEmpty(); }));
    EXPECT_EQ(card.failure(), "无法从密钥环读取配对码");
    // The rows are the same as for a card that was never paired; the failure text is what tells
    // the two apart.
    EXPECT_EQ(shown(card), (Shown{true, false, false, false, false}));

    card.pair();
    testing::processEventsFor(50);
    // One read at the start and one from pair(). No write follows, so the code in the keyring is
    // not replaced while it cannot be read.
    EXPECT_EQ(keyring.readCount, 2);
    EXPECT_EQ(keyring.writeCount, 0);
    EXPECT_EQ(card.failure(), "无法从密钥环读取配对码");

    keyring.locked = false;
    keyring.readError.reset();
    // The card being shown again leads to another read, whose answer comes through the event loop.
    card.appeared();
    ASSERT_TRUE(testing::processEventsUntil([&] { return card.hasPairingCode(); }));
    EXPECT_EQ(store.pairingCode(), code);
    EXPECT_EQ(card.failure(), QString());
    ASSERT_TRUE(testing::processEventsUntil([&] { return card.statusLabel() == "等待 iPhone 发送"; }));
    EXPECT_FALSE(card.statusWarns());
    // With the code back, the store listens for the phone. The write count is still 0, so the code
    // came from the keyring and was not made anew.
    EXPECT_TRUE(store.listeningPort());
    EXPECT_EQ(keyring.writeCount, 0);
}

}  // namespace
}  // namespace hushtally
