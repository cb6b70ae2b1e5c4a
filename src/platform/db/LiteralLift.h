// The values of a statement's WHERE comparisons taken out as parameters, so that statements
// built anew for each row ("... WHERE ID = 'A17'") share one prepared form. Only literals
// that follow =, <, >, <=, >=, <> or != after the statement's own WHERE are taken: there a
// bound value means exactly what the literal did, and no column name or list position
// depends on it.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace db {

struct LiftedValue {
    bool integer = false;
    qint64 number = 0;
    QByteArray text; // UTF-8, quotes undoubled
};

struct LiftedSql {
    QString text; // the statement with "?" in place of each lifted literal
    std::vector<LiftedValue> values;
};

// The statement's text with its comparison literals lifted; unchanged (and no values) for a
// statement that has parameters of its own, or that is no SELECT, INSERT, UPDATE or DELETE.
LiftedSql liftLiterals(const QString& translatedSql);
// The other way: each "?" of the text (outside quotes) replaced by the literal of its value.
QString inlineLiterals(const QString& text, const std::vector<LiftedValue>& values);

} // namespace db
