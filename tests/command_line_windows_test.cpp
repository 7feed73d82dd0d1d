// The command line against the windows: what a command writes is what the window writes, and a
// file given to the program opens in its editor.

#include "formats/exchange_formats.h"
#include "app/toolkit.h"
#include "app/launcher.h"
#include "platform/application.h"
#include "formats/font_data.h"
#include "formats/weapon_pack.h"
#include "formats/weapon_table.h"
#include "support/command_runs.h"
#include "support/pictures.h"
#include "support/scripted_ui.h"
#include "windows/constants_window.h"
#include "windows/font_window.h"
#include "windows/level_window.h"
#include "windows/object_window.h"
#include "windows/sprite_window.h"
#include "windows/weapon_window.h"

#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace vok;
using namespace vok::test;

// A picture smaller than the exchange picture is drawn over the built-in sheets, or over the
// sheets of --onto; "open chr" then "save bmp" in the window gives the command's picture.
TEST_F(CommandLine, SpritePicturesMatchTheSpriteWindow)
{
    const QByteArray sprites = randomSpriteFile();
    folder.write(QStringLiteral("onto.chr"), sprites);
    Picture small = makeIndexedImage(10, 10);
    small.fill(40);
    writePicture(folder.path(QStringLiteral("small.png")), small);

    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("small.png"), QStringLiteral("built.chr")}).code, 0);
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("small.png"), QStringLiteral("over.chr"),
                   QStringLiteral("--onto"), QStringLiteral("onto.chr")}).code, 0);
    Picture large = builtInSpriteSheet(1), smallSheet = builtInSpriteSheet(2), smallest = builtInSpriteSheet(3);
    applyExchangeImage(small, large, smallSheet, smallest);
    EXPECT_TRUE(folder.read(QStringLiteral("built.chr")) == encodeSpriteFile(large, smallSheet, smallest));
    const std::set<qint64> changed = changedOffsets(sprites, folder.read(QStringLiteral("over.chr")));
    for (const qint64 at : changed)
        EXPECT_LT((at - 10) % 16, 10) << at; // only the first ten columns of the first ten rows
    EXPECT_LE(changed.size(), 100u);

    vok::test::ScriptedUserInterface ui;
    SpriteWindow window;
    window.loadSpriteFile(folder.path(QStringLiteral("onto.chr")));
    ui.saveAnswers.push_back(folder.path(QStringLiteral("window.bmp")));
    window.saveBitmap();
    ASSERT_EQ(run({QStringLiteral("convert"), QStringLiteral("onto.chr"), QStringLiteral("command.bmp")}).code, 0);
    EXPECT_TRUE(folder.read(QStringLiteral("command.bmp")) == folder.read(QStringLiteral("window.bmp")));
}

// The command line's plugins are the weapon window's, byte for byte, and its import gives the
// weapon the window's import and "save" give it; the command writes only what changed.
TEST_F(CommandLine, PluginsMatchTheWeaponWindow)
{
    vok::test::ScriptedUserInterface ui;
    WeaponWindow window;
    window.show();
    auto click = [&](const char* name) { QTest::mouseClick(window.findChild<QWidget*>(QLatin1String(name)), Qt::LeftButton); };
    auto list = window.findChild<QListWidget*>(QStringLiteral("WeaponList"));
    ui.openAnswers.push_back(exe);
    click("loader");
    for (const int weapon : {1, 5, 40}) {
        SCOPED_TRACE(weapon);
        list->setCurrentRow(weapon - 1);
        ui.saveAnswers.push_back(folder.path(QStringLiteral("window.lwp")));
        click("saver2");
        const Outcome r = run({QStringLiteral("plugin"), QStringLiteral("export"), QStringLiteral("zeziv.exe"),
                           QString::number(weapon), QStringLiteral("command.lwp")});
        ASSERT_EQ(r.code, 0) << r.err.constData();
        EXPECT_TRUE(folder.read(QStringLiteral("command.lwp")) == folder.read(QStringLiteral("window.lwp")));
    }

    // Weapon 1's plugin, edited by hand, into weapon 7.
    QByteArray plugin = folder.read(QStringLiteral("window.lwp"));
    plugin.replace("GRAVITY:", "GRAVITY:-5000\r\nX");
    plugin += "NAME:pointy: stick\r\nLASERSIGHT:yes\r\nAMMO:300\r\nSHOTTYPE:9\r\nSOUNDLAUNCH:-1\r\nAMMO:12\r\nPROMPT:sure?\r\n"
              "OTRAILTYPE:2\r\n"; // a list last: stored by no later change, so "save" leaves it out
    folder.write(QStringLiteral("edited.lwp"), plugin);
    folder.write(QStringLiteral("command.exe"), vok::test::syntheticExeBytes());
    const Outcome refused = run({QStringLiteral("plugin"), QStringLiteral("import"), QStringLiteral("command.exe"),
                             QStringLiteral("7"), QStringLiteral("edited.lwp")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("--yes")) << refused.err.constData();
    EXPECT_TRUE(folder.read(QStringLiteral("command.exe")) == vok::test::syntheticExeBytes());
    const Outcome imported = run({QStringLiteral("plugin"), QStringLiteral("import"), QStringLiteral("command.exe"),
                              QStringLiteral("7"), QStringLiteral("edited.lwp"), QStringLiteral("--yes")});
    ASSERT_EQ(imported.code, 0) << imported.err.constData();

    list->setCurrentRow(6);
    ui.openAnswers.push_back(folder.path(QStringLiteral("edited.lwp")));
    ui.confirmAnswers = {true, true};
    click("loader2");
    click("saver");
    const QByteArray command = folder.read(QStringLiteral("command.exe"));
    const qint64 record7 = kWeaponNamesOffset + 6 * kWeaponNameRecordSize;
    EXPECT_TRUE(command.mid(kWeaponBlockOffset, kWeaponBlockSize) == exeBytes().mid(kWeaponBlockOffset, kWeaponBlockSize));
    EXPECT_TRUE(command.mid(record7, kWeaponNameRecordSize) == exeBytes().mid(record7, kWeaponNameRecordSize));
    for (const qint64 at : changedOffsets(vok::test::syntheticExeBytes(), command))
        EXPECT_TRUE((at >= kWeaponBlockOffset && at < kWeaponBlockOffset + kWeaponBlockSize)
                    || (at >= record7 && at < record7 + kWeaponNameRecordSize)) << at;
    WeaponTable table;
    table.readFromExecutable(exe);
    EXPECT_EQ(table.name(6), QStringLiteral("POINTY: STICK"));
    EXPECT_EQ(table.fieldValue(6, weaponFieldIndex("gravity")), -5000);
    EXPECT_EQ(table.fieldValue(6, weaponFieldIndex("shots_per_charge")), 12);
}

// zeziv-vok FILE: the toolkit opens the file in its editor (zeziv.exe in three) and shows it.
TEST(EditorFile, OpensInItsWindow)
{
    TempFolder folder;
    const QByteArray sprites = randomSpriteFile();
    const QString chr = folder.write(QStringLiteral("SPRITES.CHR"), sprites);
    const QString lev = folder.write(QStringLiteral("level.Lev"), randomBytes(kPixelBlockSize, 5));
    QByteArray font(kFontFileSize, '\0');
    font.replace(kFontHeaderSize, kFontBlockSize, randomBytes(kFontBlockSize, 6));
    const QString lft = folder.write(QStringLiteral("game.lft"), font);

    Toolkit toolkit;
    toolkit.openInEditor(chr);
    EXPECT_TRUE(toolkit.spriteWindow().isVisible());
    EXPECT_TRUE(encodeSpriteFile(toolkit.spriteWindow().largeSprites, toolkit.spriteWindow().smallSprites,
                                 toolkit.spriteWindow().smallestSprites).mid(10, 28160) == sprites.mid(10, 28160));
    toolkit.openInEditor(lev);
    EXPECT_TRUE(toolkit.levelWindow().isVisible());
    EXPECT_EQ(toolkit.levelWindow().editorTabs->currentWidget(), toolkit.levelWindow().levelPage);
    EXPECT_TRUE(vok::test::indexedRows(toolkit.levelWindow().levelImage()) == randomBytes(kPixelBlockSize, 5));
    toolkit.openInEditor(lft);
    EXPECT_TRUE(toolkit.fontWindow().isVisible());
    EXPECT_TRUE(encodeFontBlock(toolkit.fontWindow().fontStrip()) == font.mid(kFontHeaderSize, kFontBlockSize));

    // zeziv.exe opens in the three windows of its tables, with the weapon names it holds.
    const QString exe = folder.write(QStringLiteral("ZEZIV.EXE"), vok::test::syntheticExeBytes());
    toolkit.openInEditor(exe);
    for (QWidget* window : {static_cast<QWidget*>(&toolkit.weaponWindow()), static_cast<QWidget*>(&toolkit.objectWindow()),
                            static_cast<QWidget*>(&toolkit.constantsWindow())})
        EXPECT_TRUE(window->isVisible()) << window->windowTitle().toStdString();
    EXPECT_EQ(toolkit.weaponWindow().exePath(), exe);
    EXPECT_EQ(toolkit.objectWindow().exePath(), exe);
    EXPECT_EQ(toolkit.constantsWindow().exePath(), exe);
    WeaponTable table;
    table.readFromExecutable(exe);
    EXPECT_EQ(toolkit.weaponWindow().weaponList->item(0)->text(), table.name(0));
}

// zeziv-vok FILE.lwp or FILE.wpk: the weapon window shows and takes the plugin into the selected
// weapon, or installs the pack, after the questions its own "open" buttons ask; No changes nothing.
TEST(EditorFile, PluginsAndPacksGoIntoTheWeaponWindow)
{
    TempFolder folder;
    WeaponTable packed;
    packed.readFromExecutable(folder.write(QStringLiteral("other.exe"), randomBytes(vok::test::syntheticExeBytes().size(), 7)));
    const QString pack = folder.path(QStringLiteral("mod.WPK"));
    saveWeaponPack(pack, packed, QStringLiteral("install mine ?"));
    const QString plugin = folder.write(QStringLiteral("pointy.lwp"),
                                        "RIVEZAZO:WEAPONPLUGIN\r\nPROMPT:first?\r\nPROMPT:second?\r\nNAME:pointy\r\nGRAVITY:-5000\r\n");
    const QString exe = folder.write(QStringLiteral("zeziv.exe"), vok::test::syntheticExeBytes());

    vok::test::ScriptedUserInterface ui;
    {
        // A pack opened before any executable asks for one and installs into it.
        Toolkit toolkit;
        ui.openAnswers = {exe};
        ui.confirmAnswers = {false};
        toolkit.openInEditor(pack);
        EXPECT_TRUE(toolkit.weaponWindow().isVisible());
        EXPECT_EQ(ui.confirmations(), QStringList{QStringLiteral("install mine ?")});
        EXPECT_FALSE(toolkit.weaponWindow().table() == packed);
        ui.confirmAnswers = {true};
        toolkit.openInEditor(pack);
        EXPECT_TRUE(toolkit.weaponWindow().table() == packed);
        EXPECT_EQ(toolkit.weaponWindow().weaponList->item(39)->text(), packed.name(39));
    }

    Toolkit toolkit;
    toolkit.openInEditor(exe);
    WeaponWindow& weapons = toolkit.weaponWindow();
    weapons.weaponList->setCurrentRow(4);
    const WeaponTable before = weapons.table();
    ui.shown.clear();
    ui.confirmAnswers = {true, false};
    toolkit.openInEditor(plugin);
    EXPECT_TRUE(weapons.table() == before) << "a No to any question imports nothing";
    ui.confirmAnswers = {true, true};
    toolkit.openInEditor(plugin);
    EXPECT_EQ(ui.confirmations(), (QStringList{QStringLiteral("first?"), QStringLiteral("second?"),
                                               QStringLiteral("first?"), QStringLiteral("second?")}));
    EXPECT_EQ(weapons.table().name(4), QStringLiteral("POINTY"));
    EXPECT_EQ(weapons.table().fieldValue(4, weaponFieldIndex("gravity")), -5000);
    EXPECT_EQ(weapons.table().name(3), before.name(3));
    EXPECT_TRUE(folder.read(QStringLiteral("zeziv.exe")) == vok::test::syntheticExeBytes()) << "only the window's save writes the executable";
}

// zeziv-vok zeziv.exe shows three windows: each stands a step down and right of the one before,
// so the corner of every window behind stays in sight; none covers the launcher where the screen
// has room beside it.
TEST(EditorFile, WindowsOpenBesideTheLauncherInACascade)
{
    TempFolder folder;
    Toolkit toolkit;
    toolkit.launcher().show();
    toolkit.openInEditor(folder.write(QStringLiteral("zeziv.exe"), vok::test::syntheticExeBytes()));
    const QList<QWidget*> stacked = {&toolkit.weaponWindow(), &toolkit.objectWindow(), &toolkit.constantsWindow()};
    for (qsizetype behind = 0; behind < stacked.size(); ++behind)
        for (qsizetype front = behind + 1; front < stacked.size(); ++front) {
            const QRect corner(stacked[behind]->frameGeometry().topLeft(), QSize(8, 8));
            EXPECT_FALSE(stacked[front]->frameGeometry().contains(corner))
                << stacked[behind]->windowTitle().toStdString() << " under " << stacked[front]->windowTitle().toStdString();
        }

    const QRect screen(0, 0, 1920, 1080), launcher(695, 514, 529, 51);
    for (int step = 0; step < 3; ++step) {
        const QRect editor(cascadeBeside(screen, launcher, QSize(552, 384), step), QSize(552, 384));
        EXPECT_FALSE(editor.intersects(launcher)) << step;
        EXPECT_TRUE(screen.contains(editor)) << step;
        EXPECT_EQ(editor.topLeft(), launcher.bottomLeft() + QPoint(24 * step, 5 + 24 * step));
    }
    // No room below: above it; no room either side: from the screen's top, still on the screen.
    const QRect low(695, 1000, 529, 51);
    EXPECT_EQ(cascadeBeside(screen, low, QSize(552, 384), 0), QPoint(695, 0));
    const QRect small(0, 0, 800, 600), middle(135, 274, 529, 51);
    for (int step = 0; step < 20; ++step)
        EXPECT_TRUE(small.contains(QRect(cascadeBeside(small, middle, QSize(552, 384), step), QSize(552, 384)))) << step;
}
