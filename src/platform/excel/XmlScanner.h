// A small pull parser for the worksheet part of an .xlsx package, the one part that can
// be large: elements, attributes, text with the five entities and character references,
// CDATA; comments and processing instructions are skipped. It reads UTF-8 (what every
// writer stores) and refuses a document type declaration, so no entity is ever expanded.
// Names lose their namespace prefix. Anything not well-formed raises excel::Error Damaged.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace excel {

// The bytes without the white space XML counts (space, tab, line feed, return) at either end.
QByteArrayView trimmedXmlSpace(QByteArrayView bytes);

class XmlScanner {
public:
    enum Token { StartElement, EndElement, Characters, EndDocument };

    // more() gives the part's next bytes, empty at its end. fileName names the errors.
    XmlScanner(std::function<QByteArray()> more, QString fileName);

    Token next();

    // The views live until the next call of next().
    QByteArrayView name() const { return name_; }
    // The decoded value of an attribute of the current start element; empty when absent.
    QByteArrayView attribute(QByteArrayView name) const;
    // The decoded text of a Characters token (UTF-8).
    QByteArrayView text() const { return text_; }

private:
    [[noreturn]] void fail(const char* what) const;
    bool fill();
    bool have(qsizetype count);
    QByteArrayView view(qsizetype from, qsizetype size) const;
    qsizetype find(QByteArrayView what, qsizetype from);
    qsizetype tagEnd();
    bool markup(Token& token);
    Token startTag(qsizetype end);
    Token endTag(qsizetype end);
    bool characters();
    QByteArrayView decoded(QByteArrayView raw, QByteArray& scratch) const;

    std::function<QByteArray()> more_;
    QString fileName_;
    QByteArray buffer_;
    qsizetype position_ = 0;
    bool ended_ = false;
    bool started_ = false; // the root element has opened
    bool pendingEnd_ = false;
    QByteArray openNames_; // names of the open elements, as written, one after another
    std::vector<qsizetype> openEnds_;
    QByteArrayView name_;
    QByteArrayView text_;
    QByteArray textScratch_;
    std::vector<std::pair<QByteArrayView, QByteArrayView>> attributes_;
    std::vector<QByteArray> attributeScratch_;
};

} // namespace excel
