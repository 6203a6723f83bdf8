// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/LanguageLoader.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Loads the program's own translation first; Qt's standard one is tried only when that succeeds. A
// language the program lacks therefore installs nothing, and the caller gets false.
bool LanguageLoader::install(const QLocale& locale)
{
    // Parented to the application, so each installed translator lives as long as the application
    // does; one that fails to load is deleted at once instead.
    auto* own = new QTranslator(QCoreApplication::instance());
    if (!own->load(locale, QStringLiteral("vorlix-pro"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    // Qt's texts (Yes, No, Cancel...) come from the system's Qt translations when installed.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    return true;
}
