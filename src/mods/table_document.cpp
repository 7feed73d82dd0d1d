/*
 * Reads a table document from disk and returns its root object only once the whole text has
 * passed. A scan of the raw bytes comes first, because repeated members and loosely written
 * numbers can no longer be seen after parsing. The scan stops silently at other syntax faults, and
 * the parse that follows reports those. Last come the root's type, its member names and its
 * format. Each refusal goes through Document::fail, which throws, so a caller gets a checked
 * object or an exception.
 */
#include "mods/table_document.h"

#include "mods/json_text.h"
#include "files/files.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace vok {

namespace {

// What QJsonDocument lets pass and apply must not: a member given twice in one object (Qt keeps
// the last silently) and numbers outside JSON's grammar ("1.", "01"). Walks the text once, with
// lines and columns; any other fault of the text is left to QJsonDocument, which names it.
class DocumentScan {
public:
    DocumentScan(const Document& document, const QByteArray& text) : document_(document), text_(text) {}

    // Text after the first complete value is not looked at here; the parse that follows judges it.
    void run()
    {
        skipBlanks();
        value(QStringLiteral("the document"));
    }

private:
    struct Stop {}; // a fault QJsonDocument reports better

    // A NUL byte in the text looks the same as the end, so loops that must tell them apart also
    // compare at_ with the size.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    // Needs at_ inside the text. Lines are counted here alone, so every move through the text has
    // to go through this.
    void advance()
    {
        if (text_[at_] == '\n') {
            ++line_;
            lineStart_ = at_ + 1;
        }
        ++at_;
    }
    void skipBlanks()
    {
        while (at_ < text_.size() && (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n'))
            advance();
    }
    // The column counts bytes from 1: with lineStart_ at 10 and at_ at 12 it is column 3.
    QString place() const { return QStringLiteral("line %1, column %2").arg(line_).arg(at_ - lineStart_ + 1); }

    QString string()
    {
        if (peek() != '"')
            throw Stop();
        const qsizetype start = at_;
        advance();
        while (at_ < text_.size() && peek() != '"') {
            // Steps over the backslash so that the escaped character is taken below; otherwise \"
            // would end the string early.
            if (peek() == '\\')
                advance();
            if (at_ < text_.size())
                advance();
        }
        if (at_ >= text_.size())
            throw Stop();
        advance();
        const QJsonDocument one = QJsonDocument::fromJson("[" + text_.mid(start, at_ - start) + "]");
        return one.array().at(0).toString();
    }

    void number(const QString& where)
    {
        const QString begins = place();
        const qsizetype start = at_;
        // strchr also finds the terminating NUL of its list, hence the second test. The run is
        // taken greedily, so "1.2.3" is refused as one token.
        while (at_ < text_.size() && std::strchr("+-0123456789.eE", peek()) && peek() != '\0')
            advance();
        const QByteArray token = text_.mid(start, at_ - start);
        static const QRegularExpression grammar(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
        if (!grammar.match(QString::fromLatin1(token)).hasMatch())
            document_.fail(begins, QStringLiteral("%1: %2 is not a number").arg(where, quotedText(QString::fromLatin1(token))));
    }

    void value(const QString& where)
    {
        // Nesting deeper than any table document is left to QJsonDocument's own limit.
        if (++depth_ > 64)
            throw Stop();
        // Lowers the depth again on each of the many returns below, and when an exception passes
        // through.
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        const char c = peek();
        if (c == '{') {
            advance();
            std::map<QString, int> lines;
            skipBlanks();
            if (peek() == '}') {
                advance();
                return;
            }
            for (;;) {
                skipBlanks();
                const int line = line_;
                const QString name = string();
                // Members of the root go by their bare name, deeper ones by their path, such as
                // weapons[3].name.
                const QString member = where == QLatin1String("the document") ? name : where + QLatin1Char('.') + name;
                // emplace keeps the first entry, so on a repeat seen->second is still the line of
                // the first one. The map belongs to one object: the same name in a sibling object
                // is no repeat.
                const auto [seen, fresh] = lines.emplace(name, line);
                if (!fresh)
                    document_.fail(member, QStringLiteral("is given twice, on line %1 and on line %2").arg(seen->second).arg(line));
                skipBlanks();
                if (peek() != ':')
                    throw Stop();
                advance();
                skipBlanks();
                value(member);
                skipBlanks();
                // After a trailing comma the next round finds no quote, and string() stops the
                // scan.
                if (peek() == ',') {
                    advance();
                    continue;
                }
                if (peek() != '}')
                    throw Stop();
                advance();
                return;
            }
        }
        if (c == '[') {
            advance();
            skipBlanks();
            if (peek() == ']') {
                advance();
                return;
            }
            for (int i = 0;; ++i) {
                skipBlanks();
                value(QStringLiteral("%1[%2]").arg(where).arg(i));
                skipBlanks();
                if (peek() == ',') {
                    advance();
                    continue;
                }
                if (peek() != ']')
                    throw Stop();
                advance();
                return;
            }
        }
        if (c == '"') {
            string();
            return;
        }
        // No JSON number starts with '.' or '+', but sending them to number() gets ".5" refused
        // with its place and path.
        if (c == '-' || c == '.' || c == '+' || (c >= '0' && c <= '9')) {
            number(where);
            return;
        }
        for (const char* word : {"true", "false", "null"}) {
            // Only the prefix is compared: in "truex" the caller then meets the x where a comma or
            // bracket belongs and stops.
            if (text_.mid(at_, qsizetype(std::strlen(word))) == word) {
                for (size_t i = 0; i < std::strlen(word); ++i)
                    advance();
                return;
            }
        }
        throw Stop();
    }

public:
    // Runs the scan; a fault it leaves to QJsonDocument ends it quietly.
    static void check(const Document& document, const QByteArray& text)
    {
        DocumentScan scan(document, text);
        // Only Stop is caught; the error thrown by Document::fail goes on to the caller.
        try {
            scan.run();
        } catch (const Stop&) {
        }
    }

private:
    const Document& document_;
    const QByteArray& text_;
    qsizetype at_ = 0;
    int line_ = 1;
    qsizetype lineStart_ = 0;
    int depth_ = 0;
};


void checkFormat(const Document& document, const QJsonObject& root)
{
    const QJsonValue format = root[QLatin1String("format")];
    // The number is compared by value, so 2.0 passes as 2, while the string "2" is refused.
    if (format.isUndefined() || (format.isDouble() && format.toDouble() == kDocumentFormat))
        return;
    // The array wrapper lets a value of any type be printed; the brackets are cut off again, so
    // [3] is shown as 3 and a string keeps its quotes.
    const QByteArray written = QJsonDocument(QJsonArray{format}).toJson(QJsonDocument::Compact);
    document.fail(QStringLiteral("format"),
                  QStringLiteral("%1 is not a format this program reads: it reads format %2 and documents without \"format\"")
                      .arg(QString::fromUtf8(written.mid(1, written.size() - 2)))
                      .arg(kDocumentFormat));
}

// The members a table document may hold, in the order they are applied.
constexpr const char* kDocumentParts[] = {"$schema", "format", "weapons", "objects", "constants", "palette", "font", "bytes"};

bool isDocumentPart(const QString& key)
{
    return std::any_of(std::begin(kDocumentParts), std::end(kDocumentParts),
                       [&](const char* part) { return key == QLatin1String(part); });
}

// "\"weapons\", \"objects\", ... and \"bytes\"".
QString documentPartList()
{
    QStringList parts;
    for (const char* part : kDocumentParts)
        if (QLatin1String(part) != QLatin1String("format") && QLatin1String(part) != QLatin1String("$schema"))
            parts << quoted(QLatin1String(part));
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

} // namespace

QJsonObject readTableDocument(const QString& documentPath)
{
    const Document document(documentPath);
    // A dump is some 80 KB; a document many times that is no table document.
    const QByteArray text = readWholeFile(documentPath, qint64(16) << 20, QStringLiteral("a table document"));
    DocumentScan::check(document, text);
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        const int line = int(text.left(parseError.offset).count('\n')) + 1;
        document.fail(QStringLiteral("line %1").arg(line), parseError.errorString());
    }
    // An array is valid JSON too, and object() would turn it into an empty object that passes the
    // checks below as a document without changes.
    if (!json.isObject())
        document.fail(QStringLiteral("the document"), QStringLiteral("is not a JSON object"));
    const QJsonObject root = json.object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!isDocumentPart(it.key()))
            document.fail(it.key(), QStringLiteral("is not a table: the document holds %1").arg(documentPartList()));
    checkFormat(document, root);
    return root;
}

} // namespace vok
