// Texts of the workbook errors.
#include "Error.h"

namespace excel {

namespace {

// Builds the one-line text of a workbook error from its reason, the file's name and an optional
// detail. The constructor composes the same line for what(), as UTF-8, and for message(), as a
// QString, so the two agree.
QString describe(Error::Reason reason)
{
    switch (reason) {
    case Error::CannotOpen: return QStringLiteral("文件无法打开");
    case Error::NotWorkbook: return QStringLiteral("不是Excel工作簿");
    case Error::Damaged: return QStringLiteral("工作簿已损坏");
    case Error::Protected: return QStringLiteral("工作簿有密码保护");
    case Error::TooLarge: return QStringLiteral("工作簿过大，无法读取");
    case Error::UnknownCodePage: return QStringLiteral("工作簿的文字编码不受支持");
    case Error::WriteFailed: return QStringLiteral("工作簿无法保存");
    }
    // Reached only by a value without a case above; the message then ends after the colon, or with
    // the detail.
    return {};
}

QString compose(Error::Reason reason, const QString& fileName, const QString& detail)
{
    QString text = fileName + QStringLiteral(": ") + describe(reason);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

} // namespace

Error::Error(Reason reason, const QString& fileName, const QString& detail)
    : std::runtime_error(compose(reason, fileName, detail).toStdString())
    , reason_(reason)
    , fileName_(fileName)
    , message_(compose(reason, fileName, detail))
{
}

} // namespace excel
