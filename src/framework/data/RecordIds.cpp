// Drawing record ids.
#include "framework/data/RecordIds.h"

#include "platform/db/Database.h"
#include "platform/db/Statement.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int TimeCodeLength = 12;

} // namespace

RecordIds::RecordIds(QString databaseName, QString table, QString column, QString prefix, int width)
    : databaseName_(std::move(databaseName)), table_(std::move(table)), column_(std::move(column)),
      prefix_(std::move(prefix)), lastNumber_(LastNumber(prefix_, width))
{
}

int RecordIds::LastNumber(const QString& prefix, int width)
{
    int last = -1;
    for (int digits = width - int(prefix.size()) - TimeCodeLength, scale = 1; digits > 0 && last < 999; --digits) {
        scale *= 10;
        last = scale - 1;
    }
    return std::min(last, 999);
}

bool RecordIds::Serves(const QString& databaseName, const QString& table, const QString& column,
                       const QString& prefix) const
{
    return databaseName == databaseName_ && table == table_ && column == column_ && prefix == prefix_;
}

void RecordIds::SetNumbered(bool numbered)
{
    numbered_ = numbered;
    number_ = 0;
}

bool RecordIds::taken(const QString& id) const
{
    if (drawn_.contains(id) || (AlsoTaken && AlsoTaken(id)))
        return true;
    if (table_.isEmpty())
        return false;
    db::Statement probe(db::Database::named(databaseName_),
                        u"SELECT 1 FROM "_s + table_ + u" WHERE "_s + column_ + u" = ?"_s);
    probe.bind(0, id);
    return probe.step();
}

QString RecordIds::Next(const QDateTime& now)
{
    // Whole seconds, so that the time code and the second moved on agree.
    const QDateTime second = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch());
    if (!at_.isValid() || second > at_)
        at_ = second;
    const bool numbered = numbered_ && lastNumber_ >= 0;
    const QString suffix = numbered ? QString::number(number_) : QString();
    if (numbered)
        number_ = number_ >= lastNumber_ ? 0 : number_ + 1;
    for (;;) {
        const QString id = prefix_ + at_.toString(u"yyMMddHHmmss"_s) + suffix;
        if (!taken(id)) {
            drawn_.insert(id);
            return id;
        }
        at_ = at_.addSecs(1);
    }
}
