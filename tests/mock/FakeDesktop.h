// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/Desktop.h"

#include <QQueue>
#include <QStringList>

#include <functional>

/// A scripted Ui: records every message and question, answers questions and file dialogs from
/// queues (No and cancel when a queue is empty),
class FakeDesktop final : public Desktop
{
public:
    struct Question
    {
        QString title;
        QString text;
        Icon icon;
    };

    void showMessage(const QString& text) override { messages.append(text); }
    bool askYesNo(const QString& title, const QString& text, Icon icon) override;
    /// Recorded among the questions; answered from choices (defaultChoice when that queue is empty).
    Answer ask(const QString& title, const QString& text, const QList<Answer>& buttons) override;
    QString openFileName(const QString& title, const QList<FileFilter>& filters,
                         const QString& folder) override;
    QString saveFileName(const QString& title, const QList<FileFilter>& filters,
                         const QString& folder) override;
    bool openDocument(const QString& pathOrUrl) override;
    void showHtmlDialog(const QString& address) override { htmlDialogs.append(address); }

    QStringList messages;
    QList<Question> questions;
    QQueue<bool> answers;
    QQueue<Answer> choices;
    /// The answer when choices is empty (Cancel when the question does not offer it).
    Answer defaultChoice = Answer::Cancel;
    QQueue<QString> fileNames;
    QStringList dialogTitles;
    QList<QList<FileFilter>> dialogFilters;
    QStringList dialogFolders; // where each file dialog started: a folder, or a file it offered
    QStringList openedDocuments;
    QStringList htmlDialogs;
    bool openDocumentResult = true;
};
