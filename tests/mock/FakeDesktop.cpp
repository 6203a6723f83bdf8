// SPDX-License-Identifier: GPL-3.0-or-later
#include "mock/FakeDesktop.h"

#include <stdexcept>

#include <QCoreApplication>

bool FakeDesktop::askYesNo(const QString& title, const QString& text, Icon icon)
{
    questions.append({title, text, icon});
    // An empty answers queue gives false, so any question the test did not script is declined.
    return !answers.isEmpty() && answers.dequeue();
}

QString FakeDesktop::openFileName(const QString& title, const QList<FileFilter>& filters,
                                  const QString& folder)
{
    dialogTitles.append(title);
    dialogFolders.append(folder);
    dialogFilters.append(filters);
    // An empty string is how this fake reports a cancelled dialog when no file name is queued.
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

QString FakeDesktop::saveFileName(const QString& title, const QList<FileFilter>& filters,
                                  const QString& folder)
{
    dialogTitles.append(title);
    dialogFolders.append(folder);
    dialogFilters.append(filters);
    return fileNames.isEmpty() ? QString() : fileNames.dequeue();
}

bool FakeDesktop::openDocument(const QString& pathOrUrl)
{
    openedDocuments.append(pathOrUrl);
    return openDocumentResult;
}

Desktop::Answer FakeDesktop::ask(const QString& title, const QString& text, const QList<Answer>& buttons)
{
    // ask records its question with the Question icon, since the interface passes it no icon.
    questions.append({title, text, Icon::Question});
    if (choices.isEmpty())
        return buttons.contains(defaultChoice) ? defaultChoice : Answer::Cancel;
    const Answer answer = choices.dequeue();
    // A scripted answer that the question does not offer throws, so a test with a wrong script
    // fails at once.
    if (!buttons.contains(answer))
        throw std::logic_error("The scripted answer is not among the question's buttons");
    return answer;
}
