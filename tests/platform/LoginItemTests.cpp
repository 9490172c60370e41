#include "platform/LoginItem.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace hushtally {
namespace {

TEST(LoginItem, ExecArgumentsAreQuotedAsDesktopEntriesRequire) {
    const struct {
        QString argument;
        QString quoted;
    } cases[] = {
        {"/usr/bin/Hushtally", "/usr/bin/Hushtally"},
        {"/opt/my apps/Hushtally", "\"/opt/my apps/Hushtally\""},
        {"/opt/a$b/Hushtally", "\"/opt/a\\$b/Hushtally\""},
        {"/opt/a\"b`c\\d", "\"/opt/a\\\"b\\`c\\\\d\""},
        {"/opt/100%/Hushtally", "/opt/100%%/Hushtally"},
        {"", "\"\""},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopExecArgument(c.argument), c.quoted) << c.argument.toStdString();
}

TEST(LoginItem, StatesOverTheAutostartEntry) {
    QTemporaryDir folder;
    const QString program = folder.filePath("bin/Hush tally");
    QDir().mkpath(folder.filePath("bin"));
    LoginItem item(folder.filePath("autostart"), program);
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notFound);  // the program is not there
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    EXPECT_TRUE(item.entryText().contains("Exec=\"" + program.toUtf8() + "\"\n"));

    // Switched off by the user in the desktop's settings.
    {
        QFile file(item.entryPath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
    }
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    // Another program's entry under our name does not count as ours.
    LoginItem other(folder.filePath("autostart"), folder.filePath("bin/Other"));
    ASSERT_TRUE(other.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);

    ASSERT_TRUE(item.unregisterItem());
    EXPECT_FALSE(QFile::exists(item.entryPath()));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(item.unregisterItem());

    // A named pipe under the entry's name is answered at once, not waited on for a writer.
    ASSERT_EQ(::mkfifo(QFile::encodeName(item.entryPath()).constData(), 0600), 0);
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

}  // namespace
}  // namespace hushtally
