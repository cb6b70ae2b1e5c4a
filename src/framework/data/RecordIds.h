// Record ids: a prefix and the time code yyMMddHHmmss of the moment they are drawn, and where
// many rows are drawn at once (a batch, an import) a running number 0, 1, … behind it. An id
// the table holds, or one drawn already, moves the time code on a second; so every id is new
// and fits its column, however many rows one second sees.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>
#include <limits>

class RecordIds {
public:
    // width: the column's width in characters (the ids are ASCII).
    RecordIds(QString databaseName, QString table, QString column, QString prefix, int width = 16);

    // The next id at the time given, or now (never before the last id's time).
    QString Next();
    QString Next(const QDateTime& now);

    // On: ids carry the running number, from 0 again; off: the time code alone (a card).
    void SetNumbered(bool numbered);
    bool Numbered() const { return numbered_; }

    // Whether the generator serves that column with that prefix.
    bool Serves(const QString& databaseName, const QString& table, const QString& column, const QString& prefix) const;

    // Ids taken besides those of the table (an attachment's stored file of that name).
    std::function<bool(const QString&)> AlsoTaken;

    // The largest running number an id of that prefix and width can carry (-1: none).
    static int LastNumber(const QString& prefix, int width);

private:
    static constexpr qint64 NoSecond = std::numeric_limits<qint64>::min();

    QString nextAt(qint64 second);
    const QString& timeCode(qint64 second);
    bool taken(const QString& id);
    bool tableHolds(const QString& id) const;
    bool heldWithItsCode(const QString& id);

    QString databaseName_, table_, column_, prefix_;
    int lastNumber_;
    bool numbered_ = false;
    int number_ = 0;
    qint64 at_ = NoSecond; // seconds since the epoch
    qint64 codedSecond_ = NoSecond;
    QString code_; // the local time code of codedSecond_
    QSet<QString> drawn_;
    // The ids of one time code the table holds, read at once inside one transaction (no other
    // connection writes the table meanwhile); those drawn since are in drawn_.
    struct Window {
        quint64 transaction = 0;
        QString code;
        QSet<QString> held;
    } window_;
};
