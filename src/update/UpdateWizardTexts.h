// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QString>

/// Every caption and message of the update wizard. A default-constructed one holds the
/// wizard's own texts in the user's language.
struct UpdateWizardTexts
{
    // Each default is translated in the context "UpdateWizard" at the moment a struct is
    // constructed, so a struct made after the translator changes gets the new language. applyTexts
    // hands the whole struct to the view.
    QString Welcome = QCoreApplication::translate(
        "UpdateWizard", "Press start to start checking for available application updates ...");
    QString StartButton = QCoreApplication::translate("UpdateWizard", "Start");
    QString GetUpdateButton = QCoreApplication::translate("UpdateWizard", "Get update");
    QString NextButton = QCoreApplication::translate("UpdateWizard", "Next");
    // Replaces the captions of Get update, Next on the agreement page and Restart whenever those
    // buttons would close the wizard instead.
    QString ExitButton = QCoreApplication::translate("UpdateWizard", "Exit");
    QString CancelButton = QCoreApplication::translate("UpdateWizard", "Cancel");
    QString RestartButton = QCoreApplication::translate("UpdateWizard", "Restart");
    // versionText adds " :" after this and " : " after the next two, so none of them ends with a
    // colon.
    QString NewVersionFound = QCoreApplication::translate("UpdateWizard", "New version found");
    QString CurrentVersion = QCoreApplication::translate("UpdateWizard", "Current version");
    QString NewVersion = QCoreApplication::translate("UpdateWizard", "New version");
    QString NoNewVersionAvail = QCoreApplication::translate("UpdateWizard", "No new version available.");
    QString NewVersionAvail = QCoreApplication::translate("UpdateWizard", "New version available.");
    // Joined to NoUpdateOnServer with a line break when the check fails, so the two read as one
    // sentence over two lines.
    QString CannotConnect =
        QCoreApplication::translate("UpdateWizard", "Could not connect to update server or");
    QString NoUpdateOnServer = QCoreApplication::translate("UpdateWizard", "no update found on server ...");
    // Takes the place of the two-line text when a failed control file was not verified.
    QString NotVerified = QCoreApplication::translate(
        "UpdateWizard", "The update information could not be verified. Nothing was installed.");
    // This and ExpiredRelease come from the engine's refusal, which is tested before the verdict.
    QString OlderRelease =
        QCoreApplication::translate("UpdateWizard", "This update is older than the installed version");
    QString ExpiredRelease = QCoreApplication::translate(
        "UpdateWizard", "The update information has expired. Nothing was installed.");
    QString WhatsNew = QCoreApplication::translate("UpdateWizard", "What's new");
    QString License = QCoreApplication::translate("UpdateWizard", "License agreement");
    QString AcceptLicense = QCoreApplication::translate("UpdateWizard", "I accept");
    QString NotAcceptLicense = QCoreApplication::translate("UpdateWizard", "I do not accept");
    QString ComponentsAvail = QCoreApplication::translate("UpdateWizard", "Available application components");
    QString DownloadingFiles = QCoreApplication::translate("UpdateWizard", "Downloading files");
    QString CurrentProgress = QCoreApplication::translate("UpdateWizard", "Current file progress");
    QString TotalProgress = QCoreApplication::translate("UpdateWizard", "Total file progress");
    QString UpdateComplete = QCoreApplication::translate("UpdateWizard", "Update completed ...");
    // Shown only when a restart is needed; otherwise the info text is empty.
    QString RestartInfo =
        QCoreApplication::translate("UpdateWizard", "Press restart to start the updated application.");
    // Shown when no files are listed without an agreement, or when every file was unticked; the
    // wizard then closes.
    QString NoFilesFound = QCoreApplication::translate("UpdateWizard", "No files found for update");
    // Shown after a failed download, and the wizard then closes.
    QString FailedDownload = QCoreApplication::translate("UpdateWizard", "Failed to download updates");
    QString WhatsNewPopup = QCoreApplication::translate("UpdateWizard", "View in Notepad");
    QString LicensePopup = QCoreApplication::translate("UpdateWizard", "View in Notepad");
};
