#include "cli/commands.h"

#include "formats/exe_constants.h"
#include "formats/weapon_plugin.h"
#include "files/errors.h"
#include "files/files.h"
#include "model/constants_model.h"
#include "model/dat_file_model.h"
#include "model/object_table_model.h"
#include "model/weapon_table_model.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>

namespace vok::cli {

namespace {

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

struct Range {
    qint64 low;
    qint64 high;
};

// The dump is written by hand so that members keep table order, which keeps diffs short.
QString quoted(const QString& text)
{
    return quotedText(text); // JSON escapes a string the same way
}

using Members = QList<QPair<QString, QString>>; // name, JSON text of the value

QString object(const Members& members, const QString& indent)
{
    QStringList lines;
    for (const auto& [name, value] : members)
        lines << indent + QStringLiteral("    ") + quoted(name) + QStringLiteral(": ") + value;
    return QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent + QLatin1Char('}');
}

QString array(const QStringList& items, const QString& indent)
{
    QStringList lines;
    for (const QString& item : items)
        lines << indent + QStringLiteral("    ") + item;
    return QStringLiteral("[\n") + lines.join(QStringLiteral(",\n")) + QLatin1Char('\n') + indent + QLatin1Char(']');
}

// Everything apply refuses names the document, the entry and the member.
class Document {
public:
    explicit Document(const QString& path) : path_(path) {}

    [[noreturn]] void fail(const QString& where, const QString& reason) const
    {
        throw Error(QStringLiteral("%1: %2: %3").arg(path_, where, reason));
    }

    int integer(const QJsonValue& value, Range range, const QString& where) const
    {
        if (!value.isDouble())
            fail(where, QStringLiteral("is not a number"));
        const double number = value.toDouble();
        if (!std::isfinite(number) || number != std::floor(number))
            fail(where, QStringLiteral("%1 is not a whole number").arg(number));
        if (number < double(range.low) || number > double(range.high))
            fail(where, QStringLiteral("%1 does not fit the field (%2 to %3)").arg(number, 0, 'f', 0).arg(range.low).arg(range.high));
        return int(number);
    }

    // Entries as an array in table order (null skips one) or as an object keyed by number, 1 first.
    void forEachEntry(const QJsonValue& entries, const QString& table, int count,
                      const std::function<void(const QJsonObject&, int, const QString&)>& apply) const
    {
        if (entries.isArray()) {
            const QJsonArray list = entries.toArray();
            for (qsizetype i = 0; i < list.size(); ++i) {
                const QString where = QStringLiteral("%1[%2]").arg(table).arg(i);
                if (i >= count)
                    fail(where, QStringLiteral("past the end of the table, which holds %1 entries").arg(count));
                if (list[i].isNull())
                    continue;
                if (!list[i].isObject())
                    fail(where, QStringLiteral("is not an object"));
                apply(list[i].toObject(), int(i), where);
            }
        } else if (entries.isObject()) {
            const QJsonObject keyed = entries.toObject();
            for (auto it = keyed.begin(); it != keyed.end(); ++it) {
                const QString where = QStringLiteral("%1[\"%2\"]").arg(table, it.key());
                // Plain decimals only: "05", " 5" and "+5" would all be entry 5 to toInt().
                const QString& key = it.key();
                const bool plain = !key.isEmpty() && key.size() <= 2 && key.front() >= QLatin1Char('1') && key.front() <= QLatin1Char('9')
                                   && std::all_of(key.begin(), key.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
                if (!plain)
                    fail(where, QStringLiteral("is not an entry number (1 to %1)").arg(count));
                const int number = key.toInt();
                if (number < 1 || number > count)
                    fail(where, QStringLiteral("is not an entry of the table, which holds entries 1 to %1").arg(count));
                if (!it.value().isObject())
                    fail(where, QStringLiteral("is not an object"));
                apply(it.value().toObject(), number - 1, where);
            }
        } else {
            fail(table, QStringLiteral("is neither an array nor an object"));
        }
    }

private:
    QString path_;
};

// What QJsonDocument lets pass and apply must not: a member given twice in one object (Qt keeps
// the last silently) and numbers outside JSON's grammar ("1.", "01"). Walks the text once, with
// lines and columns; any other fault of the text is left to QJsonDocument, which names it.
class DocumentScan {
public:
    DocumentScan(const Document& document, const QByteArray& text) : document_(document), text_(text) {}

    void run()
    {
        skipBlanks();
        value(QStringLiteral("the document"));
    }

private:
    struct Stop {}; // a fault QJsonDocument reports better

    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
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
    QString place() const { return QStringLiteral("line %1, column %2").arg(line_).arg(at_ - lineStart_ + 1); }

    QString string()
    {
        if (peek() != '"')
            throw Stop();
        const qsizetype start = at_;
        advance();
        while (at_ < text_.size() && peek() != '"') {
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
                const QString member = where == QLatin1String("the document") ? name : where + QLatin1Char('.') + name;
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
        if (c == '-' || c == '.' || c == '+' || (c >= '0' && c <= '9')) {
            number(where);
            return;
        }
        for (const char* word : {"true", "false", "null"}) {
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

// The members that documents of the releases before the keys gave the constants (the constants
// window's control names); apply takes them as their constants' keys.
constexpr std::pair<std::string_view, ConstantRow> kOldConstantMembers[] = {
    {"MVK_edit10", ConstantRow::AimingBottomRight},
    {"MVK_edit9", ConstantRow::AimingTopRight},
    {"MVK_edit8", ConstantRow::AimingBottomLeft},
    {"MVK_edit7", ConstantRow::AimingTopLeft},
    {"cwr", ConstantRow::CpuChangeWeaponRight},
    {"cwl", ConstantRow::CpuChangeWeaponLeft},
    {"fbp", ConstantRow::CpuFireButtonPress},
    {"cbp", ConstantRow::CpuChangeButtonPress},
    {"jbp", ConstantRow::CpuJumpButtonPress},
    {"fbr", ConstantRow::CpuFireButtonRelease},
    {"cbr", ConstantRow::CpuChangeButtonRelease},
    {"jbr", ConstantRow::CpuJumpButtonRelease},
    {"ninja_gravity", ConstantRow::RopeGravity},
    {"ninja_xspeed", ConstantRow::RopeXSpeed},
    {"ninja_yspeed", ConstantRow::RopeYSpeed},
    {"ninja_maxlen", ConstantRow::RopeMaxLength},
    {"ninja_minlen", ConstantRow::RopeMinLength},
    {"ninja_clr1", ConstantRow::RopeColour1},
    {"ninja_clr2", ConstantRow::RopeColour2},
    {"bon_gravity", ConstantRow::BonusGravity},
    {"bon_w_sprite", ConstantRow::WeaponBonusSprite},
    {"bon_w_expltype", ConstantRow::WeaponBonusExplosionType},
    {"bon_w_maxtime", ConstantRow::WeaponBonusMaxExtraTime},
    {"bon_w_mintime", ConstantRow::WeaponBonusMinTime},
    {"bon_f_sprite", ConstantRow::HealthBonusSprite},
    {"bon_f_expltype", ConstantRow::HealthBonusExplosionType},
    {"bon_f_maxtime", ConstantRow::HealthBonusMaxExtraTime},
    {"bon_f_mintime", ConstantRow::HealthBonusMinTime},
    {"lw_i", ConstantRow::LaserWeaponNumber},
    {"bl", ConstantRow::BloodLimitInMenu},
    {"wormgravity", ConstantRow::WormGravity},
};

// The constant a member names: by its key, or by its member of an older release.
std::optional<ConstantRow> constantOfMember(const QString& member)
{
    const QByteArray name = member.toLatin1();
    const std::string_view text(name.constData(), size_t(name.size()));
    if (const std::optional<ConstantRow> row = constantWithKey(text))
        return row;
    for (const auto& [old, row] : kOldConstantMembers)
        if (old == text)
            return row;
    return std::nullopt;
}

// The constants under their keys, in table order.
Members constantMembers(const FileRewrite& exe)
{
    ConstantsModel constants;
    constants.read(exe);
    Members members;
    for (const ExeConstant& c : exeConstants())
        members.append({latin1(c.key), QString::number(constants.value(c.row))});
    return members;
}

// The constants of the document, checked as a command checks them, patched into the rewrite
// where they change.
ConstantsModel applyConstants(const Document& document, const QJsonValue& given, FileRewrite& exe)
{
    if (!given.isObject())
        document.fail(QStringLiteral("constants"), QStringLiteral("is not an object"));
    ConstantsModel constants(ConstantChecks::Strict);
    constants.read(exe);
    const QJsonObject members = given.toObject();
    std::array<QString, kConstantCount> memberOfRow; // a constant is given once, by its key or its old member
    for (auto it = members.begin(); it != members.end(); ++it) {
        const QString member = QStringLiteral("constants.") + it.key();
        const std::optional<ConstantRow> row = constantOfMember(it.key());
        if (!row)
            document.fail(member, QStringLiteral("is not a constant of the constants table"));
        QString& named = memberOfRow[size_t(*row)];
        if (!named.isEmpty())
            document.fail(member, QStringLiteral("is the same constant as %1").arg(named));
        named = member;
        // Any whole number the program holds; whether it fits the constant is the model's check.
        const int value = document.integer(it.value(), {INT_MIN, INT_MAX}, member);
        try {
            constants.setValue(*row, value);
        } catch (const Error& e) {
            document.fail(member, e.message());
        }
    }
    constants.writeTo(exe);
    return constants;
}

// Commits the rewrite, after the one-time backup when constants changed; a commit that fails
// takes the backup made for it away again.
void commitWithBackup(FileRewrite& exe, const std::optional<ConstantsModel>& constants, const QByteArray& original)
{
    BackupResult backup;
    if (constants && constants->anyChanged())
        backup = constants->backUpBeforeSave(original);
    try {
        exe.commit();
    } catch (...) {
        if (backup.made)
            QFile::remove(backup.path);
        throw;
    }
}


// The format `dump` writes. A document without a "format" member is one of the releases before
// it, whose weapon members are the plugin's names (GRAVITY, ACCADD) and weapon_index; apply takes
// both, and a field's key as well as its old member in either.
constexpr int kDocumentFormat = 2;

void checkFormat(const Document& document, const QJsonObject& root)
{
    const QJsonValue format = root[QLatin1String("format")];
    if (format.isUndefined() || (format.isDouble() && format.toDouble() == kDocumentFormat))
        return;
    const QByteArray written = QJsonDocument(QJsonArray{format}).toJson(QJsonDocument::Compact);
    document.fail(QStringLiteral("format"),
                  QStringLiteral("%1 is not a format this program reads: it reads format %2 and documents without \"format\"")
                      .arg(QString::fromUtf8(written.mid(1, written.size() - 2)))
                      .arg(kDocumentFormat));
}

// The weapon field a member names: by its key, or by its member of the releases before the keys.
int weaponFieldOfMember(const QString& member)
{
    const int field = weaponFieldIndex(member.toLatin1().toStdString());
    return field >= 0 ? field : weaponFieldForPluginName(member);
}

// A member's number as apply gives it to a model, which says whether it fits its field: any whole
// number an int holds. One larger fits no field and is refused the same way here.
int fieldNumber(const Document& document, const QJsonValue& value, const TableField& field, const QString& where)
{
    const double number = value.toDouble();
    if (value.isDouble() && number == std::floor(number) && std::abs(number) > double(INT_MAX))
        document.fail(where, fieldRange(field).refusal(QString::number(number, 'f', 0)));
    return document.integer(value, {INT_MIN, INT_MAX}, where);
}

// Runs a model's edit; what the model refuses names the member.
void editMember(const Document& document, const QString& member, const std::function<void()>& edit)
{
    try {
        edit();
    } catch (const Error& e) {
        document.fail(member, e.message());
    }
}

// The weapons under their keys, "name" first, in table order.
QStringList weaponDump(const FileRewrite& exe)
{
    WeaponTableModel weapons(EditRules::Command);
    weapons.readFromExecutable(exe);
    QStringList entries;
    for (int w = 0; w < kWeaponCount; ++w) {
        Members members{{QStringLiteral("name"), quoted(weapons.name(w))}};
        for (int f = 0; f < kWeaponFieldCount; ++f)
            members.append({fieldKey(weaponFields()[size_t(f)]), QString::number(weapons.value(w, f))});
        entries << object(members, QStringLiteral("        "));
    }
    return entries;
}

QStringList objectDump(const FileRewrite& exe)
{
    ObjectTableModel objects(EditRules::Command);
    objects.readFromExecutable(exe);
    QStringList entries;
    for (int o = 0; o < kObjectCount; ++o) {
        Members members{{QStringLiteral("name"), quoted(ObjectTableModel::names()[o])}};
        for (int f = 0; f < kObjectFieldCount; ++f)
            members.append({fieldKey(objectFields()[size_t(f)]), QString::number(objects.value(o, f))});
        entries << object(members, QStringLiteral("        "));
    }
    return entries;
}

// The document's weapons, as a command edits them, patched into the rewrite where they change.
void applyWeapons(const Document& document, const QJsonValue& entries, FileRewrite& exe)
{
    WeaponTableModel weapons(EditRules::Command);
    weapons.readFromExecutable(exe);
    document.forEachEntry(entries, QStringLiteral("weapons"), kWeaponCount,
                          [&](const QJsonObject& entry, int w, const QString& where) {
        std::array<QString, kWeaponFieldCount> memberOfField; // a field is given once, by its key or its old member
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const QString member = where + QLatin1Char('.') + it.key();
            if (it.key() == QLatin1String("name")) {
                if (!it.value().isString())
                    document.fail(member, QStringLiteral("is not a text"));
                // A line break in a name would break every plugin exported from the weapon; a
                // name the file already holds is taken back as it is, so a dump applies again.
                const QString name = it.value().toString();
                if (name != weapons.name(w) && std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
                    document.fail(member, QStringLiteral("holds a control character: %1").arg(quotedText(name)));
                editMember(document, member, [&] { weapons.setName(w, it.value().toString()); });
                continue;
            }
            const int f = weaponFieldOfMember(it.key());
            if (f < 0)
                document.fail(member, QStringLiteral("is not a weapon field"));
            QString& named = memberOfField[size_t(f)];
            if (!named.isEmpty())
                document.fail(member, QStringLiteral("is the same field as %1").arg(named));
            named = member;
            const int value = fieldNumber(document, it.value(), weaponFields()[size_t(f)], member);
            editMember(document, member, [&] { weapons.setValue(w, f, value); });
        }
    });
    weapons.writeToExecutable(exe);
}

// The document's objects, as a command edits them; their names cannot change.
void applyObjects(const Document& document, const QJsonValue& entries, FileRewrite& exe)
{
    ObjectTableModel objects(EditRules::Command);
    objects.readFromExecutable(exe);
    document.forEachEntry(entries, QStringLiteral("objects"), kObjectCount,
                          [&](const QJsonObject& entry, int o, const QString& where) {
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const QString member = where + QLatin1Char('.') + it.key();
            if (it.key() == QLatin1String("name")) {
                const QString name = ObjectTableModel::names()[o];
                if (it.value().toString() != name)
                    document.fail(member, QStringLiteral("objects keep their names: this one is %1").arg(quoted(name)));
                continue;
            }
            const int f = objectFieldIndex(it.key().toLatin1().toStdString());
            if (f < 0)
                document.fail(member, QStringLiteral("is not an object field"));
            const int value = fieldNumber(document, it.value(), objectFields()[size_t(f)], member);
            editMember(document, member, [&] { objects.setValue(o, f, value); });
        }
    });
    objects.writeToExecutable(exe);
}

} // namespace

QByteArray dumpTables(const QString& exePath)
{
    const FileRewrite exe(exePath);
    const QStringList weaponEntries = weaponDump(exe);
    const QStringList objectEntries = objectDump(exe);
    const Members constants = constantMembers(exe);

    const Members document{
        {QStringLiteral("format"), QString::number(kDocumentFormat)},
        {QStringLiteral("weapons"), array(weaponEntries, QStringLiteral("    "))},
        {QStringLiteral("objects"), array(objectEntries, QStringLiteral("    "))},
        {QStringLiteral("constants"), object(constants, QStringLiteral("    "))},
    };
    return (object(document, QString()) + QLatin1Char('\n')).toUtf8();
}

void applyTables(const QString& exePath, const QString& documentPath)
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
    if (!json.isObject())
        document.fail(QStringLiteral("the document"), QStringLiteral("is not a JSON object"));
    const QJsonObject root = json.object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != QLatin1String("weapons") && it.key() != QLatin1String("objects")
            && it.key() != QLatin1String("constants") && it.key() != QLatin1String("format"))
            document.fail(it.key(), QStringLiteral("is not a table: the document holds \"weapons\", \"objects\" and \"constants\""));
    checkFormat(document, root);

    FileRewrite exe(exePath);
    const QByteArray original = exe.bytes();

    if (root.contains(QLatin1String("weapons")))
        applyWeapons(document, root[QLatin1String("weapons")], exe);
    if (root.contains(QLatin1String("objects")))
        applyObjects(document, root[QLatin1String("objects")], exe);

    std::optional<ConstantsModel> constants;
    if (root.contains(QLatin1String("constants")))
        constants = applyConstants(document, root[QLatin1String("constants")], exe);

    if (exe.bytes() == original)
        return;
    commitWithBackup(exe, constants, original);
}

int readBlood(const QString& dat)
{
    DatFileModel datFile;
    datFile.open(dat);
    return datFile.blood();
}

void writeBlood(const QString& dat, int value)
{
    // The window caps a larger value; a command that stored less than it was given would be silent.
    if (value > DatFileModel::kMostBlood)
        throw Error(QStringLiteral("VALUE is at most %1, not %2: nothing was written").arg(DatFileModel::kMostBlood).arg(value));
    DatFileModel datFile;
    datFile.open(dat);
    datFile.setBlood(value);
    datFile.save();
}

} // namespace vok::cli
