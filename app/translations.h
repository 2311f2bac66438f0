#pragma once
// The interface language and the catalogues that speak it.

#include <QLocale>
#include <QStringList>

class QCoreApplication;

namespace cm {

// The interface is written in Russian and also speaks English. English is
// chosen when the first of `uiLanguages` (as QLocale::system() reports the
// environment's LANGUAGE, LC_ALL, LC_MESSAGES and LANG) is English; anything
// else, the C and POSIX locales included, keeps the Russian texts.
QLocale::Language InterfaceLanguage(const QStringList& uiLanguages);

// Installs into `app` the program's catalogue for the interface language (none
// for Russian, the language of the source texts) and Qt's own, so that its
// dialogs, menus and buttons speak the same language as the window. Call it
// before any window is made. A missing catalogue leaves those texts as
// written; it is not an error.
void InstallTranslators(QCoreApplication& app);

// `text` of `context` in the interface language, from the program's own
// catalogue, also before the application object is whole (a message about
// the start failing). `text` itself when there is none.
QString TranslateNow(const char* context, const char* text);

} // namespace cm
