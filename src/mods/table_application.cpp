#include "mods/table_application.h"
#include <QUrl>
#include <QFileInfo>
#include <QDir>
#include <QCoreApplication>

#include "mods/json_text.h"
#include "mods/older_members.h"
#include "mods/table_document.h"
#include "files/latin1_text.h"

#include "formats/exe_constants.h"
#include "formats/font_data.h"
#include "formats/game_executable.h"
#include "formats/level_file.h"
#include "formats/weapon_plugin.h"
#include "files/errors.h"
#include "files/files.h"
#include "model/constants_model.h"
#include "model/dat_file_model.h"
#include "model/object_table_model.h"
#include "model/weapon_table_model.h"
#include "mods/change_conflicts.h"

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

namespace vok {

namespace {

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

// One apply of one or more documents in order: the core's record of who set what.
using ApplyRun = ChangeConflicts;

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
        const QString name = QStringLiteral("constants.") + latin1Text(exeConstant(*row).key);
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

QString documentSchemaName()
{
    // Wherever the program was installed, the schema sits at the same place beside it.
    QString path;
    if (QCoreApplication::instance())
        path = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZEZIV_VOK_SCHEMA_FROM_BIN)));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        path = QStringLiteral(ZEZIV_VOK_SOURCE_SCHEMA);
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

QByteArray emptyTableDocument(const QString& schemaName)
{
    const Members document{
        {QStringLiteral("$schema"), quoted(schemaName)},
        {QStringLiteral("format"), QString::number(kDocumentFormat)},
    };
    return (object(document, QString()) + QLatin1Char('\n')).toUtf8();
}

void applyTables(const QString& exePath, const QStringList& documentPaths, bool force)
{
    ApplyRun run(force);
    applyTablesWith(exePath, documentPaths, run, TableBackup::BeforeConstants);
}

void applyTablesWith(const QString& exePath, const QStringList& documentPaths, ChangeConflicts& run, TableBackup backup)
{
    // Every document is read and checked before the executable is.
    std::vector<QJsonObject> roots;
    for (const QString& path : documentPaths)
        roots.push_back(readTableDocument(path));

    FileRewrite exe(exePath);
    const QByteArray original = exe.bytes();
    std::optional<ConstantsModel> changedConstants;
    for (size_t i = 0; i < roots.size(); ++i) {
        const Document document(documentPaths[qsizetype(i)]);
        const QJsonObject& root = roots[i];
        run.beginSource(documentPaths[qsizetype(i)]);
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
    if (backup == TableBackup::None)
        exe.commit();
    else
        commitWithBackup(exe, changedConstants, original);
}

} // namespace vok
