// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/CarnivalDirectory.h"

#include "directory/SubmitForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <QUuid>

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace {

// The server listens only on the loopback address, so it is reachable from this machine alone.
constexpr const char* kHost = "127.0.0.1";
constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kFormPath = "/bc/submit.php";
constexpr const char* kSubmissionsPath = "/bc/submissions.json";
constexpr const char* kLoginPath = "/login";
constexpr const char* kThanksPath = "/bc/thanks.php";
const char* const kErrorPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Error - Blog Carnival</title></head>
<body><h1>Error</h1><div class="error" role="alert">The submission could not be saved. Please try again later.</div>
</body></html>
)";
const char* const kBadTokenPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Forbidden - Blog Carnival</title></head>
<body><h1>Forbidden</h1><p class="error">The form has expired or its security token is missing.</p>
</body></html>
)";
const char* const kLoginPage = R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Log in - Blog Carnival</title></head>
<body><h1>Log in</h1><p>Please log in to submit your post.</p>
<form method="post" action="/login"><label>User <input type="text" name="user"></label>
<label>Password <input type="password" name="password"></label><input type="submit" value="Log in"></form>
</body></html>
)";
// The capture group is the rest of the path after the updates prefix, handed to serveUpdateFile as
// request.matches[1]; it may contain slashes.
constexpr const char* kUpdatesPattern = R"(/21214/updates/(.+))";
// Idle browser connections hold a server thread this long; stop() waits for them.
constexpr time_t kKeepAliveSeconds = 1;
// Request bodies above 1 MiB (1,048,576 bytes) are refused by the library before any handler runs.
constexpr size_t kMaxPayload = 1024 * 1024;

QString fromStd(const std::string& text)
{
    // Passing the size keeps any embedded NUL bytes instead of stopping at the first one.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QMap<QString, QString> postedFields(const httplib::Request& request)
{
    // The library's params holds both query-string fields and form-encoded body fields; when a
    // name occurs more than once, QMap::insert keeps the value iterated last.
    QMap<QString, QString> fields;
    for (const auto& [name, value] : request.params)
        fields.insert(fromStd(name), fromStd(value));
    return fields;
}

QJsonObject toJson(const Submission& submission)
{
    QJsonObject fields;
    for (auto it = submission.fields.cbegin(); it != submission.fields.cend(); ++it)
        fields.insert(it.key(), it.value());
    // Field names become JSON keys in QMap's sorted order; the time is written in ISO 8601 form
    // with milliseconds.
    return QJsonObject{
        {QStringLiteral("carnival"), submission.carnival},
        {QStringLiteral("category"), submission.category},
        {QStringLiteral("post_url"), submission.postUrl},
        {QStringLiteral("time"), submission.time.toString(Qt::ISODateWithMs)},
        {QStringLiteral("status"), submission.status},
        {QStringLiteral("fields"), fields},
    };
}

// A name below the updates folder, without any way up or out of it.
bool isSafeRelativeName(const QString& name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)))
        return false;
    // Each segment is checked on its own: "a/b.txt" passes, while "a//b", "a/", "./a" and "a/../b"
    // are refused; a segment such as "..x" is allowed.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    }
    return true;
}

// The library's default adds SO_REUSEPORT, which lets a second directory share a port in use
// and take part of its requests; a port in use must fail to bind instead.
void exclusivePortOptions(socket_t sock)
{
    // Only SO_REUSEADDR is set; supplying this function replaces the library's default socket
    // options rather than adding to them.
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof(yes));
}

} // namespace

// Owns the HTTP server, its listener thread and all the state the handlers read; handlers run on
// library worker threads, so every field they share with the public setters is read and written
// under m_mutex.
class CarnivalDirectory::Server
{
public:
    explicit Server(CarnivalCatalog catalog) : m_catalog(std::move(catalog)) {}
    // Stopping here joins the listener before the members go away; destroying a still joinable
    // std::thread would terminate the program.
    ~Server() { stop(); }

    QString start(quint16 port);
    void stop();

    QString baseUrl() const
    {
        std::lock_guard lock(m_mutex);
        return m_baseUrl;
    }
    QString errorString() const
    {
        std::lock_guard lock(m_mutex);
        return m_error;
    }
    QList<Submission> submissions() const
    {
        std::lock_guard lock(m_mutex);
        return m_submissions;
    }
    void clearSubmissions()
    {
        std::lock_guard lock(m_mutex);
        m_submissions.clear();
    }
    CarnivalCatalog catalog() const
    {
        std::lock_guard lock(m_mutex);
        return m_catalog;
    }
    void setCatalog(const CarnivalCatalog& catalog)
    {
        std::lock_guard lock(m_mutex);
        m_catalog = catalog;
    }
    QList<qint64> expire(const QList<qint64>& refs)
    {
        std::lock_guard lock(m_mutex);
        return m_catalog.expire(refs);
    }
    void setUpdatesFolder(const QString& dir)
    {
        std::lock_guard lock(m_mutex);
        m_updatesFolder = dir;
    }
    void setAnswerDelay(int ms)
    {
        std::lock_guard lock(m_mutex);
        m_answerDelayMs = std::max(0, ms);
    }
    // A status of 0 removes the carnival's failure. times counts the posts that will fail:
    // negative means every post, and a positive count is used up by handlePost, e.g. times 2 fails
    // two posts and lets the third through.
    void setFailure(qint64 ref, int status, int retryAfter, int times)
    {
        std::lock_guard lock(m_mutex);
        if (status == 0)
            m_failures.remove(ref);
        else
            m_failures.insert(ref, {status, retryAfter, times});
    }
    void clearFailures()
    {
        // Behaviours are cleared here too, so afterwards every carnival accepts posts again.
        std::lock_guard lock(m_mutex);
        m_failures.clear();
        m_behaviours.clear();
    }
    void setPageFeatures(PageFeatures features)
    {
        std::lock_guard lock(m_mutex);
        m_features = features;
    }
    // No lock is needed: the token is created once with the server and never changes.
    QString token() const { return m_token; }
    void setBehaviour(qint64 ref, Behaviour behaviour)
    {
        std::lock_guard lock(m_mutex);
        // Accepts is what a missing entry reads as, so it is stored by removing the carnival's
        // entry.
        if (behaviour == Behaviour::Accepts)
            m_behaviours.remove(ref);
        else
            m_behaviours.insert(ref, behaviour);
    }

private:
    void route(httplib::Server& http);
    void serveForm(httplib::Response& response, int status, const ShownForm& shown);
    void handlePost(const httplib::Request& request, httplib::Response& response);
    void serveSubmissions(httplib::Response& response);
    void serveThanks(const httplib::Request& request, httplib::Response& response);
    void serveCarnivals(httplib::Response& response);
    void serveCategories(const httplib::Request& request, httplib::Response& response);
    void serveUpdateFile(const httplib::Request& request, httplib::Response& response);
    void record(const Submission& submission);
    void waitAnswerDelay();

    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    // Set by stop() and cleared by start(); waitAnswerDelay wakes on it through m_stopping.
    bool m_stopRequested = false;
    CarnivalCatalog m_catalog;
    QList<Submission> m_submissions;
    QString m_updatesFolder;
    int m_answerDelayMs = 0;
    struct Failure
    {
        int status = 500;
        // -1 sends no Retry-After header; the default times of -1 makes the failure apply to every
        // post.
        int retryAfter = -1;
        int times = -1;
    };
    QMap<qint64, Failure> m_failures;
    QMap<qint64, Behaviour> m_behaviours;
    PageFeatures m_features;
    // A fresh UUID per server, without braces; posts must echo it in the "token" field while
    // ScriptedToken is on.
    const QString m_token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Empty whenever the server is not listening; CarnivalDirectory::isRunning relies on that.
    QString m_baseUrl;
    QString m_error;

    // Only start() and stop() touch these, serialised by m_lifecycle.
    std::mutex m_lifecycle;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_listener;
    // Lets start() notice a listener that returned at once, so its wait loop cannot spin forever.
    std::atomic<bool> m_listenerDone{false};
};

QString CarnivalDirectory::Server::start(quint16 port)
{
    // stop() runs before m_lifecycle is taken because it locks that non-recursive mutex itself;
    // locking first would deadlock.
    stop();
    std::lock_guard lifecycle(m_lifecycle);
    auto http = std::make_unique<httplib::Server>();
    route(*http);
    http->set_keep_alive_timeout(kKeepAliveSeconds);
    http->set_payload_max_length(kMaxPayload);
    http->set_socket_options(exclusivePortOptions);

    int boundPort = port;
    // With port 0 the system picks a free port, which bind_to_any_port returns (or -1 on failure)
    // and boundPort keeps for the URL; a fixed port is reported back as given.
    const bool bound =
        port == 0 ? (boundPort = http->bind_to_any_port(kHost)) > 0 : http->bind_to_port(kHost, port);
    if (!bound) {
        std::lock_guard lock(m_mutex);
        // The message shows the requested port, so a failed request for any port reads as port 0.
        m_error = QStringLiteral("Cannot listen on %1:%2; the port may be in use")
                      .arg(QLatin1String(kHost))
                      .arg(port);
        return QString();
    }
    {
        std::lock_guard lock(m_mutex);
        // Cleared before the listener starts so answer delays work again after an earlier stop.
        m_stopRequested = false;
    }
    m_http = std::move(http);
    m_listenerDone = false;
    // The thread takes the raw server pointer, which stays valid because stop() joins the thread
    // before resetting m_http.
    m_listener = std::thread([this, server = m_http.get()] {
        server->listen_after_bind();
        m_listenerDone = true;
    });
    // The library's stop() does nothing until the listener runs, and would leave it blocked.
    while (!m_http->is_running() && !m_listenerDone)
        std::this_thread::yield();
    std::lock_guard lock(m_mutex);
    m_baseUrl = QStringLiteral("http://%1:%2").arg(QLatin1String(kHost)).arg(boundPort);
    m_error.clear();
    return m_baseUrl;
}

void CarnivalDirectory::Server::stop()
{
    std::lock_guard lifecycle(m_lifecycle);
    if (!m_http)
        return;
    {
        std::lock_guard lock(m_mutex);
        // The flag and m_stopping wake any handler waiting out an answer delay, so the library's
        // stop() and the join are not held up for the full delay.
        m_stopRequested = true;
        // Cleared first so isRunning() reports false as soon as stopping begins.
        m_baseUrl.clear();
    }
    m_stopping.notify_all();
    m_http->stop();
    m_listener.join();
    m_http.reset();
}

void CarnivalDirectory::Server::route(httplib::Server& http)
{
    // Each handler reaches the Server through this, so the routes are valid only while it lives;
    // the destructor's stop() ends them first.
    http.Get(kFormPath, [this](const httplib::Request&, httplib::Response& response) {
        serveForm(response, 200, ShownForm());
    });
    http.Post(kFormPath, [this](const httplib::Request& request, httplib::Response& response) {
        handlePost(request, response);
    });
    http.Get(kThanksPath, [this](const httplib::Request& request, httplib::Response& response) {
        serveThanks(request, response);
    });
    http.Get("/bc/carnivals.json",
             [this](const httplib::Request&, httplib::Response& response) { serveCarnivals(response); });
    http.Get("/bc/categories.json", [this](const httplib::Request& request, httplib::Response& response) {
        serveCategories(request, response);
    });
    // Serves the same token that handlePost checks while ScriptedToken is on.
    http.Get("/bc/token", [this](const httplib::Request&, httplib::Response& response) {
        response.set_content(m_token.toStdString(), kText);
    });
    http.Get(kLoginPath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(kLoginPage, kHtml);
    });
    http.Get(kSubmissionsPath,
             [this](const httplib::Request&, httplib::Response& response) { serveSubmissions(response); });
    http.Delete(kSubmissionsPath, [this](const httplib::Request&, httplib::Response& response) {
        clearSubmissions();
        response.set_content("[]", "application/json");
    });
    http.Get(kUpdatesPattern, [this](const httplib::Request& request, httplib::Response& response) {
        serveUpdateFile(request, response);
    });
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // Responses that already carry a page, such as the form with a 400 or 404 notice, pass
            // through unchanged; bodiless errors, such as serveUpdateFile's 404, get a short
            // plain-text body.
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(response.status == 404 ? "Not found" : "Request not handled", kText);
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr error) {
            std::string text = "Internal error";
            try {
                // Rethrowing is the only way to inspect an exception_ptr; a std::exception adds
                // its what() text, anything else leaves just "Internal error".
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                text += std::string(": ") + e.what();
            } catch (...) {
            }
            response.status = 500;
            response.set_content(text, kText);
        });
}

void CarnivalDirectory::Server::serveForm(httplib::Response& response, int status, const ShownForm& shown)
{
    QByteArray page;
    {
        // The page is rendered under the lock because SubmitForm::render reads the catalog and
        // settings that other threads may change; only the copy into the response happens after
        // it.
        std::lock_guard lock(m_mutex);
        ShownForm state = shown;
        // Carnivals with the Closed behaviour are added to the state's closed set on top of any
        // the caller passed.
        for (auto it = m_behaviours.cbegin(); it != m_behaviours.cend(); ++it)
            if (it.value() == Behaviour::Closed)
                state.closed.insert(it.key());
        state.scriptedOptions = m_features.testFlag(PageFeature::ScriptedOptions);
        state.scriptedToken = m_features.testFlag(PageFeature::ScriptedToken);
        state.captcha = m_features.testFlag(PageFeature::Captcha);
        state.searchForm = m_features.testFlag(PageFeature::SearchForm);
        if (m_features.testFlag(PageFeature::RenamedPermalink))
            state.permalinkField = QStringLiteral("permalink");
        page = SubmitForm::render(m_catalog, state);
    }
    response.status = status;
    response.set_content(page.constData(), static_cast<size_t>(page.size()), kHtml);
}

void CarnivalDirectory::Server::handlePost(const httplib::Request& request, httplib::Response& response)
{
    // Checks run in a fixed order and the first failing one answers: token (403), carnival ref
    // (400), category ref (400), no carnival chosen (200), captcha (200), unknown or expired
    // carnival (404), then the carnival's behaviour and failure.
    ShownForm state;
    state.fields = postedFields(request);
    // Every notice counts as an error until the post is accepted below.
    state.noticeIsError = true;
    PageFeatures features;
    {
        // Features are copied under the lock and then read without it, so a change during the
        // request does not mix old and new settings.
        std::lock_guard lock(m_mutex);
        features = m_features;
    }
    if (features.testFlag(PageFeature::ScriptedToken) &&
        state.fields.value(QStringLiteral("token")) != m_token) {
        response.status = 403;
        response.set_content(kBadTokenPage, kHtml);
        return;
    }
    const QString postUrl =
        state.fields.value(features.testFlag(PageFeature::RenamedPermalink) ? QStringLiteral("permalink")
                                                                            : QStringLiteral("post_url"));

    const bool hasCarnival = state.fields.contains(QStringLiteral("id"));
    const QString carnivalText = state.fields.value(QStringLiteral("id"));
    // A missing category defaults to "0", meaning none, but an empty one fails parseRef and gets a
    // 400; e.g. "id=5&category=" answers 400.
    const QString categoryText = state.fields.value(QStringLiteral("category"), QStringLiteral("0"));
    qint64 carnivalRef = 0;
    qint64 categoryRef = 0;
    if (!hasCarnival || !CarnivalCatalog::parseRef(carnivalText, &carnivalRef)) {
        state.notice = hasCarnival
                           ? QStringLiteral("The carnival \"%1\" is not a carnival ref.").arg(carnivalText)
                           : QStringLiteral("The submission names no carnival.");
        return serveForm(response, 400, state);
    }
    state.carnival = carnivalRef;
    if (!CarnivalCatalog::parseRef(categoryText, &categoryRef)) {
        state.notice = QStringLiteral("The category \"%1\" is not a category ref.").arg(categoryText);
        return serveForm(response, 400, state);
    }
    state.category = categoryRef;
    // A carnival ref of 0 passes parseRef but names no carnival; it is answered with status 200
    // and a notice to choose one.
    if (carnivalRef == 0) {
        state.notice = QStringLiteral("Please select a carnival.");
        return serveForm(response, 200, state);
    }
    if (features.testFlag(PageFeature::Captcha) &&
        state.fields.value(QStringLiteral("captcha")).trimmed() != QLatin1String("7")) {
        state.fields.remove(QStringLiteral("captcha"));
        state.notice = QStringLiteral("Please answer the question: What is 3 + 4?");
        return serveForm(response, 200, state);
    }

    QString carnivalName;
    QString categoryName;
    std::optional<Failure> failure;
    Behaviour behaviour = Behaviour::Accepts;
    {
        std::lock_guard lock(m_mutex);
        // findOffered leaves expired carnivals out, so they get the same 404 as unknown refs.
        if (const Carnival* carnival = m_catalog.findOffered(carnivalRef)) {
            behaviour = m_behaviours.value(carnivalRef, Behaviour::Accepts);
            const auto found = m_failures.find(carnivalRef);
            // A failure with times 0 is skipped; a positive count is used up even when the
            // behaviour below answers instead, and at 0 the entry is removed. Negative counts
            // never change.
            if (found != m_failures.end() && found->times != 0) {
                failure = *found;
                if (found->times > 0 && --found->times == 0)
                    m_failures.erase(found);
            }
            carnivalName = carnival->name;
            // A category ref not among the carnival's categories, 0 included, leaves categoryName
            // empty; the post still goes through, without a category in the notice.
            for (const CarnivalCategory& category : carnival->categories) {
                if (category.ref == categoryRef)
                    categoryName = category.name;
            }
        }
    }
    if (carnivalName.isEmpty()) {
        state.carnival = 0;
        state.category = 0;
        state.notice = QStringLiteral("The carnival %1 does not exist or has expired.").arg(carnivalRef);
        return serveForm(response, 404, state);
    }

    // Only CutAnswer, RedirectAfterPost and Accepts record the submission; the other behaviours
    // answer without recording it.
    switch (behaviour) {
    case Behaviour::InvalidPermalink:
        state.notice = QStringLiteral("Please enter a valid permalink");
        return serveForm(response, 200, state);
    case Behaviour::AlreadySubmitted:
        state.notice = QStringLiteral("This post was already submitted to this carnival");
        return serveForm(response, 200, state);
    case Behaviour::LoginRedirect:
        response.set_redirect(kLoginPath, 303);
        return;
    case Behaviour::Closed:
        state.notice = QStringLiteral("The carnival %1 is closed.").arg(carnivalName);
        return serveForm(response, 400, state);
    case Behaviour::CutAnswer:
        // Recorded before the answer, so submissions() lists it even though the client gets no
        // page.
        record({carnivalRef, categoryRef, postUrl, state.fields, QDateTime::currentDateTimeUtc()});
        // The headers promise a page; none follows and the connection closes.
        response.set_content_provider(4096, kHtml, [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    case Behaviour::RedirectAfterPost:
        record({carnivalRef, categoryRef, postUrl, state.fields, QDateTime::currentDateTimeUtc()});
        waitAnswerDelay();
        // The 303 makes the client fetch the thanks page with GET, e.g.
        // /bc/thanks.php?carnival=5&category=2.
        response.set_redirect(QStringLiteral("%1?carnival=%2&category=%3")
                                  .arg(QLatin1String(kThanksPath))
                                  .arg(carnivalRef)
                                  .arg(categoryRef)
                                  .toStdString(),
                              303);
        return;
    case Behaviour::ErrorPage:
        // No status is set here, so the error page goes out with the library's default of 200, and
        // nothing is recorded.
        response.set_content(kErrorPage, kHtml);
        return;
    case Behaviour::Accepts:
        break;
    }
    if (failure) {
        // The attempt is recorded with the failure's status, so submissions() shows rejected posts
        // too.
        record({carnivalRef, categoryRef, postUrl, state.fields, QDateTime::currentDateTimeUtc(),
                failure->status});
        waitAnswerDelay();
        response.status = failure->status;
        // A retryAfter of 0 still sends "Retry-After: 0"; only negative values leave the header
        // out.
        if (failure->retryAfter >= 0)
            response.set_header("Retry-After", std::to_string(failure->retryAfter));
        const std::string page = "<!DOCTYPE html>\n<html><head><title>Error " +
                                 std::to_string(failure->status) + "</title></head><body><h1>Error " +
                                 std::to_string(failure->status) +
                                 "</h1><p>The carnival could not take the submission.</p></body></html>\n";
        response.set_content(page, kHtml);
        return;
    }
    // Recording comes before the delay in every branch, so a client polling submissions.json can
    // see the post before its answer arrives.
    record({carnivalRef, categoryRef, postUrl, state.fields, QDateTime::currentDateTimeUtc()});
    state.noticeIsError = false;
    state.notice = categoryName.isEmpty()
                       ? QStringLiteral("Thank you! Your post was submitted to %1.").arg(carnivalName)
                       : QStringLiteral("Thank you! Your post was submitted to %1, category %2.")
                             .arg(carnivalName, categoryName);
    waitAnswerDelay();
    serveForm(response, 200, state);
}

void CarnivalDirectory::Server::serveThanks(const httplib::Request& request, httplib::Response& response)
{
    qint64 carnivalRef = 0;
    qint64 categoryRef = 0;
    // A missing or bad parameter leaves its ref at 0, since parseRef does not write the value on
    // failure.
    CarnivalCatalog::parseRef(fromStd(request.get_param_value("carnival")), &carnivalRef);
    CarnivalCatalog::parseRef(fromStd(request.get_param_value("category")), &categoryRef);
    QString carnivalName;
    QString categoryName;
    {
        std::lock_guard lock(m_mutex);
        // find() is used rather than findOffered(), so the page still names a carnival that
        // expired after the post.
        if (const Carnival* carnival = m_catalog.find(carnivalRef)) {
            carnivalName = carnival->name;
            for (const CarnivalCategory& category : carnival->categories)
                if (category.ref == categoryRef)
                    categoryName = category.name;
        }
    }
    const QString text = categoryName.isEmpty()
                             ? QStringLiteral("Thank you! Your post was submitted to %1.").arg(carnivalName)
                             : QStringLiteral("Thank you! Your post was submitted to %1, category %2.")
                                   .arg(carnivalName, categoryName);
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                                        "<title>Thank you - Blog Carnival</title></head>\n<body><h1>Thank you"
                                        "</h1><p id=\"notice\" class=\"notice\">%1</p></body></html>\n")
                             .arg(text.toHtmlEscaped());
    response.set_content(page.toStdString(), kHtml);
}

void CarnivalDirectory::Server::serveCarnivals(httplib::Response& response)
{
    QJsonArray list;
    {
        std::lock_guard lock(m_mutex);
        for (const Carnival& carnival : m_catalog.carnivals()) {
            // Expired carnivals are left out; closed ones are still listed, with "closed" set to
            // true.
            if (carnival.expired)
                continue;
            list.append(QJsonObject{
                {QStringLiteral("ref"), carnival.ref},
                {QStringLiteral("name"), carnival.name},
                {QStringLiteral("closed"), m_behaviours.value(carnival.ref) == Behaviour::Closed},
            });
        }
    }
    response.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

void CarnivalDirectory::Server::serveCategories(const httplib::Request& request, httplib::Response& response)
{
    qint64 carnivalRef = 0;
    // Without a valid carnival parameter the ref stays 0, which no carnival has, so the answer is
    // an empty array, as for unknown or expired carnivals.
    CarnivalCatalog::parseRef(fromStd(request.get_param_value("carnival")), &carnivalRef);
    QJsonArray list;
    {
        std::lock_guard lock(m_mutex);
        if (const Carnival* carnival = m_catalog.findOffered(carnivalRef))
            for (const CarnivalCategory& category : carnival->categories)
                list.append(QJsonObject{{QStringLiteral("ref"), category.ref},
                                        {QStringLiteral("name"), category.name}});
    }
    response.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

void CarnivalDirectory::Server::record(const Submission& submission)
{
    std::lock_guard lock(m_mutex);
    // Kept in the order posts are handled; concurrent posts are kept apart by the lock.
    m_submissions.append(submission);
}

void CarnivalDirectory::Server::waitAnswerDelay()
{
    std::unique_lock lock(m_mutex);
    // Waits up to m_answerDelayMs, returning early once stop() sets m_stopRequested; the predicate
    // also covers spurious wakeups, a delay of 0 returns at once, and the lock is released while
    // waiting.
    m_stopping.wait_for(lock, std::chrono::milliseconds(m_answerDelayMs), [this] { return m_stopRequested; });
}

void CarnivalDirectory::Server::serveSubmissions(httplib::Response& response)
{
    QJsonArray list;
    // submissions() returns a copy taken under the lock, so the JSON is built without holding
    // m_mutex.
    for (const Submission& submission : submissions())
        list.append(toJson(submission));
    response.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(),
                         "application/json");
}

void CarnivalDirectory::Server::serveUpdateFile(const httplib::Request& request, httplib::Response& response)
{
    const QString name = fromStd(request.matches[1].str());
    QString folder;
    {
        std::lock_guard lock(m_mutex);
        folder = m_updatesFolder;
    }
    // 404 is set first so every early return below answers with it and an empty body, which the
    // error handler turns into "Not found".
    response.status = 404;
    if (folder.isEmpty() || !isSafeRelativeName(name))
        return;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo target(QDir(folder).filePath(name));
    // Both paths are canonical, so symbolic links are resolved before the check: with folder
    // /srv/up, a name that links to a file outside it fails. The added "/" stops a sibling such as
    // /srv/upload from passing as inside /srv/up.
    if (root.isEmpty() || !target.isFile() || !target.canonicalFilePath().startsWith(root + QLatin1Char('/')))
        return;
    QFile file(target.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    // The whole file is read into memory and sent as one body.
    const QByteArray data = file.readAll();
    response.status = 200;
    response.set_content(data.constData(), static_cast<size_t>(data.size()), "application/octet-stream");
}

CarnivalDirectory::CarnivalDirectory(CarnivalCatalog catalog)
    : m_server(std::make_unique<Server>(std::move(catalog)))
{}

// Defined here, where Server is complete, because std::unique_ptr needs the full type to destroy
// it.
CarnivalDirectory::~CarnivalDirectory() = default;

QString CarnivalDirectory::start(quint16 port)
{
    return m_server->start(port);
}

void CarnivalDirectory::stop()
{
    m_server->stop();
}

bool CarnivalDirectory::isRunning() const
{
    return !m_server->baseUrl().isEmpty();
}

QString CarnivalDirectory::baseUrl() const
{
    return m_server->baseUrl();
}

QString CarnivalDirectory::submitUrl() const
{
    const QString base = baseUrl();
    return base.isEmpty() ? base : base + QLatin1String(kFormPath);
}

QString CarnivalDirectory::errorString() const
{
    return m_server->errorString();
}

QList<Submission> CarnivalDirectory::submissions() const
{
    return m_server->submissions();
}

void CarnivalDirectory::clearSubmissions()
{
    m_server->clearSubmissions();
}

void CarnivalDirectory::setCatalog(const CarnivalCatalog& catalog)
{
    m_server->setCatalog(catalog);
}

CarnivalCatalog CarnivalDirectory::catalog() const
{
    return m_server->catalog();
}

QList<qint64> CarnivalDirectory::expire(const QList<qint64>& refs)
{
    return m_server->expire(refs);
}

void CarnivalDirectory::setUpdatesFolder(const QString& dir)
{
    m_server->setUpdatesFolder(dir);
}

void CarnivalDirectory::setAnswerDelay(int ms)
{
    m_server->setAnswerDelay(ms);
}

void CarnivalDirectory::setFailure(qint64 ref, int status, int retryAfterSeconds, int times)
{
    m_server->setFailure(ref, status, retryAfterSeconds, times);
}

void CarnivalDirectory::clearFailures()
{
    m_server->clearFailures();
}

void CarnivalDirectory::setBehaviour(qint64 ref, Behaviour behaviour)
{
    m_server->setBehaviour(ref, behaviour);
}

void CarnivalDirectory::setPageFeatures(PageFeatures features)
{
    m_server->setPageFeatures(features);
}

QString CarnivalDirectory::token() const
{
    return m_server->token();
}

bool CarnivalDirectory::pageFeatureNamed(const QString& name, PageFeature* feature)
{
    // Names must match exactly, case included; for an unknown name false is returned and *feature
    // is not written.
    static const QMap<QString, PageFeature> kNames = {
        {QStringLiteral("scripted-options"), PageFeature::ScriptedOptions},
        {QStringLiteral("scripted-token"), PageFeature::ScriptedToken},
        {QStringLiteral("captcha"), PageFeature::Captcha},
        {QStringLiteral("search-form"), PageFeature::SearchForm},
        {QStringLiteral("renamed-permalink"), PageFeature::RenamedPermalink},
    };
    const auto found = kNames.find(name);
    if (found == kNames.end())
        return false;
    *feature = found.value();
    return true;
}

bool CarnivalDirectory::behaviourNamed(const QString& name, Behaviour* behaviour)
{
    // Works like pageFeatureNamed; "accepts" maps to Accepts, which setBehaviour stores by
    // removing any entry for the carnival.
    static const QMap<QString, Behaviour> kNames = {
        {QStringLiteral("accepts"), Behaviour::Accepts},
        {QStringLiteral("invalid-permalink"), Behaviour::InvalidPermalink},
        {QStringLiteral("already-submitted"), Behaviour::AlreadySubmitted},
        {QStringLiteral("login"), Behaviour::LoginRedirect},
        {QStringLiteral("closed"), Behaviour::Closed},
        {QStringLiteral("cut"), Behaviour::CutAnswer},
        {QStringLiteral("prg"), Behaviour::RedirectAfterPost},
        {QStringLiteral("error-200"), Behaviour::ErrorPage},
    };
    const auto found = kNames.find(name);
    if (found == kNames.end())
        return false;
    *behaviour = found.value();
    return true;
}
