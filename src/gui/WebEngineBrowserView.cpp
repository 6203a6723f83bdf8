// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/WebEngineBrowserView.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {
// Chromium's network errors that end a load before its request was written to a connection: a
// post that meets one of them never reached the directory. Any other failure may come after it did.
bool failedBeforeRequest(const QWebEngineLoadingInfo& info)
{
    if (info.errorDomain() == QWebEngineLoadingInfo::DnsErrorDomain ||
        info.errorDomain() == QWebEngineLoadingInfo::CertificateErrorDomain)
        return true;
    if (info.errorDomain() != QWebEngineLoadingInfo::ConnectionErrorDomain)
        return false;
    switch (std::abs(info.errorCode())) {
    case 102: // ERR_CONNECTION_REFUSED
    case 105: // ERR_NAME_NOT_RESOLVED
    case 106: // ERR_INTERNET_DISCONNECTED
    case 108: // ERR_ADDRESS_INVALID
    case 109: // ERR_ADDRESS_UNREACHABLE
    case 118: // ERR_CONNECTION_TIMED_OUT (while connecting)
    case 137: // ERR_NAME_RESOLUTION_FAILED
        return true;
    default:
        return false;
    }
}

// Our scripts run in their own world: the page's scripts neither see nor disturb the handle
// registry, while events we dispatch still reach the page's own handlers.
constexpr quint32 kScriptWorld = QWebEngineScript::ApplicationWorld;

// A load is reported from a timer, never from a posted call (which a zero delay would be): a
// handler of the report may wait for a page operation, and a wait nested in the dispatch of posted
// events at times misses the engine's answer, which comes as a posted event itself.
constexpr int kReportDelayMs = 1;
// How often a fill whose page is not ready yet is tried again.
constexpr int kFillRetryMs = 100;
// Added to the time a page still needs to have been quiet, so that the next try does not come early.
constexpr int kQuietSlackMs = 5;

// A page that never opens another window: Ctrl+N, target=_blank and window.open stay in the view.
// It tells whether the main frame's navigation posts a form (or may: a move through the history).
class SingleWindowPage final : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;
    std::function<void(bool posts)> onMainFrameNavigation;
    /// True when the message was the view's own and is not to be logged.
    std::function<bool(const QString& message)> onConsoleMessage;

protected:
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        if (onConsoleMessage && onConsoleMessage(message))
            return;
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (isMainFrame && type != NavigationTypeReload && onMainFrameNavigation)
            onMainFrameNavigation(type == NavigationTypeFormSubmitted || type == NavigationTypeBackForward);
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
};

// Opens every operation's script. Expects the constants A (arguments) and next (first free handle
// number) in front of it; the operation's own statements follow in OP, closed by kPrologueEnd.
const char* const kPrologue = R"JS(
const R = window.__vx || (window.__vx = { map: new Map(), ids: new WeakMap(), markup: new WeakMap() });
const fail = (text) => { throw { vxFail: text }; };
const handle = (el) => {
    let id = R.ids.get(el);
    if (id === undefined) { id = next++; R.ids.set(el, id); R.map.set(id, el); }
    return id;
};
const element = (id) => {
    const el = R.map.get(id);
    if (!el || !el.isConnected) fail('The element is no longer on the page.');
    return el;
};
const hasValue = (el) => el instanceof HTMLSelectElement || el instanceof HTMLInputElement
    || el instanceof HTMLTextAreaElement || el instanceof HTMLButtonElement || el instanceof HTMLOptionElement;
const quoted = (v) => (v !== '' && !/[\s"'<>=`&]/.test(v)) ? v
    : '"' + v.replace(/&/g, '&amp;').replace(/"/g, '&quot;') + '"';
const escaped = (t) => /[&<>]/.test(t) ? t.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;') : t;
// A drop-down's markup is kept as pieces, one per option ('value=...>text</OPTION>' after an empty
// first piece), without the chosen mark; any change under the drop-down (options, values, texts,
// attributes) drops them. The chosen option is not a mutation, so it is read on every call.
const optionPieces = (s) => {
    let kept = R.markup.get(s);
    if (kept && (kept.stale || kept.observer.takeRecords().length > 0)) {
        kept.observer.disconnect();
        kept = undefined;
    }
    if (kept)
        return kept.pieces;
    kept = { stale: false };
    kept.observer = new MutationObserver(() => { kept.stale = true; });
    kept.observer.observe(s, { attributes: true, childList: true, subtree: true, characterData: true });
    kept.pieces = plainPieces(s) || piecesByOption(s);
    R.markup.set(s, kept);
    return kept.pieces;
};
// The usual drop-down (options with a value and text only, nothing else inside) is rewritten from
// the browser's own serialisation with whole-string replaces: a script loop over 10,000 options
// is slow until the engine has compiled it, which it never has on a freshly loaded page. In that
// serialisation text holds no '<' and attribute values no '"', which keeps the replaces exact.
const plainOptions = /^(?:<option value="[^"]*"(?: selected="")?>[^<]*<\/option>)*$/;
const angleInValue = /<option value="[^"]*(?:<|>|&lt;|&gt;)/;
const plainPieces = (s) => {
    const inner = s.innerHTML.trim().replace(/<\/option>\s+<option /g, '</option><option ');
    if (inner.includes('&nbsp;') || !plainOptions.test(inner) || angleInValue.test(inner))
        return null;
    return inner.replace(/(<option value="[^"]*") selected=""/g, '$1')
        .replace(/<option value="([^\s"'<>=`&]+)"/g, '<OPTION value=$1')
        .replace(/<option value="/g, '<OPTION value="')
        .replace(/<\/option>/g, '</OPTION>')
        .split('<OPTION ');
};
const piecesByOption = (s) => {
    const pieces = [''], options = s.options, count = options.length;
    for (let i = 0; i < count; ++i) {
        const o = options[i];
        pieces.push('value=' + quoted(o.value) + (o.disabled ? ' disabled' : '') + '>' + escaped(o.textContent)
            + '</OPTION>');
    }
    return pieces;
};
const markChosen = (piece) => {
    // A quoted value holds no '"' of its own; a bare one holds no blank and no '>'.
    const end = piece.startsWith('value="') ? piece.indexOf('"', 7) + 1 : piece.search(/[ >]/);
    return piece.slice(0, end) + ' selected' + piece.slice(end);
};
const selectMarkup = (s) => {
    const pieces = optionPieces(s).slice();
    if (s.multiple) {
        const options = s.options;
        for (let i = 0; i < options.length && i + 1 < pieces.length; ++i)
            if (options[i].selected) pieces[i + 1] = markChosen(pieces[i + 1]);
    } else if (s.selectedIndex >= 0 && s.selectedIndex + 1 < pieces.length) {
        pieces[s.selectedIndex + 1] = markChosen(pieces[s.selectedIndex + 1]);
    }
    let open = '<SELECT';
    for (const a of s.attributes) open += ' ' + a.name + '=' + quoted(a.value);
    return open + '>' + pieces.join('<OPTION ') + '</SELECT>';
};
try {
    const type = document.contentType;
    if (!document.documentElement || (type !== 'text/html' && type !== 'application/xhtml+xml'))
        fail('The view holds no HTML document.');
    const value = (() => {
)JS";

const char* const kPrologueEnd = R"JS(
    })();
    return { value: value === undefined ? null : value, next: next };
} catch (e) {
    if (e && e.vxFail) return { fail: e.vxFail, next: next };
    return { fail: 'The page reported an error: ' + String(e && e.message || e), next: next };
}
)JS";

const char* const kHtmlCheck = R"JS(
(() => { const t = document.contentType; return !!document.documentElement && (t === 'text/html' || t === 'application/xhtml+xml'); })()
)JS";

// Enter in a one-line field would post the form straight to the directory, unchecked and
// unrecorded: the page is submitted only through the program's own click on its button.
const char kNoSubmitOnEnter[] = R"JS(
document.addEventListener('keydown', (event) => {
    const field = event.target;
    if (event.key !== 'Enter' || !(field instanceof HTMLInputElement)) return;
    if (['submit', 'button', 'reset', 'image'].includes(field.type)) return;
    event.preventDefault();
}, true);
)JS";

// In the page's own world, where its requests are made: tells how long the page has been quiet (no
// DOM change, no fetch or XMLHttpRequest under way, no short timer pending). Our world asks with an event and
// hears the answer in the same call; changes made by the handlers our own events ran are not the page's doing
// and are dropped at each question.
const char kQuietWatch[] = R"JS(
(() => {
    let pending = 0, last = performance.now();
    const touch = () => { last = performance.now(); };
    const observer = new MutationObserver(touch);
    observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    const settle = () => { --pending; touch(); };
    // A short timer is work the page has promised (options or a token a moment after load); a
    // chain of timers each set by the last is polling, and stops counting after a few links.
    const timers = new Set();
    let depth = 0;
    const setTimer = window.setTimeout, clearTimer = window.clearTimeout;
    window.setTimeout = function (handler, delay, ...args) {
        const link = depth;
        if (typeof handler !== 'function' || (Number(delay) || 0) > 2000 || link >= 3)
            return setTimer.call(this, handler, delay, ...args);
        const id = setTimer.call(this, function (...given) {
            timers.delete(id);
            depth = link + 1;
            try { return handler.apply(this, given); } finally { depth = 0; }
        }, delay, ...args);
        timers.add(id);
        return id;
    };
    window.clearTimeout = function (id) { timers.delete(id); return clearTimer.call(this, id); };
    const fetch = window.fetch;
    if (fetch)
        window.fetch = function (...args) {
            ++pending;
            let result;
            try { result = fetch.apply(this, args); } catch (e) { settle(); throw e; }
            Promise.resolve(result).then(settle, settle);
            return result;
        };
    const send = XMLHttpRequest.prototype.send;
    XMLHttpRequest.prototype.send = function (...args) {
        ++pending;
        const ended = () => settle();
        this.addEventListener('loadend', ended, { once: true });
        try { return send.apply(this, args); } catch (e) { this.removeEventListener('loadend', ended); settle(); throw e; }
    };
    document.addEventListener('vorlix-quiet-ask', () => {
        observer.takeRecords();
        document.dispatchEvent(new CustomEvent('vorlix-quiet-answer',
            { detail: (pending + timers.size) + ' ' + Math.floor(performance.now() - last) }));
    });
})();
)JS";

// Writes a fill into the submission form, the one holding both the submit button and the carnival
// drop-down, and reads that form back. A[0]: the fill, with "first" set on the first try only.
// Each later try writes only what is not yet as asked, so that it starts no page work twice.
const char kFillForm[] = R"JS(
const F = A[0];
const state = { found: false, ready: false, carnival: '', carnivalDisabled: false, category: '', fields: [] };
const named = (form, name) => Array.from(form.elements).filter((el) => el.name === name);
const selectNamed = (form, name) => named(form, name).find((el) => el instanceof HTMLSelectElement) || null;
const key = CSS.escape(F.button);
let form = null;
for (const button of document.querySelectorAll('[id="' + key + '"],[name="' + key + '"]'))
    if (button.form && selectNamed(button.form, F.carnival)) { form = button.form; break; }
if (!form) return state;
state.found = true;
R.filled = { form: form, button: F.button };
const fire = (el) => { for (const type of ['input', 'change']) el.dispatchEvent(new Event(type, { bubbles: true })); };
const typed = (el) => el instanceof HTMLTextAreaElement || (el instanceof HTMLInputElement
    && !['hidden', 'submit', 'button', 'reset', 'image', 'file', 'checkbox', 'radio'].includes(el.type));
for (const [name, value] of F.fields)
    for (const el of named(form, name))
        if (typed(el) && el.value !== value) { el.value = value; fire(el); }

const carnival = selectNamed(form, F.carnival);
const category = selectNamed(form, F.category);
const wanted = (F.categoryRef === '' || F.categoryRef === '0') ? '0' : F.categoryRef;
const option = (select, value) => select ? Array.from(select.options).find((o) => o.value === value) : undefined;
const offered = (select, value) => { const o = option(select, value); return !!o && !o.hidden; };
let optionsCame = true;
if (F.carnivalRef !== '') {
    optionsCame = !!option(carnival, F.carnivalRef);
    if (optionsCame && (F.first || carnival.value !== F.carnivalRef)) {
        // The carnival's own change handler decides which categories stay: the category is set first.
        carnival.value = F.carnivalRef;
        if (option(category, wanted)) category.value = wanted;
        fire(carnival);
    } else if (optionsCame && category && category.value !== wanted && offered(category, wanted)) {
        category.value = wanted;
        fire(category);
    }
    if (wanted !== '0')
        optionsCame = optionsCame && offered(category, wanted);
}

let reply = null;
const hear = (e) => { reply = e.detail; };
document.addEventListener('vorlix-quiet-answer', hear);
document.dispatchEvent(new CustomEvent('vorlix-quiet-ask'));
document.removeEventListener('vorlix-quiet-answer', hear);
const [pending, quietFor] = typeof reply === 'string' ? reply.split(' ').map(Number) : [0, Infinity];

const chosen = carnival.selectedIndex >= 0 ? carnival.options[carnival.selectedIndex] : null;
state.carnival = carnival.value;
state.carnivalDisabled = !!chosen && (chosen.disabled || !!(chosen.parentElement && chosen.parentElement.disabled));
state.category = category ? category.value : '';
const asked = F.carnivalRef === '' || (state.carnival === F.carnivalRef && (wanted === '0' || state.category === wanted));
state.ready = optionsCame && asked && pending === 0 && quietFor >= F.quietMs;
// Waiting for nothing but the quiet: the next try may come as soon as the quiet is long enough.
state.quietIn = optionsCame && asked && pending === 0 && !state.ready ? Math.ceil(F.quietMs - quietFor) : 0;
// A page that has had its chance to answer what we wrote and is quiet with nothing under way will not
// bring the row's options any more: a carnival it no longer offers is said at once, not at the limit.
state.settled = !F.first && pending === 0 && quietFor >= F.quietMs;

const visible = (el) => !!(el.offsetWidth || el.offsetHeight || el.getClientRects().length);
const seen = new Set();
for (const el of form.elements) {
    if (el === carnival || el === category || !el.name || seen.has(el.name)) continue;
    let type;
    if (el instanceof HTMLInputElement) {
        type = el.type;
        if (['hidden', 'submit', 'button', 'reset', 'image'].includes(type)) continue;
    } else if (el instanceof HTMLTextAreaElement) type = 'textarea';
    else if (el instanceof HTMLSelectElement) type = 'select';
    else continue;
    if (!visible(el)) continue;
    seen.add(el.name);
    let value = el.value;
    if (type === 'checkbox' || type === 'radio') {
        const on = named(form, el.name).find((x) => x.checked);
        value = on ? on.value : '';
    }
    const label = el.labels && el.labels.length ? el.labels[0].innerText.replace(/\s+/g, ' ').trim() : '';
    state.fields.push({ name: el.name, value: String(value), type: type,
        label: label || el.placeholder || el.getAttribute('aria-label') || '', required: el.required });
}
return state;
)JS";

// Clicks the submit button of the form the last fill wrote, when that form is still on the page
// and would be sent: a form the browser's own checks hold back sends nothing.
const char kSubmitFilled[] = R"JS(
const filled = R.filled;
if (!filled || !filled.form.isConnected) return false;
const button = Array.from(filled.form.elements).find((el) => el.id === filled.button || el.name === filled.button);
if (!button || !filled.form.checkValidity()) return false;
button.click();
return true;
)JS";

// Only what a reader sees counts: a hidden error template or a closed login box says nothing.
// A selector the page's engine rejects matches nothing rather than failing the whole read.
const char kReadAnswer[] = R"JS(
const visible = (el) => !!(el.offsetWidth || el.offsetHeight || el.getClientRects().length)
    && getComputedStyle(el).visibility !== 'hidden';
const texts = (selectors) => {
    const out = [];
    for (const selector of selectors) {
        let list = [];
        try { list = document.querySelectorAll(selector); } catch (e) { continue; }
        for (const el of list) {
            const t = (el.innerText || '').replace(/\s+/g, ' ').trim();
            if (t && visible(el) && !out.includes(t)) out.push(t);
        }
    }
    return out;
};
const password = Array.from(document.querySelectorAll('input[type=password]')).some(visible);
const body = document.body ? document.body.innerText : '';
return { url: location.href, title: document.title, errors: texts(A[0]), messages: texts(A[1]),
         text: body.substring(0, A[2]), password: password };
)JS";

QWebEngineScript quietWatchScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("quietWatch"));
    script.setSourceCode(QString::fromUtf8(kQuietWatch));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

QJsonArray answerArguments(const QStringList& errorSelectors, const QStringList& messageSelectors)
{
    return {QJsonArray::fromStringList(errorSelectors), QJsonArray::fromStringList(messageSelectors),
            PageAnswer::kMaxText};
}

PageAnswer toAnswer(const QVariantMap& found)
{
    PageAnswer answer;
    answer.url = found.value(QStringLiteral("url")).toString();
    answer.title = found.value(QStringLiteral("title")).toString();
    answer.errors = found.value(QStringLiteral("errors")).toStringList();
    answer.messages = found.value(QStringLiteral("messages")).toStringList();
    answer.text = found.value(QStringLiteral("text")).toString();
    answer.passwordField = found.value(QStringLiteral("password")).toBool();
    return answer;
}

QJsonObject toJson(const FormFill& fill, bool first)
{
    QJsonArray fields;
    for (const auto& [name, value] : fill.fields)
        fields.append(QJsonArray{name, value});
    return {
        {QStringLiteral("button"), fill.submitButton},     {QStringLiteral("carnival"), fill.carnivalSelect},
        {QStringLiteral("category"), fill.categorySelect}, {QStringLiteral("carnivalRef"), fill.carnivalRef},
        {QStringLiteral("categoryRef"), fill.categoryRef}, {QStringLiteral("fields"), fields},
        {QStringLiteral("quietMs"), fill.quietMs},         {QStringLiteral("first"), first}};
}

FormState toFormState(const QVariantMap& found)
{
    FormState state;
    state.found = found.value(QStringLiteral("found")).toBool();
    state.ready = found.value(QStringLiteral("ready")).toBool();
    state.carnivalRef = found.value(QStringLiteral("carnival")).toString();
    state.carnivalDisabled = found.value(QStringLiteral("carnivalDisabled")).toBool();
    state.categoryRef = found.value(QStringLiteral("category")).toString();
    for (const QVariant& item : found.value(QStringLiteral("fields")).toList()) {
        const QVariantMap map = item.toMap();
        state.fields.append(
            {map.value(QStringLiteral("name")).toString(), map.value(QStringLiteral("value")).toString(),
             map.value(QStringLiteral("type")).toString(), map.value(QStringLiteral("label")).toString(),
             map.value(QStringLiteral("required")).toBool()});
    }
    return state;
}

/// A fill tried again on a timer until the page is ready or the limit passes; it lives as a child
/// of the caller's context, so a context that goes ends it.
class FormFiller final : public QObject
{
public:
    using Attempt = std::function<void(bool first, QObject* context,
                                       std::function<void(const std::optional<QVariant>&)> answered)>;

    FormFiller(QObject* context, int limitMs, Attempt attempt, std::function<void(const FormState&)> done)
        : QObject(context), m_limitMs(limitMs), m_attempt(std::move(attempt)), m_done(std::move(done))
    {
        m_clock.start();
        m_retry.setSingleShot(true);
        connect(&m_retry, &QTimer::timeout, this, &FormFiller::tryOnce);
        tryOnce();
    }

private:
    void tryOnce()
    {
        m_attempt(m_first, this, [this](const std::optional<QVariant>& answer) { answered(answer); });
        m_first = false;
    }

    void answered(const std::optional<QVariant>& answer)
    {
        // No answer: the page went away or holds no document; the form is not there to fill.
        const QVariantMap found = answer ? answer->toMap() : QVariantMap{};
        FormState state = toFormState(found);
        const bool settled = found.value(QStringLiteral("settled")).toBool();
        if (state.found && !state.ready && !settled && m_clock.elapsed() < m_limitMs) {
            const int quietIn = found.value(QStringLiteral("quietIn")).toInt();
            m_retry.start(quietIn > 0 ? quietIn + kQuietSlackMs : kFillRetryMs);
            return;
        }
        if (!state.found)
            state.ready = true; // nothing to wait for
        const auto done = std::move(m_done);
        deleteLater();
        done(state);
    }

    int m_limitMs;
    Attempt m_attempt;
    std::function<void(const FormState&)> m_done;
    QElapsedTimer m_clock;
    QTimer m_retry;
    bool m_first = true;
};

QWebEngineScript noSubmitOnEnterScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("noSubmitOnEnter"));
    script.setSourceCode(QString::fromUtf8(kNoSubmitOnEnter));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kScriptWorld);
    script.setRunsOnSubFrames(true);
    return script;
}

// The user's own press of a submit button of the submission form (the form holding the carnival
// drop-down) is held: the post waits until the logic has recorded it. Clicks made by script (the
// view's own operations) are never trusted events, so the run's posts pass. The held form's values
// go out as a console line that starts with the view's secret token.
const char kHeldSubmit[] = R"JS(
(() => {
    let lastClick = null, lastClickAt = 0, userSubmit = null, held = null, passing = false;
    document.addEventListener('click', (event) => {
        if (event.isTrusted) { lastClick = event.target; lastClickAt = Date.now(); }
    }, true);
    document.addEventListener('submit', (event) => {
        const form = event.target, submitter = event.submitter;
        userSubmit = null;
        if (passing || !(form instanceof HTMLFormElement) || !form.querySelector('select[name="id"]')) return;
        if (!submitter || !lastClick || Date.now() - lastClickAt > 2000) return;
        if (submitter === lastClick || submitter.contains(lastClick)) userSubmit = event;
    }, true);
    // Last of all, so that the page's own checks may still stop the post.
    window.addEventListener('submit', (event) => {
        if (event !== userSubmit || event.defaultPrevented) return;
        userSubmit = null;
        event.preventDefault();
        const form = event.target, submitter = event.submitter;
        held = { form, submitter };
        const fields = [], texts = [];
        for (const [name, value] of new FormData(form))
            fields.push([name, typeof value === 'string' ? value : value.name]);
        if (submitter && submitter.name) fields.push([submitter.name, submitter.value || '']);
        for (const el of form.elements)
            if (el instanceof HTMLSelectElement && el.name && el.selectedIndex >= 0)
                texts.push([el.name, el.options[el.selectedIndex].text]);
        console.log(TOKEN + JSON.stringify({ fields, texts }));
    });
    window.__vxSendHeld = () => {
        const h = held;
        held = null;
        if (!h || !h.form.isConnected) return false;
        passing = true;
        try {
            if (h.submitter && h.submitter.form === h.form && h.form.requestSubmit) h.form.requestSubmit(h.submitter);
            else h.form.submit();
        } finally { passing = false; }
        return true;
    };
    window.__vxDropHeld = () => { held = null; };
})();
)JS";

QWebEngineScript heldSubmitScript(const QString& token)
{
    QWebEngineScript script;
    script.setName(QStringLiteral("heldSubmit"));
    script.setSourceCode(
        QStringLiteral("const TOKEN = %1;\n")
            .arg(QString::fromUtf8(QJsonDocument(QJsonArray{token}).toJson(QJsonDocument::Compact))
                     .mid(1)
                     .chopped(1)) +
        QString::fromUtf8(kHeldSubmit));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kScriptWorld);
    script.setRunsOnSubFrames(false);
    return script;
}

QString jsonLiteral(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QUrl toUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl::fromUserInput(text);
}

} // namespace

WebEngineBrowserView::WebEngineBrowserView(QWebEngineProfile* profile, QObject* parent)
    : BrowserView(parent), m_view(new QWebEngineView),
      m_heldToken(QStringLiteral("vorlix-held-%1:").arg(QRandomGenerator::system()->generate64(), 0, 16))
{
    auto* page = new SingleWindowPage(profile ? profile : programProfile(), m_view);
    page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    page->scripts().insert(noSubmitOnEnterScript());
    page->onConsoleMessage = [this](const QString& message) { return takeHeldForm(message); };
    page->scripts().insert(quietWatchScript());
    m_view->setPage(page);
    connect(page, &QWebEnginePage::loadStarted, this, &WebEngineBrowserView::onLoadStarted);
    connect(page, &QWebEnginePage::loadFinished, this, &WebEngineBrowserView::onLoadFinished);
    connect(page, &QWebEnginePage::loadingChanged, this, &WebEngineBrowserView::onLoadingChanged);
    page->onMainFrameNavigation = [this](bool posts) { m_pendingPostAnswer = posts; };
    connect(page, &QWebEnginePage::urlChanged, this, &WebEngineBrowserView::emitCommandStates);
    m_view->installEventFilter(this);
}

// The keyboard's focus lands on the widget the engine draws into, made anew with each renderer:
// it takes the view's name, so that a screen reader says which form it is in.
bool WebEngineBrowserView::eventFilter(QObject* watched, QEvent* event)
{
    // Only the view is watched; it is not asked for as m_view, which is no view any more while
    // its base class's destructor removes the children.
    if (event->type() == QEvent::ChildPolished && watched->isWidgetType()) {
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (child->isWidgetType())
            static_cast<QWidget*>(child)->setAccessibleName(static_cast<QWidget*>(watched)->accessibleName());
    }
    return BrowserView::eventFilter(watched, event);
}

WebEngineBrowserView::~WebEngineBrowserView()
{
    // The window that placed the widget may already have deleted it.
    delete m_view.data();
}

QWebEngineView* WebEngineBrowserView::widget() const
{
    return m_view.data();
}

QWebEngineProfile* WebEngineBrowserView::programProfile()
{
    // Named, so form data, cookies and the cache persist between runs like a desktop browser's.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(QStringLiteral("VorlixPro"), QCoreApplication::instance());
        profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    }
    return profile;
}

void WebEngineBrowserView::navigate(const QString& url)
{
    if (m_view)
        m_view->load(toUrl(url));
}

void WebEngineBrowserView::refresh()
{
    if (m_view)
        m_view->reload();
}

QString WebEngineBrowserView::url() const
{
    return m_view ? m_view->url().toString() : QString();
}

void WebEngineBrowserView::onLoadStarted()
{
    ++m_loadSerial;
    m_busy = true;
    m_pendingHttpStatus = 0;
    m_pendingFailedBeforeSending = false;
    emit loadStarted();
}

void WebEngineBrowserView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_pendingHttpStatus = 0;
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
        // An error answer (400 or more) comes as a failed load in the HTTP status domain, its body
        // shown; any other answer that loaded is a success, whose exact status the engine keeps.
        if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain)
            m_pendingHttpStatus = info.errorCode();
        else if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus)
            m_pendingHttpStatus = 200;
        else
            m_pendingHttpStatus = 0;
        m_pendingFailedBeforeSending =
            info.status() == QWebEngineLoadingInfo::LoadFailedStatus && failedBeforeRequest(info);
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        return;
    }
}

void WebEngineBrowserView::onLoadFinished(bool ok)
{
    m_pendingLoadEnd.start();
    const quint64 load = m_loadSerial;
    if (!m_view) {
        finishLoad(load, ok, false);
        return;
    }
    if (!ok) {
        // The engine's loading information may follow the signal: report once it is in.
        QPointer<WebEngineBrowserView> self(this);
        QTimer::singleShot(kReportDelayMs, this, [self, load] {
            if (self)
                self->finishLoad(load, false, false);
        });
        return;
    }
    // Whether the page is an HTML document is the page's to say; ask before reporting the load.
    QPointer<WebEngineBrowserView> self(this);
    m_view->page()->runJavaScript(
        QString::fromUtf8(kHtmlCheck), kScriptWorld, [self, load](const QVariant& answer) {
            // Handlers of the load run page operations of their own, which
            // cannot be waited for inside this callback: report afterwards.
            const bool isHtml = answer.toBool();
            QTimer::singleShot(kReportDelayMs, self,
                               [self, load, isHtml] { self->finishLoad(load, true, isHtml); });
        });
}

void WebEngineBrowserView::finishLoad(quint64 load, bool ok, bool isHtml)
{
    if (load != m_loadSerial)
        return; // a newer load has begun; it reports for itself
    m_busy = false;
    m_documentIsHtml = isHtml;
    m_httpStatus = m_pendingHttpStatus;
    m_failedBeforeSending = m_pendingFailedBeforeSending;
    m_postAnswer = m_pendingPostAnswer;
    m_loadEnd = m_pendingLoadEnd;
    emit loadFinished(ok);
    emitCommandStates();
    if (isHtml)
        emit pageLoaded();
}

void WebEngineBrowserView::emitCommandStates()
{
    if (!m_view)
        return;
    const QWebEngineHistory* history = m_view->history();
    emit navigationStateChanged(1, history->canGoForward());
    emit navigationStateChanged(2, history->canGoBack());
}

QString WebEngineBrowserView::script(const QString& body, const QJsonArray& arguments) const
{
    return QStringLiteral("(() => {\n'use strict';\nconst A = ") + jsonLiteral(arguments) +
           QStringLiteral(";\nlet next = ") + QString::number(m_nextHandle) + u';' +
           QString::fromUtf8(kPrologue) + body + QString::fromUtf8(kPrologueEnd) + QStringLiteral("})()");
}

QVariant WebEngineBrowserView::run(const QString& body, const QJsonArray& arguments)
{
    if (!m_view)
        throw PageError(tr("The browser view is gone."));
    if (!m_documentIsHtml)
        throw PageError(tr("The view holds no HTML document."));
    const QVariantMap answer = waitForAnswer(script(body, arguments)).toMap();
    if (answer.isEmpty())
        throw PageError(tr("The page went away during the operation."));
    m_nextHandle = std::max(m_nextHandle, answer.value(QStringLiteral("next")).toULongLong());
    const QVariant failure = answer.value(QStringLiteral("fail"));
    if (failure.isValid())
        throw PageError(failure.toString());
    return answer.value(QStringLiteral("value"));
}

void WebEngineBrowserView::runLater(const QString& body, const QJsonArray& arguments, QObject* context,
                                    std::function<void(const std::optional<QVariant>&)> done)
{
    if (!m_view || !m_documentIsHtml) {
        deliverLater(context, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    // Whichever comes first, the page's answer or the time limit, is delivered; the other is dropped.
    struct Pending
    {
        QPointer<QObject> context;
        std::function<void(const std::optional<QVariant>&)> done;
        void deliver(const std::optional<QVariant>& value)
        {
            if (!done)
                return;
            const auto callback = std::move(done);
            done = nullptr;
            if (context)
                callback(value);
        }
    };
    auto pending = std::make_shared<Pending>(Pending{context, std::move(done)});
    QTimer::singleShot(m_answerTimeoutMs, context, [pending] { pending->deliver(std::nullopt); });
    m_view->page()->runJavaScript(script(body, arguments), kScriptWorld, [pending](const QVariant& answer) {
        const QVariantMap map = answer.toMap();
        if (map.isEmpty() || map.contains(QStringLiteral("fail")))
            pending->deliver(std::nullopt);
        else
            pending->deliver(map.value(QStringLiteral("value")));
    });
}

void WebEngineBrowserView::fillForm(const FormFill& fill, QObject* context,
                                    std::function<void(const FormState&)> done)
{
    QPointer<WebEngineBrowserView> self(this);
    new FormFiller(
        context, fill.readyLimitMs,
        [self, fill](bool first, QObject* filler, auto answered) {
            if (!self) {
                QTimer::singleShot(0, filler, [answered = std::move(answered)] { answered(std::nullopt); });
                return;
            }
            self->runLater(QString::fromUtf8(kFillForm), {toJson(fill, first)}, filler, std::move(answered));
        },
        std::move(done));
}

void WebEngineBrowserView::submitForm(QObject* context, std::function<void(bool clicked)> done)
{
    runLater(QString::fromUtf8(kSubmitFilled), {}, context,
             [done = std::move(done)](const std::optional<QVariant>& clicked) {
                 done(clicked && clicked->toBool());
             });
}

void WebEngineBrowserView::requestAnswer(const QStringList& errorSelectors,
                                         const QStringList& messageSelectors, QObject* context,
                                         std::function<void(const std::optional<PageAnswer>&)> done)
{
    runLater(QString::fromUtf8(kReadAnswer), answerArguments(errorSelectors, messageSelectors), context,
             [done = std::move(done)](const std::optional<QVariant>& found) {
                 done(found ? std::optional<PageAnswer>(toAnswer(found->toMap())) : std::nullopt);
             });
}

QVariant WebEngineBrowserView::waitForAnswer(const QString& script)
{
    // Shared with the callback, which may still arrive after we gave up waiting.
    struct Pending
    {
        QEventLoop* loop = nullptr;
        bool answered = false;
        QVariant answer;
    };
    auto pending = std::make_shared<Pending>();
    QEventLoop loop;
    pending->loop = &loop;
    m_view->page()->runJavaScript(script, kScriptWorld, [pending](const QVariant& answer) {
        pending->answered = true;
        pending->answer = answer;
        if (pending->loop)
            pending->loop->quit();
    });
    if (!pending->answered) {
        QTimer timeout;
        timeout.setSingleShot(true);
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(m_answerTimeoutMs);
        // Waited for inside a handler that a posted event runs (the queued load report's
        // pageLoaded handlers scroll the form), the engine's answer at times sits among the posted
        // events unseen by this loop until the time limit: wake it. It goes once no page
        // operation is waited for inside such a handler.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    pending->loop = nullptr;
    if (!pending->answered)
        throw PageError(tr("The page did not answer within %1 ms.").arg(m_answerTimeoutMs));
    return pending->answer;
}

QList<Element> WebEngineBrowserView::toElements(const QVariant& ids) const
{
    QList<Element> elements;
    const QVariantList list = ids.toList();
    elements.reserve(list.size());
    for (const QVariant& id : list)
        elements.append(Element{id.toULongLong()});
    return elements;
}

QString WebEngineBrowserView::fieldValue(const QString& name)
{
    return run(QStringLiteral(R"JS(
        let value = '';
        for (const form of document.forms)
            for (const field of form.elements)
                if (field.name === A[0] && hasValue(field)) value = String(field.value);
        return value;
    )JS"),
               {name})
        .toString();
}

QStringList WebEngineBrowserView::fieldValues(const QStringList& names)
{
    QJsonArray arguments;
    for (const QString& name : names)
        arguments.append(name);
    const QVariantList values = run(QStringLiteral(R"JS(
        const values = A.map(() => '');
        for (const form of document.forms)
            for (const field of form.elements) {
                const i = A.indexOf(field.name);
                if (i >= 0 && hasValue(field)) values[i] = String(field.value);
            }
        return values;
    )JS"),
                                    arguments)
                                    .toList();
    QStringList result;
    for (int i = 0; i < names.size(); ++i)
        result.append(values.value(i).toString());
    return result;
}

QList<Element> WebEngineBrowserView::elementsNamed(const QString& name)
{
    return toElements(run(QStringLiteral("return Array.from(document.querySelectorAll("
                                         "'[name=\"' + CSS.escape(A[0]) + '\"]'), handle);"),
                          {name}));
}

QList<Element> WebEngineBrowserView::getElementsByTagName(const QString& tag)
{
    return toElements(
        run(QStringLiteral("return Array.from(document.getElementsByTagName(A[0]), handle);"), {tag}));
}

std::optional<Element> WebEngineBrowserView::getElementById(const QString& key)
{
    const QVariant id = run(QStringLiteral(R"JS(
        const key = CSS.escape(A[0]);
        const el = document.querySelector('[id="' + key + '"],[name="' + key + '"]');
        return el ? handle(el) : null;
    )JS"),
                            {key});
    if (id.isNull())
        return std::nullopt;
    return Element{id.toULongLong()};
}

std::optional<QString> WebEngineBrowserView::getAttribute(Element element, const QString& name)
{
    // "value" is the live value (a drop-down's chosen option, a field's typed text), not the markup's.
    const QVariant value = run(QStringLiteral(R"JS(
        const el = element(A[0]);
        if (A[1].toLowerCase() === 'value' && hasValue(el)) return String(el.value);
        return el.getAttribute(A[1]);
    )JS"),
                               {double(element.id), name});
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

void WebEngineBrowserView::setAttribute(Element element, const QString& name, const QString& value)
{
    // Setting a drop-down's value picks the option with that value (none when no option has it)
    // and, like the old engine, fires no change event.
    run(QStringLiteral(R"JS(
        const el = element(A[0]);
        if (A[1].toLowerCase() === 'value' && hasValue(el)) el.value = A[2];
        else el.setAttribute(A[1], A[2]);
    )JS"),
        {double(element.id), name, value});
}

QString WebEngineBrowserView::outerHTML(Element element)
{
    return run(QStringLiteral(R"JS(
        const el = element(A[0]);
        return el instanceof HTMLSelectElement ? selectMarkup(el) : el.outerHTML;
    )JS"),
               {double(element.id)})
        .toString();
}

void WebEngineBrowserView::click(Element element)
{
    run(QStringLiteral("element(A[0]).click();"), {double(element.id)});
}

void WebEngineBrowserView::fireEvent(Element element, const QString& eventName)
{
    // As the old engine's fireEvent: the handler's name with "on", the event bubbling where that
    // kind of event bubbles, no default action.
    run(QStringLiteral(R"JS(
        const el = element(A[0]);
        if (!/^on[a-z]+$/i.test(A[1])) fail('"' + A[1] + '" names no event handler.');
        const type = A[1].substring(2).toLowerCase();
        const quiet = ['focus', 'blur', 'load', 'unload', 'mouseenter', 'mouseleave', 'scroll', 'error', 'abort'];
        el.dispatchEvent(new Event(type, { bubbles: !quiet.includes(type), cancelable: true }));
    )JS"),
        {double(element.id), eventName});
}

void WebEngineBrowserView::scrollIntoView(Element element, bool alignToTop)
{
    run(QStringLiteral("element(A[0]).scrollIntoView(A[1]);"), {double(element.id), alignToTop});
}

PageAnswer WebEngineBrowserView::readAnswer(const QStringList& errorSelectors,
                                            const QStringList& messageSelectors)
{
    return toAnswer(
        run(QString::fromUtf8(kReadAnswer), answerArguments(errorSelectors, messageSelectors)).toMap());
}

// --- Saved copies of the shown page ---

namespace {
// A page's copy that has not come within this time is taken as a picture instead.
constexpr int kSaveLimitMs = 15000;

QString picturePath(const QString& path)
{
    const QFileInfo info(path);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".png"));
}
} // namespace

void WebEngineBrowserView::saveCopy(const QString& path, QObject* context,
                                    std::function<void(bool saved)> done)
{
    const QString target = QFileInfo(path).absoluteFilePath();
    if (!m_view || !QDir().mkpath(QFileInfo(target).absolutePath())) {
        deliverLater(context, [done = std::move(done)] { done(false); });
        return;
    }
    QWebEnginePage* page = m_view->page();
    // The engine writes the copy as a download of the profile, which may carry other pages' downloads.
    struct Saving
    {
        QMetaObject::Connection requested;
        bool ended = false;
    };
    auto saving = std::make_shared<Saving>();
    QPointer<QObject> receiver(context);
    // The engine's download may end after the view is gone: then only the report goes out.
    QPointer<WebEngineBrowserView> self(this);
    auto end = [self, saving, target, receiver, done = std::move(done)](bool saved) {
        if (saving->ended)
            return;
        saving->ended = true;
        QObject::disconnect(saving->requested);
        if (!saved) {
            QFile::remove(target);
            saved = self && self->savePicture(picturePath(target));
        }
        if (receiver)
            deliverLater(receiver, [done, saved] { done(saved); });
    };
    saving->requested = connect(
        page->profile(), &QWebEngineProfile::downloadRequested, this,
        [page, target, end](QWebEngineDownloadRequest* download) {
            if (download->page() != page || !download->isSavePageDownload() ||
                QDir(download->downloadDirectory()).filePath(download->downloadFileName()) != target)
                return;
            // Complete only when the engine says the file is whole.
            connect(download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download, end] {
                if (download->isFinished())
                    end(download->state() == QWebEngineDownloadRequest::DownloadCompleted);
            });
            if (download->state() == QWebEngineDownloadRequest::DownloadRequested)
                download->accept();
        });
    QTimer::singleShot(kSaveLimitMs, this, [end] { end(false); });
    page->save(target, QWebEngineDownloadRequest::MimeHtmlSaveFormat);
}

bool WebEngineBrowserView::savePicture(const QString& path)
{
    return m_view && m_view->grab().save(path, "PNG");
}

// --- Forms the user sent from the page ---

bool WebEngineBrowserView::takeHeldForm(const QString& message)
{
    if (!message.startsWith(m_heldToken))
        return false;
    const QJsonObject found = QJsonDocument::fromJson(message.mid(m_heldToken.size()).toUtf8()).object();
    const auto pairs = [](const QJsonArray& array) {
        QList<QPair<QString, QString>> list;
        for (const QJsonValue& pair : array)
            list.append({pair.toArray().at(0).toString(), pair.toArray().at(1).toString()});
        return list;
    };
    emit formSubmitRequested({pairs(found.value(QStringLiteral("fields")).toArray()),
                              pairs(found.value(QStringLiteral("texts")).toArray())});
    return true;
}

void WebEngineBrowserView::holdUserPosts(bool hold)
{
    if (!m_view)
        return;
    QWebEngineScriptCollection& scripts = m_view->page()->scripts();
    const QList<QWebEngineScript> found = scripts.find(QStringLiteral("heldSubmit"));
    if (hold && found.isEmpty())
        scripts.insert(heldSubmitScript(m_heldToken));
    for (const QWebEngineScript& script : found)
        if (!hold)
            scripts.remove(script);
}

void WebEngineBrowserView::sendHeldForm()
{
    if (m_view)
        m_view->page()->runJavaScript(QStringLiteral("window.__vxSendHeld && window.__vxSendHeld();"),
                                      kScriptWorld);
}

void WebEngineBrowserView::dropHeldForm()
{
    if (m_view)
        m_view->page()->runJavaScript(QStringLiteral("window.__vxDropHeld && window.__vxDropHeld();"),
                                      kScriptWorld);
}
