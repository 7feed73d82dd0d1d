/*
 * Runs the windows under a chosen default locale and reads the texts they show, then checks the
 * German catalogue itself. In the first two tests the order matters: the default locale is set
 * first, Translations is built from it, and the widgets are made last, while both objects are
 * still alive. One text comes from a standard Qt button, so Qt's own translations are covered
 * beside the program's. The last test needs no window and parses the .ts file as XML.
 */
#include "app/launcher.h"
#include "platform/application.h"
#include "widgets/glyph_button.h"
#include "windows/weapon_window.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace vok;

namespace {

QString cancelButtonText()
{
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    // The ampersand marks the keyboard shortcut and may or may not be there, so it is dropped
    // before comparing.
    return box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
}

bool showsLabel(const QWidget& window, const QString& text)
{
    // Searches children at any depth. The whole text must match, so a label that merely contains
    // the word does not count.
    const QList<QLabel*> labels = window.findChildren<QLabel*>();
    return std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == text; });
}

// The default locale for as long as it lives, as the application takes the system's.
struct DefaultLocale {
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    // Goes back to the C locale, not to the one set before, so nested objects would not restore
    // each other.
    ~DefaultLocale() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(Translations, GermanSystemShowsTheWindowsAndQtsButtonsInGerman)
{
    const DefaultLocale german(QLocale(QStringLiteral("de_DE")));
    // QLocale() without arguments is the default set one line above.
    const Translations translations{QLocale()};
    ASSERT_TRUE(translations.ownLoaded());
    ASSERT_TRUE(translations.qtLoaded()) << "qt6-translations-l10n missing?";

    Launcher launcher;
    EXPECT_EQ(launcher.levelsButton->toolTip(), QStringLiteral("Level-Editor"));
    EXPECT_EQ(launcher.exitButton->toolTip(), QStringLiteral("beenden"));
    WeaponWindow weapons;
    EXPECT_TRUE(showsLabel(weapons, QStringLiteral("Schwerkraft")));
    EXPECT_FALSE(showsLabel(weapons, QStringLiteral("Gravity")));
    EXPECT_EQ(cancelButtonText(), QStringLiteral("Abbrechen"));
}

TEST(Translations, CLocaleAndEnglishKeepTheSourceTexts)
{
    for (const QLocale& locale : {QLocale::c(), QLocale(QStringLiteral("en_GB"))}) {
        const DefaultLocale chosen(locale);
        const Translations translations{QLocale()};
        EXPECT_FALSE(translations.ownLoaded()) << locale.name().toStdString();
        EXPECT_FALSE(translations.qtLoaded()) << locale.name().toStdString();
        Launcher launcher;
        EXPECT_EQ(launcher.levelsButton->toolTip(), QStringLiteral("level editor"));
        WeaponWindow weapons;
        EXPECT_TRUE(showsLabel(weapons, QStringLiteral("Gravity")));
        EXPECT_EQ(cancelButtonText(), QStringLiteral("Cancel"));
    }
}

// The build brings every new text into the .ts unfinished; the German stays complete only while
// each has its translation, with the same placeholders (a lost %2 would drop a file name).
TEST(Translations, GermanCatalogueIsCompleteAndKeepsPlaceholders)
{
    QFile file(QStringLiteral(ZEZIV_VOK_SOURCE_DIR "/data/translations/zeziv-vok_de.ts"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    // A set ignores order and repeats: "%1 of %2" and "%2 von %1" both give {%1, %2}.
    const auto placeholders = [&](const QString& text) {
        QSet<QString> found;
        for (auto it = placeholder.globalMatch(text); it.hasNext();)
            found.insert(it.next().captured());
        return found;
    };
    int messages = 0;
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == QLatin1String("source"))
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            // The attributes belong to the start element, so they are read before readElementText
            // moves the reader past it.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            const std::string where = (context + QStringLiteral(": ") + source).toStdString();
            EXPECT_TRUE(type.isEmpty()) << where << " is " << type.toStdString();
            EXPECT_FALSE(translation.isEmpty()) << where;
            EXPECT_EQ(placeholders(translation), placeholders(source)) << where;
        }
    }
    // Malformed XML also ends the loop, so without this a file broken halfway would pass on its
    // first half.
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Keeps an almost empty catalogue from passing because the loop had nothing to check.
    EXPECT_GT(messages, 100);
}
