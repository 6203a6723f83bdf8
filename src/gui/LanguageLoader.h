// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QLocale;

/// The program's texts in the user's language: its own translation, built into the program from
/// translations/vorlix-pro_<language>.ts, and Qt's own for the standard dialogs' buttons. English
/// is the source language and needs neither.
class LanguageLoader final
{
public:
    /// Installs the translations for locale into the application; false when the program has
    /// none for that language, whose user then reads English.
    static bool install(const QLocale& locale);
};
