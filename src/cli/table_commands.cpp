#include "cli/commands.h"
#include "cli/json_text.h"

#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/level_file.h"
#include "formats/weapon_plugin.h"
#include "files/errors.h"
#include "files/files.h"
#include "model/constants_model.h"
#include "model/dat_file_model.h"
#include "model/object_table_model.h"
#include "model/weapon_table_model.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <algorithm>
#include <cctype>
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

// A member's value as a document gives it: plain, or {"from": OLD, "to": NEW}, a change that
// expects the file to hold OLD.
struct MemberRequest {
    std::optional<QJsonValue> from;
    QJsonValue to;
};

MemberRequest memberRequest(const Document& document, const QJsonValue& value, const QString& where)
{
    if (!value.isObject())
        return {std::nullopt, value};
    const QJsonObject given = value.toObject();
    for (auto it = given.begin(); it != given.end(); ++it)
        if (it.key() != QLatin1String("from") && it.key() != QLatin1String("to"))
            document.fail(where, QStringLiteral("holds %1: a change holds \"from\" and \"to\"").arg(quoted(it.key())));
    if (!given.contains(QLatin1String("to")))
        document.fail(where, QStringLiteral("is a change without \"to\""));
    MemberRequest request{std::nullopt, given[QLatin1String("to")]};
    if (given.contains(QLatin1String("from")))
        request.from = given[QLatin1String("from")];
    return request;
}

// One apply of one or more documents in order: which document set each member to what, and every
// conflict found, so that all are listed before anything is written.
class ApplyRun {
public:
    explicit ApplyRun(bool force) : force_(force) {}

    void beginDocument(const QString& path) { document_ = path; }

    // Whether the member (its name as "weapons.5.gravity") is to be set to `sets`: `holds` is its
    // value as the document finds the file, `expects` the document's "from". Texts are JSON.
    bool admits(const QString& member, const QString& holds, const std::optional<QString>& expects, const QString& sets)
    {
        bool conflict = false;
        const auto earlier = settings_.constFind(member);
        if (earlier != settings_.cend() && earlier->value != sets && earlier->document != document_) {
            conflicts_ << QStringLiteral("%1: %2 sets %3 and %4 sets %5")
                              .arg(member, earlier->document, earlier->value, document_, sets);
            conflict = true;
        } else if (expects && holds != *expects && holds != sets) {
            conflicts_ << QStringLiteral("%1: %2: the file holds %3, the mod expects %4 and sets %5")
                              .arg(document_, member, holds, *expects, sets);
            conflict = true;
        }
        settings_[member] = {sets, document_};
        return force_ || !conflict;
    }

    // The same for a range of bytes, which conflicts with an earlier document's range where both
    // overlap and set different bytes.
    bool admitsBytes(qint64 offset, const QByteArray& holds, const std::optional<QByteArray>& expects, const QByteArray& sets)
    {
        bool conflict = false;
        for (const ByteSetting& earlier : byteSettings_) {
            const qint64 low = std::max(offset, earlier.offset);
            const qint64 high = std::min(offset + sets.size(), earlier.offset + earlier.bytes.size());
            if (earlier.document == document_ || low >= high
                || sets.mid(low - offset, high - low) == earlier.bytes.mid(low - earlier.offset, high - low))
                continue;
            conflicts_ << QStringLiteral("bytes %1 to %2: %3 sets %4 and %5 sets %6")
                              .arg(low).arg(high - 1)
                              .arg(earlier.document, hexText(earlier.bytes.mid(low - earlier.offset, high - low)),
                                   document_, hexText(sets.mid(low - offset, high - low)));
            conflict = true;
        }
        if (!conflict && expects && holds != *expects && holds != sets) {
            conflicts_ << QStringLiteral("%1: bytes at %2: the file holds %3, the mod expects %4 and sets %5")
                              .arg(document_).arg(offset).arg(hexText(holds), hexText(*expects), hexText(sets));
            conflict = true;
        }
        byteSettings_.push_back({offset, sets, document_});
        return force_ || !conflict;
    }

    // Throws, listing every conflict, unless there is none or --force was given.
    void finish() const
    {
        if (conflicts_.isEmpty() || force_)
            return;
        throw Error(QStringLiteral("nothing was written, for these conflicts (--force applies the documents anyway, "
                                   "the later one winning):\n  %1")
                        .arg(conflicts_.join(QStringLiteral("\n  "))));
    }

private:
    struct Setting {
        QString value;
        QString document;
    };
    struct ByteSetting {
        qint64 offset;
        QByteArray bytes;
        QString document;
    };
    bool force_;
    QString document_;
    QHash<QString, Setting> settings_;
    std::vector<ByteSetting> byteSettings_;
    QStringList conflicts_;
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
// where they change; the model when some did.
std::optional<ConstantsModel> applyConstants(const Document& document, ApplyRun& run, const QJsonValue& given, FileRewrite& exe)
{
    if (!given.isObject())
        document.fail(QStringLiteral("constants"), QStringLiteral("is not an object"));
    ConstantsModel constants(EditRules::Command);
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
        const MemberRequest request = memberRequest(document, it.value(), member);
        const int value = document.integer(request.to, {INT_MIN, INT_MAX}, member);
        std::optional<QString> expects;
        if (request.from)
            expects = QString::number(document.integer(*request.from, {INT_MIN, INT_MAX}, member + QStringLiteral(".from")));
        const QString name = QStringLiteral("constants.") + latin1(exeConstant(*row).key);
        if (!run.admits(name, QString::number(constants.value(*row)), expects, QString::number(value)))
            continue;
        try {
            constants.setValue(*row, value);
        } catch (const Error& e) {
            document.fail(member, e.message());
        }
    }
    if (!constants.changed())
        return std::nullopt;
    constants.saveChanges(exe);
    return constants;
}

// Commits the rewrite, after the one-time backup when constants changed; a commit that fails
// takes the backup made for it away again.
void commitWithBackup(FileRewrite& exe, const std::optional<ConstantsModel>& constants, const QByteArray& original)
{
    BackupResult backup;
    if (constants)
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

// A number member of a table entry: set through `set` unless it conflicts.
void applyNumberMember(const Document& document, ApplyRun& run, const QJsonValue& value, const TableField& field,
                       const QString& member, const QString& name, int holds, const std::function<void(int)>& set)
{
    const MemberRequest request = memberRequest(document, value, member);
    const int to = fieldNumber(document, request.to, field, member);
    std::optional<QString> expects;
    if (request.from)
        expects = QString::number(fieldNumber(document, *request.from, field, member + QStringLiteral(".from")));
    if (run.admits(name, QString::number(holds), expects, QString::number(to)))
        editMember(document, member, [&] { set(to); });
}

// A weapon's name: a text, compared as the file stores it (upper case, cut to 13).
void applyNameMember(const Document& document, ApplyRun& run, const QJsonValue& value, const QString& member,
                     const QString& name, WeaponTableModel& weapons, int weapon)
{
    const MemberRequest request = memberRequest(document, value, member);
    const auto text = [&](const QJsonValue& given, const QString& where) {
        if (!given.isString())
            document.fail(where, QStringLiteral("is not a text"));
        return given.toString();
    };
    const QString holds = weapons.name(weapon);
    const auto asHeld = [&](const QString& given) {
        return quoted(WeaponTableModel::nameAsStored(given) == holds ? holds : given);
    };
    const QString to = text(request.to, member);
    std::optional<QString> expects;
    if (request.from)
        expects = asHeld(text(*request.from, member + QStringLiteral(".from")));
    if (run.admits(name, quoted(holds), expects, asHeld(to)))
        editMember(document, member, [&] { weapons.setName(weapon, to); });
}

// The weapons under their keys, "name" first, in table order.
QStringList weaponDump(const FileRewrite& exe)
{
    WeaponTableModel weapons(EditRules::Command);
    weapons.read(exe);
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
    objects.read(exe);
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
void applyWeapons(const Document& document, ApplyRun& run, const QJsonValue& entries, FileRewrite& exe)
{
    WeaponTableModel weapons(EditRules::Command);
    weapons.read(exe);
    document.forEachEntry(entries, QStringLiteral("weapons"), kWeaponCount,
                          [&](const QJsonObject& entry, int w, const QString& where) {
        std::array<QString, kWeaponFieldCount> memberOfField; // a field is given once, by its key or its old member
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const QString member = where + QLatin1Char('.') + it.key();
            if (it.key() == QLatin1String("name")) {
                applyNameMember(document, run, it.value(), member, QStringLiteral("weapons.%1.name").arg(w + 1), weapons, w);
                continue;
            }
            const int f = weaponFieldOfMember(it.key());
            if (f < 0)
                document.fail(member, QStringLiteral("is not a weapon field"));
            QString& named = memberOfField[size_t(f)];
            if (!named.isEmpty())
                document.fail(member, QStringLiteral("is the same field as %1").arg(named));
            named = member;
            const TableField& field = weaponFields()[size_t(f)];
            applyNumberMember(document, run, it.value(), field, member,
                              QStringLiteral("weapons.%1.%2").arg(w + 1).arg(fieldKey(field)), weapons.value(w, f),
                              [&](int value) { weapons.setValue(w, f, value); });
        }
    });
    weapons.saveChanges(exe);
}

// The document's objects, as a command edits them; their names cannot change.
void applyObjects(const Document& document, ApplyRun& run, const QJsonValue& entries, FileRewrite& exe)
{
    ObjectTableModel objects(EditRules::Command);
    objects.read(exe);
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
            const TableField& field = objectFields()[size_t(f)];
            applyNumberMember(document, run, it.value(), field, member,
                              QStringLiteral("objects.%1.%2").arg(o + 1).arg(fieldKey(field)), objects.value(o, f),
                              [&](int value) { objects.setValue(o, f, value); });
        }
    });
    objects.saveChanges(exe);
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

// An object keyed by entry number, from `first` to `last`.
void forEachNumberedMember(const Document& document, const QJsonValue& given, const QString& part, int first, int last,
                           const std::function<void(int, const QJsonValue&, const QString&)>& apply)
{
    if (!given.isObject())
        document.fail(part, QStringLiteral("is not an object keyed by entry number (%1 to %2)").arg(first).arg(last));
    const QJsonObject members = given.toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        const QString where = part + QLatin1Char('.') + it.key();
        bool ok = false;
        const int number = it.key().toInt(&ok);
        // The number as dump writes it: "05", " 5" and "+5" would be entry 5 too, and set it twice.
        if (!ok || number < first || number > last || it.key() != QString::number(number))
            document.fail(where, QStringLiteral("is not an entry number (%1 to %2)").arg(first).arg(last));
        apply(number, it.value(), where);
    }
}

// A text of hex digits as bytes; `length` when it is not negative is the count they must make.
QByteArray hexBytes(const Document& document, const QJsonValue& value, qsizetype length, const QString& where)
{
    const QString text = value.toString();
    const bool digits = std::all_of(text.begin(), text.end(), [](QChar c) { return std::isxdigit(c.toLatin1()) && c.unicode() < 128; });
    if (!value.isString() || text.size() % 2 != 0 || !digits)
        document.fail(where, QStringLiteral("is not a text of hex digits, two a byte"));
    const QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    if (length >= 0 && bytes.size() != length)
        document.fail(where, QStringLiteral("holds %1 bytes instead of %2").arg(bytes.size()).arg(length));
    return bytes;
}

// A palette entry's [r, g, b]: the levels as the executable holds them, 0 to 63 (a byte is taken).
QByteArray paletteLevels(const Document& document, const QJsonValue& value, const QString& where)
{
    const QJsonArray levels = value.toArray();
    if (!value.isArray() || levels.size() != 3)
        document.fail(where, QStringLiteral("is not [r, g, b]"));
    QByteArray bytes;
    for (qsizetype i = 0; i < 3; ++i)
        bytes.append(char(document.integer(levels[i], {0, 255}, QStringLiteral("%1[%2]").arg(where).arg(i))));
    return bytes;
}

void applyPalette(const Document& document, ApplyRun& run, const QJsonValue& given, FileRewrite& exe)
{
    forEachNumberedMember(document, given, QStringLiteral("palette"), 0, kPaletteEntries - 1,
                          [&](int entry, const QJsonValue& value, const QString& where) {
        const MemberRequest request = memberRequest(document, value, where);
        const QByteArray to = paletteLevels(document, request.to, where);
        std::optional<QString> expects;
        if (request.from)
            expects = levelsText(paletteLevels(document, *request.from, where + QStringLiteral(".from")));
        const qint64 offset = exePaletteEntryOffset(entry);
        if (run.admits(where, levelsText(exe.read(offset, kPaletteEntrySize)), expects, levelsText(to)))
            exe.patch(offset, to);
    });
}

// A font character: 8 rows, each a hex text of its 8 palette indices.
QByteArray fontCharacter(const Document& document, const QJsonValue& value, const QString& where)
{
    const QJsonArray rows = value.toArray();
    if (!value.isArray() || rows.size() != kFontCellHeight)
        document.fail(where, QStringLiteral("is not the %1 rows of a character").arg(kFontCellHeight));
    QByteArray cell;
    for (qsizetype row = 0; row < rows.size(); ++row)
        cell += hexBytes(document, rows[row], kFontWidth, QStringLiteral("%1[%2]").arg(where).arg(row));
    return cell;
}

void applyFont(const Document& document, ApplyRun& run, const QJsonValue& given, FileRewrite& exe)
{
    forEachNumberedMember(document, given, QStringLiteral("font"), 0, kFontCells - 1,
                          [&](int character, const QJsonValue& value, const QString& where) {
        const MemberRequest request = memberRequest(document, value, where);
        const QByteArray to = fontCharacter(document, request.to, where);
        std::optional<QString> expects;
        if (request.from)
            expects = fontCharacterText(fontCharacter(document, *request.from, where + QStringLiteral(".from")));
        const qint64 offset = kExeFontOffset + qint64(kFontWidth) * kFontCellHeight * character;
        if (run.admits(where, fontCharacterText(exe.read(offset, to.size())), expects, fontCharacterText(to)))
            exe.patch(offset, to);
    });
}

// Byte ranges, each {"offset": N, "from": "hex", "to": "hex"} ("from" may be left out).
void applyBytes(const Document& document, ApplyRun& run, const QJsonValue& given, const QByteArray& atStart, FileRewrite& exe)
{
    if (!given.isArray())
        document.fail(QStringLiteral("bytes"), QStringLiteral("is not an array"));
    const QJsonArray ranges = given.toArray();
    for (qsizetype i = 0; i < ranges.size(); ++i) {
        const QString where = QStringLiteral("bytes[%1]").arg(i);
        const QJsonObject range = ranges[i].toObject();
        if (!ranges[i].isObject() || !range.contains(QLatin1String("offset")) || !range.contains(QLatin1String("to")))
            document.fail(where, QStringLiteral("is not {\"offset\": N, \"from\": \"hex\", \"to\": \"hex\"}"));
        for (auto it = range.begin(); it != range.end(); ++it)
            if (it.key() != QLatin1String("offset") && it.key() != QLatin1String("from") && it.key() != QLatin1String("to"))
                document.fail(where + QLatin1Char('.') + it.key(), QStringLiteral("is not a member of a byte range"));
        const QByteArray to = hexBytes(document, range[QLatin1String("to")], -1, where + QStringLiteral(".to"));
        const qint64 offset = document.integer(range[QLatin1String("offset")], {0, exe.size() - to.size()}, where + QStringLiteral(".offset"));
        std::optional<QByteArray> expects;
        if (range.contains(QLatin1String("from")))
            expects = hexBytes(document, range[QLatin1String("from")], to.size(), where + QStringLiteral(".from"));
        if (run.admitsBytes(offset, atStart.mid(offset, to.size()), expects, to))
            exe.patch(offset, to);
    }
}

} // namespace

QByteArray dumpTables(const QString& exePath)
{
    const FileRewrite exe(exePath);
    const QStringList weaponEntries = weaponDump(exe);
    const QStringList objectEntries = objectDump(exe);
    const Members constants = constantMembers(exe);

    const Members document{
        {QStringLiteral("$schema"), quoted(documentSchemaName())},
        {QStringLiteral("format"), QString::number(kDocumentFormat)},
        {QStringLiteral("weapons"), array(weaponEntries, QStringLiteral("    "))},
        {QStringLiteral("objects"), array(objectEntries, QStringLiteral("    "))},
        {QStringLiteral("constants"), object(constants, QStringLiteral("    "))},
    };
    return (object(document, QString()) + QLatin1Char('\n')).toUtf8();
}

namespace {

// The document's object, checked for what every table document holds; nothing is applied yet.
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
    if (!json.isObject())
        document.fail(QStringLiteral("the document"), QStringLiteral("is not a JSON object"));
    const QJsonObject root = json.object();
    for (auto it = root.begin(); it != root.end(); ++it)
        if (!isDocumentPart(it.key()))
            document.fail(it.key(), QStringLiteral("is not a table: the document holds %1").arg(documentPartList()));
    checkFormat(document, root);
    return root;
}

} // namespace

void applyTables(const QString& exePath, const QStringList& documentPaths, bool force)
{
    // Every document is read and checked before the executable is.
    std::vector<QJsonObject> roots;
    for (const QString& path : documentPaths)
        roots.push_back(readTableDocument(path));

    FileRewrite exe(exePath);
    const QByteArray original = exe.bytes();
    ApplyRun run(force);
    std::optional<ConstantsModel> changedConstants;
    for (size_t i = 0; i < roots.size(); ++i) {
        const Document document(documentPaths[qsizetype(i)]);
        const QJsonObject& root = roots[i];
        run.beginDocument(documentPaths[qsizetype(i)]);
        // A document's "bytes" expect what the file held before that document.
        const QByteArray atStart = exe.bytes();
        if (root.contains(QLatin1String("weapons")))
            applyWeapons(document, run, root[QLatin1String("weapons")], exe);
        if (root.contains(QLatin1String("objects")))
            applyObjects(document, run, root[QLatin1String("objects")], exe);
        if (root.contains(QLatin1String("constants"))) {
            std::optional<ConstantsModel> constants = applyConstants(document, run, root[QLatin1String("constants")], exe);
            if (constants && !changedConstants)
                changedConstants = std::move(constants);
        }
        if (root.contains(QLatin1String("palette")))
            applyPalette(document, run, root[QLatin1String("palette")], exe);
        if (root.contains(QLatin1String("font")))
            applyFont(document, run, root[QLatin1String("font")], exe);
        if (root.contains(QLatin1String("bytes")))
            applyBytes(document, run, root[QLatin1String("bytes")], atStart, exe);
    }
    run.finish();
    if (exe.bytes() == original)
        return;
    commitWithBackup(exe, changedConstants, original);
}

int readBlood(const QString& dat)
{
    DatFileModel datFile;
    datFile.open(dat);
    return datFile.value();
}

void writeBlood(const QString& dat, int value)
{
    // The window caps a larger value; a command that stored less than it was given would be silent.
    if (value > DatFileModel::kMostBlood)
        throw Error(QStringLiteral("VALUE is at most %1, not %2: nothing was written").arg(DatFileModel::kMostBlood).arg(value));
    DatFileModel datFile;
    datFile.open(dat);
    datFile.setValue(value);
    datFile.saveChanges();
}

QList<OlderMember> olderConstantMembers()
{
    QList<OlderMember> members;
    for (const auto& [old, row] : kOldConstantMembers)
        members.append({latin1(old), latin1(exeConstant(row).key)});
    return members;
}

} // namespace vok::cli
