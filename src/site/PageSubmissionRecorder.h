// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "site/BrowserView.h"
#include "site/DirectoryProfile.h"
#include "site/SubmissionHistory.h"

#include <QObject>
#include <QTimer>

#include <functional>

class AnswerCopies;
class Desktop;

/// Records the posts the user sends with the page's own submit button, as a run records its rows:
/// the view holds such a post, the attempt is written as pending, then the post is let go; the
/// answer is judged by the directory profile and kept with the attempt (its copy too, when a place
/// for copies is given). A post whose record cannot be written is not sent, and the user is told.
class PageSubmissionRecorder final : public QObject
{
    Q_OBJECT

public:
    /// runActive: whether a submission run has the page now (a post held then is dropped: the page
    /// is the run's). copies may be nullptr.
    PageSubmissionRecorder(BrowserView& view, SubmissionHistory& history, Desktop& desktop,
                           std::function<bool()> runActive, AnswerCopies* copies = nullptr,
                           QObject* parent = nullptr);

    void setProfile(const DirectoryProfile& profile)
    {
        m_profile = [profile] { return profile; };
    }
    /// The profile is asked for with each answer (it may change between posts).
    void setProfileSource(std::function<DirectoryProfile()> profile) { m_profile = std::move(profile); }
    /// How long the answer may take before the attempt is "unknown".
    void setAnswerLimit(int milliseconds) { m_limit.setInterval(milliseconds); }
    static constexpr int kDefaultAnswerLimitMs = 60000;
    /// The reason kept with a post from the page that the directory took.
    static inline const QString kSentFromPage = QStringLiteral("sent with the page's own Submit button");

    /// The attempt made of a held form.
    static SubmissionAttempt attemptOf(const HeldForm& form);

signals:
    /// A post sent from the page has its outcome.
    void recorded(const SubmissionAttempt& attempt);

private:
    void formHeld(const HeldForm& form);
    void loadFinished(bool ok);
    void judge(const std::optional<PageAnswer>& page, int status);
    void end(SubmissionAttempt::Outcome outcome, const QString& reason, int status,
             const AnswerEvidence& evidence);
    void keepCopy(qint64 id);

    BrowserView& m_view;
    SubmissionHistory& m_history;
    Desktop& m_desktop;
    std::function<bool()> m_runActive;
    AnswerCopies* m_copies;
    std::function<DirectoryProfile()> m_profile = [] { return DirectoryProfile::defaults(); };
    SubmissionAttempt m_pending; // id 0: no post from the page under way
    QTimer m_limit;
};
