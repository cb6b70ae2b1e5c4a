// The photo store over both photo kinds, with pictures made here: storing and showing a JPEG
// and a BMP, the file leaving only with a committed row change, export, and missing or
// broken files told to the user.
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"
#include "records/attachments/PhotoStore.h"
#include "support/InstalledDatabase.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

using namespace records;
using namespace Qt::StringLiterals;

namespace {

// Every case runs once per PhotoSpec, so table, key and column names come from the spec rather
// than being written out. SetUp leaves one row, R1, with no photo; a test then builds a store over
// the same database and folders. Loading goes through ReadChosen for the extension and then Store,
// which receives the row update as a callback, so that file and row succeed or fail together. The
// outcome is read from three sides: the extension column, the photo's file, and the messages the
// dialogs recorded.
class PhotoStoreTest : public test::InstalledDatabaseTest, public ::testing::WithParamInterface<const PhotoSpec*> {
protected:
    void SetUp() override
    {
        QDir().mkpath(installed.dataFileFolder());
        // The extension column is left out of the insert, so R1 starts as a row without a photo.
        database().exec(u"INSERT INTO %1 (%2, %3) VALUES ('R1', '张三')"_s.arg(table(), key(), spec().NameColumn));
    }

    const PhotoSpec& spec() const { return *GetParam(); }
    QString table() const { return spec().Kind->Table; }
    QString key() const { return spec().Kind->KeyField; }
    PhotoStore store() { return {spec(), database(), installed.dataFileFolder(), installed.dataFolder()}; }

    // A picture of the size written in the format, as the named scratch file.
    QString picture(const QString& name, const char* format, QSize size)
    {
        // The picture is one flat colour, so tests tell photos apart by size alone; give two
        // pictures in one test different sizes.
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = installed.scratchPath(name);
        // A failed save can only be an EXPECT here, because gtest's ASSERT macros need a function
        // returning void.
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // A missing row reads as "<no row>", which keeps it distinct from a row whose extension is
    // empty.
    QString storedExtension()
    {
        db::Statement statement(database(), u"SELECT %1 FROM %2 WHERE %3 = 'R1'"_s.arg(spec().ExtensionColumn(), table(), key()));
        return statement.step() ? statement.text(0) : u"<no row>"_s;
    }
    // Nothing is written when this is called: it returns the update for the store to run at its
    // own moment. The extension is captured by value because the argument may be gone by then.
    std::function<void()> setExtension(const QString& extension)
    {
        return [this, extension] {
            database().exec(u"UPDATE %1 SET %2 = '%3' WHERE %4 = 'R1'"_s.arg(table(), spec().ExtensionColumn(), extension,
                                                                             key()));
        };
    }

    // Loads the chosen file as R1's photo the way the card does.
    void load(PhotoStore& photos, const QString& path)
    {
        // ReadChosen comes first since it yields the extension to record. A failed ASSERT leaves
        // only this helper, and the calling test carries on.
        const auto chosen = photos.ReadChosen(path);
        ASSERT_TRUE(chosen.has_value());
        ASSERT_TRUE(photos.Store(path, u"R1"_s, setExtension(chosen->Extension)));
    }

    // The one box of a refused store: the chosen file named, and why where the store knows.
    static QString refused(const QString& source, const QString& reason = {})
    {
        // Without a reason the text ends at the path, with no trailing line break.
        return u"照片文件转存过程发生错误\r\n照片文件:"_s + source + (reason.isEmpty() ? QString() : u"\r\n"_s + reason);
    }

    ScriptedDialogs dialogs;
};

TEST_P(PhotoStoreTest, TheSpecNamesColumnsOfItsTable)
{
    // Column 1 of SQLite's table_info is the column name. An unknown table gives no rows rather
    // than an error, and then every lookup below fails.
    QStringList columns;
    db::Statement statement(database(), u"PRAGMA table_info("_s + table() + u")"_s);
    while (statement.step())
        columns << statement.text(1);
    for (const QString& column : {key(), spec().ExtensionColumn(), spec().NameColumn})
        EXPECT_TRUE(columns.contains(column)) << column.toStdString();
}

TEST_P(PhotoStoreTest, AJpegAndThenABmpAreStoredRecordedAndShown)
{
    PhotoStore photos = store();
    load(photos, picture(u"face.jpeg"_s, "JPEG", {40, 60}));
    EXPECT_EQ(storedExtension(), u".JPEG"_s);
    // Path takes the key alone, so a JPEG and a BMP of the same row share one file name and the
    // row's column tells the format.
    const QString jpeg = photos.Path(u"R1"_s);
    EXPECT_TRUE(QFileInfo(jpeg).isFile());
    EXPECT_EQ(photos.Picture(u"R1"_s, u".JPEG"_s, u"张三"_s).size(), QSize(40, 60));

    // The mixed-case suffix checks that the extension is recorded in capitals, and the new size
    // shows that the second picture replaced the first.
    load(photos, picture(u"face.Bmp"_s, "BMP", {30, 20}));
    EXPECT_EQ(storedExtension(), u".BMP"_s);
    EXPECT_EQ(photos.Picture(u"R1"_s, u".BMP"_s, u"张三"_s).size(), QSize(30, 20));
    // One photo per row, under the row's key whatever it was loaded from.
    QStringList files = QDir(QFileInfo(photos.Path(u"R1"_s)).absolutePath()).entryList({u"R1*"_s});
    // The R1* pattern also catches by-products, such as an old photo still standing under its
    // put-aside name.
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
    EXPECT_TRUE(dialogs.calls().empty());
}

TEST_P(PhotoStoreTest, AFailedRowChangeKeepsTheRowsPhoto)
{
    PhotoStore photos = store();
    load(photos, picture(u"face.jpg"_s, "JPEG", {40, 60}));
    const QString other = picture(u"other.bmp"_s, "BMP", {8, 8});
    // The store catches the exception and returns false. This one is not a storage error, so the
    // box names the file but gives no reason.
    EXPECT_FALSE(photos.Store(other, u"R1"_s, [] { throw std::runtime_error("post failed"); }));
    EXPECT_EQ(dialogs.texts(), QStringList{refused(other)});
    EXPECT_EQ(storedExtension(), u".JPG"_s);
    // 40 by 60 is the first picture; 8 by 8 here would mean the refused one had taken its place.
    EXPECT_EQ(photos.Picture(u"R1"_s, u".JPG"_s, u"张三"_s).size(), QSize(40, 60)) << "the old photo is whole";
    const QStringList files = QDir(QFileInfo(photos.Path(u"R1"_s)).absolutePath()).entryList({u"R1*"_s});
    EXPECT_EQ(files.size(), 1) << files.join(u' ').toStdString();
}

// A row change the storage refuses is told once, naming the file and the storage's words; one
// that aborted after telling why itself adds no box. Either way the old photo and row stay.
TEST_P(PhotoStoreTest, ARefusedRowChangeIsToldOnce)
{
    PhotoStore photos = store();
    load(photos, picture(u"face.jpg"_s, "JPEG", {40, 60}));
    const QString other = picture(u"other.bmp"_s, "BMP", {8, 8});
    // Each case pairs a failing write with the exact boxes expected. For the two storage errors
    // the box carries the user's wording for the error code, not the raw text inside the
    // exception.
    const std::pair<std::function<void()>, QStringList> cases[] = {
        {[] { throw db::Error(db::DiskFull, u"database or disk is full"_s, u"UPDATE"_s); },
         {refused(other, db::storageErrorText(db::DiskFull))}},
        {[] { throw db::Error(db::KeyViolation, u"UNIQUE constraint failed"_s, u"UPDATE"_s); },
         {refused(other, u"数据库主键重复"_s)}},
        {[] { db::abort(); }, {}},
    };
    for (const auto& [write, told] : cases) {
        // The texts are compared as a whole list, so boxes of the previous case must go first.
        dialogs.clear();
        // The row is really changed to .BMP before the write fails. Finding .JPG afterwards
        // therefore proves that the store rolled the update back, not merely that nothing was
        // written.
        EXPECT_FALSE(photos.Store(other, u"R1"_s, [&] {
            setExtension(u".BMP"_s)();
            write();
        }));
        EXPECT_EQ(dialogs.texts(), told);
        EXPECT_EQ(storedExtension(), u".JPG"_s);
        EXPECT_EQ(photos.Picture(u"R1"_s, u".JPG"_s, u"张三"_s).size(), QSize(40, 60)) << "the old photo is whole";
    }
}

// A rename that fails (here a folder blocks the photo's name, or the name the old photo is put
// aside under) fails the store: the row keeps its extension, the folder its old photo, and no
// staged copy is left.
TEST_P(PhotoStoreTest, AFailedRenameLeavesTheRowAndTheFilesAsTheyWere)
{
    PhotoStore photos = store();
    const QString path = photos.Path(u"R1"_s);
    // The folder gets a child because a folder with something in it cannot be replaced by a
    // rename, which makes the failure certain.
    const auto blockedBy = [](const QString& folder) {
        QDir().mkpath(folder + u"/inside"_s);
    };
    const auto leftOver = [&] { return QFileInfo::exists(attachments::StagedPath(path)); };

    // First round: R1 has no photo yet, and the new file cannot take its final name.
    blockedBy(path);
    const QString first = picture(u"first.bmp"_s, "BMP", {8, 8});
    EXPECT_FALSE(photos.Store(first, u"R1"_s, setExtension(u".BMP"_s)));
    EXPECT_EQ(dialogs.texts(), QStringList{refused(first)});
    EXPECT_EQ(storedExtension(), QString());
    EXPECT_FALSE(leftOver());
    // The block has to go, or the load that prepares the second round would fail too.
    QDir(path).removeRecursively();

    dialogs.clear();
    load(photos, picture(u"face.jpg"_s, "JPEG", {40, 60}));
    // Second round: the photo's own name is free to be replaced, but the old photo cannot be moved
    // aside to its .old name.
    blockedBy(path + u".old"_s);
    const QString other = picture(u"other.bmp"_s, "BMP", {8, 8});
    EXPECT_FALSE(photos.Store(other, u"R1"_s, setExtension(u".BMP"_s)));
    EXPECT_EQ(dialogs.texts(), QStringList{refused(other)});
    EXPECT_EQ(storedExtension(), u".JPG"_s);
    EXPECT_EQ(photos.Picture(u"R1"_s, u".JPG"_s, u"张三"_s).size(), QSize(40, 60)) << "the old photo is whole";
    EXPECT_FALSE(leftOver());
}

TEST_P(PhotoStoreTest, TheFileGoesOnlyWhenTheRowsChangeCommits)
{
    PhotoStore photos = store();
    load(photos, picture(u"face.jpg"_s, "JPEG", {10, 10}));
    const QString path = photos.Path(u"R1"_s);

    // Unlike Store, RemoveWith lets the exception through to its caller, after undoing the row
    // change and with the file still in place.
    EXPECT_THROW(photos.RemoveWith(u"R1"_s, [&] {
        setExtension({})();
        throw std::runtime_error("save failed");
    }), std::runtime_error);
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(storedExtension(), u".JPG"_s);

    // It starts as false, so a callback that is never run fails the test as well.
    bool presentWhileWriting = false;
    photos.RemoveWith(u"R1"_s, [&] {
        setExtension({})();
        // The file is looked at from inside the callback, after the update but before the commit,
        // when it must still exist.
        presentWhileWriting = QFileInfo(path).isFile();
    });
    EXPECT_TRUE(presentWhileWriting);
    EXPECT_FALSE(QFileInfo(path).exists());
    EXPECT_EQ(storedExtension(), QString());
}

TEST_P(PhotoStoreTest, ExportCopiesThePhotoToTheNameChosen)
{
    PhotoStore photos = store();
    load(photos, picture(u"face.jpg"_s, "JPEG", {12, 9}));
    EXPECT_EQ(PhotoStore::ExportName(u"张三"_s, u".JPG"_s), u"张三.JPG"_s);
    // A person's name may hold characters that mean folders in a path; the proposed file name must
    // not keep the slash.
    EXPECT_EQ(PhotoStore::ExportName(u"a/../b"_s, u".JPG"_s).contains(u'/'), false);

    const QString bare = installed.scratchPath(u"out"_s);
    // The target already exists, so this also covers overwriting. Any extra box would break the
    // comparison of the whole list below.
    test::writeFile(bare); // replaced without a question
    EXPECT_TRUE(photos.Export(u"R1"_s, bare));
    EXPECT_EQ(dialogs.texts(), QStringList{u"图片成功导出到："_s + bare});
    // The chosen name is used as it stands: exporting to "out" must not create "out.JPG".
    EXPECT_FALSE(QFile::exists(bare + u".JPG"_s));
    QFile exported(bare), stored(photos.Path(u"R1"_s));
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly) && stored.open(QIODevice::ReadOnly));
    // Equal bytes show a plain copy, where decoding and saving again could alter a JPEG.
    EXPECT_EQ(exported.readAll(), stored.readAll());
}

TEST_P(PhotoStoreTest, MissingAndBrokenFilesAreToldNotFatal)
{
    PhotoStore photos = store();
    const QString gone = installed.scratchPath(u"gone.jpg"_s);
    EXPECT_FALSE(photos.ReadChosen(gone).has_value());
    // R1 has no stored photo at this point, so there is nothing to copy.
    EXPECT_FALSE(photos.Export(u"R1"_s, installed.scratchPath(u"x.jpg"_s)));
    // The extension passed in says that a photo exists while the file is absent, which is why the
    // user is told.
    EXPECT_TRUE(photos.Picture(u"R1"_s, u".JPG"_s, u"张三"_s).isNull());

    // The name passes the extension check, so the refusal has to come from reading the content.
    const QString broken = installed.writeScratch(u"broken.JPG"_s, "not a picture");
    EXPECT_FALSE(photos.ReadChosen(broken).has_value());
    // Copying straight to the photo's path goes around ReadChosen, which would have refused this
    // file.
    ASSERT_TRUE(CopyReplacing(broken, photos.Path(u"R1"_s)));
    EXPECT_TRUE(photos.Picture(u"R1"_s, u".JPG"_s, u"张三"_s).isNull());

    // The texts stand in call order: the chosen file gone, nothing to export, the photo missing,
    // then one loading error for the broken chosen file and one for the broken stored file.
    EXPECT_EQ(dialogs.texts(), (QStringList{u"照片文件:"_s + gone + u"\r\n该照片文件不存在"_s, u"\"R1\"图片文件不存在"_s,
                                            spec().OwnerLabel + u"张三\r\n"_s + spec().MissingText,
                                            u"照片文件装载过程发生错误"_s, u"照片文件装载过程发生错误"_s}));
}

// A picture that could never be shown is refused, not stored as if it were a photo.
TEST_P(PhotoStoreTest, OnlyBmpAndJpegNamesAreTakenOthersAreRefusedAndSaidSo)
{
    PhotoStore photos = store();
    // The PNG is a valid picture, so only its format is the reason for refusing it.
    EXPECT_EQ(photos.ReadChosen(picture(u"face.png"_s, "PNG", {5, 5})), std::nullopt);
    // This file holds real JPEG data but has no suffix: the name decides, not the content.
    EXPECT_EQ(photos.ReadChosen(picture(u"noextension"_s, "JPEG", {5, 5})), std::nullopt);
    // One identical box is expected for each of the two refusals.
    EXPECT_EQ(dialogs.boxTexts(), QStringList(2, u"只能装载BMP或JPEG格式的照片文件"_s));
    // Only the part after the last dot counts, put into capitals: "a.b.jPeG" gives ".JPEG".
    EXPECT_EQ(PhotoStore::ExtensionOf(u"a.b.jPeG"_s), u".JPEG"_s);
    dialogs.clear();
    // No extension means a row without a photo. That is an ordinary state, so the result is a null
    // picture and no message.
    EXPECT_TRUE(photos.Picture(u"R1"_s, QString(), u"张三"_s).isNull());
    EXPECT_TRUE(dialogs.calls().empty());
}

// The extension column names each run. Underscores are removed because gtest advises against them
// in test names, and the names must stay distinct between specs, since gtest rejects duplicates.
INSTANTIATE_TEST_SUITE_P(Kinds, PhotoStoreTest, ::testing::ValuesIn(AllPhotoSpecs()),
                         [](const ::testing::TestParamInfo<const PhotoSpec*>& info) {
                             QString name = info.param->ExtensionColumn();
                             return name.remove(u'_').toStdString();
                         });

} // namespace
