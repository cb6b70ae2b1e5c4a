// The failure of reading or writing a workbook: what went wrong and with which file.
#pragma once

#include <QString>
#include <stdexcept>

namespace excel {

class Error : public std::runtime_error {
public:
    enum Reason {
        CannotOpen,      // missing or unreadable file, or a file that cannot be created
        NotWorkbook,     // readable, but no workbook the reader knows
        Damaged,         // a workbook whose contents cannot be read to the end
        Protected,       // a workbook that needs a password
        TooLarge,        // a workbook whose text or rows pass what the reader holds
        UnknownCodePage, // an old workbook whose texts are in a code page the system cannot convert
        WriteFailed,     // the writer could not store the workbook
    };

    Error(Reason reason, const QString& fileName, const QString& detail = {});

    Reason reason() const { return reason_; }
    QString fileName() const { return fileName_; }
    // One line for the user: the file's name and what is wrong with it.
    QString message() const { return message_; }

private:
    Reason reason_;
    QString fileName_;
    QString message_;
};

} // namespace excel
