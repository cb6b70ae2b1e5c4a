// Drawing record ids.
#include "framework/data/RecordIds.h"

#include <algorithm>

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

bool RecordIds::tableHolds(const QString& id) const
{
    db::Statement probe(db::Database::named(databaseName_),
                        u"SELECT 1 FROM "_s + table_ + u" WHERE "_s + column_ + u" = ?"_s);
    probe.bind(0, id);
    return probe.step();
}

// Whether the table holds the id, read with every id of its time code at once: they all begin
// with the prefix and the code, and what follows is digits, which sort before ':'.
bool RecordIds::heldWithItsCode(const QString& id)
{
    db::Database& database = db::Database::named(databaseName_);
    if (!database.inTransaction())
        return tableHolds(id);
    if (window_.transaction != database.transactionSerial() || window_.code != code_) {
        window_ = {database.transactionSerial(), code_, {}};
        db::Statement held(database, u"SELECT "_s + column_ + u" FROM "_s + table_ + u" WHERE "_s + column_ + u" >= ? AND "_s
                                         + column_ + u" < ?"_s);
        held.bind(0, prefix_ + code_);
        held.bind(1, prefix_ + code_ + u':');
        while (held.step())
            window_.held.insert(held.text(0));
    }
    return window_.held.contains(id);
}

bool RecordIds::taken(const QString& id)
{
    if (drawn_.contains(id) || (AlsoTaken && AlsoTaken(id)))
        return true;
    return !table_.isEmpty() && heldWithItsCode(id);
}

// The time code of a second, converted to local time once for all ids of that second.
const QString& RecordIds::timeCode(qint64 second)
{
    if (second != codedSecond_) {
        codedSecond_ = second;
        code_ = QDateTime::fromSecsSinceEpoch(second).toString(u"yyMMddHHmmss"_s);
    }
    return code_;
}

QString RecordIds::Next() { return nextAt(QDateTime::currentSecsSinceEpoch()); }

QString RecordIds::Next(const QDateTime& now) { return nextAt(now.toSecsSinceEpoch()); }

QString RecordIds::nextAt(qint64 second)
{
    // Whole seconds, so that the time code and the second moved on agree.
    at_ = std::max(at_, second);
    const bool numbered = numbered_ && lastNumber_ >= 0;
    const QString suffix = numbered ? QString::number(number_) : QString();
    if (numbered)
        number_ = number_ >= lastNumber_ ? 0 : number_ + 1;
    for (;;) {
        const QString id = prefix_ + timeCode(at_) + suffix;
        if (!taken(id)) {
            drawn_.insert(id);
            return id;
        }
        ++at_;
    }
}
