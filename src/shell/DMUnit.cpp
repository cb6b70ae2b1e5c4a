// The data module.
#include "shell/DMUnit.h"

#include <QDir>
#include <QFileInfo>

#include "framework/data/ZWFunFileUnit.h"
#include "platform/db/Aliases.h"
#include "platform/db/Database.h"

using namespace Qt::StringLiterals;

const QString TDM::AliasAdvice =
    u"1.没有找到软件设置的数据库连接参数，或者数据文件夹里没有数据库文件。"_s + u"\n\r"_s +
    u"2.请先运行安装程序 zwschool-install 建立数据文件夹（用 run.sh 启动软件时会自动运行安装程序），"
    "然后重新打开软件。如果有录入的数据，不要删除以前的数据文件夹，安装好后用最新的数据备份恢复数据"_s;

TDM::TDM() : MainDatabase(std::make_unique<db::Database>(db::MainDatabaseName, db::MainAlias)) {}

TDM::~TDM() = default;

bool TDM::DataModuleCreate()
{
    const QString folder = db::Aliases::path(db::MainAlias);
    // Success needs the alias, its folder and the database file together. An empty path is ruled
    // out first: QDir takes it as the current directory, so a file with the right name there would
    // otherwise pass.
    if (db::Aliases::exists(db::MainAlias) && !folder.isEmpty() &&
        QFileInfo(QDir(folder).filePath(db::DatabaseFileName)).isFile())
        return true;
    ShowWarningBox(AliasAdvice);
    StartupFailed = true;
    return false;
}
