/*
 * Moves a single weapon or the whole weapon table between a game executable and a file of its own.
 * Both imports follow one order: read the input, remember the executable's bytes, ask, open the
 * executable again, compare, change the model, save it into the FileRewrite and commit. Since the
 * file is replaced only by commit, an answer of no or an error on the way leaves it as it was.
 */
#include "cli/commands.h"

#include "formats/game_executable.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_plugin.h"
#include "files/errors.h"
#include "files/files.h"
#include "model/weapon_table_model.h"

namespace vok::cli {

namespace {

// Users count weapons from 1 and the model from 0. Callers check here first and then pass weapon -
// 1, so 1 becomes row 0 and kWeaponCount becomes the last row.
void checkWeaponNumber(int weapon)
{
    if (weapon < 1 || weapon > kWeaponCount)
        throw UsageError(QStringLiteral("WEAPON is a number from 1 to %1, not %2").arg(kWeaponCount).arg(weapon));
}

// A no leaves by an exception, so nothing after the call runs and callers have no result to check.
// The file named in the message is the plugin or pack, not the executable.
void ask(const Confirm& confirm, const QString& question, const QString& file, const char* notDone)
{
    if (!confirm(question))
        throw Error(QStringLiteral("%1: %2, the question was answered no").arg(file, QLatin1String(notDone)));
}

// The executable as it is before a question: checked to be one, and read without holding a lock
// for writing while the user thinks.
QByteArray readExecutableBeforeAsking(const QString& exePath)
{
    const FileRewrite exe(exePath, kWholeFileLimit, FileLock::Shared);
    checkGameExecutable(exe);
    // The values read are dropped on return; what counts is that an error in reading them appears
    // before the user is asked anything.
    WeaponTableModel weapons(EditRules::Command);
    weapons.read(exe);
    return exe.bytes();
}

// After the answer: the executable under its lock, refused when it is no longer the one asked about.
void checkStillAskedAbout(const FileRewrite& exe, const QByteArray& askedAbout)
{
    // Compares contents and not times, so a file rewritten with the same bytes meanwhile is still
    // accepted.
    if (exe.bytes() != askedAbout)
        throw FileChangedError(exe.path());
}

} // namespace

void exportPlugin(const QString& exePath, int weapon, const QString& out)
{
    checkWeaponNumber(weapon);
    WeaponTableModel weapons(EditRules::Command);
    weapons.open(exePath);
    saveFileAtomically(out, weapons.exportPlugin(weapon - 1));
}

void importPlugin(const QString& exePath, int weapon, const QString& in, const Confirm& confirm)
{
    checkWeaponNumber(weapon);
    const QStringList lines = readWeaponPlugin(in);
    if (!isWeaponPlugin(lines))
        throw Error(QStringLiteral("%1 is not a weapon plugin: its first line is not %2").arg(in, kWeaponPluginHeader));
    const QByteArray askedAbout = readExecutableBeforeAsking(exePath);
    // Every question comes before the first value, as in the weapon window.
    for (const QString& question : pluginQuestions(lines))
        ask(confirm, question, in, "not imported");
    // A new FileRewrite is needed, as commit refuses to write changes through one opened as
    // Shared.
    FileRewrite exe(exePath);
    checkStillAskedAbout(exe, askedAbout);
    WeaponTableModel weapons(EditRules::Command);
    weapons.read(exe);
    withFileInErrors(in, [&] { weapons.importPlugin(lines, weapon - 1); });
    weapons.saveChanges(exe);
    exe.commit();
}

void savePack(const QString& exePath, const QString& out, const QString& question)
{
    WeaponTableModel weapons(EditRules::Command);
    weapons.open(exePath);
    saveWeaponPack(out, weapons.table(), question);
}

void installPack(const QString& in, const QString& exePath, const Confirm& confirm)
{
    WeaponPack pack;
    withFileInErrors(in, [&] { pack = readExactWeaponPack(in); });
    const QByteArray askedAbout = readExecutableBeforeAsking(exePath);
    ask(confirm, pack.question, in, "not installed");
    // Opened only after the answer, so the lock is not held while the question waits.
    FileRewrite exe(exePath);
    checkStillAskedAbout(exe, askedAbout);
    WeaponTableModel weapons(EditRules::Command);
    weapons.read(exe);
    weapons.installPack(pack);
    weapons.saveChanges(exe);
    exe.commit();
}

} // namespace vok::cli
