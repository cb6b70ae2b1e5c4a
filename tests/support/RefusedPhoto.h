// The ways the storage refuses a new photo on a card: the database read-only, the photo folder
// (the attachment folder under the program folder, or the data folder, as the photo kind says)
// on a small disk that is read-only or too small for the chosen picture. Each is set up while
// a RefusedPhotoStorage lives and undone when it goes; the test loads a photo through its card
// meanwhile and compares the one box it sees with told(). Header only: the test
// targets that use it link the framework layer.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <optional>

#include "framework/data/AttachmentStore.h"
#include "framework/data/ZWStateUnit.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "support/SmallDisk.h"

namespace test {

struct PhotoRefusal {
    const char* Name;
    QByteArray Disk;        // tmpfs options of the photo folder's small disk; empty: none
    bool ReadOnlyDisk;      // that disk remounted read-only
    bool ReadOnlyDatabase;
    int PhotoSide;          // the chosen picture's side: a large one does not fit a small disk
};

inline const PhotoRefusal PhotoRefusals[] = {
    {"read-only database", {}, false, true, 40},
    {"read-only photo folder", "size=1m", true, false, 40},
    {"full photo folder", "size=64k", false, false, 400},
};

// A JPEG of that side that does not compress small, as the file at the path.
inline void writeNoisyPhoto(const QString& path, int side)
{
    QImage face(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            face.setPixel(x, y, qRgb(x * 37 % 256, y * 91 % 256, (x ^ y) % 256));
    EXPECT_TRUE(face.save(path, "JPEG", 100));
}

class RefusedPhotoStorage {
public:
    RefusedPhotoStorage(const PhotoRefusal& refusal, const PhotoKind& kind, db::Database& database)
        : refusal_(refusal), kind_(kind), database_(database), programFolder_(ProgramDir), dataFolder_(DataDir)
    {
        if (!refusal.Disk.isEmpty()) {
            disk_.emplace(refusal.Disk);
            if (!disk_->mounted())
                return;
            if (kind.InDataFolder)
                DataDir = disk_->folder();
            else
                ProgramDir = disk_->folder();
            EXPECT_TRUE(QDir().mkpath(photoFolder()));
            if (refusal.ReadOnlyDisk) {
                EXPECT_TRUE(disk_->remountReadOnly());
            }
        }
        if (refusal.ReadOnlyDatabase)
            database_.exec("PRAGMA query_only = ON");
        ready_ = true;
    }
    ~RefusedPhotoStorage()
    {
        database_.exec("PRAGMA query_only = OFF");
        ProgramDir = programFolder_;
        DataDir = dataFolder_;
    }
    RefusedPhotoStorage(const RefusedPhotoStorage&) = delete;
    RefusedPhotoStorage& operator=(const RefusedPhotoStorage&) = delete;

    // False where no small disk can be mounted: the case cannot be run here.
    bool ready() const { return ready_; }
    QString photoFolder() const { return kind_.InDataFolder ? DataDir : attachments::Folder(); }
    // The one box a load of the chosen file must show.
    QString told(const QString& chosen) const
    {
        const QString reason = refusal_.ReadOnlyDatabase
                                   ? db::storageErrorText(db::ReadOnlyDatabase)
                                   : QStringLiteral("文件夹 ") + QDir(photoFolder()).absolutePath() +
                                         QStringLiteral(" 不能写入,请检查它的写入权限和磁盘空间");
        return QStringLiteral("照片文件转存过程发生错误\r\n照片文件:") + chosen + QStringLiteral("\r\n") + reason;
    }

private:
    const PhotoRefusal& refusal_;
    const PhotoKind& kind_;
    db::Database& database_;
    QString programFolder_;
    QString dataFolder_;
    std::optional<SmallDisk> disk_;
    bool ready_ = false;
};

} // namespace test
