/*
 * Picks Russian or English from the system's language list and finds texts in two ways: catalogues
 * installed for as long as the application object lives, or a single lookup through a temporary
 * translator. Both ask the same language function, so an early error message and the window agree.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace cm {

QLocale::Language InterfaceLanguage(const QStringList& uiLanguages) {
    // Only the first entry counts: "en-GB" gives English, but "de-DE" followed by "en-US" gives
    // Russian.
    if (!uiLanguages.isEmpty() && QLocale(uiLanguages.first()).language() == QLocale::English)
        return QLocale::English;
    return QLocale::Russian;
}

namespace {
bool Install(QCoreApplication& app, const QLocale& language, const QString& name,
             const QStringList& folders) {
    // The application owns an installed translator, which must outlive this call.
    auto* translator = new QTranslator(&app);
    for (const QString& folder : folders) {
        // Folder order is priority: the first catalogue that loads ends the search.
        if (translator->load(language, name, QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            return true;
        }
    }
    delete translator;
    return false;
}
} // namespace

void InstallTranslators(QCoreApplication& app) {
    const QLocale language(InterfaceLanguage(QLocale::system().uiLanguages()));
    if (language.language() != QLocale::Russian) {
        // The installed catalogue comes first, so that a corrected wording can
        // be dropped in without a rebuild; the one built into the program
        // serves the build tree and an install that lacks the file.
        const QString installed =
            QDir(QCoreApplication::applicationDirPath())
                .filePath(QStringLiteral("../share/composite-motion/translations"));
        Install(app, language, QStringLiteral("composite-motion"),
                {installed, QStringLiteral(":/i18n")});
    }
    // Runs for Russian too, since Qt's source texts are English.
    Install(app, language, QStringLiteral("qtbase"),
            {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
}

QString TranslateNow(const char* context, const char* text) {
    const QLocale language(InterfaceLanguage(QLocale::system().uiLanguages()));
    if (language.language() != QLocale::Russian) {
        // Never installed, so no application object is needed.
        QTranslator translator;
        if (translator.load(language, QStringLiteral("composite-motion"), QStringLiteral("_"),
                            QStringLiteral(":/i18n"))) {
            const QString translated = translator.translate(context, text);
            // Empty means the catalogue lacks this text.
            if (!translated.isEmpty()) return translated;
        }
    }
    return QString::fromUtf8(text);
}

} // namespace cm
