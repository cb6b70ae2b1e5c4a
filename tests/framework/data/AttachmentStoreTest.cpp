// The attachment store without its editors: the table of kinds and photos against the
// installed tables, the one rule that names a stored file, picture and runnable names,
// fresh record ids, and a file that goes only when the delete of its row commits.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Statement.h"
#include "support/InstalledDatabase.h"
#include "support/TestFiles.h"

using namespace Qt::StringLiterals;

namespace {

class AttachmentStoreTest : public test::InstalledDatabaseTest {
protected:
    void SetUp() override
    {
        ProgramDir = installed.programFolder();
        QDir().mkpath(attachments::Folder());
    }

    QStringList columns(const QString& table)
    {
        return test::rowTexts(database(), u"SELECT name FROM pragma_table_info('%1')"_s.arg(table));
    }
    QString file(const QString& path, const QByteArray& content = "x")
    {
        test::writeFile(path, content);
        return path;
    }
};

TEST_F(AttachmentStoreTest, EveryKindAndPhotoNamesInstalledTablesAndColumns)
{
    ASSERT_EQ(attachments::Kinds().size(), 14u);
    for (const AttachmentKind& kind : attachments::Kinds()) {
        SCOPED_TRACE(kind.Table.toStdString());
        const QStringList own = columns(kind.Table);
        for (const QString& column : {kind.KeyField, kind.OwnerField, kind.TitleField, kind.OrderField})
            EXPECT_TRUE(own.contains(column)) << column.toStdString();
        EXPECT_TRUE(columns(kind.OwnerTable).contains(kind.OwnerField));
        EXPECT_EQ(kind.Pictures, kind.Table.contains(u"PICTURE"_s));
        EXPECT_FALSE(kind.IdPrefix.isEmpty());
        EXPECT_FALSE(kind.WindowCaption.isEmpty());
    }
    for (const PhotoKind& photo : attachments::Photos()) {
        SCOPED_TRACE(photo.Table.toStdString());
        const QStringList own = columns(photo.Table);
        EXPECT_TRUE(own.contains(photo.KeyField));
        EXPECT_TRUE(own.contains(photo.ExtensionField));
    }
}

// A title becomes a safe name; a record id names a stored file only when it is one already,
// so an odd id never reaches another row's file or outside the folder.
TEST_F(AttachmentStoreTest, OnlyAnIdThatIsItsOwnSafeNameNamesAStoredFile)
{
    const struct {
        QString text, safeName;
    } cases[] = {
        {u"A240506070809"_s, u"A240506070809"_s},
        {u"../../x"_s, u"x"_s},
        {u"a\\..\\c"_s, u"c"_s},
        {u".."_s, u"attachment"_s},
        {u""_s, u"attachment"_s},
        {u" A1"_s, u"A1"_s},
        {u"a"_s + QChar(7) + u"b"_s, u"ab"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(attachments::SafeFileName(c.text), c.safeName);
        const QString stored = c.text == c.safeName ? u"/f/"_s + c.text : QString();
        EXPECT_EQ(attachments::StoredPath(u"/f"_s, c.text), stored);
    }
    EXPECT_EQ(attachments::StoredPath(u"A1"_s), QDir(installed.dataFileFolder()).filePath(u"A1"_s));
    // A student's photo lies in the attachment folder under the id, an employee's in the
    // data folder, both without extension.
    const PhotoKind& student = attachments::Photos()[0];
    const PhotoKind& employee = attachments::Photos()[1];
    EXPECT_EQ(attachments::PhotoPath(student, u"/f"_s, u"/d"_s, u"E1"_s), u"/f/E1"_s);
    EXPECT_EQ(attachments::PhotoPath(employee, u"/f"_s, u"/d"_s, u"E9"_s), u"/d/E9"_s);
    EXPECT_EQ(attachments::PhotoPath(employee, u"/f"_s, u"/d"_s, u"../E9"_s), QString());
}

TEST_F(AttachmentStoreTest, PictureAndRunnableNames)
{
    for (const char* name : {"PHOTO.Jpg", "photo.jpeg", "scan.BMP"})
        EXPECT_TRUE(attachments::IsPictureName(name)) << name;
    for (const char* name : {"photo.jpg.png", "jpg", "photo.gif"})
        EXPECT_FALSE(attachments::IsPictureName(name)) << name;

    const QString plain = file(installed.scratchPath("plain"), "hello");
    EXPECT_TRUE(attachments::IsRunnable("notes.txt", file(installed.scratchPath("script"), "#!/bin/sh\necho\n")));
    EXPECT_TRUE(attachments::IsRunnable("notes.txt", file(installed.scratchPath("elf"), "\x7f" "ELF")));
    EXPECT_TRUE(attachments::IsRunnable("setup.desktop", plain));
    EXPECT_TRUE(attachments::IsRunnable("x/../run.SH", plain));
    EXPECT_FALSE(attachments::IsRunnable("notes.txt", plain));
}

TEST_F(AttachmentStoreTest, ANewIdSkipsIdsTakenByARowOrByAStoredFile)
{
    const AttachmentKind& kind = attachments::ArchiveDocuments();
    const QDateTime at = QDateTime::fromString(u"2024-05-06 07:08:09"_s, u"yyyy-MM-dd HH:mm:ss"_s);
    EXPECT_EQ(attachments::NewRecordId(database(), kind, at), u"A240506070809"_s);
    database().exec("INSERT INTO ZW_MARCHIVE_MASTER_FILE_TABLE (FILE_RECORD_ID) VALUES ('A240506070809')");
    file(attachments::StoredPath(u"A240506070810"_s));
    EXPECT_EQ(attachments::NewRecordId(database(), kind, at), u"A240506070811"_s);
    EXPECT_TRUE(attachments::RecordIdTaken(database(), kind, u"../A240506070812"_s));
    // The pictures' prefix keeps their ids apart from the documents' of the same second.
    EXPECT_EQ(attachments::NewRecordId(database(), attachments::ArchivePictures(), at), u"B240506070809"_s);
}

TEST_F(AttachmentStoreTest, AFileGoesOnlyWhenItsDeleteCommits)
{
    const QString kept = file(attachments::StoredPath(u"K1"_s));
    const QString gone = file(attachments::StoredPath(u"G1"_s));
    {
        db::Transaction transaction(database());
        attachments::RemoveAfterCommit(database(), u"K1"_s);
    }
    EXPECT_TRUE(QFileInfo::exists(kept));
    {
        db::Transaction transaction(database());
        attachments::RemoveAfterCommit(database(), u"G1"_s);
        EXPECT_TRUE(QFileInfo::exists(gone));
        transaction.commit();
    }
    EXPECT_FALSE(QFileInfo::exists(gone));
    attachments::RemoveAfterCommit(database(), u"K1"_s); // no transaction: at once
    EXPECT_FALSE(QFileInfo::exists(kept));
}

// A staged file in the place of a stored one: kept, the old file goes; undone (also by going out
// of scope), both are back where they were; a first file has no old one to put back.
TEST_F(AttachmentStoreTest, AReplacementIsKeptOrUndoneWhole)
{
    const QString target = file(attachments::StoredPath(u"A240501103000"_s), "old");
    const QString staged = attachments::StagedPath(target);
    const auto contents = test::fileBytes;
    const auto folder = [] { return QDir(attachments::Folder()).entryList(QDir::Files); };

    file(staged, "new");
    {
        attachments::Replacement replacement(staged, target);
        ASSERT_TRUE(replacement.Apply());
        EXPECT_EQ(contents(target), "new");
    }
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(contents(staged), "new") << "waits for another save";

    attachments::Replacement kept(staged, target);
    ASSERT_TRUE(kept.Apply());
    kept.Keep();
    EXPECT_EQ(contents(target), "new");
    EXPECT_EQ(folder(), QStringList{u"A240501103000"_s});

    const QString first = attachments::StoredPath(u"A240501103001"_s);
    file(attachments::StagedPath(first), "first");
    {
        attachments::Replacement replacement(attachments::StagedPath(first), first);
        ASSERT_TRUE(replacement.Apply());
    }
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(contents(attachments::StagedPath(first)), "first");

    // Nothing staged, or a folder in the target's place: nothing moves.
    EXPECT_FALSE(attachments::Replacement(attachments::StagedPath(u"x"_s), target).Apply());
    QDir().mkpath(attachments::StoredPath(u"A240501103002"_s));
    file(attachments::StagedPath(attachments::StoredPath(u"A240501103002"_s)));
    EXPECT_FALSE(attachments::Replacement(attachments::StagedPath(attachments::StoredPath(u"A240501103002"_s)),
                                          attachments::StoredPath(u"A240501103002"_s))
                     .Apply());
    EXPECT_EQ(contents(target), "new");
}

TEST_F(AttachmentStoreTest, TheNameRuleTakesOnlyTheStoresOwnNames)
{
    for (const char* name : {"A240501103000", "SA240501103000", "SX240501103000", "G240501103000", "E240501103000",
                             "E240501103000123"})
        EXPECT_TRUE(attachments::FollowsNameRule(QString::fromLatin1(name))) << name;
    for (const char* name : {"A24050110300", "A2405011030000", "a240501103000", "Z240501103000", "A240501103000.doc",
                             "E24050110300012345", "readme.txt", ""})
        EXPECT_FALSE(attachments::FollowsNameRule(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(attachments::FollowsPhotoNameRule(u"E240501103000"_s));
    EXPECT_FALSE(attachments::FollowsPhotoNameRule(u"A240501103000"_s));
}

} // namespace
