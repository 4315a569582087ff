#pragma once

// Qt's own texts in the user's language.

#include <QCoreApplication>
#include <QTranslator>

namespace velmora::qt {

// Installs Qt's translation for the user's language, so that what Qt itself
// says (a box's context menu, the descriptions of accessible actions) reads
// as the rest of the desktop does. The translations are those Qt is installed
// with (Debian: qt6-translations-l10n); where there is none for the language,
// Qt's texts stay English. The translator, owned by the application, or
// nullptr.
QTranslator *installQtTranslation(QCoreApplication &application);

} // namespace velmora::qt
