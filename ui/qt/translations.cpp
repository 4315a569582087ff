/*
 * Loads the qtbase catalogue for the default locale and installs it, yielding nullptr if either
 * step fails.
 */
#include "translations.h"

#include <QLibraryInfo>
#include <QLocale>

namespace velmora::qt {

QTranslator *installQtTranslation(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        // Deleting the child also removes it from the application's children, so no second delete
        // follows at exit.
        delete translator;
        return nullptr;
    }
    return translator;
}

} // namespace velmora::qt
