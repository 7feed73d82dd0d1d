/*
 * Turns the weapon, object and constant tables of a game executable into one JSON text. dumpTables
 * reads the file a single time under a shared lock and hands the same FileRewrite to three
 * helpers, so that all the sections come from the same bytes. Each helper fills a model of its own
 * and returns text or key and value pairs, which dumpTables then sets into the outer object.
 */
#include "cli/commands.h"

#include "files/latin1_text.h"
#include "formats/exe_constants.h"
#include "formats/game_executable.h"
#include "files/files.h"
#include "model/constants_model.h"
#include "model/object_table_model.h"
#include "model/weapon_table_model.h"
#include "mods/json_text.h"
#include "mods/table_document.h"

namespace vok::cli {

namespace {

// The constants under their keys, in table order.
Members constantMembers(const FileRewrite& exe)
{
    ConstantsModel constants;
    constants.read(exe);
    Members members;
    // The value is looked up by c.row and not by the position in this loop, so a key keeps its own
    // value even if the order of exeConstants() changes.
    for (const ExeConstant& c : exeConstants())
        members.append({latin1Text(c.key), QString::number(constants.value(c.row))});
    return members;
}

// The weapons under their keys, "name" first, in table order.
QStringList weaponDump(const FileRewrite& exe)
{
    WeaponTableModel weapons(EditRules::Command);
    weapons.read(exe);
    QStringList entries;
    for (int w = 0; w < kWeaponCount; ++w) {
        // Values go into Members as finished JSON text: a name must be quoted here, while a number
        // is inserted bare.
        Members members{{QStringLiteral("name"), quoted(weapons.name(w))}};
        for (int f = 0; f < kWeaponFieldCount; ++f)
            members.append({fieldKey(weaponFields()[size_t(f)]), QString::number(weapons.value(w, f))});
        entries << object(members, QStringLiteral("        "));
    }
    return entries;
}

// Same layout as weaponDump, but the name comes from a static function of the model, so it does
// not depend on the object that was read.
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

} // namespace

QByteArray dumpTables(const QString& exePath)
{
    const FileRewrite exe(exePath, kWholeFileLimit, FileLock::Shared);
    // Has to come before the models read, as their tables have a meaning only in a game
    // executable.
    checkGameExecutable(exe);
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

QByteArray emptyTableDocument()
{
    // The qualification is needed: the bare name would find this function, which takes no
    // argument, and the call would not compile.
    return vok::emptyTableDocument(documentSchemaName());
}

} // namespace vok::cli
