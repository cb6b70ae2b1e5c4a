// Errors of the database engine: every failing statement raises db::Error carrying
// the engine's error code (category in the high byte, subcode in the low byte),
// the native SQLite result and the SQL text. db::Abort is the silent abort.
#pragma once

#include <QString>
#include <stdexcept>

namespace db {

// Engine error codes the rest of the program recognises (the reporter maps them to texts).
enum ErrorCode : int {
    KeyViolation = 0x2601,      // duplicate primary or unique key
    ReferencedRecord = 0x2606,  // other tables still reference the row
    RecordTooBig = 0x272D,      // value too large for its column
    TablesOpen = 0x2803,        // tables still open (a busy or locked database)
    RecordChanged = 0x2A0B,     // row changed or deleted by another user since it was read
    OpenFailed = 0x2A12,        // database could not be opened
    UnknownAlias = 0x2725,      // no such alias
    InvalidSql = 0x3303,        // any other SQL error
    InvalidValue = 0x2A0C,      // a value a field cannot store (control characters in a text)
    // Storage: the file, not the statement, refused.
    DatabaseBusy = 0x2805,      // another program holds the database past the wait
    DatabaseCorrupt = 0x2302,   // the file is damaged
    DiskFull = 0x2B1C,          // no room left on the disk
    ReadOnlyDatabase = 0x2B1E,  // the file or its folder cannot be written
};

// What the user is told of a storage error (its code above), in words to act on; empty for
// any other error.
QString storageErrorText(int code);

class Error;
// What a user is told of an engine error, wherever it is shown (the exception reporter, the
// list of an import): the words of a listed code, a storage error's, a refused value's own
// message (which names its field), else "数据库操作错误". Never the engine's English text nor
// the SQL: those belong in the error log.
QString userText(const Error& error);

class Error : public std::runtime_error {
public:
    Error(int code, const QString& message, const QString& sql = {}, int native = 0);

    int code() const { return code_; }
    int category() const { return (code_ >> 8) & 0xFF; }
    int subcode() const { return code_ & 0xFF; }
    int native() const { return native_; }
    QString message() const { return message_; }
    QString sql() const { return sql_; }

    // Maps an SQLite extended result code to the engine code; mapped errors get native 0.
    static Error fromSqlite(int extendedCode, const QString& message, const QString& sql);

private:
    int code_;
    int native_;
    QString message_;
    QString sql_;
};

// Raised to cancel an operation without a message (a handler's refusal); swallowed by the event loop.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

[[noreturn]] inline void abort() { throw Abort(); }

} // namespace db
