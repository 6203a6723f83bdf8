// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "directory/CarnivalCatalog.h"
#include "directory/Submission.h"

#include <QFlags>
#include <QList>
#include <QString>

#include <memory>

/// The local carnival directory: an HTTP server on 127.0.0.1 that serves the submission form at
/// "/bc/submit.php" and records what is posted to it.
///
/// Requests it answers:
/// - GET  /bc/submit.php        the form (carnivals that have not expired).
/// - POST /bc/submit.php        records a submission and answers the form again with the fields,
///                              carnival and category kept and a line naming the carnival. No
///                              carnival field, or refs that are not whole numbers: 400. Carnival
///                              0: the form asks for a carnival. Unknown or expired carnival: 404.
///                              Nothing is recorded in those cases; the answer keeps the fields.
///                              A carnival given a failure (setFailure) is recorded with that
///                              status and answered with an error page of that status (and a
///                              Retry-After header when one is set), not the form.
///                              A carnival given a behaviour (setBehaviour) answers as that
///                              behaviour says instead.
///                              With the token feature a post without the token the page got:
///                              403; with the captcha feature a wrong or empty answer: the form
///                              again with 200 and an error. Neither is recorded.
/// - GET  /bc/thanks.php        the confirmation a post is redirected to (behaviour RedirectAfterPost).
/// - GET  /bc/carnivals.json, /bc/categories.json?carnival=REF, /bc/token
///                              what the page's scripts fetch when the features ask for them.
/// - GET  /login                a login page with a password field.
/// - GET  /bc/submissions.json  the submissions, oldest first: [{"carnival": 12, "category": 0,
///                              "post_url": "...", "time": "ISO 8601 UTC", "fields": {...}}].
/// - DELETE /bc/submissions.json  empties the list.
/// - GET  /21214/updates/NAME   the file NAME of the updates folder (404 when absent or unset).
/// Anything else: 404.
///
/// Every member may be called from any thread; requests are answered on the server's own threads.
class CarnivalDirectory final
{
public:
    explicit CarnivalDirectory(CarnivalCatalog catalog = CarnivalCatalog::sample());
    ~CarnivalDirectory();
    CarnivalDirectory(const CarnivalDirectory&) = delete;
    CarnivalDirectory& operator=(const CarnivalDirectory&) = delete;

    /// Listens on 127.0.0.1:port (0 = any free port) and returns the base URL
    /// "http://127.0.0.1:PORT". On failure returns an empty string; errorString() says why.
    /// A running directory is stopped first.
    QString start(quint16 port = 0);
    /// Stops listening; returns when no request is being answered any more.
    void stop();
    bool isRunning() const;
    /// "http://127.0.0.1:PORT" while running, else empty.
    QString baseUrl() const;
    /// The form's address while running, else empty.
    QString submitUrl() const;
    QString errorString() const;

    QList<Submission> submissions() const;
    void clearSubmissions();

    /// Replaces the carnivals the form offers.
    void setCatalog(const CarnivalCatalog& catalog);
    CarnivalCatalog catalog() const;
    /// Marks carnivals expired; returns the refs the catalog does not know.
    QList<qint64> expire(const QList<qint64>& refs);

    /// Serves the files of dir under "/21214/updates/"; an empty dir serves nothing.
    void setUpdatesFolder(const QString& dir);
    /// Answers every POST only after ms milliseconds (the submission is recorded at once).
    void setAnswerDelay(int ms);
    /// Answers posts to the carnival ref with the HTTP status (400 to 599) and an error page, with
    /// "Retry-After: retryAfterSeconds" when that is not negative; times > 0 fails only that many
    /// posts, then the carnival answers as usual again. A status of 0 removes the failure.
    void setFailure(qint64 ref, int status, int retryAfterSeconds = -1, int times = -1);
    /// Removes every failure and every behaviour.
    void clearFailures();

    /// How posts to a carnival are answered, as real directories do.
    enum class Behaviour
    {
        Accepts,           // recorded and confirmed: "Thank you! Your post was submitted to ..."
        InvalidPermalink,  // not recorded; the form again with 200 and "Please enter a valid permalink"
        AlreadySubmitted,  // not recorded; the form again with 200 and "This post was already submitted
                           // to this carnival"
        LoginRedirect,     // not recorded; 303 to /login (a session that expired)
        Closed,            // listed as a disabled option "(closed)"; a post naming it: 400, not recorded
        CutAnswer,         // recorded, then the answer's headers and the connection closed
        RedirectAfterPost, // recorded; 303 to /bc/thanks.php, which confirms it
        ErrorPage,         // not recorded; an error page with 200 and no form
    };
    void setBehaviour(qint64 ref, Behaviour behaviour);
    /// The behaviour named "accepts", "invalid-permalink", "already-submitted", "login", "closed",
    /// "cut", "prg" or "error-200"; false for any other name.
    static bool behaviourNamed(const QString& name, Behaviour* behaviour);

    /// What the form page does, as real directories' pages do (see SubmitForm); none by default.
    enum class PageFeature
    {
        ScriptedOptions = 0x1,   // drop-down options filled by script 300-800 ms late
        ScriptedToken = 0x2,     // a hidden "token" added by script after load; posts without it: 403
        Captcha = 0x4,           // a required "captcha" question; a wrong answer: the form again
        SearchForm = 0x8,        // a site search form before the submission form
        RenamedPermalink = 0x10, // the permalink field is named "permalink", not "post_url"
    };
    Q_DECLARE_FLAGS(PageFeatures, PageFeature)
    void setPageFeatures(PageFeatures features);
    /// The feature named "scripted-options", "scripted-token", "captcha", "search-form" or
    /// "renamed-permalink"; false for any other name.
    static bool pageFeatureNamed(const QString& name, PageFeature* feature);
    /// The token the page's script puts into the form.
    QString token() const;

private:
    class Server;
    std::unique_ptr<Server> m_server;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CarnivalDirectory::PageFeatures)
